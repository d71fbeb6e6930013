#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/progress_line.h"
#include "cli/terminal_prompts.h"
#include "join/join_run.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/split_descriptor.h"
#include "volumes/target_checks.h"

namespace karvelin::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kJoinUsage =
    "usage: karvelin-cli join FILE [--ext EXT] [--to FOLDER] [--delete] [--yes]\n";

struct JoinOptions {
    std::string file;
    std::optional<std::string> extension;
    std::optional<std::string> targetFolder;
    bool deleteParts = false;
    bool overwrite = false;
};

std::optional<JoinOptions> ParseJoinArguments(const std::vector<std::string>& args) {
    JoinOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--ext" && hasValue && !options.extension) {
            options.extension = args[++i];
        } else if (arg == "--to" && hasValue && !options.targetFolder) {
            options.targetFolder = args[++i];
        } else if (arg == "--delete") {
            options.deleteParts = true;
        } else if (arg == "--yes") {
            options.overwrite = true;
        } else if (!arg.starts_with("--") && options.file.empty()) {
            options.file = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.file.empty()) return std::nullopt;
    return options;
}

// Makes way for every question on the progress line and, with --yes, answers Yes to the
// overwrite question. In a join that is the only Yes/No question: the free-space question has
// Yes/Cancel.
class JoinPrompts : public Prompts {
public:
    JoinPrompts(Prompts& inner, ProgressLine& progress, bool overwrite)
        : inner_(inner), progress_(progress), overwrite_(overwrite) {}

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
        if (overwrite_ && kind == MessageKind::Confirmation && buttons == Buttons::YesNo) {
            return Answer::Yes;
        }
        progress_.erase();
        return inner_.show(kind, text, buttons);
    }
    std::optional<std::string> chooseFolder(const std::string& preset) override {
        progress_.erase();
        return inner_.chooseFolder(preset);
    }
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override {
        progress_.erase();
        return inner_.confirmDeleteFiles(folder, keep);
    }

private:
    Prompts& inner_;
    ProgressLine& progress_;
    bool overwrite_;
};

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

// The extension, count and total from the descriptor, or from counting the parts. Nothing when
// the extension is unknown; the message asking for it has been shown.
std::optional<JoinRequest> JoinFacts(const std::string& file, const JoinOptions& options) {
    JoinRequest request;
    if (const std::optional<SplitDescriptor> descriptor = ReadSplitDescriptor(file)) {
        request.extension = options.extension.value_or(descriptor->extension);
        request.partCount = descriptor->count;
        request.totalSize = descriptor->size;
        if (request.extension.empty()) {
            Tell(Message("Die Dateiendung für die Zieldatei muss angegeben werden."));
            return std::nullopt;
        }
    } else {
        if (!options.extension || options.extension->empty()) {
            Tell(UnreadableDescriptorMessage());
            return std::nullopt;
        }
        const CountedParts counted = CountConsecutiveParts(file);
        request.extension = *options.extension;
        request.partCount = counted.count;
        request.totalSize = counted.totalSize;
    }
    return request;
}

JoinHooks TerminalJoinHooks(Prompts& prompts, ProgressLine& progress) {
    JoinHooks hooks;
    hooks.checkTarget = [&prompts](std::string& targetPath, std::int64_t totalSize) {
        return CheckJoinTarget(targetPath, totalSize, prompts, SystemDrives());
    };
    hooks.progress = [&progress](int part, int partCount) {
        progress.show("joining part", part, partCount);
    };
    return hooks;
}

int Join(const JoinOptions& options, Prompts& terminal) {
    const std::string file = Absolute(options.file);
    if (!fs::is_regular_file(file)) {
        throw FileError::FromErrno(file, fs::exists(file) ? EISDIR : ENOENT);
    }
    if (!IsJoinCandidate(FileNameOf(file))) {
        std::cerr << "karvelin-cli: " << file
                  << " is neither a descriptor (.KVL) nor a part (.001 to .099)\n";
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
    JoinPrompts prompts(terminal, progress, options.overwrite);
    const JoinResult result = RunJoin(*request, prompts, TerminalJoinHooks(prompts, progress));
    progress.erase();
    switch (result.outcome) {
        case JoinOutcome::Joined:
            std::cout << TerminalText(result.message) << '\n';
            return kCompleted;
        case JoinOutcome::Cancelled:
            std::cerr << "karvelin-cli: join stopped, " << result.missingPart << " is missing; "
                      << result.targetPath << " holds the " << result.bytesWritten
                      << " bytes joined so far\n";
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
        std::cerr << kJoinUsage;
        return kUsageError;
    }
    try {
        return Join(*options, prompts);
    } catch (const JoinRefused& refused) {
        Tell(refused.what());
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
