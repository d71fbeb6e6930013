#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/progress_line.h"
#include "cli/terminal_prompts.h"
#include "join/join_facts.h"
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

// The folder as the system resolves it (a ".." after a symbolic link leads where the link
// points), with a trailing separator; a FileError unless it is a folder.
std::string ResolvedFolder(const std::string& folder) {
    std::error_code error;
    const std::string resolved = fs::canonical(folder.empty() ? "." : folder, error).string();
    if (error) throw FileError(folder, error.message());
    if (!fs::is_directory(resolved, error)) throw FileError::FromErrno(folder, ENOTDIR);
    return FolderWithBackslash(resolved);
}

// The named file keeps its name; only its folder is resolved. A FileError unless it is a file.
std::string ResolvedFile(const std::string& file) {
    const std::string path = ResolvedFolder(FolderOf(file)) + FileNameOf(file);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) throw FileError::FromErrno(path, errno);
    if (S_ISDIR(status.st_mode)) throw FileError::FromErrno(path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError(path, "Not a regular file (a pipe or a device)");
    return path;
}

void Tell(const std::string& message) { std::cerr << TerminalText(message) << '\n'; }

// The request from the set's facts and the options. Nothing when the extension is unknown; the
// message asking for it has been shown.
std::optional<JoinRequest> RequestFor(const std::string& file, const JoinOptions& options) {
    const JoinFacts facts = ReadJoinFacts(FolderOf(file), FileNameOf(file));
    if (!facts.descriptorPath && (!options.extension || options.extension->empty())) {
        Tell(UnreadableDescriptorMessage());
        return std::nullopt;
    }
    JoinRequest request = JoinRequestFor(facts);
    if (options.extension) request.extension = *options.extension;
    if (request.extension.empty()) {
        Tell(Message("Die Dateiendung für die Zieldatei muss angegeben werden."));
        return std::nullopt;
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
    const std::string file = ResolvedFile(options.file);
    if (!IsJoinCandidate(FileNameOf(file))) {
        std::cerr << "karvelin-cli: " << file
                  << " is neither a descriptor (.KVL), a checksum file (.sha256) nor a part (.001 "
                     "to .999)\n";
        return kUsageError;
    }
    const std::string targetFolder =
        options.targetFolder ? ResolvedFolder(*options.targetFolder) : FolderOf(file);
    std::optional<JoinRequest> request = RequestFor(file, options);
    if (!request) return kStopped;
    request->targetFolder = targetFolder;
    request->deleteParts = options.deleteParts;

    ProgressLine progress;
    JoinPrompts prompts(terminal, progress, options.overwrite);
    const JoinResult result = RunJoin(*request, prompts, TerminalJoinHooks(prompts, progress));
    progress.erase();
    switch (result.outcome) {
        case JoinOutcome::Joined:
            std::cout << TerminalText(result.message) << '\n';
            return kCompleted;
        case JoinOutcome::Damaged:
            Tell(result.message);
            return kDamaged;
        case JoinOutcome::Cancelled:
            std::cerr << "karvelin-cli: join stopped, " << result.missingPart
                      << " is missing; nothing was joined or deleted\n";
            return kStopped;
        case JoinOutcome::NotOverwritten:
            Tell(result.message);
            return kStopped;
        case JoinOutcome::TargetRefused:
        case JoinOutcome::Stopped:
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
