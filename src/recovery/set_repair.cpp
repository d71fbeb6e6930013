/*
 * Decides whether a set may be repaired from its recovery data, runs the repair and words the
 * outcome. RepairSet fills one SetRepair step by step and returns it at the first obstacle, so
 * failed() and message() read the reason from whichever of its fields was set.
 */
#include "recovery/set_repair.h"

#include "join/set_checksum_file.h"
#include "lang/message_text.h"
#include "platform/paths.h"
#include "split/set_names.h"

namespace karvelin {

// NotEnoughData is not counted, so a set that merely lacks parts does not appear as a failed
// repair.
bool SetRepair::failed() const {
    return !refusal.empty() || result.outcome == RepairOutcome::Singular ||
           result.outcome == RepairOutcome::TooLarge || result.outcome == RepairOutcome::Mismatch;
}

std::string SetRepair::message() const {
    // Comes first, because a refusal is set without any outcome being stored in `result`.
    if (!refusal.empty()) return refusal + "\r" + Message("Es wurde nichts verändert.");
    if (!finding || result.outcome == RepairOutcome::NothingToDo) return {};
    return RepairMessage(result, *finding);
}

SetRepair RepairSet(const PartSetMembers& members,
                    const std::function<bool(const RecoveryFinding&)>& confirm,
                    std::stop_token stop) {
    SetRepair repair;
    repair.finding = CheckWithRecovery(members, stop);
    if (!repair.finding || repair.finding->allIntact()) return repair;
    // A split killed over an older set leaves the older recovery data beside its new parts:
    // rebuilding from them would bring back parts of the older file.
    const ChecksumFileLookup lookup = FindSetChecksumFile(members);
    // Stands ahead of the data test and the question, so the user is never offered a repair that
    // would be refused.
    if (lookup.file) {
        repair.refusal = UnusableChecksumFileMessage(lookup.file->list, lookup.file->path);
        if (!repair.refusal.empty()) return repair;
    }
    if (!repair.finding->enoughData()) {
        repair.result.outcome = RepairOutcome::NotEnoughData;
        return repair;
    }
    // A "no" returns with the finding filled in and `result` untouched.
    if (confirm && !confirm(*repair.finding)) return repair;
    std::optional<ChecksumList> checksums;
    if (lookup.file) checksums = lookup.file->list;
    repair.result = RepairParts(*repair.finding, members, checksums, stop);
    return repair;
}

std::string RepairOfferText(const RecoveryFinding& finding) {
    return RepairabilityMessage(finding) + "\r" +
           Message(
               "Sollen die Teildateien jetzt aus den Wiederherstellungsdaten wiederhergestellt "
               "werden?");
}

std::vector<PartCheck> RecoveryPartChecks(const RecoveryFinding& finding) {
    std::vector<PartCheck> checks;
    for (const RecoveryPart& part : finding.parts) {
        checks.push_back({part.name, part.intact ? PartState::Ok
                                     : part.path ? PartState::Damaged
                                                 : PartState::Missing});
    }
    return checks;
}

// NAME.vol0+2.par2 loses ".par2", then ".vol0+2", and gives NAME; NAME.par2 loses only its
// extension. Other names go to PartSetBaseName.
std::string SetBaseNameOf(const std::string& fileName) {
    if (!SameNameIgnoringCase(ExtensionOf(fileName), std::string(kRecoveryExtension))) {
        return PartSetBaseName(fileName);
    }
    const std::string stem = ReplaceExtension(fileName, "");
    const std::string extension = ExtensionOf(stem);
    // ".vol" and the exponent and count, as par2 and the split name volumes.
    const std::size_t mark = kRecoveryVolumeMark.size();
    // Something must follow the mark, and only digits and "+" may: film.vol.par2 gives film.vol
    // and film.volume.par2 gives film.volume, since those endings belong to the name.
    const bool volume =
        extension.size() > mark &&
        SameNameIgnoringCase(extension.substr(0, mark), std::string(kRecoveryVolumeMark)) &&
        extension.find_first_not_of("0123456789+", mark) == std::string::npos;
    return volume ? ReplaceExtension(stem, "") : stem;
}

}  // namespace karvelin
