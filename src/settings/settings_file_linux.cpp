#include <cstdlib>

#include "platform/folder_access.h"
#include "platform/paths.h"
#include "settings/settings_file.h"

namespace karvelin {

std::string DefaultSettingsFile(const std::string& programPath) {
    if (FolderCreationError(FolderOf(programPath)) == 0)
        return ReplaceExtension(programPath, ".INI");
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        config = std::string(home) + "/.config";
    } else {
        config = "/tmp";
    }
    return FolderWithBackslash(config) + "karvelin/karvelin.INI";
}

}  // namespace karvelin
