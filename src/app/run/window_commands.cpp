#include "app/run/window_commands.h"

#include <utility>
#include <vector>

#include "commands/verify_command.h"
#include "join/part_set.h"
#include "platform/gcc_false_warnings.h"
#include "recovery/set_repair.h"
#include "volumes/target_checks.h"

namespace karvelin {

namespace {

RunOutcome Said(ExitMeaning exit, MessageKind kind, std::string message) {
    RunOutcome outcome;
    outcome.exit = exit;
    outcome.kind = kind;
    outcome.message = std::move(message);
    return outcome;
}

RunOutcome SplitOutcome(const SplitRequest& request, const SplitResult& result) {
    if (!result.completed) {
        // Stopped, or "No" at a target check: what stands, and that the set is not whole.
        const bool nothingLeft = result.stopped && result.partPlaces.empty();
        return Said(ExitMeaning::Stopped,
                    nothingLeft ? MessageKind::Information : MessageKind::Warning,
                    SplitEndedEarlyMessage(request, result));
    }
    // A file of an earlier set that stayed may still be taken for one of this set's.
    RunOutcome outcome =
        Said(ExitMeaning::Completed,
             result.earlierFilesKept.empty() ? MessageKind::Information : MessageKind::Warning,
             SplitClosingMessage(request, result));
    outcome.writtenPath = result.targetPath;
    return outcome;
}

RunOutcome JoinOutcomeOf(const JoinResult& result) {
    switch (result.outcome) {
        case JoinOutcome::Joined: {
            // Joined, but a step after it failed: the message says which, as a warning.
            RunOutcome outcome = Said(
                ExitMeaning::Completed,
                result.inDoubt ? MessageKind::Warning : MessageKind::Information, result.message);
            outcome.writtenPath = result.targetPath;
            outcome.selectionUsedUp = true;
            return outcome;
        }
        case JoinOutcome::Damaged:
            // A damaged set is no success: a warning, and the parts stay as they are.
            return Said(ExitMeaning::Damaged, MessageKind::Warning, result.message);
        case JoinOutcome::Stopped:
            return Said(ExitMeaning::Stopped, MessageKind::Information, JoinStoppedMessage(result));
        case JoinOutcome::NotOverwritten: {
            // A kept target is reported once the window is idle again.
            RunOutcome outcome = Said(ExitMeaning::Stopped, MessageKind::Plain, result.message);
            outcome.saidWhenIdle = true;
            return outcome;
        }
        case JoinOutcome::TargetRefused:
        case JoinOutcome::Cancelled:
            break;
    }
    // The user gave up at a question: nothing more to say.
    return Said(ExitMeaning::Stopped, MessageKind::Information, std::string());
}

RunOutcome VerifyOutcomeOf(const VerifyOutcome& verified) {
    if (verified.exit == ExitMeaning::UsageError || verified.exit == ExitMeaning::FileError) {
        return Said(verified.exit, MessageKind::Error, verified.message);
    }
    RunOutcome outcome = Said(
        verified.exit,
        verified.exit == ExitMeaning::Damaged ? MessageKind::Warning : MessageKind::Information,
        verified.notice.empty() ? verified.message : verified.notice + '\r' + verified.message);
    outcome.lines.emplace();
    for (const PartCheck& check : verified.checks) outcome.lines->push_back(PartCheckLine(check));
    return outcome;
}

}  // namespace

RunWork SplitWork(SplitRequest request) {
    return [request = std::move(request)](const RunContext& context, const PartSink& parts) {
        SplitHooks hooks;
        hooks.checkTarget = [&context](std::string& path, std::int64_t partSize,
                                       const std::vector<std::string>& keep) {
            return CheckSplitTarget(path, partSize, keep, context.prompts, context.drives);
        };
        hooks.drives = &context.drives;
        hooks.progress = parts;
        hooks.bytesDone = context.progress;
        hooks.stopRequested = [stop = context.stop] { return stop.stop_requested(); };
        try {
            return SplitOutcome(request, RunSplit(request, hooks));
        } catch (const SplitRefused& refusal) {
            return Said(ExitMeaning::Stopped, MessageKind::Warning, refusal.what());
        } catch (const SplitFailed& failed) {
            // The system's text, then what stands of the set.
            return Said(ExitMeaning::FileError, MessageKind::Error,
                        std::string(failed.what()) + '\r' +
                            SplitEndedEarlyMessage(request, failed.result()));
        }
    };
}

RunWork JoinWork(JoinRequest request) {
    return [request = std::move(request)](const RunContext& context, const PartSink& parts) {
        // Missing or damaged parts that the set's recovery data can rebuild: offered first.
        const SetRepair repair = RepairSet(
            PartSetMembers(request.sourceFolder, PartSetBaseName(request.selectedName)),
            [&context](const RecoveryFinding& finding) {
                return context.prompts.show(MessageKind::Confirmation, RepairOfferText(finding),
                                            Buttons::YesNo) == Answer::Yes;
            });
        if (repair.failed()) {
            return Said(ExitMeaning::Damaged, MessageKind::Warning, repair.message());
        }
        JoinHooks hooks;
        hooks.checkTarget = [&context](std::string& path, std::int64_t totalSize) {
            return CheckJoinTarget(path, totalSize, context.prompts, context.drives);
        };
        hooks.drives = &context.drives;
        hooks.progress = parts;
        hooks.bytesDone = context.progress;
        hooks.stopRequested = [stop = context.stop] { return stop.stop_requested(); };
        try {
            JoinResult result = RunJoin(request, context.prompts, hooks);
            KARVELIN_GCC_BUG_105329_BEGIN
            if (!repair.message().empty()) result.message += "\r" + repair.message();
            KARVELIN_GCC_BUG_105329_END
            return JoinOutcomeOf(result);
        } catch (const JoinRefused& refusal) {
            return Said(ExitMeaning::Stopped, MessageKind::Warning, refusal.what());
        }
    };
}

RunWork VerifyWork(std::string file) {
    return [file = std::move(file)](const RunContext& context, const PartSink&) {
        return VerifyOutcomeOf(RunVerify({file}, context));
    };
}

}  // namespace karvelin
