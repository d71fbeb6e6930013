/*
 * Ties the settings to one file on disk. No settings are held between calls: each load and each
 * save opens the file anew by its stored path.
 */
#include "app/desktop/settings_store.h"

#include <filesystem>

#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "platform/prompts.h"

namespace karvelin {

SettingsStore::SettingsStore(Prompts& prompts, std::string settingsFile, std::string startFolder)
    : prompts_(prompts),
      settingsFile_(std::move(settingsFile)),
      startFolder_(FolderWithBackslash(startFolder)) {}

Settings SettingsStore::load() const {
    return ReadSettings(ProfileFile(settingsFile_), startFolder_);
}

bool SettingsStore::save(const Settings& settings) {
    // The user's configuration folder may not exist yet.
    std::error_code ignored;
    // Must come before the write, which needs the folder. An error here is dropped; the user hears
    // of it only if the write then throws a FileError.
    std::filesystem::create_directories(FolderOf(settingsFile_), ignored);
    ProfileFile file(settingsFile_);
    try {
        WriteSettings(file, settings);
    } catch (const FileError&) {
        prompts_.show(MessageKind::Error,
                      Message("nach %s kann nicht geschrieben werden", {settingsFile_}),
                      Buttons::Ok);
        return false;
    }
    return true;
}

}  // namespace karvelin
