/*
 * Picks the settings path from the program's folder and the environment alone, without creating or
 * opening anything: a writable folder wins, then XDG_CONFIG_HOME, then HOME, then /tmp.
 */
#include "settings/settings_file.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/paths.h"

namespace karvelin {
namespace {

bool WritableFolder(const std::string& folder) {
    return !folder.empty() && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string DefaultSettingsFile(const std::string& programPath) {
    if (WritableFolder(FolderOf(programPath))) return ReplaceExtension(programPath, ".INI");
    std::string config;
    // The XDG rules have a relative path ignored, hence the test for "/".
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
