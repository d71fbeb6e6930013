#include "join/join_verification.h"

#include <algorithm>

#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

// What may be hashed ahead of the copy: enough parts to keep the workers busy, few enough bytes
// that the page cache still holds them when the copy comes, so no part is read from its disk
// twice.
constexpr std::int64_t kHashAheadBytes = std::int64_t{512} << 20;

// A file of the checksum file's name that names none of the parts is named, so the user is not
// told there is none.
std::string NotCheckedMessage(const std::optional<std::string>& usersOwn) {
    if (usersOwn) {
        return Message("Die Teildateien wurden nicht geprüft, da %s keine von ihnen nennt.",
                       {*usersOwn});
    }
    return Message(
        "Die Teildateien wurden nicht geprüft, da keine Prüfsummen-Datei vorhanden ist.");
}

}  // namespace

JoinVerification::JoinVerification(const PartSetMembers& members, int partCount, int hashWorkers)
    : baseName_(members.baseName()), hasher_(hashWorkers) {
    // Named as a split names them until a part is found on disk under its own spelling.
    parts_.resize(static_cast<std::size_t>(partCount));
    for (int i = 1; i <= partCount; ++i) {
        parts_[static_cast<std::size_t>(i - 1)].name = members.partName(i);
    }
}

void JoinVerification::checksumFileFound(const ChecksumFileLookup& lookup) {
    if (list_ || !ambiguousChecksumFiles_.empty()) return;
    ambiguousChecksumFiles_ = lookup.ambiguous;
    if (lookup.usersOwn) usersOwnChecksumFile_ = lookup.usersOwn;
    if (!lookup.file) return;
    checksumIdentity_ = lookup.file->identity;
    list_ = lookup.file->list;
    checksumPath_ = lookup.file->path;
}

bool JoinVerification::needed(bool lastPartPresent) const {
    return list_.has_value() || !ambiguousChecksumFiles_.empty() || !lastPartPresent;
}

void JoinVerification::startHash(Part& part, const File& file) {
    part.name = FileNameOf(file.path());
    part.hashedStamp = file.stamp();
    part.digest.reset();
    part.hash = hasher_.hashWhole(file);
}

void JoinVerification::partBegun(int number, const File& part) {
    Part& entry = parts_.at(static_cast<std::size_t>(number - 1));
    // Another file in its place shows in the identity, the same one written since in its size
    // and times.
    if (entry.hash.valid() && entry.hashedStamp == part.stamp()) return;
    startHash(entry, part);
}

void JoinVerification::partHashed(int number, const File& part, const FileDigest& digest) {
    Part& entry = parts_.at(static_cast<std::size_t>(number - 1));
    entry.name = FileNameOf(part.path());
    entry.hash = {};
    entry.digest = digest;
}

void JoinVerification::hashAhead(int number, const PartSetMembers& members) {
    std::int64_t ahead = 0;
    const int last = std::min(static_cast<int>(parts_.size()), number + hasher_.maxWorkers());
    try {
        for (int next = number + 1; next <= last && ahead < kHashAheadBytes; ++next) {
            Part& entry = parts_[static_cast<std::size_t>(next - 1)];
            const std::optional<std::string> path = members.findPart(next);
            if (!path) return;
            if (!entry.hash.valid()) startHash(entry, File::OpenForReading(*path));
            ahead += entry.hashedStamp.size;
        }
    } catch (const FileError&) {
        // The copy meets that part in its turn and reports it.
    }
}

void JoinVerification::partCopied(int number, const File& part, std::int64_t bytes) {
    Part& entry = parts_.at(static_cast<std::size_t>(number - 1));
    entry.copied = bytes;
    if (entry.hash.valid() && part.stamp() != entry.hashedStamp) entry.changed = true;
}

void JoinVerification::settle() {
    for (int i = 1; i <= static_cast<int>(parts_.size()); ++i) settlePart(i);
}

std::int64_t JoinVerification::settlePart(int number) {
    Part& part = parts_.at(static_cast<std::size_t>(number - 1));
    if (part.hash.valid() && !part.digest) part.digest = part.hash.wait();
    return part.digest ? part.digest->size : 0;
}

JoinVerdict JoinVerification::finish() {
    settle();
    JoinVerdict verdict;
    if (!ambiguousChecksumFiles_.empty()) {
        verdict.kind = JoinVerdict::Kind::Damaged;
        verdict.message = AmbiguousChecksumFilesMessage(ambiguousChecksumFiles_);
        return verdict;
    }
    if (!list_) {
        verdict.message = NotCheckedMessage(usersOwnChecksumFile_);
        return verdict;
    }
    verdict.kind = JoinVerdict::Kind::Damaged;
    verdict.message = UnusableChecksumFileMessage(*list_, *checksumPath_);
    if (!verdict.message.empty()) return verdict;

    std::vector<HashedPart> hashed;
    for (const Part& part : parts_) {
        hashed.push_back(
            {part.name, part.digest ? std::optional(part.digest->digest) : std::nullopt});
    }
    verdict.checks = CheckParts(*list_, baseName_, hashed);
    // Read at another length than it was copied, the part changed meanwhile: neither is sure.
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].changed || (parts_[i].digest && parts_[i].copied != parts_[i].digest->size)) {
            verdict.checks[i].state = PartState::Damaged;
        }
    }
    if (AllPartsOk(verdict.checks)) {
        verdict.kind = JoinVerdict::Kind::Verified;
        verdict.message = Message("Alle Teildateien stimmen mit der Prüfsummen-Datei überein.");
        return verdict;
    }
    verdict.message = DamagedPartsMessage(verdict.checks);
    return verdict;
}

}  // namespace karvelin
