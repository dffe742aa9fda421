#pragma once
// Printers and dialogs that only remember what the window asked of them, for
// tests and benchmarks.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "platform/printers.h"

namespace velko::test {

class FakePrinters : public Printers {
  public:
    QStringList installed() override { return printers; }
    QString default_printer() override { return default_name; }
    QStringList font_families() override { return fonts; }
    bool fixed_pitch(const QString& family) override { return fixed_fonts.contains(family); }
    bool print(const PrintJob& job, QString* error) override {
        if (fail) {
            if (error)
                *error = "kaputt";
            return false;
        }
        jobs.push_back(job);
        return true;
    }
    bool print_together(const std::vector<PrintJob>& together, QString* error) override {
        if (fail) {
            if (error)
                *error = "kaputt";
            return false;
        }
        documents.push_back(together);
        return true;
    }
    bool preview(const std::vector<PrintJob>& shown, const std::function<void()>& save_pdf,
                 QString*) override {
        previews.push_back(shown);
        if (save_from_preview && save_pdf)
            save_pdf();
        return true;
    }
    bool save_pdf(const std::vector<PrintJob>& saved, const QString& file, QString*) override {
        pdfs.emplace_back(file, saved);
        return true;
    }
    QStringList printers{"Buero", "Halle, Theke"};
    QString default_name = "Buero";
    QStringList fonts{"DejaVu Sans Mono", "DejaVu Sans"};
    QStringList fixed_fonts{"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"};
    std::vector<PrintJob> jobs;
    std::vector<std::vector<PrintJob>> documents;  // what print_together sent, each one job
    bool fail = false;
    std::vector<std::vector<PrintJob>> previews;
    bool save_from_preview = false;  // the user asks for a PDF file in the preview
    std::vector<std::pair<QString, std::vector<PrintJob>>> pdfs;
};

class FakeDialogs : public Dialogs {
  public:
    void error(const QString& title, const QString& text) override {
        messages.push_back(title + ": " + text);
        if (while_open)
            while_open();
    }
    void info(const QString& title, const QString& text) override {
        messages.push_back(title + ": " + text);
    }
    bool ok_cancel(const QString& title, const QString& text) override {
        messages.push_back(title + ": " + text);
        return answer_ok;
    }
    bool confirm_loss(const QString& title, const QString& text) override {
        messages.push_back(title + ": " + text);
        losses.push_back(title + ": " + text);
        asking = true;
        closed = false;
        if (while_asking)
            while_asking();
        asking = false;
        return !closed && answer_ok;
    }
    void close_question() override {
        if (asking)
            closed = true;
    }
    Answer yes_no_cancel(const QString& title, const QString& text) override {
        messages.push_back(title + ": " + text);
        return answer;
    }
    int choose(const QString& title, const QString& text, const QStringList& choices) override {
        messages.push_back(title + ": " + text);
        offered.push_back(choices);
        return choice;
    }
    QString choose_folder(const QString& title, const QString&) override {
        messages.push_back(title);
        return folder_as;
    }
    void report(const QString& title, const QString& text) override {
        reports.push_back(title + ": " + text);
    }
    QString save_file(const QString&, const QString&, const QString&) override {
        if (while_open)
            while_open();
        return save_as;
    }
    QString open_file(const QString& title, const QString& folder, const QString& name,
                      const QStringList& filters, const QString& selected) override {
        opened.push_back({title, folder, name, filters, selected});
        return open_as;
    }
    struct OpenRequest {
        QString title, folder, name;
        QStringList filters;
        QString selected;
    };
    std::vector<OpenRequest> opened;
    QString open_as;  // empty: the user cancels
    QStringList messages;
    bool answer_ok = true;
    QStringList losses;  // the questions whose OK destroys data
    int choice = -1;     // the answer to choose(): cancelled
    Answer answer = Answer::yes;
    std::vector<QStringList> offered;
    QStringList reports;
    QString folder_as;  // the folder chose; empty: the user cancels
    QString save_as;    // empty: the user cancels
    // Runs while a dialog is open, as the event loop of a modal dialog does.
    std::function<void()> while_open;
    // Runs while confirm_loss waits for the user, as events do under a real box.
    std::function<void()> while_asking;
    bool asking = false;
    bool closed = false;  // close_question closed the open one
};

}  // namespace velko::test
