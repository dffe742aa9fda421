#pragma once
// A FileWriter for tests that stands in front of another one: it makes writes
// under a path prefix fail with a given reason, as a read-only or full folder
// would, and can act just before a file is created, as another PC writing
// into the same shared folder would. Plain C++, usable with and without Qt.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_writer.h"

namespace velko::test {

class FailingFileWriter final : public FileWriter {
  public:
    explicit FailingFileWriter(FileWriter& inner) : inner_(inner) {}

    // From now on every write to a path that starts with `under` (every path
    // when it is empty) fails with `reason`.
    void fail(std::string reason, std::filesystem::path under = {}) {
        reason_ = std::move(reason);
        under_ = under.string();
    }
    void heal() {
        reason_.reset();
        durable_reason_.reset();
    }
    // From now on putting files on the disk together fails with `reason`, as
    // a card pulled out or a network folder gone in the middle would.
    void fail_durable(std::string reason) { durable_reason_ = std::move(reason); }

    // Runs before each create_new, failing or not, with the path to be created.
    std::function<void(const std::filesystem::path&)> before_create;

    int create_calls = 0;
    int replace_calls = 0;
    int durable_calls = 0;
    int rename_calls = 0;

    WriteResult replace(const std::filesystem::path& p, std::string_view bytes) override {
        ++replace_calls;
        if (fails(p))
            return {false, *reason_};
        return inner_.replace(p, bytes);
    }

    CreateResult create_new(const std::filesystem::path& p, std::string_view bytes) override {
        ++create_calls;
        if (before_create)
            before_create(p);
        if (fails(p))
            return {CreateResult::failed, *reason_};
        return inner_.create_new(p, bytes);
    }

    CreateResult create_new_pending(const std::filesystem::path& p,
                                    std::string_view bytes) override {
        ++create_calls;
        if (before_create)
            before_create(p);
        if (fails(p))
            return {CreateResult::failed, *reason_};
        return inner_.create_new_pending(p, bytes);
    }

    DurableResult make_durable(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& files) override {
        ++durable_calls;
        // The inner writer lets go of what it holds for the files either way.
        const DurableResult r = inner_.make_durable(folder, files);
        if (durable_reason_)
            return {false, *durable_reason_};
        return r;
    }

    // Fails when the new name lies under the failing prefix.
    CreateResult rename_no_replace(const std::filesystem::path& from,
                                   const std::filesystem::path& to) override {
        ++rename_calls;
        if (fails(to))
            return {CreateResult::failed, *reason_};
        return inner_.rename_no_replace(from, to);
    }

    // An append to a file that exists fails to open, as on a network share
    // that refuses to reopen files for writing.
    bool refuse_reopen = false;
    int append_calls = 0;

    AppendResult append(const std::filesystem::path& p, std::string_view bytes) override {
        ++append_calls;
        if (refuse_reopen)
            return {AppendResult::cannot_open, "Eingabe-/Ausgabefehler"};
        if (fails(p))
            return {AppendResult::failed, *reason_};
        return inner_.append(p, bytes);
    }

    CreateResult create_exclusive(const std::filesystem::path& p, std::string_view bytes) override {
        if (fails(p))
            return {CreateResult::failed, *reason_};
        return inner_.create_exclusive(p, bytes);
    }

  private:
    bool fails(const std::filesystem::path& p) const {
        return reason_ && p.string().starts_with(under_);
    }

    FileWriter& inner_;
    std::optional<std::string> reason_;
    std::optional<std::string> durable_reason_;
    std::string under_;
};

}  // namespace velko::test
