#pragma once

#include <optional>
#include <string>

#include "commands/run_context.h"
#include "join/join_run.h"
#include "platform/prompts.h"

namespace karvelin {

struct JoinOptions {
    std::string file;          // any member of the set: the descriptor, the checksum file or a part
    std::string targetFolder;  // "" joins into the set's own folder
    bool deleteParts = false;  // the parts and their companions go once the file is joined
    // The joined file's extension without its dot, taking the place of the recorded one; nothing
    // keeps the recorded one.
    std::optional<std::string> extension;
    // The set is numbered from .000, as split -d numbers one: its part 1 is x.000.
    bool fromZero = false;
    // Missing or damaged parts that the recovery data can rebuild are rebuilt only after a Yes
    // to the question; otherwise at once.
    bool askBeforeRepair = false;
};

struct JoinCommandOutcome {
    ExitMeaning exit = ExitMeaning::Completed;
    // The join's own result; nothing when it never began (refused, a repair that failed) or
    // ended on a file error.
    std::optional<JoinResult> result;
    // The closing text (CR between lines): what was joined, or why not. "" when the user gave
    // up at the free-space question and knows it.
    std::string message;
    MessageKind kind = MessageKind::Information;  // how a window shows the message
    // Refused before anything was touched: what the user would change.
    std::optional<JoinRefused::Reason> refusal;
    // A .000 beside a set taken as numbered from .001 that did not join: it may be the set's
    // first part, which the caller can offer to count from.
    std::optional<std::string> zeroPart;
};

// Joins the set `options.file` belongs to: reads its facts, rebuilds missing or damaged parts
// from its recovery data where they suffice, and runs the join (see RunJoin) into the target
// folder. Questions go to `context.prompts`, progress in bytes to `context.progress`, each part
// begun to `context.partBegun`; `context.stop` ends the run as Stopped with nothing changed.
// Every end, file errors included, is in the outcome: nothing is thrown.
JoinCommandOutcome RunJoinCommand(const JoinOptions& options, const RunContext& context);

}  // namespace karvelin
