/*
 * Makes and fills the scratch folders that tests work in, and reads them back for comparison.
 * TempFolder creates a folder with a random name and keeps its UTF-8 path with the separator at
 * the end, so a file name can simply be appended. The free functions take such paths and convert
 * them to native ones where they touch the file system. A failed ReadFile or WriteFile is reported
 * to GoogleTest as a test failure instead of being thrown.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/paths.h"

namespace karvelin::test {

TempFolder::TempFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // path_ stays empty until a folder has been made, so it doubles as the loop's end condition.
    for (int attempt = 0; path_.empty(); ++attempt) {
        if (attempt == 100) throw std::runtime_error("cannot create a temporary folder");
        // Six letters or digits, as mkdtemp picks them, so paths are as long as they always were.
        static constexpr char kLetters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string name = "karvelin-test-";
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        const std::filesystem::path folder = base / name;
        std::error_code error;
        // False means either that the name is taken or that an error occurred; both lead to
        // another random name, until the hundredth failure makes the constructor throw.
        if (std::filesystem::create_directory(folder, error)) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            path_ = FolderWithBackslash(Utf8Path(folder));
        }
    }
}

TempFolder::~TempFolder() {
    // The error_code overloads keep failures from throwing, since an exception that leaves a
    // destructor ends the program.
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(NativePath(path_), ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    // The walk above visits what lies inside the folder but not the folder itself, and its entries
    // cannot be removed while it is read-only.
    std::filesystem::permissions(NativePath(path_), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(NativePath(path_), ignored);
}

std::string TempFolder::file(const std::string& name) const { return path_ + name; }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder))) {
        names.insert(Utf8Path(entry.path().filename()));
    }
    return names;
}

std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const std::string& name : FileNames(folder)) {
        contents[name] = ReadFile(FolderWithBackslash(folder) + name);
    }
    return contents;
}

std::string PatternBytes(std::int64_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The standard fixes mt19937's output for a given seed, so equal arguments give equal bytes
    // everywhere.
    for (auto& b : bytes) b = static_cast<char>(generator() & 0xFF);
    return bytes;
}

}  // namespace karvelin::test
