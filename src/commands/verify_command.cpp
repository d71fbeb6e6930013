/*
 * Checks a set's parts against its checksum file, its recovery data or both, without joining them.
 * Verify() finds both sources first, lets the recovery check read its parts, then has
 * JoinVerification hash the parts whose digest that reading did not yield. The verdict, the
 * recorded total size and the recovery state together make up the message and the exit meaning.
 * Without a checksum file the recovery data decides alone; with neither, the outcome is Stopped.
 * RunVerify() turns exceptions into outcomes.
 */
#include "commands/verify_command.h"

#include <filesystem>
#include <optional>

#include "commands/resolved_paths.h"
#include "join/join_facts.h"
#include "join/join_verification.h"
#include "join/part_set.h"
#include "join/part_sizes.h"
#include "join/set_checksum_file.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/file_hasher.h"
#include "platform/paths.h"
#include "recovery/set_repair.h"
#include "split/checksum_file.h"
#include "split/regular_file.h"
#include "split/set_names.h"
#include "split/split_descriptor.h"

namespace karvelin {

namespace {

namespace fs = std::filesystem;

// The set's parts as far as they reach: the descriptor's count, else up to the highest part
// present or listed in the checksum file.
struct SetExtent {
    int count = 0;
    // Set only when the descriptor records a total; without it the sizes are not compared.
    std::optional<std::int64_t> recordedSize;
    // Why the descriptor could not be used. It is passed on as the notice, and the set then does
    // not count as intact even if each part is.
    std::string descriptorProblem;
};

// A descriptor with a recorded total settles the count alone. Otherwise the checksum list can
// raise it: with parts present up to 3 and a list that goes up to 5, the count is 5, so parts 4
// and 5 are looked for too.
SetExtent ExtentOf(const PartSetMembers& members, const std::string& name,
                   const ChecksumList& list) {
    SetExtent extent;
    try {
        const JoinFacts facts = ReadJoinFacts(members.folder(), name);
        extent.count = facts.count;
        if (facts.recordedTotal()) {
            extent.recordedSize = facts.totalSize;
            return extent;
        }
    } catch (const DescriptorError& unusable) {
        extent.descriptorProblem = unusable.what();
        extent.count = members.highestPartPresent();
    }
    extent.count = std::max(extent.count, HighestListedPart(list, members.baseName()));
    return extent;
}

// The part the recovery check reads as part `number`, when it reads the file at `path`.
const RecoveryPart* CheckedPart(const std::optional<RecoveryFinding>& recovery, int number,
                                const std::string& path) {
    if (!recovery) return nullptr;
    for (const RecoveryPart& part : recovery->parts) {
        // The number alone is not enough: a digest taken from another file must not stand for this
        // one. The pointer leads into the finding's own list and is valid only as long as that
        // list is.
        if (part.number == number && part.path == path) return &part;
    }
    return nullptr;
}

void AddLine(std::string& text, const std::string& line) {
    if (!text.empty()) text += '\r';
    text += line;
}

VerifyOutcome Ended(ExitMeaning exit, std::string message) {
    VerifyOutcome outcome;
    outcome.exit = exit;
    outcome.message = std::move(message);
    return outcome;
}

VerifyOutcome Verify(const std::string& file, const RunContext& context) {
    const std::string name = FileNameOf(file);
    RegularFileSize(file);
    if (!IsJoinCandidate(name)) return Ended(ExitMeaning::UsageError, NotASetMember(file));
    const PartSetMembers members(FolderOf(file), PartSetBaseName(name));
    const ChecksumFileLookup checksums = FindSetChecksumFile(members);
    if (!checksums.ambiguous.empty()) {
        return Ended(ExitMeaning::Damaged, AmbiguousChecksumFilesMessage(checksums.ambiguous));
    }
    if (checksums.usersOwn) {
        return Ended(ExitMeaning::Stopped,
                     Message("Die Teildateien wurden nicht geprüft, da %s keine von ihnen nennt.",
                             {*checksums.usersOwn}));
    }
    std::optional<RecoveryFinding> recovery = FindRecoveryData(members, context.stop);
    const std::string unusable =
        checksums.file ? UnusableChecksumFileMessage(checksums.file->list, checksums.file->path)
                       : std::string();
    // True only with a checksum file whose list can be used; then the extent and the part paths
    // are worked out below.
    const bool checksumsServe = checksums.file && unusable.empty();
    // The parts read once: the recovery check takes their set digests on its reading.
    SetExtent extent;
    // Entry i - 1 belongs to part i and is empty where that part is missing.
    std::vector<std::optional<std::string>> partPaths;
    std::int64_t restBytes = 0;  // of the parts the recovery check does not read
    std::int64_t checkedBytes = 0;
    if (checksumsServe) {
        extent = ExtentOf(members, name, checksums.file->list);
        for (int i = 1; i <= extent.count; ++i) {
            partPaths.push_back(members.findPart(i));
            // These bytes are added to the progress total from the start, so that it covers both
            // readings. If the recovery check reads 700 bytes and 300 remain, progress runs to 700
            // of 1000 first and the hashing carries on from there.
            if (partPaths.back() && !CheckedPart(recovery, i, *partPaths.back())) {
                std::error_code error;
                const std::uintmax_t size = fs::file_size(NativePath(*partPaths.back()), error);
                if (!error) restBytes += static_cast<std::int64_t>(size);
            }
        }
    }
    if (recovery) {
        RecoveryReading reading{context.stop, checksumsServe, {}};
        if (context.progress) {
            reading.progress = [&](std::uint64_t done, std::uint64_t total) {
                // Kept beyond this callback: the hashing below reports its progress on top of the
                // last value.
                checkedBytes = static_cast<std::int64_t>(done);
                context.progress(checkedBytes, static_cast<std::int64_t>(total) + restBytes);
            };
        }
        // Has to run before the hashing loop, which takes over the digests found here.
        CheckRecoveryParts(*recovery, reading);
    }
    if (!checksums.file && recovery) {
        // The recovery data's checksums serve instead.
        VerifyOutcome outcome =
            Ended(recovery->allIntact() ? ExitMeaning::Completed : ExitMeaning::Damaged,
                  RepairabilityMessage(*recovery));
        outcome.checks = RecoveryPartChecks(*recovery);
        return outcome;
    }
    if (!checksums.file) {
        return Ended(ExitMeaning::Stopped,
                     Message("Zu %s gibt es keine Prüfsummen-Datei; die Teildateien können nicht "
                             "geprüft werden.",
                             {members.folder() + members.baseName()}));
    }
    // Past this point checksumsServe is true, so partPaths has an entry for each number up to
    // extent.count.
    if (!unusable.empty()) return Ended(ExitMeaning::Damaged, unusable);

    // Nothing is copied beside the hashing: every core may hash.
    JoinVerification verification(members, extent.count, UsableCores());
    // Declared after verification and so destroyed before it, which keeps a late stop request from
    // reaching an object that is gone. If the stop was already requested, the callback runs right
    // here.
    const std::stop_callback stopHashing(context.stop, [&verification] { verification.stop(); });
    verification.checksumFileFound(checksums);
    // Holds the sizes of the parts present only, so its positions match part numbers only while
    // complete stays true.
    std::vector<std::int64_t> sizes;
    std::vector<bool> takenFromCheck;
    bool complete = true;
    for (int i = 1; i <= extent.count; ++i) {
        const std::optional<std::string>& part = partPaths[static_cast<std::size_t>(i - 1)];
        // Added before the missing part is skipped, so that index i - 1 still fits part i in the
        // loop below.
        takenFromCheck.push_back(false);
        if (!part) {
            complete = false;
            continue;
        }
        const File opened = File::OpenForReading(*part);
        const std::int64_t size = opened.size();
        const RecoveryPart* checked = CheckedPart(recovery, i, *part);
        // A digest from the recovery check saves a second reading of the part; a part without one
        // is hashed from its file.
        if (checked && checked->setDigest) {
            verification.partHashed(i, opened, *checked->setDigest);
            takenFromCheck.back() = true;
        } else {
            verification.partBegun(i, opened);
        }
        verification.partCopied(i, opened, size);
        sizes.push_back(size);
    }
    std::int64_t hashed = 0;
    for (int i = 1; i <= extent.count; ++i) {
        const std::int64_t bytes = verification.settlePart(i);
        // Each part has to be settled, but the bytes of one whose digest was taken over are
        // already in checkedBytes and would count twice.
        if (takenFromCheck[static_cast<std::size_t>(i - 1)]) continue;
        hashed += bytes;
        if (context.progress) context.progress(checkedBytes + hashed, checkedBytes + restBytes);
    }
    const JoinVerdict verdict = verification.finish();

    VerifyOutcome outcome;
    outcome.notice = extent.descriptorProblem;
    outcome.checks = verdict.checks;
    int okParts = 0;
    for (const PartCheck& check : verdict.checks) {
        if (check.state == PartState::Ok) ++okParts;
    }
    bool intact = AllPartsOk(verdict.checks) && extent.descriptorProblem.empty();
    // A missing part would make the sum of sizes fall short anyway, and the verdict covers it
    // already.
    if (complete && extent.recordedSize) {
        if (const auto fault = PartSizesFault(members, sizes, *extent.recordedSize)) {
            AddLine(outcome.message, *fault);
            intact = false;
        }
    }
    AddLine(outcome.message,
            extent.count == 1
                ? Message("%d von 1 Teildatei ist in Ordnung.", {std::int64_t{okParts}})
                : Message("%d von %d Teildateien sind in Ordnung.",
                          {std::int64_t{okParts}, std::int64_t{extent.count}}));
    // Where the recovery data can rebuild the parts, their line says so instead of a new copy.
    const bool repairable = recovery && !recovery->allIntact() && recovery->enoughData();
    // The message grows in a fixed order: a size fault if there is one, the count of good parts,
    // this conclusion, then what the recovery data can do.
    if (intact) {
        AddLine(outcome.message, Message("Der Satz ist vollständig und unbeschädigt."));
    } else if (!repairable) {
        AddLine(outcome.message,
                Message("Bitte kopieren Sie die genannten Teildateien noch einmal."));
    }
    if (recovery) AddLine(outcome.message, RepairabilityMessage(*recovery));
    outcome.exit = intact ? ExitMeaning::Completed : ExitMeaning::Damaged;
    return outcome;
}

}  // namespace

VerifyOutcome RunVerify(const VerifyOptions& options, const RunContext& context) {
    try {
        return Verify(ResolvedFilePath(options.file), context);
    } catch (const RecoveryStopped&) {
        return Ended(ExitMeaning::Stopped, Message("Das Prüfen wurde abgebrochen."));
    } catch (const FileError& error) {
        // Once a stop was requested, a file error is reported as the stop and its own text is
        // dropped.
        if (context.stop.stop_requested()) {
            return Ended(ExitMeaning::Stopped, Message("Das Prüfen wurde abgebrochen."));
        }
        return Ended(ExitMeaning::FileError, error.what());
    }
}

std::string PartCheckLine(const PartCheck& check) {
    return check.name + ": " + PartStateText(check.state);
}

}  // namespace karvelin
