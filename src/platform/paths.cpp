#include "platform/paths.h"

#include <filesystem>
#include <system_error>

#include "platform/ansi_codec.h"

namespace karvelin {
namespace {

std::size_t NameStart(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) return i;
    }
    return 0;
}

// Position of the extension's dot within `path`, npos when the last component has none.
std::size_t ExtensionStart(const std::string& path) {
    const auto dot = path.rfind('.');
    return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}

// Directories are never the file looked for; a link to a file counts as that file.
bool IsFileEntry(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(NativePath(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

std::string FolderWithBackslash(const std::string& path) {
    if (path.empty() || IsPathSeparator(path.back())) return path;
    return path + PathSeparator();
}

std::string FileNameOf(const std::string& path) { return path.substr(NameStart(path)); }

std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }

std::string ExtensionOf(const std::string& path) {
    const auto dot = ExtensionStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, ExtensionStart(path)) + extension;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return CaseFolded(a) == CaseFolded(b);
}

std::optional<std::string> FindFileIgnoringCase(const std::string& folder,
                                                const std::string& fileName) {
    const std::string prefix = FolderWithBackslash(folder);
    if (IsFileEntry(prefix + fileName)) return SpellingOnDisk(prefix + fileName);

    std::error_code error;
    std::filesystem::directory_iterator listing(NativePath(prefix.empty() ? "." : prefix), error);
    if (error) return std::nullopt;
    // Two names that differ only in letter case are two files here, and neither is more the one
    // asked for than the other: picking one would mix up two sets.
    const std::string wanted = CaseFolded(fileName);
    std::optional<std::string> found;
    for (; listing != std::filesystem::directory_iterator(); listing.increment(error)) {
        const std::string name = Utf8Path(listing->path().filename());
        if (CaseFolded(name) != wanted || !IsFileEntry(prefix + name)) continue;
        if (found) return std::nullopt;
        found = name;
    }
    if (error || !found) return std::nullopt;
    return prefix + *found;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(NativePath(a), NativePath(b), error) && !error;
}

}  // namespace karvelin
