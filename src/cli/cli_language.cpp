#include "cli/cli_language.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli/cli_texts.h"
#include "lang/message_text.h"
#include "platform/paths.h"
#include "platform/profile_file.h"

namespace karvelin::cli {

std::string WindowSettingsFile(const std::string& programFolder) {
    if (!programFolder.empty() && access(programFolder.c_str(), W_OK) == 0) {
        return FolderWithBackslash(programFolder) + "karvelin.INI";
    }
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

std::optional<Language> SettingsFileLanguage(const std::string& settingsFile) {
    const ProfileFile file(settingsFile);
    if (!file.readString("Options", "Language")) return std::nullopt;
    // Read as the window reads it, so both speak the same language.
    return LanguageFromIndex(file.readInteger("Options", "Language", 0));
}

Language ChooseCliLanguage(std::optional<Language> option, const std::string& programFolder) {
    if (option) return *option;
    if (auto chosen = SettingsFileLanguage(WindowSettingsFile(programFolder))) return *chosen;
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

void UseCliLanguage(Language language, const std::string& programFolder) {
    const std::string file = FolderWithBackslash(programFolder) + LanguageFileName(language);
    std::error_code error;
    SetMessageLanguageFile(std::filesystem::is_regular_file(file, error) ? file : "");
    SetCliLanguage(language);
}

}  // namespace karvelin::cli
