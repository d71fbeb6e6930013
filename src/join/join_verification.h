#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "join/part_checks.h"
#include "join/part_set.h"
#include "join/set_checksum_file.h"
#include "platform/file.h"
#include "platform/file_hasher.h"
#include "split/checksum_file.h"

namespace karvelin {

struct JoinVerdict {
    enum class Kind {
        Verified,     // every part matches the checksum file
        NotVerified,  // there is no checksum file
        Damaged,      // a part does not match, or the checksum file cannot serve
    };
    Kind kind = Kind::NotVerified;
    std::string message;  // the closing message's line; when damaged, every damaged part
    std::vector<PartCheck> checks;
};

// Checks a join's parts against the set's checksum file NAME.sha256: every part is hashed on a
// worker thread while it is copied, and compared once the last part is done.
class JoinVerification {
public:
    // The parts are named as `members` names them. `hashWorkers`: how many parts are hashed at
    // once; a join's copy keeps a few busy.
    JoinVerification(const PartSetMembers& members, int partCount,
                     int hashWorkers = DefaultHashWorkers());

    // The checksum file as FindSetChecksumFile found it in the source folder, read at once,
    // since its disk may be taken out later: at the start, and again once the last part has
    // been found (the last disk holds it). The first one found is kept.
    void checksumFileFound(const ChecksumFileLookup& lookup);
    // The checksum file the parts are checked against; nothing while there is none.
    const std::optional<FileIdentity>& checksumFileUsed() const { return checksumIdentity_; }
    // Whether parts need hashing: not when there is no checksum file and the last part is there
    // already, since no later disk can bring one.
    bool needed(bool lastPartPresent) const;

    // Part `number`, opened as `part`, is about to be copied: its hash starts beside the copy,
    // unless one started ahead on this very file, unchanged since.
    void partBegun(int number, const File& part);
    // Part `number`, opened as `part`, was hashed to `digest` on a reading of its own, such as
    // a check with recovery data: it is not read again.
    void partHashed(int number, const File& part, const FileDigest& digest);
    // Starts hashing the parts after `number` that are at hand, ahead of the copy, so that the
    // last hash ends soon after the last copy; as many as the workers take and the page cache
    // keeps. It stops at the first part not at hand, so no part of a disk about to be changed is
    // held open.
    void hashAhead(int number, const PartSetMembers& members);
    // The copy of part `number` from `part` is done with `bytes`. A part that changed since its
    // hash began, or whose hash read another length, is damaged: neither reading is sure.
    void partCopied(int number, const File& part, std::int64_t bytes);
    // Waits for the hashes begun so far, so no part is held open (a disk may be taken out).
    // Throws FileError when a part could not be read.
    void settle();
    // Waits for part `number`'s hash, if one was begun; the bytes it read. Throws as settle().
    std::int64_t settlePart(int number);
    // Ends every hash within a read, from any thread; waiting for one then throws FileError.
    void stop() { hasher_.stop(); }
    // After the last part: waits for every hash and compares. Throws FileError as settle().
    JoinVerdict finish();

private:
    struct Part {
        std::string name;  // as on disk
        PendingHash hash;
        FileStamp hashedStamp;  // the file as its hash began reading it
        std::optional<FileDigest> digest;
        std::int64_t copied = -1;
        bool changed = false;
    };

    void startHash(Part& part, const File& file);

    std::string baseName_;
    std::optional<std::string> checksumPath_;
    std::optional<ChecksumList> list_;
    std::optional<FileIdentity> checksumIdentity_;
    std::vector<std::string> ambiguousChecksumFiles_;
    std::optional<std::string> usersOwnChecksumFile_;
    FileHasher hasher_;
    std::vector<Part> parts_;
};

}  // namespace karvelin
