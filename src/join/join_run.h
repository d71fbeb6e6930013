#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/file.h"
#include "platform/prompts.h"

namespace karvelin {

struct JoinRequest {
    std::string sourceFolder;    // holds the parts, disk after disk
    std::string selectedName;    // any member of the set: the descriptor or any part
    std::string extension;       // of the joined file, without the dot
    int partCount = 0;           // N
    std::int64_t totalSize = 0;  // for the free-space test and the size comparison
    std::string targetFolder;    // the source folder or the chosen one
    bool deleteParts = false;
};

struct JoinHooks {
    // Asked once before the joined file is created; may move `targetPath` to another folder.
    std::function<bool(std::string& targetPath, std::int64_t totalSize)> checkTarget;
    // Part `part` of `partCount` is begun.
    std::function<void(int part, int partCount)> progress;
    CopyPulse pulse;
};

enum class JoinOutcome {
    Joined,
    NotOverwritten,  // the user kept an existing target
    TargetRefused,   // the user gave up at the free-space question
    Cancelled,       // the user cancelled at a missing part; the partial file stays
};

struct JoinResult {
    JoinOutcome outcome = JoinOutcome::Cancelled;
    std::string targetPath;  // T as it ended
    std::int64_t bytesWritten = 0;
    bool partsDeleted = false;
    bool sizeDiffers = false;  // the joined size is not the recorded total
    std::string missingPart;   // the part waited for when the user cancelled
    std::string message;       // the closing message when joined; why not, when not overwritten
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

// Joins parts 001..N into the target; asks through `prompts`. Throws FileError on a file error.
JoinResult RunJoin(const JoinRequest& request, Prompts& prompts, const JoinHooks& hooks);

}  // namespace karvelin
