/*
 * Formats traffic lines and feeds them to a LogSink. start() opens the sink once, and record and
 * record_failure append only while active_ is set. The first sink failure goes through fail(),
 * which turns the log off for good and calls on_failure at most once, because failed_ also blocks
 * a later start().
 */
#include "serial/traffic_log.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace velko {

std::string traffic_log_header() {
    return std::string(kTrafficLogMark) +
           " (Zeit in UTC; -> von VELKO gesendet, <- empfangen; Anzahl | Hex | Text)";
}

namespace {

std::string stamp_of(std::int64_t epoch_ms) {
    std::int64_t seconds = epoch_ms / 1000;
    std::int64_t ms = epoch_ms % 1000;
    // Division truncates toward zero, so a negative time is moved into the previous second: -1 ms
    // becomes second -1 and 999 ms, printed as 1969-12-31 23:59:59.999.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return stamp;
}

}  // namespace

std::string traffic_failure_line(std::int64_t epoch_ms, std::size_t wanted, std::size_t written,
                                 const std::string& error) {
    return stamp_of(epoch_ms) + " -> FEHLER: " + std::to_string(written) + " von " +
           std::to_string(wanted) + " Bytes gesendet: " + error;
}

std::string traffic_line(std::int64_t epoch_ms, TrafficDirection dir, std::string_view bytes) {
    std::string line = stamp_of(epoch_ms);
    line += dir == TrafficDirection::sent ? " -> " : " <- ";
    line += std::to_string(bytes.size());
    line += " |";
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    line.reserve(line.size() + bytes.size() * 4 + 4);
    // Each byte adds a space, two hex digits and one character of text. 0xC4 gives " C4" and '.',
    // since only 0x20 to 0x7E show as themselves.
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        line += ' ';
        line += digits[b >> 4];
        line += digits[b & 15];
        text += (b >= 0x20 && b < 0x7F) ? c : '.';
    }
    line += " | ";
    line += text;
    return line;
}

TrafficLog::TrafficLog(LogSink& sink, std::function<std::int64_t()> now_epoch_ms)
    : sink_(sink), now_(std::move(now_epoch_ms)) {}

void TrafficLog::start() {
    // A started or failed log ignores further starts.
    if (active_ || failed_)
        return;
    std::string error;
    if (sink_.open(&error))
        active_ = true;
    else
        fail(error);
}

void TrafficLog::record(TrafficDirection dir, std::string_view bytes) {
    // Empty chunks leave no line.
    if (!active_ || bytes.empty())
        return;
    std::string error;
    if (!sink_.append_line(traffic_line(now_(), dir, bytes), &error))
        fail(error);
}

void TrafficLog::record_failure(std::size_t wanted, std::size_t written, const std::string& error) {
    if (!active_)
        return;
    std::string why;
    if (!sink_.append_line(traffic_failure_line(now_(), wanted, written, error), &why))
        fail(why);
}

void TrafficLog::fail(const std::string& why) {
    active_ = false;
    // active_ falls even on a repeated failure; only the message is held to one.
    if (failed_)
        return;
    failed_ = true;
    if (on_failure)
        on_failure("Das Verkehrsprotokoll ist aus: " + why + " Das Auslesen geht weiter.");
}

}  // namespace velko
