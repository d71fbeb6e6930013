#include "platform/paths.h"

namespace karvelin {

char PathSeparator() { return '/'; }

bool IsPathSeparator(char c) { return c == '/'; }

// The system takes a path's bytes as they are, and they are UTF-8 already.
std::filesystem::path NativePath(const std::string& path) { return path; }

std::string Utf8Path(const std::filesystem::path& path) { return path.string(); }

std::string SpellingOnDisk(const std::string& path) { return path; }

}  // namespace karvelin
