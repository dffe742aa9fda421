#include "app/status_texts.h"

#include "platform/qt_text.h"

namespace velko::status_texts {

QString for_title_status(const TitleStatus& status) {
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

QString stored(const std::string& cp1252_name) {
    return QString::fromUtf8("Gespeichert als %1").arg(to_q(cp1252_name));
}

QString stored_later(const std::string& cp1252_name) {
    return QString::fromUtf8("Nachträglich gespeichert als %1").arg(to_q(cp1252_name));
}

QString stored_batch(const std::vector<std::string>& cp1252_names) {
    if (cp1252_names.empty())
        return QString::fromUtf8("Kein Ausdruck gespeichert");
    if (cp1252_names.size() == 1)
        return stored(cp1252_names.front());
    return QString::fromUtf8("%1 Ausdrucke gespeichert, zuletzt %2")
        .arg(cp1252_names.size())
        .arg(to_q(cp1252_names.back()));
}

QString kept(const std::string& cp1252_name, const std::string& error) {
    return QString::fromUtf8(
               "Nicht gespeichert: %1 (%2). VELKO behält den Ausdruck und "
               "versucht es weiter.")
        .arg(to_q(cp1252_name), QString::fromStdString(error));
}

}  // namespace velko::status_texts
