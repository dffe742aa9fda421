#pragma once
// What the user is told about the port: a port that refuses to open is said
// in the status line each time and in a message box once per device file; an
// unplug, and whether the port comes back by itself; the reopen.
#include <QString>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "serial/comm_port.h"
#include "serial/port_notices.h"
#include "serial/port_reopener.h"

namespace velko {

class PortMessages {
  public:
    struct Parts {
        Clock& clock;
        CommPort& port;
        PortReopener& reopen;
        Dialogs& dialogs;
    };
    PortMessages(Parts parts, std::function<void(const QString& text)> tell);

    // Busy or forbidden; other results are said where they happen.
    void refused(OpenResult why);
    // A port was opened anew (or tried): a refusal said before no longer holds.
    void opened();
    // The line signals say the port `comport` is gone.
    void port_gone(int comport);
    // The port closed itself: said when it is opened again by itself.
    void line_lost();
    void reopened();
    void stop();

  private:
    Parts p_;
    std::function<void(const QString&)> tell_;
    PortNotices notices_;
    // The box comes outside the tick or the handler that met the refusal.
    std::unique_ptr<Timer> box_;
    QString box_text_;
    int refused_port_ = 0;  // the COM number that was found busy or forbidden last
};

}  // namespace velko
