/*
 * Turns port events into texts for the user. Each refusal of a busy or forbidden port goes to the
 * status line through `tell`; a message box follows only when the notices give a text for it. The
 * box is shown by a zero-delay timer that stops itself, so it opens outside the caller's handler.
 * `refused_port_` ties refusal, open and unplug together, so an unplug of a port already reported
 * as refused says nothing more.
 */
#include "app/port_messages.h"

#include "platform/qt_text.h"

namespace velko {

PortMessages::PortMessages(Parts parts, std::function<void(const QString&)> tell)
    : p_(parts), tell_(std::move(tell)), box_(p_.clock.make_timer(0, [this] {
          box_->stop();
          p_.dialogs.error("VELKO", box_text_);
      })) {}

void PortMessages::refused(OpenResult why) {
    if (why != OpenResult::in_use && why != OpenResult::denied)
        return;
    const std::string port_file = p_.port.device();
    const int com = p_.port.port_number();
    refused_port_ = com;
    tell_(to_q(refusal_text(com, port_file, why,
                            why == OpenResult::denied ? device_group(port_file) : "")));
    const std::string text = notices_.refusal(com, port_file, why);
    // An empty text means no box is due for this refusal; the status line has said it already.
    if (text.empty())
        return;
    box_text_ = to_q(text);
    box_->start();
}

void PortMessages::opened() {
    // Only an open that succeeded clears the refusal; a failed try keeps it, so a later unplug of
    // that port stays quiet.
    if (p_.port.is_open())
        refused_port_ = 0;
}

// Where the port comes back by itself, the reopen's message says so. A port
// that refused to open has its reason in the status line already.
void PortMessages::port_gone(int comport) {
    if (p_.reopen.waiting() || refused_port_ == p_.port.port_number())
        return;
    tell_(to_q(disconnected_text(comport)));
}

void PortMessages::line_lost() {
    if (p_.reopen.waiting())
        tell_(to_q(lost_text(p_.port.port_number(), p_.reopen.device())));
}

void PortMessages::reopened() {
    tell_(to_q(reopened_text(p_.port.port_number(), p_.reopen.device())));
}

void PortMessages::stop() {
    box_->stop();
}

}  // namespace velko
