/*
 * Prefers an .INI that already exists beside the program, then the roaming profile folder, and
 * returns to the path beside the program when that folder cannot be had.
 */
#include <windows.h>
// shlobj.h builds on the types of windows.h.
#include <shlobj.h>

#include "platform/paths.h"
#include "platform/windows_text.h"
#include "settings/settings_file.h"

namespace karvelin {

std::string DefaultSettingsFile(const std::string& programPath) {
    const std::string beside = ReplaceExtension(programPath, ".INI");
    if (GetFileAttributesW(LongPath(beside).c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
    std::string appData;
    PWSTR roaming = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
        appData = Utf8Text(roaming);
    }
    // The buffer must be freed even after a failed call; null is allowed.
    CoTaskMemFree(roaming);
    if (appData.empty()) return beside;
    return FolderWithBackslash(appData) + "Karvelin\\karvelin.INI";
}

}  // namespace karvelin
