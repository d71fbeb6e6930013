#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "join/join_facts.h"
#include "platform/drives.h"
#include "platform/file.h"
#include "platform/prompts.h"

namespace karvelin {

struct JoinRequest {
    std::string sourceFolder;    // holds the parts, disk after disk
    std::string selectedName;    // any member of the set: the descriptor or any part
    std::string extension;       // of the joined file, without the dot
    int partCount = 0;           // N
    std::int64_t totalSize = 0;  // for the free-space test and, when recorded, the size check
    std::string targetFolder;    // the source folder or the chosen one
    bool deleteParts = false;
    // The total comes from a descriptor, so the joined file must have exactly that size.
    // Without one it is the sum of the parts found, and each part is checked against itself.
    bool recordedTotal = true;
    // The parts are numbered from .000, as split -d numbers them: part 1 is x.000.
    bool fromZero = false;
};

// The request for the set `facts` describe: folder, selected member, recorded extension, count
// and total. The caller adds the target folder, whether the parts go afterwards, and a typed
// extension where none is recorded.
JoinRequest JoinRequestFor(const JoinFacts& facts);

struct JoinHooks {
    // Asked before the joined file is created; may move `targetPath` to another folder.
    std::function<bool(std::string& targetPath, std::int64_t totalSize)> checkTarget;
    // The drives the target lies on, the system's when none is given: the room an earlier file
    // makes counts when every part is at hand, and on a hot-pluggable drive the joined file is on
    // the disk before the join reports it.
    const Drives* drives = nullptr;
    // Part `part` of `partCount` is begun.
    std::function<void(int part, int partCount)> progress;
    // The part looked for next, named before a next-disk question may ask for it.
    std::function<void(const std::string& path)> fileAhead;
    // Bytes in the joined file so far, of the total; where the drive can be pulled, bytes whose
    // write-back has started. Called between chunks of a copy.
    std::function<void(std::int64_t done, std::int64_t total)> bytesDone;
    CopyPulse pulse;
    // Heeded between parts, between chunks of a copy and in the hashes it waits for: the join
    // stops.
    std::stop_token stop;
};

enum class JoinOutcome {
    Joined,
    NotOverwritten,  // the user kept an existing target
    TargetRefused,   // the user gave up at the free-space question
    Cancelled,       // the user cancelled at a missing part
    Stopped,         // `stop` said so
    Damaged,         // a part or the whole has the wrong size; nothing was replaced or deleted
};

struct JoinResult {
    JoinOutcome outcome = JoinOutcome::Cancelled;
    std::string targetPath;  // T as it ended
    std::int64_t bytesWritten = 0;
    bool partsDeleted = false;  // every part and companion went
    // Joined, but a step after the rename failed (a flush, a removal): the message says which.
    bool inDoubt = false;
    std::string missingPart;  // the part waited for when the user cancelled
    // The closing message when joined; why not, when not overwritten or damaged.
    std::string message;
};

// A join refused before anything was touched, with the text to show.
class JoinRefused : public std::runtime_error {
public:
    // What the user would change: the extension, the set itself, or the extension or folder.
    enum class Reason { Extension, PartCount, Target };

    JoinRefused(const std::string& text, Reason reason)
        : std::runtime_error(text), reason_(reason) {}

    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Joins parts 001..N into a temporary file beside the target and gives it the target's name
// only when it is complete and checked; an existing target is replaced by that rename alone, or,
// where the drive has room only without it, deleted before the copy once the user agreed.
// Anything short of success leaves the parts, their companions and an earlier target as they
// were (the message says when that target went for room), and no temporary file. After the
// rename the outcome is Joined, whatever fails later: the message and inDoubt tell. Asks through
// `prompts`; throws FileError on a file error and JoinRefused on a request it cannot carry out.
JoinResult RunJoin(const JoinRequest& request, Prompts& prompts, const JoinHooks& hooks);

// What a stopped join leaves: no joined file, and nothing else changed.
std::string JoinStoppedMessage(const JoinResult& result);

}  // namespace karvelin
