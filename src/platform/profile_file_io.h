#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file system side of profile files, one implementation per OS.
namespace karvelin {

// The whole file; nothing when it does not exist. Other failures throw FileError when
// `throwOnError`, and count as a missing file otherwise. Only a regular file is read: a pipe or
// a device in its place would block or never end.
std::optional<std::string> ReadProfileContent(const std::string& path, bool throwOnError);

// Writes a temporary file beside `path` and renames it into place, so that a failure at any
// point leaves the old file whole. A link is followed, so the file it names is replaced. Throws
// FileError.
void ReplaceProfileContent(const std::string& path, std::string_view content);

}  // namespace karvelin
