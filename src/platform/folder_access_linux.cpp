#include <unistd.h>

#include <cerrno>

#include "platform/folder_access.h"

namespace karvelin {

int FolderCreationError(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    // Creating a name needs search rights too, not only write rights.
    return access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::size_t LongestFileNameIn(const std::string& folder) {
    // Linux's own limit where the file system does not say.
    constexpr std::size_t kNameMax = 255;
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : kNameMax;
}

}  // namespace karvelin
