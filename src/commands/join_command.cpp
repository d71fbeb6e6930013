/*
 * Takes one join from the command's options to a reported outcome. Join() resolves the paths, has
 * RequestFor() combine the set's facts with the options, lets RepairSet() rebuild parts and only
 * then calls RunJoin(), which needs the rebuilt parts in place; Reported() turns the result into
 * an exit meaning, a message and its kind. An early end returns a finished outcome without a
 * result, and RunJoinCommand() brings the exceptions for a refusal, an unusable descriptor and a
 * file error into the same form.
 */
#include "commands/join_command.h"

#include <functional>
#include <variant>

#include "commands/resolved_paths.h"
#include "join/join_facts.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "recovery/set_repair.h"
#include "split/regular_file.h"
#include "split/split_descriptor.h"
#include "volumes/target_checks.h"

namespace karvelin {

namespace {

// The result stays empty, which marks an end where the join gave none.
JoinCommandOutcome Ended(ExitMeaning exit, std::string message, MessageKind kind) {
    JoinCommandOutcome outcome;
    outcome.exit = exit;
    outcome.message = std::move(message);
    outcome.kind = kind;
    return outcome;
}

JoinCommandOutcome ExtensionMissing(std::string message) {
    JoinCommandOutcome outcome =
        Ended(ExitMeaning::Stopped, std::move(message), MessageKind::Information);
    // Tells the caller in a form it can test that an extension is lacking, so it need not read the
    // message.
    outcome.refusal = JoinRefused::Reason::Extension;
    return outcome;
}

// A selected x.000 is a set member only where the user says the set is numbered from it.
bool NamesASetMember(const std::string& file, bool fromZero) {
    const std::string name = FileNameOf(file);
    return IsJoinCandidate(name) || IsJoinCandidateIn(FolderOf(file), name) ||
           (fromZero && ExtensionOf(name) == ".000");
}

// The request from the set's facts and the options; nothing but the refusal when the extension
// is unknown.
std::variant<JoinRequest, JoinCommandOutcome> RequestFor(const std::string& file,
                                                         const std::string& targetFolder,
                                                         const JoinOptions& options) {
    const JoinFacts facts = ReadJoinFacts(FolderOf(file), FileNameOf(file), options.fromZero);
    // Without a descriptor the extension can come only from the options, and an empty one counts
    // as not given.
    if (!facts.descriptorPath && (!options.extension || options.extension->empty())) {
        // A set numbered from .000 is not read from a descriptor at all.
        return ExtensionMissing(options.fromZero
                                    ? Message("Die Dateiendung für die Zieldatei muss angegeben "
                                              "werden.")
                                    : UnreadableDescriptorMessage());
    }
    JoinRequest request = JoinRequestFor(facts);
    // A given extension wins even when it is empty. With a descriptor that records "txt" and a
    // given "", the check above passes, the recorded "txt" is replaced here, and the check below
    // refuses the join.
    if (options.extension) request.extension = *options.extension;
    if (request.extension.empty()) {
        return ExtensionMissing(
            Message("Die Dateiendung für die Zieldatei muss angegeben werden."));
    }
    request.targetFolder = targetFolder;
    request.deleteParts = options.deleteParts;
    return request;
}

JoinHooks HooksFor(const RunContext& context) {
    JoinHooks hooks;
    // This hook and the drives pointer refer into `context`, so the hooks must not outlive it.
    // Join() hands them to RunJoin() as a temporary while its caller still holds the context.
    hooks.checkTarget = [&context](std::string& targetPath, std::int64_t totalSize) {
        return CheckJoinTarget(targetPath, totalSize, context.prompts, context.drives);
    };
    hooks.drives = &context.drives;
    hooks.progress = context.partBegun;
    hooks.fileAhead = context.fileAhead;
    hooks.bytesDone = context.progress;
    hooks.stop = context.stop;
    return hooks;
}

// The join's end as its caller reports it; `repairLine` says what the recovery data rebuilt.
JoinCommandOutcome Reported(const JoinResult& result, const std::string& repairLine,
                            const PartSetMembers& members, bool fromZero) {
    JoinCommandOutcome outcome;
    outcome.result = result;
    // CR separates the lines of a message; when there is no repair line the text stays as it was.
    const auto withRepairLine = [&repairLine](std::string text) {
        if (!repairLine.empty()) {
            text += '\r';
            text += repairLine;
        }
        return text;
    };
    // Damaged and Cancelled break out to the search for a .000 below, since a first part left out
    // of the count may be why the set did not fit. The other cases return at once and leave
    // zeroPart unset.
    switch (result.outcome) {
        case JoinOutcome::Joined:
            // Joined, but a step after it failed: the message says which.
            outcome.exit = result.inDoubt ? ExitMeaning::FileError : ExitMeaning::Completed;
            outcome.kind = result.inDoubt ? MessageKind::Warning : MessageKind::Information;
            outcome.message = withRepairLine(result.message);
            return outcome;
        case JoinOutcome::Damaged:
            outcome.exit = ExitMeaning::Damaged;
            outcome.kind = MessageKind::Warning;
            outcome.message = withRepairLine(result.message);
            break;
        case JoinOutcome::Cancelled:
            outcome.exit = ExitMeaning::Stopped;
            outcome.message = withRepairLine(
                Message("Das Kitten wurde beendet: %s fehlt; nichts wurde zusammengesetzt oder "
                        "gelöscht.",
                        {result.missingPart}));
            break;
        case JoinOutcome::NotOverwritten:
            outcome.exit = ExitMeaning::Stopped;
            outcome.kind = MessageKind::Plain;
            outcome.message = result.message;
            return outcome;
        case JoinOutcome::Stopped:
            outcome.exit = ExitMeaning::Stopped;
            outcome.message = JoinStoppedMessage(result);
            return outcome;
        case JoinOutcome::TargetRefused:
            outcome.exit = ExitMeaning::Stopped;
            return outcome;
    }
    // With fromZero the .000 was already counted as part 1, so there is nothing left to offer.
    if (!fromZero) outcome.zeroPart = members.findPart(0);
    return outcome;
}

using RepairConfirmation = std::function<bool(const RecoveryFinding&)>;

JoinCommandOutcome Join(const JoinOptions& options, const RunContext& context) {
    const std::string file = ResolvedFilePath(options.file);
    RegularFileSize(file);
    if (!NamesASetMember(file, options.fromZero)) {
        return Ended(ExitMeaning::UsageError, NotASetMember(file), MessageKind::Error);
    }
    const std::string targetFolder =
        options.targetFolder.empty() ? FolderOf(file) : ResolvedFolder(options.targetFolder);
    auto prepared = RequestFor(file, targetFolder, options);
    if (auto* refused = std::get_if<JoinCommandOutcome>(&prepared)) return std::move(*refused);
    // A refusal has returned above, so the variant holds a request here and std::get does not
    // throw. The reference points into `prepared`, which must stay alive and unchanged until the
    // end.
    const JoinRequest& request = std::get<JoinRequest>(prepared);

    // Serves twice: the repair works on these members, and after the join Reported() looks among
    // them for a .000.
    const PartSetMembers members(request.sourceFolder, PartSetBaseName(request.selectedName));
    // Only a Yes agrees to the rebuilding; the No that a terminal prompt gives for an unanswered
    // question turns it down.
    const RepairConfirmation confirm = [&context](const RecoveryFinding& finding) {
        return context.prompts.show(MessageKind::Confirmation, RepairOfferText(finding),
                                    Buttons::YesNo) == Answer::Yes;
    };
    // Declared outside the try because a stop leaves it as constructed, and failed() and message()
    // are still read from it on the way to RunJoin().
    SetRepair repair;
    try {
        repair = RepairSet(members, options.askBeforeRepair ? confirm : RepairConfirmation(),
                           context.stop);
    } catch (const RecoveryStopped&) {
        // The join ends on the same stop before it touches anything, and says so.
    }
    // Must come before RunJoin(): a failed repair ends the command as Damaged with the target not
    // yet begun.
    if (repair.failed()) return Ended(ExitMeaning::Damaged, repair.message(), MessageKind::Warning);

    const JoinResult result = RunJoin(request, context.prompts, HooksFor(context));
    return Reported(result, repair.message(), members, options.fromZero);
}

}  // namespace

JoinCommandOutcome RunJoinCommand(const JoinOptions& options, const RunContext& context) {
    try {
        return Join(options, context);
    } catch (const JoinRefused& refused) {
        JoinCommandOutcome outcome =
            Ended(ExitMeaning::Stopped, refused.what(), MessageKind::Warning);
        // Of the three exceptions handled here, this one alone carries a reason besides its text,
        // and it is passed on for the caller to act on.
        outcome.refusal = refused.reason();
        return outcome;
    } catch (const DescriptorError& unusable) {
        return Ended(ExitMeaning::Stopped, unusable.what(), MessageKind::Error);
    } catch (const FileError& error) {
        // Has an exit meaning of its own, so a caller can tell a failing file from a refused join
        // or an unusable descriptor, which both end as Stopped.
        return Ended(ExitMeaning::FileError, error.what(), MessageKind::Error);
    }
}

}  // namespace karvelin
