/*
 * Turns the arguments of one command into parsed options, or into an exit code once the text for
 * it is printed, so that a caller only has to return the code.
 */
#include "cli/command_arguments.h"

#include <algorithm>
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "lang/message_text.h"

namespace karvelin::cli {

std::variant<ParsedOptions, int> ReadCommandArguments(const std::string& command,
                                                      const std::vector<std::string>& args,
                                                      const std::vector<OptionRule>& rules) {
    auto parsed = ParseOptions(args, rules);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << UsageProblemText(*problem, command);
        return kUsageError;
    }
    ParsedOptions& options = std::get<ParsedOptions>(parsed);
    // Tested after the parse problem, so a call with both --help and an unknown option is reported
    // as wrong. Help that was asked for goes to standard output and counts as success.
    if (options.help) {
        std::cout << CommandHelpText(command);
        return kCompleted;
    }
    const auto& operands = options.operands;
    // A "-" after "--" is found as well, because the parser puts it among the operands; "./-"
    // passes.
    if (std::find(operands.begin(), operands.end(), "-") != operands.end()) {
        // Parts are cut at, and joined from, given offsets: a pipe cannot serve them.
        const std::string problem =
            command == "split"
                ? Message(
                      "die Standardeingabe (-) lässt sich nicht splitten, Teile brauchen "
                      "eine Datei mit wahlfreiem Zugriff (eine Datei namens - ist ./-)")
                : Message(
                      "die Standardeingabe (-) nennt keinen Satz (eine Datei namens - ist "
                      "./-)");
        std::cerr << UsageProblemText(problem, command);
        return kUsageError;
    }
    // `options` refers into the variant, so a plain return would copy it.
    return std::move(options);
}

}  // namespace karvelin::cli
