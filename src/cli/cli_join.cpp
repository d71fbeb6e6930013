#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/progress_line.h"
#include "cli/run_prompts.h"
#include "cli/terminal_prompts.h"
#include "join/join_run.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"
#include "volumes/target_checks.h"

namespace karvelin::cli {

namespace {

namespace fs = std::filesystem;

struct JoinOptions {
    std::string file;
    std::optional<std::string> extension;
    std::optional<std::string> targetFolder;
    bool deleteParts = false;
    bool overwrite = false;
};

std::optional<JoinOptions> ParseJoinArguments(const std::vector<std::string>& args) {
    JoinOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (optionsEnded || (!arg.starts_with("--") && options.file.empty())) {
            if (!options.file.empty()) return std::nullopt;
            options.file = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--ext" && hasValue && !options.extension) {
            // ".zip" as well as "zip": the dot is the one between name and extension.
            const std::string& extension = args[++i];
            options.extension = extension.starts_with('.') ? extension.substr(1) : extension;
        } else if (arg == "--to" && hasValue && !options.targetFolder) {
            options.targetFolder = args[++i];
        } else if (arg == "--delete") {
            options.deleteParts = true;
        } else if (arg == "--yes") {
            options.overwrite = true;
        } else {
            return std::nullopt;
        }
    }
    if (options.file.empty()) return std::nullopt;
    return options;
}

std::string Absolute(const std::string& path) {
    return fs::absolute(path).lexically_normal().string();
}

void RequireFolder(const std::string& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) throw FileError::FromErrno(folder, ENOENT);
    if (!fs::is_directory(status)) throw FileError::FromErrno(folder, ENOTDIR);
}

void Tell(const std::string& message) { std::cerr << TerminalText(message) << '\n'; }

// The window asks for a missing extension in its field; here it comes with --ext.
void TellExtensionMissing(const std::string& message) {
    Tell(message + '\r' + Message("Geben Sie die Endung mit --ext an, zum Beispiel --ext zip."));
}

// The extension, count and total from the descriptor, or from counting the parts. Nothing when
// the extension is unknown; the message asking for it has been shown.
std::optional<JoinRequest> JoinFacts(const std::string& file, const JoinOptions& options) {
    JoinRequest request;
    if (const std::optional<SplitDescriptor> descriptor = ReadSplitDescriptor(file)) {
        request.extension = options.extension.value_or(descriptor->extension);
        request.partCount = descriptor->count;
        request.totalSize = descriptor->size;
        if (request.extension.empty()) {
            TellExtensionMissing(
                Message("Die Dateiendung für die Zieldatei muss angegeben werden."));
            return std::nullopt;
        }
    } else {
        if (!options.extension || options.extension->empty()) {
            TellExtensionMissing(UnreadableDescriptorMessage());
            return std::nullopt;
        }
        const CountedParts counted = CountConsecutiveParts(file);
        request.extension = *options.extension;
        request.partCount = counted.count;
        request.totalSize = counted.totalSize;
    }
    return request;
}

// The next-disk prompt names the part looked for: part 1 until the first one begins, then the
// one after the part begun last.
std::string AwaitedPart(const JoinRequest& request, int part) {
    return Message("Gesucht wird %s.", {FolderWithBackslash(request.sourceFolder) +
                                        PartFileName(request.selectedName, part)});
}

JoinHooks TerminalJoinHooks(const JoinRequest& request, RunPrompts& prompts,
                            ProgressLine& progress) {
    JoinHooks hooks;
    hooks.checkTarget = [&prompts](std::string& targetPath, std::int64_t totalSize) {
        return CheckJoinTarget(targetPath, totalSize, prompts, SystemDrives());
    };
    hooks.progress = [&request, &prompts, &progress](int part, int partCount) {
        if (part < partCount) prompts.setAwaitedPart(AwaitedPart(request, part + 1));
        progress.show("Kitten: Teil %d von %d", part, partCount);
    };
    return hooks;
}

int Join(const JoinOptions& options, Prompts& terminal) {
    const std::string file = Absolute(options.file);
    if (!fs::is_regular_file(file)) {
        throw FileError::FromErrno(file, fs::exists(file) ? EISDIR : ENOENT);
    }
    if (!IsJoinCandidate(FileNameOf(file))) {
        std::cerr << "karvelin-cli: "
                  << Message("%s ist weder eine KVL-Datei noch eine Teildatei (.001, .002, …).",
                             {file})
                  << '\n';
        return kUsageError;
    }
    std::optional<JoinRequest> request = JoinFacts(file, options);
    if (!request) return kStopped;
    request->sourceFolder = FolderOf(file);
    request->selectedName = FileNameOf(file);
    request->targetFolder = options.targetFolder
                                ? FolderWithBackslash(Absolute(*options.targetFolder))
                                : FolderOf(file);
    RequireFolder(request->targetFolder);
    request->deleteParts = options.deleteParts;

    ProgressLine progress;
    RunPrompts prompts(terminal, progress, options.overwrite);
    prompts.setAwaitedPart(AwaitedPart(*request, 1));
    const JoinResult result =
        RunJoin(*request, prompts, TerminalJoinHooks(*request, prompts, progress));
    progress.erase();
    switch (result.outcome) {
        case JoinOutcome::Joined:
            std::cout << TerminalText(result.message) << '\n';
            return kCompleted;
        case JoinOutcome::Cancelled:
            std::cerr << "karvelin-cli: "
                      << Message(
                             "Das Kitten wurde beendet: %s fehlt. %s enthält die bis dahin "
                             "zusammengesetzten %d Bytes.",
                             {result.missingPart, result.targetPath, result.bytesWritten})
                      << '\n';
            return kStopped;
        case JoinOutcome::NotOverwritten:
            std::cerr << TerminalText(result.message) << '\n';
            return kStopped;
        case JoinOutcome::TargetRefused:
            return kStopped;
    }
    return kStopped;
}

}  // namespace

int RunJoinCommand(const std::vector<std::string>& args, Prompts& prompts) {
    const std::optional<JoinOptions> options = ParseJoinArguments(args);
    if (!options) {
        std::cerr << UsageText("join");
        return kUsageError;
    }
    try {
        return Join(*options, prompts);
    } catch (const JoinRefused& refused) {
        std::string text = refused.what();
        if (refused.reason() == JoinRefused::Reason::Extension) {
            text += '\r' + Message("Geben Sie die Endung mit --ext an, zum Beispiel --ext zip.");
        } else if (refused.reason() == JoinRefused::Reason::Target) {
            text += '\r' + Message(
                               "Mit --ext geben Sie eine andere Endung an, mit --to einen "
                               "anderen Zielordner.");
        }
        Tell(text);
        return kStopped;
    } catch (const DescriptorError& unusable) {
        Tell(unusable.what());
        return kStopped;
    } catch (const FileError& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
        return kFileError;
    }
}

}  // namespace karvelin::cli
