// Stands in for libFuzzer's main in the ordinary builds (optimised and
// sanitizer): feeds every file under the given paths (files or folders,
// searched recursively) to the target once, so every input in the corpora,
// each one that ever found a fault among them, is tried on every build.
// Fails when a path cannot be read or when no input was found.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so reading past it is caught.
    auto* copy = new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)];
    std::copy(bytes.begin(), bytes.end(), copy);
    LLVMFuzzerTestOneInput(copy, bytes.size());
    delete[] copy;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
                if (!entry.is_regular_file()) continue;
                if (!replay(entry.path())) return 1;
                ++replayed;
            }
        } else if (std::filesystem::is_regular_file(path, ec)) {
            if (!replay(path)) return 1;
            ++replayed;
        } else {
            std::fprintf(stderr, "no such input: %s\n", path.c_str());
            return 1;
        }
        if (ec) {
            std::fprintf(stderr, "cannot list %s: %s\n", path.c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::printf("replayed %zu inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
