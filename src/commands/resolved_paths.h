#pragma once

#include <string>

namespace karvelin {

// A folder as the system resolves it (a ".." after a symbolic link leads where the link points;
// "" is the working folder), with a trailing separator. Throws FileError when it is missing or
// no folder.
std::string ResolvedFolder(const std::string& folder);

// A file named on a command line: its folder resolved as above, its name kept as given, so a
// link to a part is taken for that part's set where the link lies.
std::string ResolvedFilePath(const std::string& file);

}  // namespace karvelin
