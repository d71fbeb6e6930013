#pragma once

#include <optional>
#include <string>

#include "lang/language_choice.h"

namespace karvelin::cli {

// The window's settings file as the window finds it when it runs from `programFolder`:
// karvelin.INI there when the folder is writable, otherwise the user's
// $XDG_CONFIG_HOME/karvelin/karvelin.INI.
std::string WindowSettingsFile(const std::string& programFolder);

// The language chosen in the window ([Options] Language); nothing when the file or the key is
// not there.
std::optional<Language> SettingsFileLanguage(const std::string& settingsFile);

// --lang when given, else the window's choice, else the locale's.
Language ChooseCliLanguage(std::optional<Language> option, const std::string& programFolder);

// Speaks `language` from now on: its language file beside the program for every message (the
// built-in German texts when it is not there) and the CLI's own texts.
void UseCliLanguage(Language language, const std::string& programFolder);

}  // namespace karvelin::cli
