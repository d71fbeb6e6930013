#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_language.h"
#include "cli/cli_texts.h"
#include "cli/program_path.h"
#include "cli/terminal_prompts.h"
#include "lang/language_choice.h"
#include "platform/paths.h"

namespace {

using namespace karvelin;

// The arguments with "--lang X" taken out; it may stand anywhere before "--".
struct Arguments {
    std::vector<std::string> rest;
    std::optional<Language> language;
    bool languageUnclear = false;  // --lang without a value, with another one, or twice
};

Arguments TakeLanguageOption(const std::vector<std::string>& args) {
    Arguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (optionsEnded || args[i] != "--lang") {
            optionsEnded = optionsEnded || args[i] == "--";
            arguments.rest.push_back(args[i]);
            continue;
        }
        const std::optional<Language> language =
            i + 1 < args.size() ? LanguageFromCode(args[++i]) : std::nullopt;
        if (!language || arguments.language) arguments.languageUnclear = true;
        arguments.language = language;
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace karvelin::cli;
    const Arguments arguments = TakeLanguageOption({argv + 1, argv + argc});
    const std::string programFolder = FolderOf(RunningProgramPath());
    UseCliLanguage(ChooseCliLanguage(arguments.language, programFolder), programFolder);

    const std::vector<std::string>& args = arguments.rest;
    if (arguments.languageUnclear) {
        std::cerr << HelpText();
        return kUsageError;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << HelpText();
        return kCompleted;
    }
    if (args.empty() || (args[0] != "split" && args[0] != "join" && args[0] != "verify")) {
        std::cerr << HelpText();
        return kUsageError;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    TerminalPrompts prompts;
    try {
        if (args[0] == "verify") return RunVerifyCommand(rest, prompts);
        return args[0] == "split" ? RunSplitCommand(rest, prompts) : RunJoinCommand(rest, prompts);
    } catch (const std::exception& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
        return kFileError;
    }
}
