#pragma once

#include <optional>
#include <string>

#include "lang/language_choice.h"

namespace karvelin::cli {

// The window's settings file as the window finds it when it runs from `programFolder`.
std::string WindowSettingsFile(const std::string& programFolder);

// The language the window shows with this settings file; nothing when there is no such file.
std::optional<Language> SettingsFileLanguage(const std::string& settingsFile);

// --lang when given, else the window's, else the locale's.
Language ChooseCliLanguage(std::optional<Language> option, const std::string& programFolder);

// Speaks `language` from now on: its language file beside the program for every message (the
// built-in German texts when it is not there) and the CLI's own texts.
void UseCliLanguage(Language language, const std::string& programFolder);

}  // namespace karvelin::cli
