/*
 * Wraps each core command in a closure that owns its options, so later changes to the window's
 * controls do not reach a run under way. CommandRun calls the closure on the run's thread. There
 * the command's own result type is translated into the RunOutcome the window shows, and no widget
 * is touched.
 */
#include "app/run/window_commands.h"

#include <utility>

#include "commands/verify_command.h"

namespace karvelin {

namespace {

RunOutcome Said(ExitMeaning exit, MessageKind kind, std::string message) {
    RunOutcome outcome;
    outcome.exit = exit;
    outcome.kind = kind;
    outcome.message = std::move(message);
    return outcome;
}

RunOutcome ShownSplit(const SplitOutcome& split) {
    // A file error's own text comes first, then what stands of the set.
    std::string message = split.error;
    // The CR separates two texts only when both exist: "E" and "M" give "E\rM", while "E" alone
    // stays "E". QtPrompts::show turns CR into a line break.
    if (!message.empty() && !split.message.empty()) message += '\r';
    message += split.message;
    RunOutcome outcome = Said(split.exit, split.kind, std::move(message));
    // An unfinished set leaves the path empty, so the target view has no folder to follow.
    if (split.result && split.result->completed) outcome.writtenPath = split.result->targetPath;
    return outcome;
}

RunOutcome ShownJoin(const JoinCommandOutcome& join) {
    RunOutcome outcome = Said(join.exit, join.kind, join.message);
    // Without a result the command's own exit and message are all there is to show.
    if (!join.result) return outcome;
    switch (join.result->outcome) {
        case JoinOutcome::Joined:
            outcome.writtenPath = join.result->targetPath;
            outcome.selectionUsedUp = true;
            break;
        case JoinOutcome::NotOverwritten:
            // A kept target is reported once the window is idle again.
            outcome.saidWhenIdle = true;
            break;
        case JoinOutcome::Cancelled:
            // The user cancelled at the window's own question for the missing part.
            outcome.message.clear();
            break;
        // These three keep the command's message as it is and report no written file.
        case JoinOutcome::TargetRefused:
        case JoinOutcome::Stopped:
        case JoinOutcome::Damaged:
            break;
    }
    return outcome;
}

// Usage and file errors return early without `lines`.
RunOutcome ShownVerify(const VerifyOutcome& verified) {
    if (verified.exit == ExitMeaning::UsageError || verified.exit == ExitMeaning::FileError) {
        return Said(verified.exit, MessageKind::Error, verified.message);
    }
    RunOutcome outcome = Said(
        verified.exit,
        verified.exit == ExitMeaning::Damaged ? MessageKind::Warning : MessageKind::Information,
        verified.notice.empty() ? verified.message : verified.notice + '\r' + verified.message);
    // Creates the list even when there are no checks, so a verify that ran always has one,
    // possibly empty.
    outcome.lines.emplace();
    for (const PartCheck& check : verified.checks) outcome.lines->push_back(PartCheckLine(check));
    return outcome;
}

}  // namespace

RunWork SplitWork(SplitOptions options) {
    return [options = std::move(options)](const RunContext& context) {
        return ShownSplit(RunSplitCommand(options, context));
    };
}

RunWork JoinWork(JoinOptions options) {
    return [options = std::move(options)](const RunContext& context) {
        return ShownJoin(RunJoinCommand(options, context));
    };
}

RunWork VerifyWork(std::string file) {
    return [file = std::move(file)](const RunContext& context) {
        return ShownVerify(RunVerify({file}, context));
    };
}

}  // namespace karvelin
