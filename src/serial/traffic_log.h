#pragma once
// The traffic log for support: every byte the port passes, both directions,
// one line per chunk with the time in milliseconds, the direction, the bytes
// in hex and as printable text. Off unless the user names a file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velko {

enum class TrafficDirection { sent, received };

// The first line of every traffic log: how VELKO knows a file as its own.
inline constexpr std::string_view kTrafficLogMark = "# VELKO Verkehrsprotokoll";
std::string traffic_log_header();

// "2026-12-13 07:01:57.123 -> 3 | 1B 53 0A | .S." (UTC; "->" sent by VELKO,
// "<-" received).
std::string traffic_line(std::int64_t epoch_ms, TrafficDirection dir, std::string_view bytes);
// "2026-12-13 07:01:57.123 -> FEHLER: 1 von 3 Bytes gesendet: <reason>".
std::string traffic_failure_line(std::int64_t epoch_ms, std::size_t wanted, std::size_t written,
                                 const std::string& error);

// Where the lines go; a file in the program.
class LogSink {
  public:
    virtual ~LogSink() = default;
    // On failure `error` says why, in German (Windows-1252).
    virtual bool open(std::string* error) = 0;
    virtual bool append_line(const std::string& line, std::string* error) = 0;
};

class TrafficLog {
  public:
    TrafficLog(LogSink& sink, std::function<std::int64_t()> now_epoch_ms);

    // Opens the sink; a failure is reported and leaves the log off.
    void start();
    void record(TrafficDirection dir, std::string_view bytes);
    // A write that did not send all it had: how much, and why.
    void record_failure(std::size_t wanted, std::size_t written, const std::string& error);
    bool active() const { return active_; }

    // Once, with a German message (Windows-1252), when the log cannot be
    // written; it is off from then on and nothing else changes.
    std::function<void(const std::string& message)> on_failure;

  private:
    void fail(const std::string& why);

    LogSink& sink_;
    std::function<std::int64_t()> now_;
    bool active_ = false;
    bool failed_ = false;
};

}  // namespace velko
