#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "platform/trash.h"

namespace velko {
namespace {

// Whether the drive of `file` keeps a recycle bin; network shares and some
// removable drives have none, and there the shell would delete for good
// without saying so.
bool has_recycle_bin(const std::filesystem::path& file) {
    const std::wstring root = file.root_path().wstring();
    if (root.empty())
        return false;
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    return SUCCEEDED(SHQueryRecycleBinW(root.c_str(), &info));
}

}  // namespace

// SHFileOperationW, not Qt's moveToTrash: Qt goes through IFileOperation,
// which wine 8 does not carry out, and the printout would be deleted for good
// there.
Removal move_to_trash(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return Removal::absent;
        error = std::error_code(static_cast<int>(e), std::system_category());
        return Removal::failed;
    }
    if (!ec && has_recycle_bin(full)) {
        // The list ends with two NULs; the shell asks nothing and shows nothing.
        std::wstring from = full.wstring();
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op{};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
        if (SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted &&
            GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES)
            return Removal::trashed;
    }
    // No recycle bin, or the shell did not take it: the caller asks before
    // anything is deleted for good.
    return Removal::no_trash;
}

Removal delete_for_good(const std::filesystem::path& file, std::error_code& error) {
    error.clear();
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (DeleteFileW(full.c_str()))
        return Removal::deleted;
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
        return Removal::absent;
    error = std::error_code(static_cast<int>(e), std::system_category());
    return Removal::failed;
}

}  // namespace velko
