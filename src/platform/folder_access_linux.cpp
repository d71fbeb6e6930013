#include <unistd.h>

#include <cerrno>

#include "platform/folder_access.h"

namespace karvelin {

int FolderCreationError(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    // Creating a name needs search rights too, not only write rights.
    return access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace karvelin
