#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/option_parser.h"

namespace karvelin::cli {

// The arguments of `command` ("split", "join", "verify"), or the exit code when the call asked
// for the command's help or was wrong: unknown option, missing value, "-" for a file. Its text
// has then been printed.
std::variant<ParsedOptions, int> ReadCommandArguments(const std::string& command,
                                                      const std::vector<std::string>& args,
                                                      const std::vector<OptionRule>& rules);

}  // namespace karvelin::cli
