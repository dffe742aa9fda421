#pragma once
// The status line's words for what the read-out and the store report: what
// runs, what was just done, what went wrong. The title keeps its own short
// status texts; these say the same in words and add what the title never said.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "readout/title_status.h"
#include "serial/port_settings.h"

namespace velko::status_texts {

// "Sende Codes …" and "Empfange Daten: N Zeichen" for the title's states;
// empty while waiting, which leaves the last words standing.
QString for_title_status(const TitleStatus& status);

// START has done its part; what comes next.
enum class AfterStart { port_closed, codes_sent, listening, device_reads };
QString after_start(AfterStart what);
// Which of them START leaves behind; none while data comes in, which speaks
// for itself.
std::optional<AfterStart> after_start_state(bool port_open, bool receiving, bool device_mode,
                                            ProtocolMode mode);
// No byte came back after the codes went out, at `baudrate`.
QString no_answer(const std::string& baudrate, int seconds);
// The machine answered START with a text too short for a printout.
QString refused(std::size_t length);
QString start_cancelled();
// A write to COM `port` failed (`error`: the system's words): during START,
// which ends then; or an acknowledgement during a transfer.
QString start_send_failed(int port, const std::string& error);
QString acknowledgement_failed(int port, const std::string& error);

// `copy_of`: a file of the archive that already held the same printout.
QString stored(const std::string& cp1252_name, const std::string& copy_of = {});
QString stored_later(const std::string& cp1252_name);  // a kept printout written by a retry
// `copies`: how many of them the archive held already.
QString stored_batch(const std::vector<std::string>& cp1252_names, std::size_t copies = 0);
QString kept(const std::string& cp1252_name, const std::string& error);

// The archive journal.
QString adopting(std::size_t done, std::size_t total);
QString adopted(std::size_t count, std::size_t unreadable);
QString journal_failed(const std::string& error);
QString journal_recovered();
QString journal_ending();
// "Archiv prüfen".
QString checking(std::size_t done, std::size_t total);
QString check_done(bool all_well, bool cancelled);

}  // namespace velko::status_texts
