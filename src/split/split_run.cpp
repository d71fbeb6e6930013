#include "split/split_run.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/batch_file.h"
#include "split/checksum_file.h"
#include "split/part_checksums.h"
#include "split/set_names.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

constexpr const char* kWouldOverwriteSource =
    "Die Datei %s ist die Quelldatei selbst und darf beim Splitten nicht überschrieben werden.";
constexpr const char* kSourceChanged = "Die Quelldatei wurde während des Splittens verändert.";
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

// Where the files of a run go and how: the source's permission bits, and on a removable drive
// (the user takes the disk out at the next prompt) every file on the device before the next step.
struct TargetWriting {
    unsigned permissions = kNewFilePermissions;
    const Drives& drives;

    bool durableAt(const std::string& targetPath) const {
        const std::string folder = FolderOf(targetPath);
        return drives.isRemovable(folder.empty() ? "." : folder);
    }
};

// One part: with `durable`, write-back starts as the bytes go, so the progress follows the
// device rather than the page cache, and the part and its name are on the device at the end.
// With `checksums`, the part's hash follows the copy on a worker thread; on a durable target it
// is waited for, so that no part is held open when the user is asked for the next disk.
void WritePart(const File& source, std::int64_t offset, std::int64_t length,
               const std::string& partPath, const TargetWriting& writing, bool durable,
               const CopyPulse& pulse, PartChecksums* checksums) {
    File target = File::CreateReplacing(partPath, writing.permissions);
    const CopyPulse copyPulse = checksums ? checksums->follow(partPath, length, pulse) : pulse;
    if (!durable) {
        CopyBytes(source, offset, target, length, copyPulse);
        target.close();
        if (checksums) checksums->partWritten(length);
        return;
    }
    CopyBytes(source, offset, target, length, [&target, &copyPulse] {
        target.startWriteBack();
        if (copyPulse) copyPulse();
    });
    if (checksums) checksums->partWritten(length);
    target.flushData();
    target.close();
    FlushFolder(FolderOf(partPath));
    if (checksums) checksums->settle();
}

// What lies under the checksum file's name before this run writes its own.
enum class EarlierChecksumFile {
    None,        // nothing, or no regular file
    OfThisName,  // lists parts of this name, or is empty: the mark of an unfinished split
    UsersOwn,    // names no part of this set: the user's own sums (backup.sha256 by backup.tar)
    Unreadable,  // not ours to judge
};

EarlierChecksumFile EarlierChecksumFileAt(const std::string& targetPath) {
    const std::string path = ChecksumFilePath(targetPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        return EarlierChecksumFile::None;
    }
    if (std::filesystem::file_size(path, error) == 0 && !error) {
        return EarlierChecksumFile::OfThisName;
    }
    try {
        return ListsPartsOf(ReadChecksumFile(path), FileNameOf(ReplaceExtension(targetPath, "")))
                   ? EarlierChecksumFile::OfThisName
                   : EarlierChecksumFile::UsersOwn;
    } catch (const FileError&) {
        return EarlierChecksumFile::Unreadable;
    }
}

// A checksum file left by an earlier split of the same name lists parts that this run replaces,
// and would condemn them at the join where no new one takes its place: it goes, as does the
// mark of an unfinished split. Any other file of that name is left, as is the source; so is one
// that cannot be read, and the join will say what it makes of it.
void RemoveEarlierChecksumFile(const std::string& targetPath, const std::string& sourcePath) {
    const std::string path = ChecksumFilePath(targetPath);
    if (IsSameFile(path, sourcePath) ||
        EarlierChecksumFileAt(targetPath) != EarlierChecksumFile::OfThisName) {
        return;
    }
    std::error_code error;
    std::filesystem::remove(path, error);
}

// Where no checksum file is there yet, an empty one stands in its place until the split ends: a
// set that a run killed or failed midway leaves mixed with an older one of that name is then
// damaged at the join, never joined unverified.
void MarkUnfinished(const std::string& targetPath, const NewFileOptions& options) {
    const std::string path = ChecksumFilePath(targetPath);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
    WriteFileReplacing(path, "", options);
}

// With the checksums of every part: NAME.sha256 beside the last part, unless that is the source
// or a file of the user's.
void WriteChecksums(PartChecksums& checksums, const SplitRequest& request,
                    const NewFileOptions& options, SplitResult& result) {
    const std::string path = ChecksumFilePath(result.targetPath);
    if (IsSameFile(path, request.sourcePath)) {
        result.checksumNote =
            Message("Es wurde keine Prüfsummen-Datei geschrieben, da %s die Quelldatei selbst ist.",
                    {path});
        return;
    }
    if (const EarlierChecksumFile earlier = EarlierChecksumFileAt(result.targetPath);
        earlier == EarlierChecksumFile::UsersOwn || earlier == EarlierChecksumFile::Unreadable) {
        result.checksumNote = Message(
            "Es wurde keine Prüfsummen-Datei geschrieben, da die vorhandene Datei %s nicht zu "
            "diesen Teildateien gehört.",
            {path});
        return;
    }
    checksums.write(path, options);
    result.checksumWritten = true;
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

    std::optional<PartChecksums> checksums;
    if (request.writeChecksum) checksums.emplace();
    std::string folderWritten;
    std::string checksumKeptBeside;  // the target path whose folder's earlier checksum file stays
    std::int64_t offset = 0;
    do {
        if (hooks.checkTarget && !hooks.checkTarget(result.targetPath, request.partSize, keep)) {
            return result;
        }
        const bool durable = writing.durableAt(result.targetPath);
        if (result.partsWritten == 0) {
            const std::string descriptor = DescriptorPathFor(result.targetPath);
            RefuseIfSource(descriptor, request.sourcePath);
            WriteSplitDescriptor(result.targetPath, extension, result.partCount, request.sourceSize,
                                 {writing.permissions, durable});
            keep.push_back(descriptor);
        }
        const int part = result.partsWritten + 1;
        if (hooks.progress) hooks.progress(part, result.partCount);

        const std::string partPath = PartFileName(result.targetPath, part);
        RefuseIfSource(partPath, request.sourcePath);
        if (FolderOf(partPath) != folderWritten) {
            folderWritten = FolderOf(partPath);
            if (!checksumKeptBeside.empty()) {
                RemoveEarlierChecksumFile(checksumKeptBeside, request.sourcePath);
                checksumKeptBeside.clear();
            }
            // While the run stays in this folder, the new checksum file replaces the earlier one
            // at the end; until then the earlier one condemns a set that a run killed or failed
            // midway leaves mixed with its older parts. Without a new one, or on a removable
            // drive, where the next disk comes under the same folder, it goes now.
            if (checksums && !durable) {
                checksumKeptBeside = result.targetPath;
                MarkUnfinished(result.targetPath, {writing.permissions, false});
            } else {
                RemoveEarlierChecksumFile(result.targetPath, request.sourcePath);
            }
        }
        keep.push_back(partPath);
        const std::int64_t length = std::min(request.partSize, request.sourceSize - offset);
        WritePart(source, offset, length, partPath, writing, durable, hooks.pulse,
                  checksums ? &*checksums : nullptr);
        offset += length;
        result.partsWritten = part;
        partNames.push_back(FileNameOf(partPath));
    } while (offset < request.sourceSize);
    // Written while we read it, the parts may hold neither the old bytes nor the new ones.
    if (source.stamp() != sourceStamp) {
        throw FileError(request.sourcePath, Message(kSourceChanged));
    }

    result.completed = true;
    if (checksums) {
        WriteChecksums(*checksums, request,
                       {writing.permissions, writing.durableAt(result.targetPath)}, result);
    }
    if (!request.writeBatch) return result;

    // The part names hold nothing but the source name's characters, digits and a dot.
    result.batchNote = BatchFileNameProblem(fileName);
    if (!result.batchNote.empty()) return result;
    RefuseIfSource(BatchFilePath(result.targetPath), request.sourcePath);
    WriteBatchFile(result.targetPath, CopyCommand(partNames, fileName), request.webAddress,
                   {writing.permissions, writing.durableAt(result.targetPath)});
    result.batchWritten = true;
    return result;
}

std::string SplitClosingMessage(const SplitRequest& request, const SplitResult& result) {
    std::string message =
        ComposeMessage({Literal(FileNameOf(request.sourcePath) + " "), Key("wurde im Ordner"),
                        LineBreak(), Literal(FolderWithBackslash(FolderOf(result.targetPath))),
                        LineBreak(), Key("in %d Teile geteilt.")},
                       {std::int64_t{result.partCount}});
    for (const std::string& note : {result.descriptorNote, result.batchNote, result.checksumNote}) {
        if (!note.empty()) message += "\r" + note;
    }
    return message;
}

}  // namespace karvelin
