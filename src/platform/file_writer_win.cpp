#include <windows.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/file_writer.h"
#include "platform/win_error_text.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

// The reasons a user meets most, in the same words as on Linux; the rest as
// Windows words them.
std::string reason(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
            return std::strerror(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::strerror(ENOSPC);
        case ERROR_WRITE_PROTECT:
            return std::strerror(EROFS);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::strerror(EEXIST);
        default:
            break;
    }
    std::string out = windows_error_text(err);
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

bool exists_error(DWORD err) {
    return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS;
}

// A file system or share that does not know the call at all.
bool refused_error(DWORD err) {
    return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ||
           err == ERROR_INVALID_PARAMETER || err == ERROR_CALL_NOT_IMPLEMENTED;
}

fs::path folder_of(const fs::path& p) {
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// UTF-8 bytes of a UTF-16 name, as a share on a Linux server (or wine) stores it.
std::size_t utf8_size(const std::wstring& name) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size()) {
            n += 4;
            ++i;
        } else {
            n += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return n;
}

// ".<name>.XXXXXX" beside the target, the name cut so that the whole stays
// within 255 UTF-16 units (Windows) and 255 UTF-8 bytes (a Samba share).
std::wstring temp_path(const fs::path& target, std::mt19937& random) {
    constexpr std::size_t limit = 255, extra = 8;
    std::wstring name = target.filename().wstring();
    while (!name.empty() && (name.size() + extra > limit || utf8_size(name) + extra > limit)) {
        name.pop_back();
        // Not between the two halves of a surrogate pair.
        if (!name.empty() && name.back() >= 0xD800 && name.back() <= 0xDBFF)
            name.pop_back();
    }
    constexpr wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::wstring suffix = L".";
    for (int i = 0; i < 6; ++i) suffix += digits[random() % 36];
    return (folder_of(target) / (L"." + name + suffix)).wstring();
}

struct Temp {
    std::wstring path;
    std::string error;  // empty: written (and flushed to the disk when asked)
};

bool write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr))
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// A temporary file beside the target holding `bytes`, on the disk unless
// `flush` is false. When anything fails it is gone again.
Temp write_temp(const fs::path& target, std::string_view bytes, bool flush = true) {
    thread_local std::mt19937 random{std::random_device{}()};
    Temp t;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        t.path = temp_path(target, random);
        h = CreateFileW(t.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && !exists_error(GetLastError()))
            break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        t.error = reason(GetLastError());
        return t;
    }
    if (!write_all(h, bytes) || (flush && !FlushFileBuffers(h))) {
        t.error = reason(GetLastError());
        CloseHandle(h);
        DeleteFileW(t.path.c_str());
        return t;
    }
    if (!CloseHandle(h)) {
        t.error = reason(GetLastError());
        DeleteFileW(t.path.c_str());
    }
    return t;
}

enum class Step { done, taken, refused, error };
struct StepResult {
    Step step;
    DWORD err = 0;
};

StepResult step_failed(DWORD err, bool refused) {
    if (exists_error(err))
        return {Step::taken, err};
    return {refused ? Step::refused : Step::error, err};
}

// Without MOVEFILE_REPLACE_EXISTING the move fails on a name that is taken;
// write-through (`through`) puts the folder entry on the disk before it returns.
StepResult rename_noreplace(const std::wstring& tmp, const fs::path& p, DWORD through) {
    if (MoveFileExW(tmp.c_str(), p.c_str(), through))
        return {Step::done};
    const DWORD err = GetLastError();
    return step_failed(err, refused_error(err));
}

StepResult link_then_unlink(const std::wstring& tmp, const fs::path& p) {
    if (CreateHardLinkW(p.c_str(), tmp.c_str(), nullptr)) {
        DeleteFileW(tmp.c_str());
        return {Step::done};
    }
    const DWORD err = GetLastError();
    return step_failed(err, refused_error(err));
}

// Claims the name with an empty file that only we can have created, then puts
// the content over it. A crash in between leaves that empty file, never a
// half-written one.
StepResult claim_then_rename(const std::wstring& tmp, const fs::path& p, DWORD through) {
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return step_failed(GetLastError(), false);
    CloseHandle(h);
    if (!MoveFileExW(tmp.c_str(), p.c_str(), MOVEFILE_REPLACE_EXISTING | through)) {
        const DWORD err = GetLastError();
        DeleteFileW(p.c_str());
        return {Step::error, err};
    }
    return {Step::done};
}

// `write_through`: the folder entry is on the disk when it returns.
StepResult move_into_place(const std::wstring& tmp, const fs::path& p, DiskFileWriter::Move first,
                           bool write_through) {
    using Move = DiskFileWriter::Move;
    const DWORD through = write_through ? MOVEFILE_WRITE_THROUGH : 0;
    StepResult r{Step::refused};
    if (first == Move::rename_noreplace)
        r = rename_noreplace(tmp, p, through);
    if (r.step == Step::refused && first != Move::claim_then_rename)
        r = link_then_unlink(tmp, p);
    if (r.step == Step::refused)
        r = claim_then_rename(tmp, p, through);
    return r;
}

// The written temporary file `t` under the name `p`, replacing nothing; when
// that fails it is gone again.
CreateResult temp_into_place(const Temp& t, const fs::path& p, DiskFileWriter::Move first,
                             bool write_through) {
    if (!t.error.empty())
        return {CreateResult::failed, t.error};
    const StepResult r = move_into_place(t.path, p, first, write_through);
    if (r.step == Step::done)
        return {CreateResult::created, {}};
    DeleteFileW(t.path.c_str());
    if (r.step == Step::taken)
        return {CreateResult::taken, {}};
    return {CreateResult::failed, reason(r.err)};
}

}  // namespace

WriteResult DiskFileWriter::replace(const fs::path& p, std::string_view bytes) {
    // Windows would only say "access denied" for a folder in the way.
    const DWORD a = GetFileAttributesW(p.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
        return {false, std::strerror(EISDIR)};
    Temp t = write_temp(p, bytes);
    if (!t.error.empty())
        return {false, t.error};
    if (!MoveFileExW(t.path.c_str(), p.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = GetLastError();
        DeleteFileW(t.path.c_str());
        return {false, reason(err)};
    }
    return {true, {}};
}

CreateResult DiskFileWriter::create_new(const fs::path& p, std::string_view bytes) {
    return temp_into_place(write_temp(p, bytes), p, first_, true);
}

DiskFileWriter::~DiskFileWriter() {
    for (const auto& [file, handle] : open_) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// Written under a temporary name and moved into place whole, without a
// flush: a crash mid-write leaves a hidden temporary file, never a short
// printout under a printout's name. make_durable flushes the stream's files
// together later, off the window's thread, through a handle opened here (a
// flush by name would miss a file the user renamed meanwhile); others may
// read, rename and delete the file meanwhile, as any other printout.
CreateResult DiskFileWriter::create_new_pending(const fs::path& p, std::string_view bytes) {
    const CreateResult c = temp_into_place(write_temp(p, bytes, false), p, first_, false);
    if (c.outcome != CreateResult::created)
        return c;
    // Without a handle make_durable opens the file by name.
    const HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {CreateResult::created, {}};
    const std::lock_guard<std::mutex> lock(open_mutex_);
    if (const auto it = open_.find(p); it != open_.end())
        CloseHandle(reinterpret_cast<HANDLE>(it->second));  // a file of that name gone since
    open_[p] = reinterpret_cast<std::intptr_t>(h);
    return {CreateResult::created, {}};
}

CreateResult DiskFileWriter::create_exclusive(const fs::path& p, std::string_view bytes) {
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (exists_error(err))
            return {CreateResult::taken, {}};
        return {CreateResult::failed, reason(err)};
    }
    DWORD err = write_all(h, bytes) ? 0 : GetLastError();
    if (!CloseHandle(h) && err == 0)
        err = GetLastError();
    if (err) {
        DeleteFileW(p.c_str());
        return {CreateResult::failed, reason(err)};
    }
    return {CreateResult::created, {}};
}

// Windows has no syncfs: each file is flushed, one after the other on the
// worker, through the handle that wrote it. On NTFS a file's flush also
// writes its entry in the folder (the journal holds it), so the folder needs
// nothing of its own. A file without a handle here is opened by name; one
// gone since (renamed or deleted by the user) is no failure of the batch.
DurableResult DiskFileWriter::make_durable(const fs::path& folder,
                                           const std::vector<fs::path>& files) {
    if (files.empty())
        return {};
    DWORD err = 0;
    for (const fs::path& f : files) {
        HANDLE h = INVALID_HANDLE_VALUE;
        {
            const std::lock_guard<std::mutex> lock(open_mutex_);
            if (const auto it = open_.find(f); it != open_.end()) {
                h = reinterpret_cast<HANDLE>(it->second);
                open_.erase(it);
            }
        }
        if (h == INVALID_HANDLE_VALUE && err == 0) {
            h = CreateFileW(f.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                const DWORD open_err = GetLastError();
                if (open_err != ERROR_FILE_NOT_FOUND)
                    err = open_err;
                continue;
            }
        }
        if (h == INVALID_HANDLE_VALUE)
            continue;
        // After a failure the rest are only closed.
        if (err == 0 && !FlushFileBuffers(h))
            err = GetLastError();
        CloseHandle(h);
    }
    if (err == 0) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return {false, std::strerror(ENOENT)};
    }
    if (err)
        return {false, reason(err)};
    return {};
}

// Written at the end the file has when it is opened: the journal, the one
// file appended to, is only written under its lock.
AppendResult DiskFileWriter::append(const fs::path& p, std::string_view bytes) {
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {AppendResult::cannot_open, reason(GetLastError())};
    LARGE_INTEGER before{};
    const LARGE_INTEGER zero{};
    if (!GetFileSizeEx(h, &before) || !SetFilePointerEx(h, zero, nullptr, FILE_END)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        return {AppendResult::failed, reason(err)};
    }
    DWORD err = write_all(h, bytes) && FlushFileBuffers(h) ? 0 : GetLastError();
    if (err && SetFilePointerEx(h, before, nullptr, FILE_BEGIN) && SetEndOfFile(h))
        FlushFileBuffers(h);
    if (!CloseHandle(h) && err == 0)
        err = GetLastError();
    if (err)
        return {AppendResult::failed, reason(err)};
    return {AppendResult::appended, {}};
}

// Without MOVEFILE_REPLACE_EXISTING a taken name is left alone.
CreateResult DiskFileWriter::rename_no_replace(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return {CreateResult::created, {}};
    const DWORD err = GetLastError();
    if (exists_error(err))
        return {CreateResult::taken, {}};
    return {CreateResult::failed, reason(err)};
}

}  // namespace velko
