#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/progress_line.h"
#include "cli/run_prompts.h"
#include "cli/terminal.h"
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
    int recoveryAmount = 0;
};

// A recovery amount: 0 to 999 lost parts, in plain digits.
std::optional<int> RecoveryAmountOf(const std::string& text) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// The options, or the exit code of a call that was wrong or asked for help (then shown).
std::variant<SplitOptions, int> ReadSplitArguments(const std::vector<std::string>& args) {
    auto read = ReadCommandArguments("split", args,
                                     {{"--size", true},
                                      {"--count", true},
                                      {"--to", true},
                                      {"--no-batch", false},
                                      {"--no-checksum", false},
                                      {"--recovery", true}});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const ParsedOptions& parsed = std::get<ParsedOptions>(read);
    if (parsed.operands.size() != 1 || parsed.operands[0].empty() ||
        parsed.has("--size") == parsed.has("--count")) {
        std::cerr << UsageText("split");
        return kUsageError;
    }
    SplitOptions options;
    options.source = parsed.operands[0];
    options.size = parsed.value("--size");
    options.count = parsed.value("--count");
    options.targetFolder = parsed.value("--to");
    options.writeBatch = !parsed.has("--no-batch");
    options.writeChecksum = !parsed.has("--no-checksum");
    if (options.size && !ReadPartSize(*options.size).bytes) {
        std::cerr << UsageProblemText(Message("ungültige Größe: '%s'", {*options.size}), "split");
        return kUsageError;
    }
    if (const std::optional<std::string> recovery = parsed.value("--recovery")) {
        const std::optional<int> amount = RecoveryAmountOf(*recovery);
        if (!amount) {
            std::cerr << UsageProblemText(Message("ungültige Menge: '%s'", {*recovery}), "split");
            return kUsageError;
        }
        options.recoveryAmount = *amount;
    }
    return options;
}

// Refuses a target folder that is missing, no folder or not writable, before anything is asked.
void CheckTargetFolder(const std::string& folder) {
    std::error_code error;
    const auto status = std::filesystem::status(NativePath(folder), error);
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
    // Each check comes before one part: the next-disk line names that part.
    hooks.checkTarget = [&prompts, &progress, part = 0](
                            std::string& targetPath, std::int64_t partSize,
                            const std::vector<std::string>& keep) mutable {
        progress.erase();
        prompts.setAwaitedPart([targetPath, part = ++part] {
            return Message("Als Nächstes wird %s geschrieben.", {PartFileName(targetPath, part)});
        });
        return CheckSplitTarget(targetPath, partSize, keep, prompts, SystemDrives());
    };
    hooks.progress = [&progress](int part, int partCount) {
        progress.part("Teil %d von %d", part, partCount);
    };
    hooks.bytesDone = [&progress](std::int64_t done, std::int64_t total) {
        progress.bytes(done, total);
    };
    hooks.stopRequested = StopWasAsked;
    return hooks;
}

int Split(const SplitOptions& options, Prompts& prompts) {
    SplitRequest request;
    request.sourceSize = RegularFileSize(options.source);
    // The source keeps the name it was given; only its folder is resolved.
    const std::string sourcePath = Utf8Path(std::filesystem::absolute(NativePath(options.source)));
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
    request.recoveryAmount = options.recoveryAmount;
    request.webAddress = WebAddressFor(CliLanguage());

    ProgressLine progress;
    RunPrompts runPrompts(prompts, progress);
    SplitResult result;
    try {
        result = RunSplit(request, TerminalHooks(runPrompts, progress));
    } catch (const SplitFailed& failed) {
        progress.erase();
        std::cerr << "karvelin-cli: " << TerminalText(failed.what()) << '\n'
                  << TerminalText(
                         SplitEndedEarlyMessage(request, failed.result(), MessageLayout::OneLine))
                  << '\n';
        return kFileError;
    }
    progress.erase();
    if (!result.completed && result.partsWritten == result.partCount &&
        request.recoveryAmount > 0) {
        std::cerr << "karvelin-cli: "
                  << Message(
                         "Das Splitten wurde nach allen Teilen beendet, bevor alle "
                         "Wiederherstellungsdaten geschrieben waren.")
                  << '\n';
        return kStopped;
    }
    if (!result.completed) {
        std::cerr << "karvelin-cli: "
                  << TerminalText(SplitEndedEarlyMessage(request, result, MessageLayout::OneLine))
                  << '\n';
        return kStopped;
    }
    std::cout << TerminalText(SplitClosingMessage(request, result, MessageLayout::OneLine)) << '\n';
    // A file of an earlier set that stayed may still be taken for one of this set's.
    return result.earlierFilesKept.empty() ? kCompleted : kFileError;
}

}  // namespace

int RunSplitCommand(const std::vector<std::string>& args, Prompts& prompts) {
    const auto options = ReadSplitArguments(args);
    if (const int* exitCode = std::get_if<int>(&options)) return *exitCode;
    try {
        return Split(std::get<SplitOptions>(options), prompts);
    } catch (const SplitRefused& refused) {
        std::cerr << TerminalText(refused.what()) << '\n';
        if (refused.reason() == SplitRefused::Reason::ChecksumFileNameTooLong) {
            std::cerr << TerminalText(
                             Message("Ohne Prüfsummen-Datei splitten Sie mit --no-checksum."))
                      << '\n';
        }
        return kStopped;
    } catch (const FileError& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
        return kFileError;
    }
}

}  // namespace karvelin::cli
