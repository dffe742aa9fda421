#pragma once
// The device link and its operations on a fake port in simulated time, with a
// scripted device behind the port and every event of the view recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/device_jobs.h"
#include "device/device_link.h"
#include "device/device_settings.h"
#include "device/device_status.h"
#include "platform/sim_clock.h"
#include "readout/receive_path.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"
#include "settings/settings.h"
#include "support/fake_serial_port.h"

namespace velko::test {

struct RecordingView : DeviceView {
    void status_melden(const std::string& line) override { log.push_back(line); }
    void error_label(const std::string& text, Rgb colour) override {
        label = text;
        label_colour = colour;
    }
    void balken_zeigen() override { bar_shown = true; }
    void balken_breite(int twips) override { widths.push_back(twips); }
    void balken_verbergen() override { bar_shown = false; }
    void printout_labels(const std::string& p, const std::string& m) override {
        printouts_label = p;
        memory_label = m;
    }
    void marquee_from_device(int value) override { marquee = value; }
    void option_letters_from_device(const std::string& c) override { option_letters = c; }
    void show_device_tab() override { ++device_tab_shown; }
    void tabs_enabled(bool on) override { tab_states.push_back(on); }
    void m2_message() override { ++m2_messages; }
    void show_readout_tab() override { ++readout_tab_shown; }
    void download_running(bool on) override { download_states.push_back(on); }
    void reconstruction_running(bool on) override { reconstruction_states.push_back(on); }
    void time_left(const std::string& text) override {
        time_left_texts.push_back(text);
        time_left_at_ms.push_back(now ? now() : -1);
    }
    void message(const std::string& title, const std::string& text) override {
        messages.push_back(title + ": " + text);
    }
    void status_line(const std::string& text) override { status_lines.push_back(text); }

    std::vector<std::string> log;
    std::string label;
    Rgb label_colour;
    bool bar_shown = false;
    std::vector<int> widths;
    std::string printouts_label, memory_label;
    int marquee = -1;
    std::string option_letters;
    int device_tab_shown = 0;
    std::vector<bool> tab_states;
    int m2_messages = 0;
    int readout_tab_shown = 0;
    std::vector<bool> download_states, reconstruction_states;
    std::vector<std::string> time_left_texts;
    std::vector<std::int64_t> time_left_at_ms;  // when each came, if `now` is given
    std::vector<std::string> messages;
    std::vector<std::string> status_lines;
    std::function<std::int64_t()> now;
};

// A device as a script: "ä" is echoed (unless silent), a command ended by CR
// gets the answer the script has for it, 20 ms later.
class ScriptedDevice {
  public:
    ScriptedDevice(SimClock& clock, FakeSerialPort& port) : clock_(clock), port_(port) {
        port_.on_write = [this](const std::string& bytes) { heard(bytes); };
    }
    std::map<std::string, std::string> answers;
    bool echoes = true;
    std::string attention_reply = "\xE4";
    std::vector<std::string> commands;  // every command heard, in order

  private:
    void heard(const std::string& bytes) {
        for (char c : bytes) {
            if (c == '\xE4') {
                if (echoes)
                    port_.send_at(clock_.now_ms() + 20, attention_reply);
                continue;
            }
            if (c == '\xDF')
                continue;
            if (c != '\r') {
                line_ += c;
                continue;
            }
            commands.push_back(line_);
            if (auto it = answers.find(line_); it != answers.end())
                port_.send_at(clock_.now_ms() + 20, it->second);
            line_.clear();
        }
    }
    SimClock& clock_;
    FakeSerialPort& port_;
    std::string line_;
};

// A port open at 115200 baud in device mode, its reader handing every chunk
// to the receive path.
class OpenDeviceLine : public ::testing::Test {
  protected:
    OpenDeviceLine() {
        port.add_device("/dev/fake1");
        locator.map[1] = "/dev/fake1";
        settings.tolvaris_modus = true;
        settings.baudrate = "115200";
        comm.set_settings("115200,N,8,1");
        comm.set_dtr(true);
        comm.open();
        reader.set_consumer(&receive);
        fehlertexte.fill(" ");
    }

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    CommPort comm{port, locator};
    Settings settings;
    PortReader reader{clock, comm};
    ReceivePath receive{clock, comm, reader, settings};
    std::array<std::string, 101> fehlertexte{};
};

// The link and its operations on the open line; the device behind the port
// is the test's to choose.
class DeviceEngine : public OpenDeviceLine {
  protected:
    // Runs a job to its end; false when it did not end within the limit.
    // Runs an operation that tells how it ended; `result` keeps that.
    bool run_operation(std::function<void(Finished)> operation, std::int64_t limit_ms = 120'000) {
        result = {};
        return run(
            [this, operation = std::move(operation)](DeviceJobs::Done done) {
                operation([this, done](const OperationResult& r) {
                    result = r;
                    done();
                });
            },
            limit_ms);
    }

    bool run(DeviceJobs::Job job, std::int64_t limit_ms = 120'000) {
        bool done = false;
        jobs.enqueue([&done, job = std::move(job)](DeviceJobs::Done d) {
            job([&done, d = std::move(d)] {
                done = true;
                d();
            });
        });
        return clock.run_until([&] { return done; }, limit_ms);
    }

    OperationResult result;  // of the last run_operation
    RecordingView view;
    DeviceLink link{clock, comm, reader, view};
    DeviceJobs jobs{link, receive};
    DeviceState state;
    DeviceStatus status{link, view, state, fehlertexte};
    DeviceSettings device_settings{link, view, state, status};
};

class DeviceTest : public DeviceEngine {
  protected:
    ScriptedDevice device{clock, port};
};

}  // namespace velko::test
