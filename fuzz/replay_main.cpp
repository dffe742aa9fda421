// Runs a fuzz target over saved inputs without libFuzzer, so that a corpus is
// an ordinary test: every file of each folder given, or each file given.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

bool run_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::set<fs::path> files;
    std::error_code ec;
    for (int i = 1; i < argc; ++i) {
        if (!fs::is_directory(argv[i], ec)) {
            files.insert(argv[i]);
            continue;
        }
        for (const auto& entry : fs::directory_iterator(argv[i], ec)) {
            if (entry.is_regular_file(ec))
                files.insert(entry.path());
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const fs::path& f : files) {
        if (!run_file(f))
            return 1;
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
