/*
 * Writes traffic log lines to one path and flushes each one. open() refuses a directory. It sends
 * a regular or absent path through open_regular, which accepts only an empty file or a recognized
 * log, and appends to a device or pipe as it is. append_line rotates only regular files. write
 * keeps size_ in step and closes the file on failure, so later appends report it as not open.
 */
#include "serial/traffic_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/c_file.h"
#include "platform/cp1252.h"
#include "platform/file_io.h"

namespace velko {

namespace fs = std::filesystem;

namespace {

// Wraps the path, converted to Windows-1252, between two fixed bytes for the German messages.
std::string named(const fs::path& p) {
    return "\x84" + utf8_to_cp1252(utf8_from_path(p)) + "\x93";
}

// The verbs of the open failures, in Windows-1252.
constexpr char kOpen[] =
    "\xF6"
    "ffnen";
constexpr char kCreate[] = "anlegen";

std::string os_error(int e) {
    return std::error_code(e, std::generic_category()).message();
}

}  // namespace

bool is_traffic_log(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string first(kTrafficLogMark.size(), '\0');
    if (!in.read(first.data(), static_cast<std::streamsize>(first.size())))
        return false;
    return first == kTrafficLogMark;
}

TrafficFile::TrafficFile(fs::path path, std::uintmax_t cap_bytes)
    : path_(std::move(path)), cap_(cap_bytes) {}

TrafficFile::~TrafficFile() {
    close();
}

void TrafficFile::close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

bool TrafficFile::open(std::string* error) {
    close();
    std::error_code ec;
    const fs::file_status st = fs::status(path_, ec);
    if (fs::exists(st) && fs::is_directory(st)) {
        *error = named(path_) + " ist ein Ordner.";
        return false;
    }
    // An absent path counts as regular: it will be created and get the header.
    regular_ = !fs::exists(st) || fs::is_regular_file(st);
    if (regular_)
        return open_regular(error);
    return open_for_append(kOpen, error);
}

bool TrafficFile::open_regular(std::string* error) {
    std::error_code ec;
    const std::uintmax_t size = fs::exists(path_, ec) ? fs::file_size(path_, ec) : 0;
    if (size > 0 && !is_traffic_log(path_)) {
        *error = named(path_) +
                 " ist kein Verkehrsprotokoll von VELKO und bleibt unver\xE4ndert; "
                 "bitte einen anderen Dateinamen angeben.";
        return false;
    }
    if (!open_for_append(kOpen, error))
        return false;
    size_ = size;
    // A file that already held lines keeps them; only an empty one gets the header.
    return size > 0 || write(traffic_log_header(), error);
}

bool TrafficFile::append_line(const std::string& line, std::string* error) {
    if (!file_) {
        *error = named(path_) +
                 " ist nicht ge\xF6"
                 "ffnet.";
        return false;
    }
    // Rotation waits until the file holds more than the header line and its newline, so an
    // oversized line right after a fresh header is written rather than rotated again. With cap
    // 100, size_ 80 and a 30-byte line, 80 + 30 + 1 = 111 exceeds the cap, so the file rotates
    // first.
    const std::uintmax_t header = traffic_log_header().size() + 1;
    if (regular_ && size_ > header && size_ + line.size() + 1 > cap_ && !rotate(error))
        return false;
    return write(line, error);
}

bool TrafficFile::rotate(std::string* error) {
    close();
    fs::path older = path_;
    older += ".1";
    std::error_code ec;
    // An existing FILE.1 that is no traffic log stops rotation and leaves the file closed.
    if (fs::exists(older, ec) && !is_traffic_log(older)) {
        *error = named(older) + " ist kein Verkehrsprotokoll von VELKO und bleibt unver\xE4ndert.";
        return false;
    }
    fs::rename(path_, older, ec);
    if (ec) {
        *error = named(path_) + " l\xE4sst sich nicht umbenennen (" + ec.message() + ").";
        return false;
    }
    if (!open_for_append(kCreate, error))
        return false;
    size_ = 0;
    return write(traffic_log_header(), error);
}

bool TrafficFile::open_for_append(const char* verb, std::string* error) {
    file_ = open_c_file(path_, "ab");
    if (!file_) {
        *error = named(path_) + " l\xE4sst sich nicht " + verb + " (" + os_error(errno) + ").";
        return false;
    }
    return true;
}

bool TrafficFile::write(const std::string& line, std::string* error) {
    const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                    std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    if (!ok) {
        const int e = errno;
        *error = named(path_) + " l\xE4sst sich nicht schreiben (" + os_error(e) + ").";
        close();
        return false;
    }
    size_ += line.size() + 1;
    return true;
}

}  // namespace velko
