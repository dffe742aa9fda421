#pragma once
// The read-out engine without a window: the port reader, the receive path, the
// start sequence and the plug-in watcher on a fake port (COM 1, open at 9600),
// in simulated time, with every event they raise recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim_clock.h"
#include "readout/plug_in_watcher.h"
#include "readout/receive_path.h"
#include "readout/start_sequence.h"
#include "serial/comm_port.h"
#include "serial/port_reader.h"
#include "settings/settings.h"
#include "support/fake_serial_port.h"

namespace velko::test {

class Engine : public ::testing::Test {
  protected:
    Engine() {
        port.add_device("/dev/fake1");
        locator.map[1] = "/dev/fake1";
        set_speed("9600");
        reader.set_consumer(&receive);
        receive.events.status = [this](const TitleStatus& s) { statuses.push_back(s.text()); };
        receive.events.printout = [this](const std::string& t) {
            printouts.push_back({clock.now_ms(), t});
        };
        // By the command's letters, so a table reads as the line does.
        receive.events.device_transfer = [this](TransferCommand c, const std::string& t) {
            device_transfers.push_back(wire_text(c) + ":" + t);
        };
        receive.events.card_check = [this](TransferCommand c) {
            card_checks.push_back(wire_text(c));
        };
        receive.events.after_tick = [this] { start.on_receive_tick(); };
        receive.sequence_running = [this] { return start.sende_aktiv; };
        start.events.status = [this](const TitleStatus& s) { statuses.push_back(s.text()); };
        start.events.finished = [this] { ++finished; };
        watcher.plugged_in = [this] {
            ++plug_ins;
            start.start(watcher.aufsteck_gestartet);
        };
    }

    // The port reopened at a speed, as choosing it in the window does.
    void set_speed(const std::string& speed) {
        settings.baudrate = speed;
        comm.close();
        comm.set_port_number(1);
        comm.set_rts(false);
        comm.set_dtr(true);
        comm.set_settings(speed + (speed == "110" ? ",N,7,1" : ",N,8,1"));
        comm.open();
        watcher.watch();
    }

    // Runs the clock until the start sequence is over; false if it never ends.
    bool run_start(bool plug_in_started = false, std::int64_t limit_ms = 120'000) {
        start.start(plug_in_started);
        return clock.run_until([&] { return !start.running(); }, limit_ms);
    }

    std::int64_t line_event_at(const std::string& what) const {
        for (const auto& e : port.line_events())
            if (e.what == what)
                return e.at_ms;
        return -1;
    }

    struct Printout {
        std::int64_t at_ms;
        std::string text;
    };

    SimClock clock;
    FakeSerialPort port{clock};
    FakePortLocator locator;
    CommPort comm{port, locator};
    Settings settings;
    PortReader reader{clock, comm};
    ReceivePath receive{clock, comm, reader, settings};
    StartSequence start{clock, comm, receive, settings};
    PlugInWatcher watcher{clock, comm, settings};

    std::vector<std::string> statuses;
    std::vector<Printout> printouts;
    std::vector<std::string> device_transfers;
    std::vector<std::string> card_checks;
    int finished = 0;
    int plug_ins = 0;
};

inline std::string text_of(std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('A' + i % 26);
    return t;
}

}  // namespace velko::test
