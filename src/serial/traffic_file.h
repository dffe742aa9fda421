#pragma once
// The traffic log's file: appended to and flushed line by line, kept below a
// size cap by one rotation (FILE becomes FILE.1, replacing an older FILE.1).
// It never touches a file that is not a traffic log of VELKO's: a regular
// file is used only when it is empty or starts with the log's first line.
// A device or pipe (/dev/stderr) is written as it is, without rotation.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "serial/traffic_log.h"

namespace velko {

class TrafficFile : public LogSink {
  public:
    static constexpr std::uintmax_t kDefaultCap = 10u * 1024 * 1024;

    explicit TrafficFile(std::filesystem::path path, std::uintmax_t cap_bytes = kDefaultCap);
    ~TrafficFile() override;
    TrafficFile(const TrafficFile&) = delete;
    TrafficFile& operator=(const TrafficFile&) = delete;

    bool open(std::string* error) override;
    bool append_line(const std::string& line, std::string* error) override;

  private:
    bool open_regular(std::string* error);
    bool rotate(std::string* error);
    // `verb` names what failed in the message: "öffnen" or "anlegen".
    bool open_for_append(const char* verb, std::string* error);
    bool write(const std::string& line, std::string* error);
    void close();

    std::filesystem::path path_;
    std::uintmax_t cap_;
    std::FILE* file_ = nullptr;
    bool regular_ = true;
    std::uintmax_t size_ = 0;
};

// Whether the file starts with the traffic log's first line.
bool is_traffic_log(const std::filesystem::path& path);

}  // namespace velko
