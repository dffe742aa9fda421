#pragma once
// The one seam through which files are written, so tests can put a failing
// or meddling writer in front of the disk.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

struct [[nodiscard]] WriteResult {
    bool ok = false;
    std::string error;  // the system's reason, for a message
};

struct [[nodiscard]] CreateResult {
    enum Outcome { created, taken, failed } outcome = failed;
    std::string error;  // the system's reason when failed
};

struct [[nodiscard]] AppendResult {
    // `cannot_open`: the file could not be opened for appending, which some
    // network shares refuse for any file that exists; nothing was written.
    enum Outcome { appended, cannot_open, failed } outcome = failed;
    std::string error;  // the system's reason when not appended
};

struct [[nodiscard]] DurableResult {
    bool ok = true;
    std::string error;  // the system's reason when not ok
};

class FileWriter {
  public:
    virtual ~FileWriter() = default;
    // Replaces the file's content crash-safely: a crash or full disk leaves
    // the old or the new content, never a mix.
    virtual WriteResult replace(const std::filesystem::path& p, std::string_view bytes) = 0;
    // Creates the file only if no file has that path, also not one that
    // appears while this runs (another PC writing into the same shared
    // folder). `created` only once file and folder are synced; on `taken` or
    // `failed` neither the file nor a temporary file is left behind.
    virtual CreateResult create_new(const std::filesystem::path& p, std::string_view bytes) = 0;
    // As create_new, but `created` before the file is on the disk: many
    // files then go there together in one make_durable, which costs about
    // what one sync costs instead of two syncs per file.
    virtual CreateResult create_new_pending(const std::filesystem::path& p,
                                            std::string_view bytes) {
        return create_new(p, bytes);
    }
    // Puts the files made by create_new_pending in `folder` on the disk, with
    // their folder entries. Not ok: any of them may be lost in a power cut.
    // A file renamed or deleted since it was made does not fail it. Runs off
    // the window's thread, beside other calls of this writer.
    virtual DurableResult make_durable(const std::filesystem::path& /*folder*/,
                                       const std::vector<std::filesystem::path>& /*files*/) {
        return {};
    }
    // Gives the file `from` the name `to` only if no file has it, also not
    // one that appears while this runs: `created` once it has it, `taken`
    // and `failed` leave both names as they were.
    virtual CreateResult rename_no_replace(const std::filesystem::path& from,
                                           const std::filesystem::path& to) = 0;
    // Puts `bytes` at the end of an existing file and on the disk. When the
    // write fails half-way the file is cut back to its old length, so a
    // failed append leaves no half line behind.
    virtual AppendResult append(const std::filesystem::path& p, std::string_view bytes) = 0;
    // Creates the file with `bytes` only if no file has that path, without
    // waiting for the disk: a lock file, which a crash may leave empty.
    virtual CreateResult create_exclusive(const std::filesystem::path& p,
                                          std::string_view bytes) = 0;
};

class DiskFileWriter final : public FileWriter {
  public:
    // How create_new moves its synced temporary file into place without
    // replacing anything. Each way is the fallback for a file system that
    // refuses the one before: some network shares know no RENAME_NOREPLACE,
    // FAT knows no hard links. Tests start at a later way to run it here.
    enum class Move { rename_noreplace, link, claim_then_rename };

    explicit DiskFileWriter(Move first = Move::rename_noreplace) : first_(first) {}
    ~DiskFileWriter() override;
    DiskFileWriter(const DiskFileWriter&) = delete;
    DiskFileWriter& operator=(const DiskFileWriter&) = delete;

    WriteResult replace(const std::filesystem::path& p, std::string_view bytes) override;
    CreateResult create_new(const std::filesystem::path& p, std::string_view bytes) override;
    CreateResult create_new_pending(const std::filesystem::path& p,
                                    std::string_view bytes) override;
    DurableResult make_durable(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& files) override;
    CreateResult rename_no_replace(const std::filesystem::path& from,
                                   const std::filesystem::path& to) override;
    AppendResult append(const std::filesystem::path& p, std::string_view bytes) override;
    CreateResult create_exclusive(const std::filesystem::path& p, std::string_view bytes) override;

  private:
    Move first_;
    // What pending files hold open until make_durable: on Linux their folder
    // (syncfs reports the write-back errors since that open, so it is opened
    // before the first write), on Windows each file's own handle (a flush by
    // name would fail for a file renamed meanwhile). A descriptor or HANDLE.
    std::mutex open_mutex_;
    std::map<std::filesystem::path, std::intptr_t> open_;
};

}  // namespace velko
