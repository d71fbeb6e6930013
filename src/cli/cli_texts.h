#pragma once

#include <string>

#include "lang/language_choice.h"

namespace karvelin::cli {

// The language karvelin-cli speaks, chosen once at start. Its texts, help and usage lines too,
// come from the message lookup.
void SetCliLanguage(Language language);
Language CliLanguage();

// The text of --help.
std::string HelpText();

// The text of `command` --help: that command's piece and the options common to all.
std::string CommandHelpText(const std::string& command);

// The text of --version.
std::string VersionText();

// A wrong call in one line: "karvelin-cli: PROBLEM; see karvelin-cli COMMAND --help" (without
// COMMAND when `command` is empty), ending in a line break.
std::string UsageProblemText(const std::string& problem, const std::string& command);

// The usage line of `command` ("split", "join" or "verify"), ending in a line break.
std::string UsageText(const std::string& command);

}  // namespace karvelin::cli
