#pragma once
// The window in device mode with the simulated Tolvaris on its port, in
// simulated time.
#include <algorithm>
#include <memory>
#include <string>

#include "e2e/device_peer_bridge.h"
#include "sim/device_machine.h"
#include "support/form_fixture.h"

namespace velko::test {

class DeviceTab : public FormTest {
  protected:
    // The window in device mode with the simulated device on its port.
    Form1& ready(sim::DeviceConfig config = {}) {
        machine = std::make_unique<sim::DeviceMachine>(std::move(config));
        bridge = std::make_unique<DevicePeerBridge>(clock, port, *machine);
        Form1& f = load();
        f.readout()->Check8->setCheckState(Qt::Checked);
        return f;
    }
    bool idle(Form1& f, std::int64_t limit_ms = 60'000) {
        return clock.run_until([&] { return !f.tolvaris()->jobs.busy(); }, limit_ms);
    }
    QStringList log(Form1& f) const {
        QStringList lines;
        for (int i = 0; i < f.device()->List3->count(); ++i)
            lines.push_back(f.device()->List3->item(i)->text());
        return lines;
    }
    int count(const std::string& command) const {
        return static_cast<int>(
            std::count(machine->commands().begin(), machine->commands().end(), command));
    }

    std::unique_ptr<sim::DeviceMachine> machine;
    std::unique_ptr<DevicePeerBridge> bridge;
};

}  // namespace velko::test
