#include "commands/split_command.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <variant>
#include <vector>

#include "commands/resolved_paths.h"
#include "lang/message_text.h"
#include "lang/product_links.h"
#include "platform/file_error.h"
#include "platform/folder_access.h"
#include "platform/paths.h"
#include "split/regular_file.h"
#include "volumes/target_checks.h"

namespace karvelin {

namespace {

namespace fs = std::filesystem;

// Refuses a target folder that is missing, no folder or not writable, before anything is asked.
void CheckTargetFolder(const std::string& folder) {
    std::error_code error;
    const auto status = fs::status(NativePath(folder), error);
    if (error) throw FileError::FromErrno(folder, error.value());
    if (!fs::is_directory(status)) throw FileError::FromErrno(folder, ENOTDIR);
    if (const int refused = FolderCreationError(folder))
        throw FileError::FromErrno(folder, refused);
}

// The source keeps the name it was given; only its folder is resolved.
std::string SourcePathOf(const std::string& source) {
    const std::string absolute = Utf8Path(fs::absolute(NativePath(source)));
    return ResolvedFolder(FolderOf(absolute)) + FileNameOf(absolute);
}

// The part size text the plan reads: the size text as a size field reads it (a preset name or
// a size with a unit becomes its bytes), else the size derived from the count. Empty for a count
// below 1, and `warning` says so.
std::string PartSizeText(const SplitOptions& options, std::int64_t sourceSize,
                         std::string& warning) {
    if (!options.sizeText.empty()) return ReadPartSize(options.sizeText).text;
    const std::optional<std::int64_t> partSize =
        PartSizeForCountText(sourceSize, options.countText);
    if (!partSize) {
        warning = Message("Der Wert muss größer als 0 sein.");
        return {};
    }
    return std::to_string(*partSize);
}

SplitOutcome Refused(const std::string& message) {
    SplitOutcome outcome;
    outcome.exit = ExitMeaning::Stopped;
    outcome.kind = MessageKind::Warning;
    outcome.refused = true;
    outcome.message = message;
    outcome.oneLineMessage = message;
    return outcome;
}

SplitOutcome Failed(const std::string& error) {
    SplitOutcome outcome;
    outcome.exit = ExitMeaning::FileError;
    outcome.kind = MessageKind::Error;
    outcome.error = error;
    return outcome;
}

SplitHooks HooksFor(const RunContext& context) {
    SplitHooks hooks;
    hooks.checkTarget = [&context](std::string& targetPath, std::int64_t partSize,
                                   const std::vector<std::string>& keep) {
        return CheckSplitTarget(targetPath, partSize, keep, context.prompts, context.drives);
    };
    hooks.progress = context.partBegun;
    hooks.bytesDone = context.progress;
    hooks.stop = context.stop;
    hooks.fileAhead = context.fileAhead;
    hooks.drives = &context.drives;
    return hooks;
}

// What the end of a run that began says and means.
SplitOutcome Ended(const SplitRequest& request, const SplitResult& result) {
    SplitOutcome outcome;
    outcome.result = result;
    if (result.completed) {
        // A file of an earlier set that stayed may still be taken for one of this set's.
        const bool earlierKept = !result.earlierFilesKept.empty();
        outcome.exit = earlierKept ? ExitMeaning::FileError : ExitMeaning::Completed;
        outcome.kind = earlierKept ? MessageKind::Warning : MessageKind::Information;
        outcome.message = SplitClosingMessage(request, result);
        outcome.oneLineMessage = SplitClosingMessage(request, result, MessageLayout::OneLine);
        return outcome;
    }
    // Stopped, or "No" at a target check: what stands, and that the set is not whole.
    outcome.exit = ExitMeaning::Stopped;
    const bool nothingLeft = result.stopped && result.partPlaces.empty();
    outcome.kind = nothingLeft ? MessageKind::Information : MessageKind::Warning;
    outcome.message = SplitEndedEarlyMessage(request, result);
    const bool recoveryUnfinished =
        !result.stopped && result.partsWritten == result.partCount && request.recoveryAmount > 0;
    outcome.oneLineMessage = recoveryUnfinished
                                 ? Message(
                                       "Das Splitten wurde nach allen Teilen beendet, bevor alle "
                                       "Wiederherstellungsdaten geschrieben waren.")
                                 : SplitEndedEarlyMessage(request, result, MessageLayout::OneLine);
    return outcome;
}

SplitOutcome Split(const SplitOptions& options, const RunContext& context) {
    SplitRequest request;
    request.sourceSize = RegularFileSize(options.source);
    request.sourcePath = SourcePathOf(options.source);
    std::string folder = FolderOf(request.sourcePath);
    if (options.targetFolder) {
        CheckTargetFolder(*options.targetFolder);
        folder = ResolvedFolder(*options.targetFolder);
    }
    CheckTargetFolder(folder);

    std::string countWarning;
    const auto plan = options.partSize
                          ? CheckSplitPlan(request.sourceSize, options.partSize)
                          : CheckSplitPlan(request.sourceSize,
                                           PartSizeText(options, request.sourceSize, countWarning));
    if (const auto* refusal = std::get_if<PlanRefusal>(&plan)) {
        const std::string refused = PlanRefusalMessage(*refusal);
        SplitOutcome outcome =
            Refused(countWarning.empty() ? refused : countWarning + '\r' + refused);
        outcome.planRefusal = *refusal;
        return outcome;
    }
    request.partSize = std::get<SplitPlan>(plan).partSize;
    request.targetPath = folder + FileNameOf(request.sourcePath);
    request.writeBatch = options.writeBatch;
    request.writeChecksum = options.writeChecksum;
    request.recoveryAmount = options.recoveryAmount;
    request.webAddress = WebAddressFor(options.language);

    try {
        return Ended(request, RunSplit(request, HooksFor(context)));
    } catch (const SplitFailed& failed) {
        // The system's text, then what stands of the set.
        SplitOutcome outcome = Failed(failed.what());
        outcome.result = failed.result();
        outcome.message = SplitEndedEarlyMessage(request, failed.result());
        outcome.oneLineMessage =
            SplitEndedEarlyMessage(request, failed.result(), MessageLayout::OneLine);
        return outcome;
    }
}

}  // namespace

SplitOutcome RunSplitCommand(const SplitOptions& options, const RunContext& context) {
    try {
        return Split(options, context);
    } catch (const SplitRefused& refused) {
        SplitOutcome outcome = Refused(refused.what());
        outcome.checksumFileNameTooLong =
            refused.reason() == SplitRefused::Reason::ChecksumFileNameTooLong;
        return outcome;
    } catch (const FileError& error) {
        return Failed(error.what());
    }
}

}  // namespace karvelin
