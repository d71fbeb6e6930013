#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace karvelin {

// The platform's path separator: '/' here, '\' on Windows.
char PathSeparator();
// Whether `c` separates path components: on Windows '/' does too.
bool IsPathSeparator(char c);

// Paths are UTF-8 inside the program. Every std::filesystem call takes its path through
// NativePath and gives its results back through Utf8Path, since on Windows the system's paths
// are UTF-16 and a plain std::string would be taken byte by byte.
std::filesystem::path NativePath(const std::string& path);
std::string Utf8Path(const std::filesystem::path& path);

// Empty stays empty; otherwise a separator is appended unless the path ends in one.
std::string FolderWithBackslash(const std::string& path);

// The last path component.
std::string FileNameOf(const std::string& path);

// Everything before the last path component, with its trailing separator ("" when none).
std::string FolderOf(const std::string& path);

// The extension of the last path component with its dot, "" when that name has no dot.
std::string ExtensionOf(const std::string& path);

// Replaces the text from the last dot of the last path component on with `extension` (which
// carries its dot); a name without a dot gets `extension` appended.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// Compares file names without regard to letter case (ASCII and Latin letters of Windows-1252).
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// Looks `fileName` up in `folder` without regard to letter case, the one rule for every member
// of a part set (parts, descriptor, batch file, checksum file): the exact spelling first, else
// the only file whose name matches in another letter case; none when several do. Folders are
// never found. Returns the full path as it is on disk.
std::optional<std::string> FindFileIgnoringCase(const std::string& folder,
                                                const std::string& fileName);

// The name the file system keeps for the existing file `path`: `path` as it is where names
// tell letter case apart; on Windows with the last component spelled as on the disk.
std::string SpellingOnDisk(const std::string& path);

// Whether two paths name the same existing file (same device and inode), whatever their names.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace karvelin
