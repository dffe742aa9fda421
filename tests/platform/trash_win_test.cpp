// "Löschen" on Windows: into the recycle bin, from where the user can restore
// the printout; run under wine, whose recycle bin is a trash folder that
// tests/platform/CMakeLists.txt puts under the build folder.
#include <windows.h>
// After windows.h, which they need.
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "platform/file_writer.h"
#include "platform/folder_files.h"
#include "platform/trash.h"
#include "support/scratch_folder.h"

namespace velko::test {
namespace {

// The names the recycle bin shows, as the shell lists them.
std::vector<std::wstring> recycle_bin_names() {
    std::vector<std::wstring> names;
    IShellFolder* desktop = nullptr;
    PIDLIST_ABSOLUTE bin_id = nullptr;
    IShellFolder* bin = nullptr;
    IEnumIDList* items = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop)) &&
        SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin_id)) &&
        SUCCEEDED(desktop->BindToObject(bin_id, nullptr, IID_IShellFolder,
                                        reinterpret_cast<void**>(&bin))) &&
        bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) == S_OK) {
        PITEMID_CHILD item = nullptr;
        while (items->Next(1, &item, nullptr) == S_OK) {
            STRRET name{};
            wchar_t text[MAX_PATH] = {};
            if (SUCCEEDED(bin->GetDisplayNameOf(item, SHGDN_NORMAL, &name)) &&
                SUCCEEDED(StrRetToBufW(&name, item, text, MAX_PATH)))
                names.emplace_back(text);
            CoTaskMemFree(item);
        }
    }
    if (items)
        items->Release();
    if (bin)
        bin->Release();
    CoTaskMemFree(bin_id);
    if (desktop)
        desktop->Release();
    return names;
}

bool in_recycle_bin(const std::wstring& name) {
    for (const std::wstring& n : recycle_bin_names())
        if (n == name)
            return true;
    return false;
}

class RecycleBin : public ScratchFolder {
  protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(RecycleBin, ADeletedPrintoutGoesThereUnderItsOwnName) {
    // Names unique to this run: the recycle bin outlives the test.
    const std::string stamp = std::to_string(process_id());
    const struct {
        std::string cp1252_name;
        std::wstring shown;
    } cases[] = {
        {"20061205_1431_" + stamp + ".txt",
         L"20061205_1431_" + std::wstring(stamp.begin(), stamp.end()) + L".txt"},
        {"Pr\xFC"
         "fung_" +
             stamp + ".txt",
         L"Pr\u00fcfung_" + std::wstring(stamp.begin(), stamp.end()) + L".txt"},
    };
    const std::string folder = utf8_from_path(dir);
    for (const auto& c : cases) {
        const std::filesystem::path file = file_in_folder(folder, c.cp1252_name);
        ASSERT_TRUE(DiskFileWriter().replace(file, "\xFF\r\n").ok);
        std::error_code ec;
        EXPECT_EQ(move_to_trash(file, ec), Removal::trashed) << ec.message();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_TRUE(in_recycle_bin(c.shown));
    }
}

TEST_F(RecycleBin, AFileThatIsGoneAlreadyIsNoFailure) {
    std::error_code ec;
    EXPECT_EQ(move_to_trash(dir / "20061205_1431_3.txt", ec), Removal::absent);
    EXPECT_FALSE(ec);
}

}  // namespace
}  // namespace velko::test
