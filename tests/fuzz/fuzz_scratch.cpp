/*
 * Gives a fuzzing process one folder of its own and writes inputs there, for code that takes a
 * path instead of bytes. The first request creates the folder, later ones return the same path,
 * and a static object removes it at normal exit. A failure to create the folder or write a file
 * aborts the process.
 */
#include "fuzz_scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace karvelin::fuzz {
namespace {

// Every input is written to a file, so a RAM-backed folder keeps the fuzzer fast.
std::filesystem::path ScratchParent() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

class Scratch {
public:
    Scratch() {
        std::string pattern = (ScratchParent() / "karvelin-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X in place, so `pattern` holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("karvelin fuzz: mkdtemp");
            std::abort();
        }
        path_ = pattern + "/";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    return scratch.path();
}

std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchFolder() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the check below also catches a failed last write.
    out.close();
    if (!out) {
        std::perror(("karvelin fuzz: writing " + path).c_str());
        std::abort();
    }
    return path;
}

}  // namespace karvelin::fuzz
