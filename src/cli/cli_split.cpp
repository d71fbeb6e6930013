#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/progress_line.h"
#include "cli/run_prompts.h"
#include "cli/terminal_prompts.h"
#include "commands/resolved_paths.h"
#include "lang/message_text.h"
#include "lang/product_links.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/folder_access.h"
#include "platform/paths.h"
#include "split/media_presets.h"
#include "split/regular_file.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "volumes/target_checks.h"

namespace karvelin::cli {

namespace {

struct SplitOptions {
    std::string source;
    std::optional<std::string> size;
    std::optional<std::string> count;
    std::optional<std::string> targetFolder;
    bool writeBatch = true;
    bool writeChecksum = true;
};

std::optional<SplitOptions> ParseSplitArguments(const std::vector<std::string>& args) {
    SplitOptions options;
    bool sourceSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (optionsEnded || (!arg.starts_with("--") && !sourceSeen)) {
            if (sourceSeen) return std::nullopt;
            options.source = arg;
            sourceSeen = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--size" && hasValue && !options.size) {
            options.size = args[++i];
        } else if (arg == "--count" && hasValue && !options.count) {
            options.count = args[++i];
        } else if (arg == "--to" && hasValue && !options.targetFolder) {
            options.targetFolder = args[++i];
        } else if (arg == "--no-batch") {
            options.writeBatch = false;
        } else if (arg == "--no-checksum") {
            options.writeChecksum = false;
        } else {
            return std::nullopt;
        }
    }
    if (!sourceSeen || options.source.empty() ||
        options.size.has_value() == options.count.has_value()) {
        return std::nullopt;
    }
    return options;
}

// Refuses a target folder that is missing, no folder or not writable, before anything is asked.
void CheckTargetFolder(const std::string& folder) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (error) throw FileError::FromErrno(folder, error.value());
    if (!std::filesystem::is_directory(status)) throw FileError::FromErrno(folder, ENOTDIR);
    if (const int refused = FolderCreationError(folder))
        throw FileError::FromErrno(folder, refused);
}

// The part size text as the plan reads it: a preset name becomes its bytes, a count the size
// derived from it. Nothing after the count warning, which is then shown.
std::optional<std::string> PartSizeText(const SplitOptions& options, std::int64_t sourceSize) {
    if (options.size) return ReadPartSize(*options.size).text;
    const std::optional<std::int64_t> partSize = PartSizeForCountText(sourceSize, *options.count);
    if (!partSize) {
        std::cerr << TerminalText(Message("Der Wert muss größer als 0 sein.")) << '\n';
        return std::nullopt;
    }
    return std::to_string(*partSize);
}

SplitHooks TerminalHooks(RunPrompts& prompts, ProgressLine& progress) {
    SplitHooks hooks;
    hooks.checkTarget = [&prompts, &progress](std::string& targetPath, std::int64_t partSize,
                                              const std::vector<std::string>& keep) {
        progress.erase();
        prompts.setAwaitedPart(
            [targetPath] { return Message("Als Nächstes wird %s geschrieben.", {targetPath}); });
        return CheckSplitTarget(targetPath, partSize, keep, prompts, SystemDrives());
    };
    hooks.progress = [&progress](int part, int partCount) {
        progress.show("Teil %d von %d", part, partCount);
    };
    return hooks;
}

int Split(const SplitOptions& options, Prompts& prompts) {
    SplitRequest request;
    request.sourceSize = RegularFileSize(options.source);
    // The source keeps the name it was given; only its folder is resolved.
    const std::string sourcePath = std::filesystem::absolute(options.source).string();
    request.sourcePath = ResolvedFolder(FolderOf(sourcePath)) + FileNameOf(sourcePath);
    std::string folder = FolderOf(request.sourcePath);
    if (options.targetFolder) {
        CheckTargetFolder(*options.targetFolder);
        folder = ResolvedFolder(*options.targetFolder);
    }
    CheckTargetFolder(folder);

    const std::optional<std::string> sizeText = PartSizeText(options, request.sourceSize);
    const auto plan = CheckSplitPlan(request.sourceSize, sizeText.value_or(""));
    if (const auto* refusal = std::get_if<PlanRefusal>(&plan)) {
        std::cerr << TerminalText(PlanRefusalMessage(*refusal)) << '\n';
        return kStopped;
    }
    request.partSize = std::get<SplitPlan>(plan).partSize;
    request.targetPath = folder + FileNameOf(request.sourcePath);
    request.writeBatch = options.writeBatch;
    request.writeChecksum = options.writeChecksum;
    request.webAddress =
        CliLanguage() == Language::English ? kWebAddressEnglish : kWebAddressGerman;

    ProgressLine progress;
    RunPrompts runPrompts(prompts, progress);
    const SplitResult result = RunSplit(request, TerminalHooks(runPrompts, progress));
    progress.erase();
    if (!result.completed) {
        std::cerr << "karvelin-cli: "
                  << Message("Das Splitten wurde nach %d von %d Teilen beendet.",
                             {result.partsWritten, result.partCount})
                  << '\n';
        return kStopped;
    }
    std::cout << TerminalText(SplitClosingMessage(request, result)) << '\n';
    return kCompleted;
}

}  // namespace

int RunSplitCommand(const std::vector<std::string>& args, Prompts& prompts) {
    const std::optional<SplitOptions> options = ParseSplitArguments(args);
    if (!options) {
        std::cerr << UsageText("split");
        return kUsageError;
    }
    try {
        return Split(*options, prompts);
    } catch (const SplitRefused& refused) {
        std::cerr << TerminalText(refused.what()) << '\n';
        return kStopped;
    } catch (const FileError& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
        return kFileError;
    }
}

}  // namespace karvelin::cli
