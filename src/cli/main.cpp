/*
 * Starts the program, settles the language and passes the rest of the arguments to a command. The
 * language option is taken out first, wherever it stands before "--", because even the report of a
 * wrong call needs the language. General options and unknown words are dealt with next, and only
 * then does a command run. Results pass through WithOutputWritten, which can replace the exit code
 * when output failed.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_language.h"
#include "cli/cli_texts.h"
#include "cli/program_path.h"
#include "cli/terminal.h"
#include "cli/terminal_prompts.h"
#include "lang/language_choice.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"

namespace {

using namespace karvelin;

// The arguments with "--lang X" or "--lang=X" taken out; it may stand anywhere before "--".
struct Arguments {
    std::vector<std::string> rest;
    std::optional<Language> language;
    bool languageUnclear = false;  // --lang without a value, with another one, or twice
};

// Everything else keeps its order, and "--" itself is passed on, since the command's own parser
// needs it to know where options end.
Arguments TakeLanguageOption(const std::vector<std::string>& args) {
    Arguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool joined = args[i].starts_with("--lang=");
        if (optionsEnded || (args[i] != "--lang" && !joined)) {
            optionsEnded = optionsEnded || args[i] == "--";
            arguments.rest.push_back(args[i]);
            continue;
        }
        std::optional<Language> language;
        if (joined) {
            // 7 is the length of "--lang=".
            language = LanguageFromCode(args[i].substr(7));
        } else if (i + 1 < args.size()) {
            // Takes the next argument as the value whatever it looks like, so "--lang --help"
            // doesn't show the help.
            language = LanguageFromCode(args[++i]);
        }
        // Once set, the flag stays, so a valid value after a bad one doesn't mend the call. For
        // "--lang en --lang de" the call is unclear and the last value, de, is the language of the
        // report.
        if (!language || arguments.language) arguments.languageUnclear = true;
        arguments.language = language;
    }
    return arguments;
}

// A report that never reached its reader is no success: the exit code says so.
int WithOutputWritten(int exitCode) {
    std::cout.flush();
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !std::ferror(stderr) && std::cout &&
        std::cerr) {
        return exitCode;
    }
    // Saved before the next output, which may overwrite errno. The file error replaces whatever
    // code the command gave.
    const int error = errno;
    std::cerr << "karvelin-cli: "
              << Message("Die Ausgabe konnte nicht geschrieben werden: %s",
                         {SystemErrorCause(error)})
              << '\n';
    return karvelin::cli::kFileError;
}

// Has to agree with the dispatch in main, where a word that is none of the other three runs join.
bool IsCommand(const std::string& word) {
    return word == "split" || word == "join" || word == "verify" || word == "repair";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace karvelin::cli;
    PrepareTerminal();
    const Arguments arguments = TakeLanguageOption(ProgramArguments(argc, argv));
    const std::string programFolder = FolderOf(RunningProgramPath());
    UseCliLanguage(ChooseCliLanguage(arguments.language, programFolder), programFolder);

    const std::vector<std::string>& args = arguments.rest;
    // Reported only now that the language is set up, as the message itself needs it.
    if (arguments.languageUnclear) {
        std::cerr << UsageProblemText(Message("--lang nimmt einmal de oder en"), "");
        return kUsageError;
    }
    // The same text as --help, but on the error stream and as a wrong call, so a script that
    // forgot its arguments notices.
    if (args.empty()) {
        std::cerr << HelpText();
        return kUsageError;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << HelpText();
        return WithOutputWritten(kCompleted);
    }
    if (args[0] == "--version" || args[0] == "-V") {
        std::cout << VersionText();
        return WithOutputWritten(kCompleted);
    }
    if (!IsCommand(args[0])) {
        const std::string problem = args[0].starts_with('-')
                                        ? Message("unbekannte Option '%s'", {args[0]})
                                        : Message("unbekannter Befehl '%s'", {args[0]});
        std::cerr << UsageProblemText(problem, "");
        return kUsageError;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // Comes before any command starts its work.
    CatchStopSignals();
    if (args[0] == "verify") return WithOutputWritten(RunVerifyCommand(rest));
    if (args[0] == "repair") return WithOutputWritten(RunRepairCommand(rest));
    TerminalPrompts prompts;
    // Stands if the command throws, so an exception that got this far ends as a file error after
    // its message.
    int exitCode = kFileError;
    try {
        exitCode =
            args[0] == "split" ? RunSplitCommand(rest, prompts) : RunJoinCommand(rest, prompts);
    } catch (const std::exception& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
    }
    return WithOutputWritten(exitCode);
}
