/*
 * Builds the German sentences the status line shows, each from the few values its caller passes,
 * with no state of its own. Most take a count, a file name or a system message and place it with
 * QString::arg; names passed as cp1252 strings go through to_q, and counts through german_count.
 * after_start_state chooses which START message applies, and after_start turns that choice into
 * words.
 */
#include "app/status_texts.h"

#include <string_view>

#include "archive/file_names.h"
#include "device/stream_storing.h"
#include "platform/qt_text.h"

namespace velko::status_texts {

QString for_title_status(const TitleStatus& status) {
    // The two sending states share one text; only receiving carries a number, status.received.
    switch (status.state) {
        case TitleStatus::State::sending_first:
        case TitleStatus::State::sending:
            return QString::fromUtf8("Sende Codes …");
        case TitleStatus::State::receiving:
            return QString::fromUtf8("Empfange Daten: %1 Zeichen").arg(status.received);
        case TitleStatus::State::idle:
        case TitleStatus::State::waiting:
            break;
    }
    return {};
}

std::optional<AfterStart> after_start_state(bool port_open, bool receiving, bool device_mode,
                                            ProtocolMode mode) {
    // The checks run in a fixed order: a closed port comes first, then data coming in suppresses
    // any message, then the device mode, then the protocol mode. So a closed port while receiving
    // still gives port_closed.
    if (!port_open)
        return AfterStart::port_closed;
    if (receiving)
        return std::nullopt;
    if (device_mode)
        return AfterStart::device_reads;
    return mode == ProtocolMode::listen ? AfterStart::listening : AfterStart::codes_sent;
}

QString after_start(AfterStart what) {
    switch (what) {
        case AfterStart::port_closed:
            return QString::fromUtf8(
                "START: Der Anschluss ist nicht geöffnet, es wurde nichts "
                "gesendet.");
        case AfterStart::codes_sent:
            return QString::fromUtf8("Codes gesendet, warte auf den Ausdruck …");
        case AfterStart::listening:
            return QString::fromUtf8("Warte auf den Ausdruck des Automaten …");
        case AfterStart::device_reads:
            return QString::fromUtf8("Der Tolvaris liest den Automaten aus …");
    }
    return {};
}

QString no_answer(const std::string& baudrate, int seconds) {
    // Only the exact string "4800" picks the causes that speak of a cable and the machine's
    // dialog; any other string, the empty one included, picks those of the key code and the
    // adapter.
    const QString causes =
        baudrate == "4800" ? QString::fromUtf8(
                                 "der Automat ist ausgeschaltet oder spricht diesen Dialog nicht, "
                                 "das Kabel steckt in einem anderen Automaten, oder der Anschluss "
                                 "meldet ein Gerät, aber nichts antwortet")
                           : QString::fromUtf8(
                                 "falscher Schlüsselcode, der Automat ist ausgeschaltet, der "
                                 "Adapter steckt in einem anderen Automaten, oder der Anschluss "
                                 "meldet einen Adapter, aber nichts antwortet");
    return QString::fromUtf8(
               "Kein Ausdruck: %1 s nach START kam keine Antwort. Mögliche "
               "Ursachen: %2. START kann erneut gedrückt werden.")
        .arg(seconds)
        .arg(causes);
}

QString refused(std::size_t length) {
    return QString::fromUtf8(
               "Kein Ausdruck: Der Automat hat auf START geantwortet, aber nur mit %1 Zeichen, "
               "nicht mit einem Ausdruck. Wahrscheinlich passt der Schlüsselcode nicht zu diesem "
               "Automaten, oder er kennt eine der gewählten Optionen nicht. START kann erneut "
               "gedrückt werden.")
        .arg(length);
}

QString start_cancelled() {
    return QString::fromUtf8("START abgebrochen; es wird nichts mehr gesendet.");
}

QString stored(const std::string& cp1252_name, const std::string& copy_of) {
    // A non-empty copy_of appends, after an en dash, the archive file that already held these
    // bytes; it follows either form of the sentence.
    const QString copy =
        copy_of.empty() ? QString()
                        : QString::fromUtf8(" \u2013 schon im Archiv als %1").arg(to_q(copy_of));
    // Whether the transfer broke off is read from the name alone, by is_marked_incomplete.
    if (is_marked_incomplete(cp1252_name))
        return QString::fromUtf8(
                   "Unvollständig gespeichert als %1: die Verbindung brach während der "
                   "Übertragung ab")
                   .arg(to_q(cp1252_name)) +
               copy;
    return QString::fromUtf8("Gespeichert als %1").arg(to_q(cp1252_name)) + copy;
}

QString stored_later(const std::string& cp1252_name) {
    return QString::fromUtf8("Nachträglich gespeichert als %1").arg(to_q(cp1252_name));
}

QString stored_batch(const std::vector<std::string>& cp1252_names, std::size_t copies) {
    if (cp1252_names.empty())
        return QString::fromUtf8("Kein Ausdruck gespeichert");
    // The copy note has three forms: nothing when copies is 0, the whole batch when copies equals
    // the number of names, else the count; three names with one copy give "1 davon".
    const QString copy_note =
        copies == 0 ? QString()
        : copies == cp1252_names.size()
            ? QString::fromUtf8(" \u2013 alle schon im Archiv")
            : QString::fromUtf8(" \u2013 %1 davon schon im Archiv").arg(copies);
    // A single name reuses stored without copy_of, so the batch's own copy note stands where
    // stored would name the earlier file.
    if (cp1252_names.size() == 1)
        return stored(cp1252_names.front()) + copy_note;
    QString all = QString::fromUtf8("%1 Ausdrucke gespeichert, zuletzt %2")
                      .arg(cp1252_names.size())
                      .arg(to_q(cp1252_names.back()));
    // Only the last name is checked for the incomplete mark, since only it appears in the
    // sentence.
    if (is_marked_incomplete(cp1252_names.back()))
        all +=
            QString::fromUtf8(": unvollständig, die Verbindung brach während der Übertragung ab");
    return all + copy_note;
}

QString kept(const std::string& cp1252_name, const std::string& error) {
    // Both values go into one arg call, which fills %1 and %2 in a single pass, so a percent sign
    // inside the name or the error is not taken for a placeholder.
    return QString::fromUtf8(
               "Nicht gespeichert: %1 (%2). VELKO behält den Ausdruck und "
               "versucht es weiter.")
        .arg(to_q(cp1252_name), QString::fromStdString(error));
}

QString adopting(std::size_t done, std::size_t total) {
    return QString::fromUtf8(
               "Übernehme die vorhandenen Ausdrucke in das Archivjournal: %1 von %2 …")
        .arg(to_q(german_count(done)), to_q(german_count(total)));
}

QString adopted(std::size_t count, std::size_t unreadable) {
    QString text = QString::fromUtf8("Archivjournal angelegt: %1 vorhandene Ausdrucke übernommen.")
                       .arg(to_q(german_count(count)));
    // The unreadable files get their own sentence only when there are some.
    if (unreadable > 0)
        text += QString::fromUtf8(
                    " %1 Dateien konnten nicht gelesen werden; „Archiv prüfen“ "
                    "nennt sie.")
                    .arg(to_q(german_count(unreadable)));
    return text;
}

QString journal_failed(const std::string& error) {
    return QString::fromUtf8(
               "Das Archivjournal kann nicht geschrieben werden (%1). VELKO "
               "versucht es weiter; die Ausdrucke selbst sind davon nicht "
               "betroffen.")
        .arg(from_system_message(error));
}

QString journal_recovered() {
    return QString::fromUtf8("Das Archivjournal ist wieder auf dem neuesten Stand.");
}

QString journal_ending() {
    return QString::fromUtf8("VELKO wird beendet, sobald das Archivjournal geschrieben ist …");
}

QString checking(std::size_t done, std::size_t total) {
    return QString::fromUtf8("Prüfe das Archiv: Datei %1 von %2 … (Esc bricht ab)")
        .arg(to_q(german_count(done)), to_q(german_count(total)));
}

QString check_done(bool all_well, bool cancelled) {
    if (cancelled)
        return QString::fromUtf8("Prüfung des Archivs abgebrochen.");
    return all_well ? QString::fromUtf8("Archiv geprüft: in Ordnung.")
                    : QString::fromUtf8("Archiv geprüft: Abweichungen gefunden, siehe Bericht.");
}

namespace {

// The system's words end as a sentence, whatever system said them.
QString sentence(const std::string& system_words) {
    // The system's text is read in the local 8-bit encoding and trimmed; a full stop is added only
    // when it is missing, so the template's next sentence always follows exactly one.
    QString s = QString::fromLocal8Bit(system_words).trimmed();
    if (!s.endsWith('.'))
        s += '.';
    return s;
}

}  // namespace

QString start_send_failed(int port, const std::string& error) {
    // The port number fills %1 and the system's sentence %2; the fixed words after %2 begin a new
    // sentence, which is why sentence() must end with a full stop.
    return QString::fromUtf8("Senden an COM %1 fehlgeschlagen: %2 Der Start ist beendet.")
        .arg(port)
        .arg(sentence(error));
}

QString acknowledgement_failed(int port, const std::string& error) {
    return QString::fromUtf8(
               "Die Bestätigung an COM %1 ging nicht hinaus: %2 Die Übertragung "
               "endet, wenn nichts mehr ankommt.")
        .arg(port)
        .arg(sentence(error));
}

}  // namespace velko::status_texts
