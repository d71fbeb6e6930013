/*
 * Settles which language the command line speaks and then switches its texts to it. Choosing only
 * reads, from the option, the window's settings file or the user's locale in that order; nothing
 * is spoken differently until UseCliLanguage gets the result.
 */
#include "cli/cli_language.h"

#include <filesystem>

#include "cli/cli_texts.h"
#include "lang/message_text.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace karvelin::cli {

std::string WindowSettingsFile(const std::string& programFolder) {
    return DefaultSettingsFile(FolderWithBackslash(programFolder) + "karvelin");
}

std::optional<Language> SettingsFileLanguage(const std::string& settingsFile) {
    std::error_code error;
    // With an error code passed in, a path that cannot be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(NativePath(settingsFile), error)) return std::nullopt;
    // Read as the window reads it, so both speak the same language.
    const std::optional<int> chosen = ReadSettings(ProfileFile(settingsFile), "").language;
    // A settings file without a language is treated like a missing one, so ChooseCliLanguage goes
    // on to UserLanguage().
    if (!chosen) return std::nullopt;
    return LanguageFromIndex(*chosen);
}

Language ChooseCliLanguage(std::optional<Language> option, const std::string& programFolder) {
    if (option) return *option;
    if (auto chosen = SettingsFileLanguage(WindowSettingsFile(programFolder))) return *chosen;
    return UserLanguage();
}

void UseCliLanguage(Language language, const std::string& programFolder) {
    const std::string file = FolderWithBackslash(programFolder) + LanguageFileName(language);
    std::error_code error;
    SetMessageLanguageFile(std::filesystem::is_regular_file(NativePath(file), error) ? file : "");
    // The CLI's own texts are switched separately from the message file, so both calls are needed
    // to avoid mixed languages.
    SetCliLanguage(language);
}

}  // namespace karvelin::cli
