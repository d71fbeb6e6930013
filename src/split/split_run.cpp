#include "split/split_run.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "join/part_set.h"
#include "join/set_checksum_file.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/folder_access.h"
#include "platform/gcc_false_warnings.h"
#include "platform/paths.h"
#include "recovery/recovery_layout.h"
#include "recovery/recovery_writer.h"
#include "split/batch_file.h"
#include "split/checksum_file.h"
#include "split/earlier_set_members.h"
#include "split/part_checksums.h"
#include "split/set_names.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"
#include "split/unfinished_mark.h"

namespace karvelin {

namespace {

constexpr const char* kWouldOverwriteSource =
    "Die Datei %s ist die Quelldatei selbst und darf beim Splitten nicht überschrieben werden.";
constexpr const char* kSourceChanged = "Die Quelldatei wurde während des Splittens verändert.";
constexpr const char* kNameTooLong = "Der Name %s ist für den Zielordner zu lang.";
constexpr const char* kExtensionNotRecorded =
    "Die Dateiendung von %s konnte nicht in die KVL-Datei geschrieben werden; geben Sie sie beim "
    "Zusammensetzen von Hand ein.";

void RefuseIfSource(const std::string& path, const std::string& sourcePath) {
    if (IsSameFile(path, sourcePath)) throw SplitRefused(Message(kWouldOverwriteSource, {path}));
}

std::string DescriptorPathFor(const std::string& targetPath) {
    return ReplaceExtension(targetPath, kDescriptorExtension);
}

// Every file the run would write at `targetPath`: refused before the first byte is written.
void RefuseWritingOverSource(const SplitRequest& request, int partCount) {
    RefuseIfSource(DescriptorPathFor(request.targetPath), request.sourcePath);
    for (int k = 1; k <= partCount; ++k) {
        RefuseIfSource(PartFileName(request.targetPath, k), request.sourcePath);
    }
    if (request.writeBatch) RefuseIfSource(BatchFilePath(request.targetPath), request.sourcePath);
}

// How a part reaches the device: left to the page cache; on it before the next step, since a
// removable disk may be changed at the next prompt; or, on a drive that can be pulled but is not
// changed midway (a USB hard disk), sent on its way as it is written and waited for once the
// last part is done, so that the device writes one part while the next is copied.
enum class PartFlush { None, Now, BeforeTheEnd };

// Where the files of a run go and how: the source's permission bits, and on a drive that can be
// pulled (the user takes it out at the next prompt or once told) every file on the device before
// the next step. Whether the next disk comes under the same folder is the removable flag's alone.
struct TargetWriting {
    unsigned permissions = kNewFilePermissions;
    const Drives& drives;

    // The folder the drive is asked about; a bare file name lies in the working folder.
    static std::string driveFolder(const std::string& targetPath) {
        const std::string folder = FolderOf(targetPath);
        return folder.empty() ? "." : folder;
    }

    bool durableAt(const std::string& targetPath) const {
        return drives.isHotPluggable(driveFolder(targetPath));
    }
    bool removableAt(const std::string& targetPath) const {
        return drives.isRemovable(driveFolder(targetPath));
    }
    PartFlush partFlushAt(const std::string& targetPath) const {
        if (removableAt(targetPath)) return PartFlush::Now;
        return durableAt(targetPath) ? PartFlush::BeforeTheEnd : PartFlush::None;
    }

    // Whether the target check will ask for another disk: a removable drive without room for
    // the part, as the check itself decides it.
    bool asksForAnotherDisk(const std::string& targetPath, std::int64_t partSize) const {
        const std::string folder = driveFolder(targetPath);
        return drives.isRemovable(folder) && !HasRoom(drives.freeSpace(folder), partSize);
    }

    // A part the target's file system cannot hold is refused before it is begun, not cut off
    // by a write error halfway through.
    void refuseIfTooLarge(const std::string& targetPath, std::int64_t length) const {
        const std::optional<std::int64_t> largest = drives.largestFile(driveFolder(targetPath));
        if (!largest || length <= *largest) return;
        throw SplitRefused(Message(
            "Auf %s passen nur Dateien bis %d Bytes (Dateisystem FAT). Wählen Sie eine kleinere "
            "Teilgröße, etwa „FAT32 4GB“.",
            {FolderWithBackslash(FolderOf(targetPath)), *largest}));
    }
};

// Called between chunks of a part's copy with the bytes in the part so far.
using PartPulse = std::function<void(std::int64_t partBytes)>;

// A file this run created, known by identity so that a file of the same name on another disk
// is never taken for it.
struct OwnFile {
    std::string path;
    FileIdentity identity;
};

// One part: unless flushed None, write-back starts as the bytes go, so the progress follows the
// device rather than the page cache. With `checksums`, the part's hash follows the copy on a
// worker thread; when flushed Now it is waited for, so that no part is held open when the user
// is asked for the next disk. With `recovery`, the recovery data takes its share of the same
// reading. The part is in `own` from the moment it exists.
void WritePart(const File& source, std::int64_t offset, std::int64_t length,
               const std::string& partPath, const TargetWriting& writing, PartFlush flush,
               const PartPulse& pulse, PartChecksums* checksums, const ChunkSink& recovery,
               std::vector<OwnFile>& own) {
    File target = File::CreateReplacing(partPath, writing.permissions);
    own.push_back({partPath, target.identity()});
    const CopyPulse chunkDone = [&target, &pulse] { pulse(target.size()); };
    const CopyPulse copyPulse =
        checksums ? checksums->follow(partPath, length, chunkDone, recovery) : chunkDone;
    if (flush == PartFlush::None) {
        CopyBytes(source, offset, target, length, copyPulse);
        target.close();
        if (checksums) checksums->partWritten(length);
        return;
    }
    CopyBytes(source, offset, target, length, [&target, &copyPulse] {
        target.startWriteBack();
        copyPulse();
    });
    if (checksums) checksums->partWritten(length);
    if (flush == PartFlush::BeforeTheEnd) {
        target.startWriteBack();
        target.close();
        return;
    }
    target.flushData();
    target.close();
    FlushFolder(FolderOf(partPath));
    if (checksums) checksums->settle();
}

// Waits for the parts sent on their way as they were written, and for their folders' entries.
void FlushParts(const std::vector<std::string>& partPaths) {
    std::set<std::string> folders;
    for (const std::string& path : partPaths) {
        File::OpenForReading(path).flushData();
        folders.insert(FolderOf(path));
    }
    for (const std::string& folder : folders) FlushFolder(folder);
}

// The longest name a run writes into `folder` must fit there: refused before anything is
// written there, rather than failing at the checksum file after the parts.
void RefuseNamesTooLong(const std::string& folder, const std::string& baseName,
                        bool writeChecksum) {
    const std::size_t longest = LongestFileNameIn(folder);
    // Parts, descriptor and batch file all take four characters after the base name.
    const std::string part = baseName + "." + PartNumberText(1);
    if (part.size() > longest) {
        throw SplitRefused(ComposeMessage({Key(kNameTooLong), LineBreak(),
                                           Key("Bitte geben Sie der Datei einen kürzeren Namen.")},
                                          {folder + part}));
    }
    const std::string checksumFile = baseName + kChecksumExtension;
    if (writeChecksum && checksumFile.size() > longest) {
        throw SplitRefused(
            ComposeMessage({Key(kNameTooLong), LineBreak(),
                            Key("Splitten Sie ohne Prüfsummen-Datei, oder geben Sie der Datei "
                                "einen kürzeren Namen.")},
                           {folder + checksumFile}),
            SplitRefused::Reason::ChecksumFileNameTooLong);
    }
}

// A folder the run writes into, with the names it wrote there.
struct WrittenFolder {
    std::string folder;
    std::set<std::string> written;  // on a removable drive, those of every disk put in it
    std::optional<UnfinishedMark> mark;
    bool durable = false;   // names removed there are on the device before the run goes on
    bool diskLeft = false;  // a removable drive, asked for another disk since it was marked
};

// The folders of a run, in the order it came to them, and how it marked each.
class WrittenFolders {
public:
    WrittenFolders(std::string baseName, std::string sourcePath)
        : baseName_(std::move(baseName)), sourcePath_(std::move(sourcePath)) {}

    // The folder of `targetPath`, marked unfinished before anything else is written there: on
    // coming to it the first time, and again after its disk was left, since another one may be
    // in the drive now.
    WrittenFolder& enter(const std::string& targetPath, const NewFileOptions& options,
                         bool writeChecksum) {
        const std::string folder = FolderOf(targetPath);
        for (std::size_t i = 0; i < folders_.size(); ++i) {
            if (folders_[i].folder != folder) continue;
            current_ = i;
            if (folders_[i].diskLeft) {
                folders_[i].diskLeft = false;
                placeMark(folders_[i], targetPath, options);
            }
            return folders_[i];
        }
        RefuseNamesTooLong(folder, baseName_, writeChecksum);
        current_ = folders_.size();
        WrittenFolder& entered =
            folders_.emplace_back(WrittenFolder{folder, {}, {}, options.durable, false});
        placeMark(entered, targetPath, options);
        return entered;
    }

    // Before a target check that will ask for another disk: the disk in the drive holds its
    // share of the new set, so what is left of an older set goes from it, then the mark, and it
    // can be taken out.
    void leaveDisk(EarlierSetRemoval& removal) {
        WrittenFolder& folder = current();
        removeEarlierMembers(folder, removal);
        removeMark(folder, removal);
        if (folder.durable) FlushFolder(folder.folder);
        folder.diskLeft = true;
    }

    // Every file of an older set of this name that the run did not write goes from `folder`.
    void removeEarlierMembers(const WrittenFolder& folder, EarlierSetRemoval& removal) const {
        std::set<std::string> keep = folder.written;
        if (folder.mark) keep.insert(FileNameOf(folder.mark->path()));
        RemoveEarlierSetMembers(PartSetMembers(folder.folder, baseName_), keep, sourcePath_,
                                removal);
    }

    // The mark goes, and with it the older set's checksum file it took the place of.
    static void removeMark(WrittenFolder& folder, EarlierSetRemoval& removal) {
        if (!folder.mark) return;
        if (const std::string failure = folder.mark->remove(); !failure.empty()) {
            removal.failed.push_back({folder.mark->path(), failure});
        } else if (folder.mark->replacedAChecksumFile()) {
            removal.removed.push_back(folder.mark->path());
        }
        folder.mark.reset();
    }

    std::vector<WrittenFolder>& all() { return folders_; }
    // The folder of the part written last.
    WrittenFolder& current() { return folders_.at(current_); }

private:
    void placeMark(WrittenFolder& folder, const std::string& targetPath,
                   const NewFileOptions& options) const {
        const bool fits =
            (baseName_ + kChecksumExtension).size() <= LongestFileNameIn(folder.folder);
        if (!fits || IsSameFile(ChecksumFilePath(targetPath), sourcePath_)) return;
        folder.mark = UnfinishedMark::Place(PartSetMembers(folder.folder, baseName_), options);
    }

    std::string baseName_;
    std::string sourcePath_;
    std::vector<WrittenFolder> folders_;
    std::size_t current_ = 0;
};

// Whether the checksum file may go beside the last part: not over the source, nor over a file
// of the user's; `note` says why not.
bool MayWriteChecksumFile(const WrittenFolder& last, const std::string& path,
                          const SplitRequest& request, const std::string& baseName,
                          std::string& note) {
    if (IsSameFile(path, request.sourcePath)) {
        note =
            Message("Es wurde keine Prüfsummen-Datei geschrieben, da %s die Quelldatei selbst ist.",
                    {path});
        return false;
    }
    if (last.mark && last.mark->inPlace()) return true;
    if (FindSetChecksumFile(PartSetMembers(last.folder, baseName)).usersOwn) {
        note = Message(
            "Es wurde keine Prüfsummen-Datei geschrieben, da die vorhandene Datei %s nicht zu "
            "diesen Teildateien gehört.",
            {path});
        return false;
    }
    return true;
}

// Once the new set is complete: every member of an older set of its name goes from the folders
// the run wrote, then the marks, the last one by the checksum file taking its place. Until the
// marks go, a run killed meanwhile still leaves the set unfinished.
void FinishSet(WrittenFolders& folders, PartChecksums* checksums, const SplitRequest& request,
               const std::string& baseName, const NewFileOptions& options,
               EarlierSetRemoval& removal, SplitResult& result) {
    WrittenFolder& last = folders.current();
    const std::string checksumPath = ChecksumFilePath(result.targetPath);
    const bool writeChecksum = checksums && MayWriteChecksumFile(last, checksumPath, request,
                                                                 baseName, result.checksumNote);
    if (writeChecksum) last.written.insert(FileNameOf(checksumPath));

    for (const WrittenFolder& folder : folders.all()) folders.removeEarlierMembers(folder, removal);
    if (writeChecksum) {
        checksums->write(checksumPath, options);
        result.checksumWritten = true;
        last.mark.reset();  // replaced
    }
    for (WrittenFolder& folder : folders.all()) {
        WrittenFolders::removeMark(folder, removal);
        if (folder.durable) FlushFolder(folder.folder);
    }
    result.earlierFilesRemoved = removal.removed;
    result.earlierFilesKept = removal.failed;
    result.earlierSetNote = EarlierSetRemovalNote(removal, FolderOf(result.targetPath));
}

// Counts the disks of a run on a removable drive: the last file written is gone after a target
// check when the user put in another disk.
class DiskCount {
public:
    void checked() {
        std::error_code error;
        if (!lastWritten_.empty() && !std::filesystem::exists(NativePath(lastWritten_), error)) {
            ++disk_;
        }
        lastWritten_.clear();
    }
    void wrote(const std::string& path) { lastWritten_ = path; }
    int disk() const { return disk_; }

private:
    std::string lastWritten_;
    int disk_ = 1;
};

// What a run has written so far and where: the files to keep at a target check, the files to
// take back after a stop, the disks.
struct WrittenSoFar {
    std::vector<std::string>& keep;
    std::vector<OwnFile>& own;
    DiskCount& disks;
};

// The recovery files after the last part, each checked for room as a part is. False when the
// user stopped at a check; `stopIfAsked` is called before each file and while it is written.
bool WriteRecoveryFiles(const RecoveryWriter& writer, const SplitRequest& request,
                        const SplitHooks& hooks, const CopyPulse& stopIfAsked,
                        const TargetWriting& writing, WrittenFolders& folders, WrittenSoFar written,
                        EarlierSetRemoval& removal, SplitResult& result) {
    const std::size_t count = writer.outputFiles(result.targetPath).size();
    for (std::size_t index = 0; index < count; ++index) {
        stopIfAsked();
        const std::uint64_t bytes = writer.outputFiles(result.targetPath)[index].bytes;
        if (writing.asksForAnotherDisk(result.targetPath, static_cast<std::int64_t>(bytes))) {
            folders.leaveDisk(removal);
        }
        if (hooks.fileAhead) hooks.fileAhead(writer.outputFiles(result.targetPath)[index].path);
        if (hooks.checkTarget &&
            !hooks.checkTarget(result.targetPath, static_cast<std::int64_t>(bytes), written.keep)) {
            return false;
        }
        stopIfAsked();
        written.disks.checked();
        writing.refuseIfTooLarge(result.targetPath, static_cast<std::int64_t>(bytes));
        const std::string path = writer.outputFiles(result.targetPath)[index].path;
        RefuseIfSource(path, request.sourcePath);
        const bool durable = writing.durableAt(result.targetPath);
        WrittenFolder& folder =
            folders.enter(result.targetPath, {writing.permissions, durable}, request.writeChecksum);
        folder.written.insert(FileNameOf(path));
        writer.write(index, path, {writing.permissions, durable}, stopIfAsked);
        if (const auto identity = IdentityAt(path)) written.own.push_back({path, *identity});
        written.keep.push_back(path);
        written.disks.wrote(path);
        result.recoveryFiles.push_back(path);
        if (writing.removableAt(result.targetPath)) {
            if (result.recoveryFirstDisk == 0) result.recoveryFirstDisk = written.disks.disk();
            result.recoveryLastDisk = written.disks.disk();
        }
    }
    return true;
}

// Thrown from a copy's pulse, or before a part, when the user stops the run.
struct StopSignal {};

// What `path` names now is the file this run created there; false also when it cannot be looked
// at, as on a disk taken out.
bool StillOurs(const OwnFile& file) {
    try {
        return IdentityAt(file.path) == file.identity;
    } catch (const FileError&) {
        return false;
    }
}

// A stopped run takes back what it wrote where that can still be reached: its parts, its
// descriptor and its recovery files, and the mark of every folder where no member of the set is
// left. The parts that stay (on a disk already taken out, or not removable) stay in
// `result.partPlaces`, the recovery files that stay in `result.recoveryFiles`.
void TakeBackStoppedRun(const std::vector<OwnFile>& own, WrittenFolders& folders,
                        const std::string& baseName, SplitResult& result) {
    std::map<int, PartPlace> left;
    for (const OwnFile& file : own) {
        std::error_code error;
        const bool ours = StillOurs(file);
        const bool removed = ours && std::filesystem::remove(NativePath(file.path), error);
        if (removed) std::erase(result.recoveryFiles, file.path);
        const std::optional<int> part = PartNumberOf(FileNameOf(file.path));
        // A part that stays is named among the parts left; the other files by themselves.
        if (ours && error && !part) {
            result.notTakenBack.push_back({file.path, SystemErrorText(error.value())});
        }
        if (!removed && part && result.partPlaces.contains(*part)) {
            left[*part] = result.partPlaces[*part];
        }
    }
    for (WrittenFolder& folder : folders.all()) {
        const PartSetMembers members(folder.folder, baseName);
        // Where an older set's files are left, the mark goes on saying the set is unfinished.
        if (folder.mark && members.highestPartPresent() == 0 &&
            !members.findCompanion(kDescriptorExtension)) {
            folder.mark->remove();
        }
        if (folder.durable) FlushFolder(folder.folder);
    }
    result.partPlaces = std::move(left);
    result.stopped = true;
    result.tookBack = !own.empty();
}

}  // namespace

SplitResult RunSplit(const SplitRequest& request, const SplitHooks& hooks) {
    const std::string fileName = FileNameOf(request.targetPath);
    if (fileName.empty()) throw std::invalid_argument("target path names no file");
    if (request.partSize <= 0) throw SplitRefused(PlanRefusalMessage(PlanRefusal::MissingSize));
    const std::int64_t partCount = RunPartCount(request.sourceSize, request.partSize);
    if (partCount > kMaxParts) throw SplitRefused(PlanRefusalMessage(PlanRefusal::TooManyParts));

    SplitResult result;
    result.partCount = static_cast<int>(partCount);
    result.targetPath = request.targetPath;
    RefuseWritingOverSource(request, result.partCount);
    std::optional<RecoveryLayout> recoveryLayout;
    if (request.recoveryAmount > 0) {
        const RecoveryPlan plan = PlanRecovery(
            request.sourceSize, request.partSize,
            FileNameOf(PartFileName(request.targetPath, 1)).size(), request.recoveryAmount);
        if (!plan.layout) throw SplitRefused(RecoveryRefusalMessage(plan.refusal));
        recoveryLayout = plan.layout;
        result.recoveryAmount = std::min(request.recoveryAmount, result.partCount);
    }
    RefuseNamesTooLong(FolderOf(request.targetPath), FileNameOf(ReplaceExtension(fileName, "")),
                       request.writeChecksum);

    const File source = File::OpenForReading(request.sourcePath);
    const FileStamp sourceStamp = source.stamp();
    const TargetWriting writing{source.permissions(),
                                hooks.drives ? *hooks.drives : SystemDrives()};
    std::vector<std::string> keep{request.sourcePath};
    std::vector<std::string> partNames;
    std::string extension = ExtensionOf(fileName);
    if (!DescriptorCanRecord(extension.empty() ? extension : extension.substr(1))) {
        // The join then asks for the extension, as for a descriptor without one.
        result.descriptorNote = Message(kExtensionNotRecorded, {fileName});
        extension.clear();
    }

    std::optional<RecoveryWriter> recovery;
    if (recoveryLayout) {
        recovery.emplace(*recoveryLayout, PlanParts(source, request.sourceSize, request.partSize,
                                                    request.targetPath));
    }
    // The recovery data reads the parts back with the hashes.
    std::optional<PartChecksums> checksums;
    if (request.writeChecksum || recovery) checksums.emplace();
    DiskCount disks;
    const std::string baseName = FileNameOf(ReplaceExtension(request.targetPath, ""));
    WrittenFolders folders(baseName, request.sourcePath);
    std::vector<std::string> partsToFlush;  // written where the drive can be pulled
    std::int64_t offset = 0;
    writing.refuseIfTooLarge(result.targetPath, std::min(request.partSize, request.sourceSize));
    EarlierSetRemoval removal;
    std::vector<OwnFile> own;
    const auto stopAsked = [&hooks] { return hooks.stop.stop_requested(); };
    const CopyPulse stopIfAsked = [&stopAsked] {
        if (stopAsked()) throw StopSignal{};
    };
    // A hash waited for ends at once, so a stop does not wait for the hashing to catch up.
    std::optional<std::stop_callback<std::function<void()>>> stopHashing;
    if (checksums) stopHashing.emplace(hooks.stop, [&checksums] { checksums->stop(); });
    const auto takeBack = [&] {
        // No hash may still read a part that goes now.
        stopHashing.reset();
        checksums.reset();
        recovery.reset();
        TakeBackStoppedRun(own, folders, baseName, result);
        return result;
    };
    bool partsWritten = false;
    try {
        do {
            stopIfAsked();
            if (result.partsWritten > 0 &&
                writing.asksForAnotherDisk(result.targetPath, request.partSize)) {
                folders.leaveDisk(removal);
            }
            if (hooks.fileAhead) {
                hooks.fileAhead(PartFileName(result.targetPath, result.partsWritten + 1));
            }
            if (hooks.checkTarget &&
                !hooks.checkTarget(result.targetPath, request.partSize, keep)) {
                // The parts written stay, and are on the device when the run reports it stopped.
                FlushParts(partsToFlush);
                return result;
            }
            // Asked while the question was open.
            stopIfAsked();
            disks.checked();
            // The target may have moved to another drive.
            writing.refuseIfTooLarge(result.targetPath,
                                     std::min(request.partSize, request.sourceSize - offset));
            const bool durable = writing.durableAt(result.targetPath);
            WrittenFolder& folder = folders.enter(result.targetPath, {writing.permissions, durable},
                                                  request.writeChecksum);
            if (result.partsWritten == 0) {
                const std::string descriptor = DescriptorPathFor(result.targetPath);
                RefuseIfSource(descriptor, request.sourcePath);
                WriteSplitDescriptor(result.targetPath, extension, result.partCount,
                                     request.sourceSize, {writing.permissions, durable});
                if (const auto identity = IdentityAt(descriptor))
                    own.push_back({descriptor, *identity});
                keep.push_back(descriptor);
                folder.written.insert(FileNameOf(descriptor));
            }
            const int part = result.partsWritten + 1;
            if (hooks.progress) hooks.progress(part, result.partCount);

            const std::string partPath = PartFileName(result.targetPath, part);
            RefuseIfSource(partPath, request.sourcePath);
            keep.push_back(partPath);
            folder.written.insert(FileNameOf(partPath));
            const std::int64_t length = std::min(request.partSize, request.sourceSize - offset);
            const PartFlush flush = writing.partFlushAt(result.targetPath);
            result.partPlaces[part] = {folder.folder,
                                       writing.removableAt(result.targetPath) ? disks.disk() : 0};
            const PartPulse pulse = [&hooks, &request, &stopIfAsked, offset,
                                     length](std::int64_t partBytes) {
                if (hooks.pulse) hooks.pulse();
                if (hooks.bytesDone) {
                    hooks.bytesDone(offset + std::min(partBytes, length), request.sourceSize);
                }
                stopIfAsked();
            };
            WritePart(source, offset, length, partPath, writing, flush, pulse,
                      checksums ? &*checksums : nullptr,
                      recovery ? recovery->follow(static_cast<std::size_t>(part - 1)) : ChunkSink{},
                      own);
            if (flush == PartFlush::BeforeTheEnd) partsToFlush.push_back(partPath);
            disks.wrote(partPath);
            offset += length;
            result.partsWritten = part;
            if (hooks.bytesDone) hooks.bytesDone(offset, request.sourceSize);
            partNames.push_back(FileNameOf(partPath));
        } while (offset < request.sourceSize);
        partsWritten = true;

        // Written while we read it, the parts may hold neither the old bytes nor the new ones.
        if (source.stamp() != sourceStamp) {
            throw FileError(request.sourcePath, Message(kSourceChanged));
        }
        // On the device before the set is marked finished and the run reports it.
        FlushParts(partsToFlush);
        // Hashed before an older set's files go, so a part that cannot be read back leaves them.
        if (checksums) checksums->settle();
        if (recovery) {
            for (int part = 1; part <= result.partCount; ++part) {
                recovery->partDone(static_cast<std::size_t>(part - 1),
                                   PartFileName(result.targetPath, part));
            }
            if (!WriteRecoveryFiles(*recovery, request, hooks, stopIfAsked, writing, folders,
                                    {keep, own, disks}, removal, result)) {
                return result;
            }
        }
        // The last moment a stop takes the set back: from here on an older set's files go.
        stopIfAsked();
    } catch (const StopSignal&) {
        return takeBack();
    } catch (const FileError& error) {
        // A hash ended by the stop fails as a read.
        if (stopAsked()) return takeBack();
        if (partsWritten) throw;
        // The part being written keeps what reached it; the caller says what stands. Whatever
        // else holds its name (a folder) is no part of this run.
        const int begun = result.partsWritten + 1;
        const std::string begunPath = PartFileName(result.targetPath, begun);
        std::error_code missing;
        if (own.empty() || own.back().path != begunPath ||
            !std::filesystem::exists(NativePath(begunPath), missing)) {
            result.partPlaces.erase(begun);
        }
        throw SplitFailed(error, result);
    }
    stopHashing.reset();
    const NewFileOptions lastFolder{writing.permissions, writing.durableAt(result.targetPath)};
    if (request.writeBatch) {
        // The part names hold nothing but the source name's characters, digits and a dot.
        result.batchNote = BatchFileNameProblem(fileName);
        if (result.batchNote.empty()) {
            RefuseIfSource(BatchFilePath(result.targetPath), request.sourcePath);
            WriteBatchFile(result.targetPath, CopyCommands(partNames, fileName), request.webAddress,
                           lastFolder);
            result.batchWritten = true;
            folders.current().written.insert(FileNameOf(BatchFilePath(result.targetPath)));
        }
    }
    FinishSet(folders, request.writeChecksum ? &*checksums : nullptr, request, baseName, lastFolder,
              removal, result);
    result.completed = true;
    return result;
}

std::string RecoveryNote(const SplitResult& result) {
    std::string note = Message(
        result.recoveryAmount == 1
            ? "Die Wiederherstellungsdaten in %d Dateien (%s …) ersetzen bis zu %d verlorene "
              "Teildatei."
            : "Die Wiederherstellungsdaten in %d Dateien (%s …) ersetzen bis zu %d verlorene "
              "Teildateien.",
        {static_cast<std::int64_t>(result.recoveryFiles.size()),
         FileNameOf(result.recoveryFiles.front()), std::int64_t{result.recoveryAmount}});
    if (result.recoveryFirstDisk == 0) return note;
    if (result.recoveryFirstDisk == result.recoveryLastDisk) {
        return note + "\r" +
               Message("Sie liegen auf Datenträger %d.", {std::int64_t{result.recoveryFirstDisk}});
    }
    return note + "\r" +
           Message("Sie liegen auf den Datenträgern %d bis %d.",
                   {std::int64_t{result.recoveryFirstDisk}, std::int64_t{result.recoveryLastDisk}});
}

std::vector<std::string> PartFolders(const SplitResult& result) {
    std::vector<std::string> folders;
    for (const auto& [part, place] : result.partPlaces) {
        if (std::find(folders.begin(), folders.end(), place.folder) == folders.end()) {
            folders.push_back(place.folder);
        }
    }
    return folders;
}

namespace {

// "3 von 5 Teilen", "0 von 1 Teil".
std::string PartsOfText(int have, int total) {
    if (total == 1) return Message("%d von 1 Teil", {std::int64_t{have}});
    return Message("%d von %d Teilen", {std::int64_t{have}, std::int64_t{total}});
}

// One line for each run of consecutive parts in one place: "Teile 1 bis 3 liegen in /a/." or,
// on a removable drive, "Teil 4 liegt auf Datenträger 2 in /media/stick/.".
std::vector<std::string> PartPlaceLines(const std::map<int, PartPlace>& places) {
    std::vector<std::string> lines;
    auto run = places.begin();
    while (run != places.end()) {
        auto last = run;
        while (std::next(last) != places.end() && std::next(last)->first == last->first + 1 &&
               std::next(last)->second.folder == run->second.folder &&
               std::next(last)->second.disk == run->second.disk) {
            ++last;
        }
        const std::string folder = FolderWithBackslash(run->second.folder);
        const std::int64_t first = run->first;
        const std::int64_t disk = run->second.disk;
        if (first == last->first) {
            lines.push_back(
                disk > 0 ? Message("Teil %d liegt auf Datenträger %d in %s.", {first, disk, folder})
                         : Message("Teil %d liegt in %s.", {first, folder}));
        } else {
            const std::int64_t end = last->first;
            lines.push_back(disk > 0
                                ? Message("Teile %d bis %d liegen auf Datenträger %d in %s.",
                                          {first, end, disk, folder})
                                : Message("Teile %d bis %d liegen in %s.", {first, end, folder}));
        }
        run = std::next(last);
    }
    return lines;
}

}  // namespace

std::string SplitEndedEarlyMessage(const SplitRequest& request, const SplitResult& result,
                                   MessageLayout layout) {
    const std::string gap = layout == MessageLayout::Lines ? "\r" : " ";
    const std::string source = FileNameOf(request.sourcePath);
    const int have = static_cast<int>(result.partPlaces.size());
    std::string message =
        result.stopped ? Message("Das Splitten von %s wurde abgebrochen.", {source})
                       : Message("Das Splitten von %s wurde nach %s beendet.",
                                 {source, PartsOfText(result.partsWritten, result.partCount)});
    if (!result.notTakenBack.empty()) {
        message += gap + Message("Aber diese Dateien wurden nicht gelöscht:");
        for (const RemovalFailure& kept : result.notTakenBack) {
            message += gap + kept.path + ": " + kept.systemText;
        }
    }
    if (have == 0) {
        if (!result.notTakenBack.empty()) return message;
        return message + gap +
               (result.tookBack
                    ? Message("Die Teildateien und die KVL-Datei dieses Laufs wurden wieder "
                              "entfernt.")
                    : Message("Es wurde keine Datei geschrieben."));
    }
    if (result.stopped) {
        message += gap + Message("Noch vorhanden sind %s:", {PartsOfText(have, result.partCount)});
    }
    for (const std::string& line : PartPlaceLines(result.partPlaces)) message += gap + line;
    return message + gap + Message("Der Satz ist unvollständig.");
}

std::string SplitClosingMessage(const SplitRequest& request, const SplitResult& result,
                                MessageLayout layout) {
    const MessagePiece gap = layout == MessageLayout::Lines ? LineBreak() : Literal(" ");
    const std::vector<std::string> folders = PartFolders(result);
    std::vector<MessagePiece> pieces{Literal(FileNameOf(request.sourcePath) + " ")};
    if (folders.size() > 1) {
        pieces.push_back(Key("wurde in den Ordnern"));
        for (const std::string& folder : folders) {
            pieces.push_back(gap);
            pieces.push_back(Literal(FolderWithBackslash(folder)));
        }
    } else {
        pieces.push_back(Key("wurde im Ordner"));
        pieces.push_back(gap);
        pieces.push_back(Literal(FolderWithBackslash(FolderOf(result.targetPath))));
    }
    pieces.push_back(gap);
    pieces.push_back(Key(result.partCount == 1 ? "in %d Teil geteilt." : "in %d Teile geteilt."));
    std::string message = ComposeMessage(pieces, {std::int64_t{result.partCount}});
    for (const std::string& note :
         {result.descriptorNote, result.batchNote, result.checksumNote, result.earlierSetNote}) {
        if (!note.empty()) message += "\r" + note;
    }
    KARVELIN_GCC_BUG_105329_BEGIN
    if (!result.recoveryFiles.empty()) message += "\r" + RecoveryNote(result);
    KARVELIN_GCC_BUG_105329_END
    return message;
}

}  // namespace karvelin
