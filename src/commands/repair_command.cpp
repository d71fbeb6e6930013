/*
 * Runs a repair for the set that a given member belongs to and turns the result into an exit
 * meaning, a list of parts and a message. RunRepair() resolves the path and hands it to Repair(),
 * which derives the set's folder and base name, lets RepairSet() do the work and sorts its result.
 * A stop or a file error leaves Repair() as an exception and becomes an outcome in RunRepair().
 */
#include "commands/repair_command.h"

#include "commands/resolved_paths.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "recovery/set_repair.h"
#include "split/regular_file.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

RepairCommandOutcome Repair(const std::string& file, const std::stop_token& stop) {
    const std::string name = FileNameOf(file);
    RegularFileSize(file);
    // Either test is enough: a name that can be joined, or the recovery extension in upper or
    // lower case.
    if (!IsJoinCandidate(name) &&
        !SameNameIgnoringCase(ExtensionOf(name), std::string(kRecoveryExtension))) {
        return {ExitMeaning::UsageError, {}, NotASetMember(file)};
    }
    const PartSetMembers members(FolderOf(file), SetBaseNameOf(name));
    const SetRepair repair = RepairSet(members, {}, stop);
    // Has to come first, as everything below dereferences the finding.
    if (!repair.finding) {
        return {ExitMeaning::Stopped,
                {},
                Message("Zu %s gibt es keine Wiederherstellungsdaten.",
                        {members.folder() + members.baseName()})};
    }
    // The recovery data may be an older set's: what they call damaged says nothing.
    if (!repair.refusal.empty()) return {ExitMeaning::Damaged, {}, repair.message()};
    RepairCommandOutcome outcome;
    for (const PartCheck& check : RecoveryPartChecks(*repair.finding)) {
        if (check.state != PartState::Ok) outcome.checks.push_back(check);
    }
    // The exit stays at its default, Completed: a set that needs no repair counts as success.
    if (repair.result.outcome == RepairOutcome::NothingToDo) {
        outcome.message = RepairabilityMessage(*repair.finding);
        return outcome;
    }
    outcome.message = repair.message();
    outcome.exit = repair.repaired() ? ExitMeaning::Completed : ExitMeaning::Damaged;
    return outcome;
}

}  // namespace

RepairCommandOutcome RunRepair(const RepairOptions& options, const RunContext& context) {
    try {
        // The path is resolved inside the try, so a missing folder also ends as a FileError
        // outcome.
        return Repair(ResolvedFilePath(options.file), context.stop);
    } catch (const RecoveryStopped&) {
        return {ExitMeaning::Stopped,
                {},
                Message("Das Wiederherstellen wurde abgebrochen; es wurde nichts verändert.")};
    } catch (const FileError& error) {
        return {ExitMeaning::FileError, {}, error.what()};
    }
}

}  // namespace karvelin
