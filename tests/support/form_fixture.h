#pragma once
// Everything a window test needs: a temporary working folder, simulated time,
// a fake port with COM 1 present, fake printers and dialogs, and the window.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "platform/sim_clock.h"
#include "support/fake_serial_port.h"

namespace velko::test {

class FakePrinters : public Printers {
public:
    QStringList installed() override { return printers; }
    QString default_printer() override { return default_name; }
    QStringList font_families() override { return fonts; }
    bool print(const PrintJob& job, QString* error) override {
        if (fail) {
            if (error) *error = "kaputt";
            return false;
        }
        jobs.push_back(job);
        return true;
    }
    bool preview(const std::vector<PrintJob>& shown, const std::function<void()>& save_pdf,
                 QString*) override {
        previews.push_back(shown);
        if (save_from_preview && save_pdf) save_pdf();
        return true;
    }
    bool save_pdf(const std::vector<PrintJob>& saved, const QString& file, QString*) override {
        pdfs.emplace_back(file, saved);
        return true;
    }
    QStringList printers{"Buero", "Halle, Theke"};
    QString default_name = "Buero";
    QStringList fonts{"DejaVu Sans Mono", "DejaVu Sans"};
    std::vector<PrintJob> jobs;
    bool fail = false;
    std::vector<std::vector<PrintJob>> previews;
    bool save_from_preview = false;  // the user asks for a PDF file in the preview
    std::vector<std::pair<QString, std::vector<PrintJob>>> pdfs;
};

class FakeDialogs : public Dialogs {
public:
    void error(const QString& title, const QString& text) override { messages.push_back(title + ": " + text); }
    void info(const QString& title, const QString& text) override { messages.push_back(title + ": " + text); }
    bool ok_cancel(const QString& title, const QString& text) override {
        messages.push_back(title + ": " + text);
        return answer_ok;
    }
    QString save_file(const QString&, const QString&, const QString&) override { return save_as; }
    QStringList messages;
    bool answer_ok = true;
    QString save_as;  // empty: the user cancels
};

class FormTest : public ::testing::Test {
protected:
    FormTest();
    ~FormTest() override;

    // The working folder of the program; files are put there before load().
    std::filesystem::path folder() const { return dir_path_; }
    void write_file(const std::string& name, const std::string& bytes);
    std::optional<std::string> read_file(const std::string& name) const;
    // Constructs the window (if not yet) and runs the start-up.
    Form1& load();
    Form1& form();

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    FakePrinters printers;
    FakeDialogs dialogs;
    int quits = 0;
    std::string time_text = "20061205_143005";
    Platform platform{clock, port, locator, printers, dialogs, [this] { ++quits; },
                      [this] { return time_text; }};

private:
    QTemporaryDir dir_;
    std::filesystem::path dir_path_;
    QString old_cwd_;
    std::unique_ptr<Form1> form_;
};

}  // namespace velko::test
