#include <unistd.h>

#include "platform/folder_access.h"

namespace karvelin {

bool CanCreateFilesIn(const std::string& folder) {
    // Creating a name needs search rights too, not only write rights.
    return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace karvelin
