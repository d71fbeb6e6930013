#include <cstdlib>
#include <filesystem>

#include "platform/folder_access.h"
#include "platform/paths.h"
#include "settings/settings_file.h"

namespace karvelin {

namespace {

// Installed by a package or "make install": the program's folder is the system's, even for root,
// and a file left there would outlive the package.
bool IsInstalled(const std::string& programPath) {
    for (const char* prefix : {"/usr/", "/opt/"}) {
        if (programPath.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

std::string DefaultSettingsFile(const std::string& programPath) {
    std::string beside = ReplaceExtension(programPath, ".INI");
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error)) return beside;
    if (!IsInstalled(programPath) && FolderCreationError(FolderOf(programPath)) == 0) return beside;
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
