#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/file.h"
#include "platform/file_error.h"
#include "split/earlier_set_members.h"

namespace karvelin {

struct SplitRequest {
    std::string sourcePath;
    std::int64_t sourceSize = 0;  // S, as shown when the file was selected
    std::int64_t partSize = 0;    // P
    std::string targetPath;       // target folder followed by the source file's name
    bool writeBatch = true;
    std::string webAddress;     // line 9 of the batch file
    bool writeChecksum = true;  // NAME.sha256 with the SHA-256 of every part
    // PAR2 recovery files that rebuild up to this many lost parts; 0 writes none.
    int recoveryAmount = 0;
};

struct SplitHooks {
    // Asked before every part with the full part size; may move `targetPath` to another folder.
    // `keep` holds the source and every file the run has written so far. False stops the run.
    std::function<bool(std::string& targetPath, std::int64_t partSize,
                       const std::vector<std::string>& keep)>
        checkTarget;
    // Part `part` of `partCount` is begun.
    std::function<void(int part, int partCount)> progress;
    // Bytes of the source in the parts so far, of all there are; where the drive can be pulled,
    // bytes whose write-back has started. Called between chunks of a copy.
    std::function<void(std::int64_t done, std::int64_t total)> bytesDone;
    CopyPulse pulse;
    // Heeded before every part, between chunks of a copy, in the hashing of the parts and the
    // writing of the recovery files: the run stops and takes back what it wrote.
    std::stop_token stop;
    // The file the run writes next, a part or a recovery file, named before its target check.
    std::function<void(const std::string& path)> fileAhead;
    // The drives the target lies on, the system's when none is given. On a hot-pluggable one
    // every file is on the device before the next check and before the run returns.
    const Drives* drives = nullptr;
};

// Where one part of a run went: its folder, and on a removable drive the disk (counted from the
// first part's, 1); 0 elsewhere.
struct PartPlace {
    std::string folder;
    int disk = 0;
};

struct SplitResult {
    bool completed = false;  // false: the user stopped at a target check or with `stop`
    bool stopped = false;    // `stop` ended it; what it wrote and could reach is gone again
    bool tookBack = false;   // and there was something to take back
    // Files of this run besides its parts (descriptor, recovery files) that a stop found still
    // its own but could not remove, with the reason.
    std::vector<RemovalFailure> notTakenBack;
    int partCount = 0;  // N
    int partsWritten = 0;
    // By part number from 1: where each part written went. After a stop, only the parts that
    // stayed (on a disk already taken out, or one that could not be removed).
    std::map<int, PartPlace> partPlaces;
    std::string targetPath;  // the final target path (its folder holds the last part)
    bool batchWritten = false;
    bool checksumWritten = false;
    std::string batchNote;       // why no batch file was written although asked for
    std::string descriptorNote;  // why the descriptor records no extension although F has one
    std::string checksumNote;    // why no checksum file was written although asked for
    // The recovery files written, in order, and the disks that hold them (counted from the
    // first part's, 1) on a removable drive; 0 elsewhere.
    std::vector<std::string> recoveryFiles;
    int recoveryAmount = 0;  // the lost parts they rebuild
    int recoveryFirstDisk = 0;
    int recoveryLastDisk = 0;
    // Members of an older set of this name that the completed run removed, and those it could
    // not remove; the note names both.
    std::vector<std::string> earlierFilesRemoved;
    std::vector<RemovalFailure> earlierFilesKept;
    std::string earlierSetNote;
};

// A run that would write over its own source (or whose plan does not hold), with the text to
// show. Thrown before anything is written, or before the file in question when a target check
// moved the target mid-run; what was written stays.
class SplitRefused : public std::runtime_error {
public:
    // ChecksumFileNameTooLong: a split without the checksum file could go ahead.
    enum class Reason { Other, ChecksumFileNameTooLong };

    explicit SplitRefused(const std::string& text, Reason reason = Reason::Other)
        : std::runtime_error(text), reason_(reason) {}

    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// A file error that ended a split, with what the run had written by then.
class SplitFailed : public FileError {
public:
    SplitFailed(const FileError& error, SplitResult result)
        : FileError(error), result_(std::move(result)) {}
    const SplitResult& result() const { return result_; }

private:
    SplitResult result_;
};

// Cuts the source into parts, reading it once front to back up to request.sourceSize; with
// writeChecksum, hashes every part as it is written and writes NAME.sha256 beside the last; with
// a recovery amount, computes the recovery data from the same reading and writes NAME.par2 and
// NAME.vol….par2 after the last part, each checked for room like a part. The files it writes take
// the source's permission bits. Until the set is complete it is marked unfinished in every folder
// it writes; once it is, the members of an older set of its name go from those folders. A disk the
// next one is asked for is left that way already: with its share of the set, without mark and
// without the older set's files. A stop, up to the moment an older set's files begin to go,
// removes the parts, the descriptor and the recovery files it wrote wherever they can still be
// reached, and the mark where no member of the set is left; a file of an older set stays as it
// was. Throws SplitFailed on a file error while writing the parts, FileError on another one, and
// when the source changed while it was split (what was written stays), and SplitRefused as above.
SplitResult RunSplit(const SplitRequest& request, const SplitHooks& hooks);

// What the recovery files written hold, and on a removable drive which disks hold them.
std::string RecoveryNote(const SplitResult& result);

// The window's message box has a line for each piece; a terminal says it in one line.
enum class MessageLayout { Lines, OneLine };

// The folders the parts went to, in the order the run came to them.
std::vector<std::string> PartFolders(const SplitResult& result);

// What stands after a run that did not complete (a stop, a "No" at a target check, an error):
// why it ended, how many of N parts exist and where, and that the set is incomplete; or, after
// a stop that took everything back, that nothing of it is left. Singular and plural right.
std::string SplitEndedEarlyMessage(const SplitRequest& request, const SplitResult& result,
                                   MessageLayout layout = MessageLayout::Lines);

// "F wurde im Ordner" CR folder CR "in N Teile geteilt." ("in 1 Teil geteilt."), through the
// message lookup, with the descriptor, batch and checksum notes, each on a line of its own, when
// there are any. OneLine puts blanks for the first two line breaks.
std::string SplitClosingMessage(const SplitRequest& request, const SplitResult& result,
                                MessageLayout layout = MessageLayout::Lines);

}  // namespace karvelin
