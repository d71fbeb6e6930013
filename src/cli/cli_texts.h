#pragma once

#include <string>

#include "lang/language_choice.h"

namespace karvelin::cli {

// The language karvelin-cli speaks, chosen once at start. Its help and usage lines are its own
// texts in both languages, too long for the one-line entries of a language file; every shorter
// text goes through the message lookup.
void SetCliLanguage(Language language);
Language CliLanguage();

// The text of --help.
std::string HelpText();

// The usage line of `command` ("split", "join" or "verify"), ending in a line break.
std::string UsageText(const std::string& command);

}  // namespace karvelin::cli
