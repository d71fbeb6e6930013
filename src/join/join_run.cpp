#include "join/join_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <vector>

#include "join/join_verification.h"
#include "join/part_set.h"
#include "join/part_sizes.h"
#include "join/set_checksum_file.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/temporary_file.h"
#include "split/regular_file.h"
#include "split/set_names.h"
#include "split/split_plan.h"
#include "volumes/next_disk_text.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// Thrown from inside a copy when the user stops the join; caught by RunJoin.
struct StopSignal {};

// Ends a verification's hashes within a read when the join is stopped.
using HashStop = std::stop_callback<std::function<void()>>;

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(NativePath(path), error));
}

bool SameFolder(const std::string& a, const std::string& b) {
    const auto normal = [](const std::string& folder) {
        return NativePath(FolderWithBackslash(folder.empty() ? "." : folder)).lexically_normal();
    };
    return normal(a) == normal(b) || IsSameFile(a.empty() ? "." : a, b.empty() ? "." : b);
}

// A control character would put a line break or worse into the joined file's name.
bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

// The extension as a message can show it: control characters as "?".
std::string Printable(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '?';
    }
    return text;
}

void RefuseUnusableRequest(const JoinRequest& request) {
    if (request.extension.empty()) {
        throw JoinRefused(Message("Die Dateiendung für die Zieldatei muss angegeben werden."),
                          JoinRefused::Reason::Extension);
    }
    // The extension may come from a descriptor: it must not lead the target out of its folder.
    if (std::any_of(request.extension.begin(), request.extension.end(), IsPathSeparator) ||
        request.extension.find('\0') != std::string::npos ||
        HasControlCharacter(request.extension)) {
        throw JoinRefused(Message("Die Dateiendung %s ist als Endung der Zieldatei nicht zulässig.",
                                  {Printable(request.extension)}),
                          JoinRefused::Reason::Extension);
    }
    if (request.partCount < 1 || request.partCount > kMaxParts) {
        throw JoinRefused(
            Message("Die Anzahl der Teildateien muss zwischen 1 und %d liegen.", {kMaxParts}),
            JoinRefused::Reason::PartCount);
    }
}

// `firstLine` holds the target's %s.
[[noreturn]] void RefuseTarget(const std::string& target, const char* firstLine) {
    throw JoinRefused(
        ComposeMessage(
            {Key(firstLine), LineBreak(),
             Key("Bitte geben Sie eine andere Dateiendung oder einen anderen Zielordner an.")},
            {target}),
        JoinRefused::Reason::Target);
}

constexpr const char* kTargetIsAPart =
    "Die Zieldatei %s gehört selbst zu den Teildateien und kann nicht überschrieben werden.";

// A target that is a member of the set would replace it or grow while it is read; it is
// refused by name (any letter case) and by identity (links, other spellings). The names of the
// descriptor, the batch file and the checksum file are refused whether or not those files are
// there: deleting the set after the join would take the joined file with it.
void RefuseTargetInsideTheSet(const std::string& target, const PartSetMembers& members, int count) {
    struct Member {
        std::string path;
        const char* refusal;
    };
    std::vector<Member> memberPaths;
    const std::pair<const char*, const char*> companions[] = {
        {kDescriptorExtension,
         "Die Zieldatei %s trägt den Namen der KVL-Datei dieser Teildateien."},
        {kBatchExtension, "Die Zieldatei %s trägt den Namen der Batch-Datei dieser Teildateien."},
        {kChecksumExtension,
         "Die Zieldatei %s trägt den Namen der Prüfsummen-Datei dieser Teildateien."},
    };
    for (const auto& [companion, refusal] : companions) {
        memberPaths.push_back({members.findCompanion(companion).value_or(
                                   members.folder() + members.baseName() + companion),
                               refusal});
    }
    for (int i = 1; i <= count; ++i) {
        memberPaths.push_back(
            {members.findPart(i).value_or(members.folder() + members.partName(i)), kTargetIsAPart});
    }
    const bool inSourceFolder = SameFolder(FolderOf(target), members.folder());
    const bool targetExists = FileExists(target);
    for (const Member& member : memberPaths) {
        if (inSourceFolder && SameNameIgnoringCase(FileNameOf(target), FileNameOf(member.path))) {
            RefuseTarget(target, member.refusal);
        }
        if (targetExists && IsSameFile(target, member.path)) RefuseTarget(target, kTargetIsAPart);
    }
}

// Asks before an existing target is replaced. Nothing when the user keeps it; else whether a
// file is there to be replaced. A folder of that name is a file error before anything is done.
std::optional<bool> MayReplace(const std::string& target, Prompts& prompts) {
    if (!FileExists(target)) return false;
    std::error_code error;
    if (fs::is_directory(NativePath(target), error)) throw FileError::FromErrno(target, EISDIR);
    const Answer answer = prompts.show(
        MessageKind::Confirmation,
        Message("Wollen Sie die bestehende Datei %s überschreiben?", {target}), Buttons::YesNo);
    if (answer != Answer::Yes) return std::nullopt;
    return true;
}

// The room deleting `path` gives back: none for a link, or for a file another name still holds.
std::int64_t RoomFreedByRemoving(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(NativePath(path), error)) ||
        fs::hard_link_count(NativePath(path), error) != 1 || error) {
        return 0;
    }
    const auto size = fs::file_size(NativePath(path), error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

// Asks for the next disk until the part is there; nothing when the user cancels.
std::optional<std::string> WaitForPart(const PartSetMembers& members, int number,
                                       Prompts& prompts) {
    for (;;) {
        if (prompts.show(MessageKind::Information, Message(kNextDiskText), Buttons::OkCancel) !=
            Answer::Ok) {
            return std::nullopt;
        }
        if (std::optional<std::string> part = members.findPart(number)) return part;
    }
}

// A part that is a folder, pipe or device is a file error by name before anything is written,
// never a disk to wait for.
void RefuseOddPart(const std::string& path) { RegularFileSize(path); }

// The parts present now, each looked at and opened once: a file error or refusal here comes
// before anything is written or deleted.
struct PartSurvey {
    std::map<int, std::int64_t> sizes;  // by part number, for those present
    bool allPresent = true;
};

PartSurvey SurveyParts(const PartSetMembers& members, int count) {
    PartSurvey survey;
    for (int i = 1; i <= count; ++i) {
        const std::optional<std::string> part = members.findPart(i);
        if (!part) {
            survey.allPresent = false;
            continue;
        }
        RefuseOddPart(*part);
        survey.sizes[i] = File::OpenForReading(*part).size();
    }
    return survey;
}

// What is wrong with a set, in a message's words: a key with its arguments, or a literal.
struct SetFault {
    MessagePiece detail;
    std::vector<MessageArg> args = {};
};

// The last line says what became of the files; the earlier target may have gone for room.
std::string DamagedMessage(const std::string& target, const SetFault& fault,
                           bool earlierFileDeleted) {
    std::vector<MessageArg> args{target};
    args.insert(args.end(), fault.args.begin(), fault.args.end());
    return ComposeMessage(
        {Key("Die Datei %s wurde nicht zusammengesetzt, denn die Teildateien sind beschädigt oder "
             "unvollständig:"),
         LineBreak(), fault.detail, LineBreak(),
         Key(earlierFileDeleted ? "Die frühere Datei dieses Namens wurde gelöscht, um Platz zu "
                                  "schaffen; sonst wurde keine Datei gelöscht oder ersetzt."
                                : "Es wurde keine Datei gelöscht oder ersetzt.")},
        args);
}

// A member the deletion left, and why.
struct KeptFile {
    std::string path;
    std::string reason;
    bool failed;  // a removal or look that failed, not a file the join had no claim on
};

// Removes `path` when it is the very file that was read as `read`: a disk changed during the
// join may hold an older part of that name that was never read. Otherwise, and when the removal
// fails, what kept it; `otherFileReason` empty leaves another file silently.
std::optional<KeptFile> RemoveMember(const std::string& path,
                                     const std::optional<FileIdentity>& read,
                                     const std::string& otherFileReason) {
    try {
        if (read && File::OpenForReading(path).identity() != *read) {
            if (otherFileReason.empty()) return std::nullopt;
            return KeptFile{path, otherFileReason, false};
        }
    } catch (const FileError& error) {
        return KeptFile{path, error.systemText(), true};
    }
    std::error_code error;
    fs::remove(NativePath(path), error);
    if (error) return KeptFile{path, SystemErrorText(error.value()), true};
    return std::nullopt;
}

// Deletes the set file by file, whatever fails on the way, and tells which files stayed. The
// checksum file goes only when the parts were checked against it; one of that name they were not
// checked against is the user's.
std::vector<KeptFile> DeleteSet(const PartSetMembers& members,
                                const std::map<int, FileIdentity>& copiedParts,
                                const std::optional<FileIdentity>& checksumFile) {
    std::vector<KeptFile> kept;
    const auto remove = [&kept](const std::optional<std::string>& path,
                                const std::optional<FileIdentity>& read,
                                const std::string& otherFileReason) {
        if (!path) return;
        if (auto stayed = RemoveMember(*path, read, otherFileReason)) kept.push_back(*stayed);
    };
    const auto find = [&kept](const std::string& shownPath, const auto& lookUp) {
        try {
            return lookUp();
        } catch (const FileError& error) {
            kept.push_back({shownPath, error.systemText(), true});
            return std::optional<std::string>();
        }
    };
    const std::string notJoined = Message("nicht die Datei, die gekittet wurde");
    for (const auto& [number, copied] : copiedParts) {
        const int part = number;
        remove(
            find(members.folder() + members.partName(part), [&] { return members.findPart(part); }),
            copied, notJoined);
    }
    for (const char* companion : {kDescriptorExtension, kBatchExtension}) {
        remove(find(members.folder() + members.baseName() + companion,
                    [&] { return members.findCompanion(companion); }),
               std::nullopt, "");
    }
    if (checksumFile) {
        remove(find(members.folder() + members.baseName() + kChecksumExtension,
                    [&] { return members.findCompanion(kChecksumExtension); }),
               checksumFile, "");
    }
    return kept;
}

// The verification's line comes last, so the lines before it read as they always have; what
// went wrong after the rename follows it, since the file is joined whatever it says.
std::string ClosingMessage(const JoinResult& result, const std::optional<std::string>& zeroPart,
                           const std::string& verification, const std::vector<std::string>& buts) {
    std::vector<MessagePiece> pieces{Literal(result.targetPath), Fixed(" "),
                                     Key("wurde zusammengesetzt.")};
    std::vector<MessageArg> args;
    if (result.partsDeleted) {
        pieces.push_back(LineBreak());
        pieces.push_back(Key("Die Teildateien wurden gelöscht."));
    }
    if (zeroPart) {
        pieces.push_back(LineBreak());
        pieces.push_back(Key("%s gehört nicht zu den Teildateien und wurde nicht mitgekittet."));
        args.push_back(*zeroPart);
    }
    pieces.push_back(LineBreak());
    pieces.push_back(Literal(verification));
    for (const std::string& but : buts) {
        pieces.push_back(LineBreak());
        pieces.push_back(Literal(but));
    }
    return ComposeMessage(pieces, args);
}

// "But these files were not deleted:" and one line for each, with the reason.
std::string KeptFilesText(const std::vector<KeptFile>& kept) {
    std::vector<MessagePiece> pieces{Key("Aber diese Dateien wurden nicht gelöscht:")};
    std::vector<MessageArg> args;
    for (const KeptFile& file : kept) {
        pieces.push_back(LineBreak());
        pieces.push_back(Fixed("%s: %s"));
        args.push_back(file.path);
        args.push_back(file.reason);
    }
    return ComposeMessage(pieces, args);
}

// One join, from the first question to the rename; RunJoin wraps it for the outcomes that end it.
class JoinRun {
public:
    JoinRun(const JoinRequest& request, Prompts& prompts, const JoinHooks& hooks)
        : request_(request),
          prompts_(prompts),
          hooks_(hooks),
          members_(request.sourceFolder, PartSetBaseName(FileNameOf(request.selectedName)),
                   request.fromZero ? 0 : 1) {
        result_.targetPath = FolderWithBackslash(request.targetFolder) + members_.baseName() + "." +
                             request.extension;
    }

    JoinResult run() {
        try {
            return runSteps();
        } catch (const StopSignal&) {
            // The temporary file is gone by now.
            result_.outcome = JoinOutcome::Stopped;
            return result_;
        } catch (const FileError& error) {
            // A stop ends the hashes under way with an error of their own.
            if (!oldFileGone_ && stopAsked()) {
                result_.outcome = JoinOutcome::Stopped;
                return result_;
            }
            if (!oldFileGone_) throw;
            throw FileError(
                error.path(),
                ComposeMessage({Literal(error.systemText()), LineBreak(),
                                Key("Die frühere Datei %s wurde gelöscht, um Platz zu schaffen; "
                                    "die Teildateien sind unverändert erhalten.")},
                               {result_.targetPath}));
        }
    }

private:
    JoinResult runSteps() {
        stopIfAsked();
        RefuseTargetInsideTheSet(result_.targetPath, members_, request_.partCount);
        if (!request_.fromZero) zeroPart_ = members_.findPart(0);
        if (zeroPart_ && !request_.recordedTotal) {
            if (!takesZeroAsFirstPart()) {
                return damaged(
                    {Key("Neben den Teildateien liegt %s, ohne KVL-Datei ist nicht zu erkennen, "
                         "ob sie dazugehört."),
                     {*zeroPart_}});
            }
            countFromZero();
        }
        survey_ = SurveyParts(members_, request_.partCount);
        if (request_.fromZero) {
            std::int64_t present = 0;
            for (const auto& [number, size] : survey_.sizes) present += size;
            request_.totalSize = present;
        }
        if (request_.recordedTotal && survey_.allPresent) {
            std::vector<std::int64_t> sizes;
            for (const auto& [number, size] : survey_.sizes) sizes.push_back(size);
            if (const auto fault = PartSizesFault(members_, sizes, request_.totalSize)) {
                return damaged({Literal(*fault)});
            }
        }
        // Asked once the parts are known to be there at the right sizes, so that no one agrees
        // to replace a file for a set that cannot be joined. Their checksums would cost a whole
        // read of the set first; they are compared as the parts are copied.
        std::optional<bool> replacing = MayReplace(result_.targetPath, prompts_);
        if (!replacing) return notOverwritten();

        // A join killed before its rename leaves its whole file under a hidden name; it takes room.
        RemoveAbandonedHiddenFiles(FolderOf(result_.targetPath), startedAt_);

        // Where the drive holds the new file only without the old one, the old one goes just
        // before the copy, and only with every part at hand and checked, and once the user
        // agreed: a set spread over disks could still end short, and the old file would be lost
        // for nothing. Otherwise the free-space question offers another folder.
        bool deleteOldFirst = false;
        if (*replacing && survey_.allPresent && oldFileMakesTheRoom()) {
            std::optional<JoinResult> ended;
            deleteOldFirst = mayDeleteTheOldFileFirst(ended);
            if (ended) return *ended;
        }
        if (!deleteOldFirst) {
            const std::string checkedPath = result_.targetPath;
            if (hooks_.checkTarget && !hooks_.checkTarget(result_.targetPath, request_.totalSize)) {
                result_.outcome = JoinOutcome::TargetRefused;
                return result_;
            }
            if (result_.targetPath != checkedPath) {
                // A folder picked at the free-space question may hold a file of that name, or the
                // parts.
                RefuseTargetInsideTheSet(result_.targetPath, members_, request_.partCount);
                replacing = MayReplace(result_.targetPath, prompts_);
                if (!replacing) return notOverwritten();
            }
        }

        // Every part is hashed beside its copy when there is a checksum file to compare with,
        // or when a later disk may still bring one.
        JoinVerification verification(members_, request_.partCount);
        std::optional<HashStop> stopHashing;
        stopHashing.emplace(hooks_.stop, [&verification] { verification.stop(); });
        verification.checksumFileFound(setsChecksumFile());
        const bool hashing = verification.needed(survey_.sizes.contains(request_.partCount));

        // On a drive that can be pulled, the user takes it out once told: write-back starts as
        // the bytes go, and all is on the device before the message. Flushed too before it
        // replaces a file or its parts go, so that after a crash the data is in one of the two
        // places. Otherwise the page cache may keep it, as for any copy.
        writeBackAsItGoes_ = drives().isHotPluggable(FolderForDrive(result_.targetPath));
        const bool durable =
            *replacing || deleteOldFirst || request_.deleteParts || writeBackAsItGoes_;

        if (deleteOldFirst) {
            // From here on the join runs to its end, its hashes too.
            stopHashing.reset();
            stopIfAsked();
            std::error_code error;
            fs::remove(NativePath(result_.targetPath), error);
            if (error) throw FileError::FromCode(result_.targetPath, error);
            oldFileGone_ = true;
        }
        TemporaryFile joined = TemporaryFile::CreateFor(result_.targetPath);
        if (std::optional<JoinResult> ended = copyParts(joined, verification, hashing)) {
            return *ended;
        }
        if (durable) joined.flush();
        joined.commit(*replacing || deleteOldFirst);

        // From here on the file is joined: what fails now is told beside that, never instead.
        result_.outcome = JoinOutcome::Joined;
        std::vector<std::string> buts;
        try {
            if (durable) joined.flushName();
            joined.file().close();
        } catch (const FileError& error) {
            result_.inDoubt = true;
            buts.push_back(Message(
                "Aber danach meldete das System für %s: %s; ob die Datei vollständig auf dem "
                "Datenträger steht, ist nicht sicher.",
                {error.path(), error.systemText()}));
            if (request_.deleteParts) {
                buts.push_back(Message("Die Teildateien wurden deshalb nicht gelöscht."));
            }
        }
        if (request_.deleteParts && !result_.inDoubt) {
            const std::vector<KeptFile> kept =
                DeleteSet(members_, copiedParts_, verification.checksumFileUsed());
            result_.partsDeleted = kept.empty();
            if (!kept.empty()) buts.push_back(KeptFilesText(kept));
            for (const KeptFile& file : kept) result_.inDoubt = result_.inDoubt || file.failed;
        }
        result_.message = ClosingMessage(result_, zeroPart_, verificationLine_, buts);
        return result_;
    }

    // The folder whose drive is asked about; a bare file name lies in the working folder.
    static std::string FolderForDrive(const std::string& path) {
        const std::string folder = FolderOf(path);
        return folder.empty() ? "." : folder;
    }

    // Asks whether the earlier target may go before the copy, once the parts are checked: true
    // on Yes. `ended` holds the outcome when the check found the set damaged.
    bool mayDeleteTheOldFileFirst(std::optional<JoinResult>& ended) {
        bool checkedAgainstSums = false;
        ended = checkBeforeTheOldFileGoes(checkedAgainstSums);
        if (ended) return false;
        const std::string question = ComposeMessage(
            {Key("Auf dem Laufwerk ist nur Platz für die zusammengesetzte Datei, wenn die "
                 "bestehende Datei %s vorher gelöscht wird."),
             LineBreak(),
             Key(checkedAgainstSums
                     ? "Die Teildateien sind vollständig und stimmen mit der Prüfsummen-Datei "
                       "überein."
                     : "Die Teildateien sind vollständig; ohne Prüfsummen-Datei sind sie nicht auf "
                       "Schäden geprüft."),
             LineBreak(),
             Key("Schlägt das Kitten danach fehl, ist die bestehende Datei verloren; die "
                 "Teildateien bleiben erhalten."),
             LineBreak(), Key("Soll die bestehende Datei jetzt gelöscht werden?")},
            {result_.targetPath});
        // A warning, not the confirmation that --yes answers: this is more than replacing.
        return prompts_.show(MessageKind::Warning, question, Buttons::YesNo) == Answer::Yes;
    }

    // A split of NAME.sha256 leaves that file beside its parts: it is their source, whatever it
    // holds, never the checksum file of the set.
    ChecksumFileLookup setsChecksumFile() const {
        if (SameNameIgnoringCase("." + request_.extension, kChecksumExtension)) return {};
        // A set numbered from .000 is no split of ours: a checksum file beside it counts its parts
        // otherwise.
        if (request_.fromZero) return {};
        return FindSetChecksumFile(members_);
    }

    // A split killed or failed midway leaves its mark, an empty checksum file, beside the parts:
    // such a set has no later disk to wait for.
    bool splitLeftUnfinished() const {
        const std::optional<SetChecksumFile> found = setsChecksumFile().file;
        return found && found->list.lines.empty() && found->list.malformedLines == 0 &&
               !found->list.tooLarge;
    }

    const Drives& drives() const { return hooks_.drives ? *hooks_.drives : SystemDrives(); }

    bool oldFileMakesTheRoom() const {
        const std::int64_t free = drives().freeSpace(FolderOf(result_.targetPath));
        return free >= 0 && free < request_.totalSize &&
               free + RoomFreedByRemoving(result_.targetPath) >= request_.totalSize;
    }

    // The old file is about to go for room: parts its replacement would fail on by their
    // checksums are found now, while it is still there. Costs one more read, only here.
    std::optional<JoinResult> checkBeforeTheOldFileGoes(bool& checkedAgainstSums) {
        JoinVerification early(members_, request_.partCount);
        const HashStop stopHashing(hooks_.stop, [&early] { early.stop(); });
        early.checksumFileFound(setsChecksumFile());
        if (!early.needed(true)) return std::nullopt;
        checkedAgainstSums = true;
        for (int i = 1; i <= request_.partCount; ++i) {
            const File part = File::OpenForReading(
                members_.findPart(i).value_or(members_.folder() + members_.partName(i)));
            early.partBegun(i, part);
            early.partCopied(i, part, part.size());
        }
        const JoinVerdict verdict = early.finish();
        if (verdict.kind != JoinVerdict::Kind::Damaged) return std::nullopt;
        return damaged({Literal(verdict.message)});
    }

    // Appends parts 1..N to `joined`, each checked against its size when it was found; the
    // outcome when the join ends early (a cancel at a missing part, a damaged set).
    std::optional<JoinResult> copyParts(TemporaryFile& joined, JoinVerification& verification,
                                        bool hashing) {
        const CopyPulse pulse = [this, &joined] {
            if (writeBackAsItGoes_) joined.file().startWriteBack();
            if (hooks_.pulse) hooks_.pulse();
            reportBytes(joined.file().size());
            stopIfAsked();
        };
        std::vector<std::int64_t> copiedSizes;
        unsigned firstPartMode = kNewFilePermissions;
        for (int i = 1; i <= request_.partCount; ++i) {
            stopIfAsked();
            if (hooks_.fileAhead) hooks_.fileAhead(members_.folder() + members_.partName(i));
            std::optional<std::string> found = members_.findPart(i);
            if (!found && splitLeftUnfinished()) {
                return damaged({Key("Das Splitten dieses Satzes wurde nicht beendet; %s fehlt."),
                                {members_.folder() + members_.partName(i)}});
            }
            if (!found && oldFileGone_) {
                // Every part was there when the earlier file went: one gone since is no disk to
                // wait for, and a cancel would leave the user neither file without a word.
                throw FileError::FromErrno(members_.folder() + members_.partName(i), ENOENT);
            }
            if (!found) {
                // The parts read so far are let go of before the user changes the disk.
                verification.settle();
                found = WaitForPart(members_, i, prompts_);
            }
            if (!found) {
                result_.outcome = JoinOutcome::Cancelled;
                result_.missingPart = members_.folder() + members_.partName(i);
                return result_;
            }
            if (i == request_.partCount) verification.checksumFileFound(setsChecksumFile());
            if (hooks_.progress) hooks_.progress(i, request_.partCount);
            // Gone again since it was found: a file error, not another disk.
            const std::string& partPath = *found;
            RefuseOddPart(partPath);
            const File part = File::OpenForReading(partPath);
            if (i == 1) firstPartMode = part.permissions();
            copiedParts_[i] = part.identity();
            // Written into meanwhile, even at the same size, the copy may hold neither version,
            // and the hash, which reads beside it, another one than the copy.
            const FileStamp before = part.stamp();
            if (hashing) {
                verification.partBegun(i, part);
                verification.hashAhead(i, members_);
            }
            const std::int64_t copied = AppendWholeFile(part, joined.file(), pulse);
            verification.partCopied(i, part, copied);
            const FileStamp afterStamp = part.stamp();
            const std::int64_t after = afterStamp.size;
            const auto surveyed = survey_.sizes.find(i);
            const std::int64_t expected =
                surveyed != survey_.sizes.end() ? surveyed->second : before.size;
            if (copied != expected || after != expected || afterStamp != before) {
                return damaged(
                    {Key("Die Teildatei %s hat sich während des Kittens geändert (vorher %d "
                         "Bytes, jetzt %d Bytes)."),
                     {partPath, expected, copied != expected ? copied : after}});
            }
            result_.bytesWritten += copied;
            copiedSizes.push_back(copied);
            reportBytes(result_.bytesWritten);
            // A part shorter than a pulse's stretch still starts on its way to the device.
            if (writeBackAsItGoes_) joined.file().startWriteBack();
        }
        if (request_.recordedTotal) {
            if (const auto fault = PartSizesFault(members_, copiedSizes, request_.totalSize)) {
                return damaged({Literal(*fault)});
            }
        }
        const JoinVerdict verdict = verification.finish();
        if (verdict.kind == JoinVerdict::Kind::Damaged) {
            return damaged({Literal(verdict.message)});
        }
        verificationLine_ = verdict.message;
        stopIfAsked();
        joined.setPermissions(firstPartMode);
        return std::nullopt;
    }

    // The total is what the set's facts say; a set without a descriptor may hold more.
    void reportBytes(std::int64_t done) const {
        if (hooks_.bytesDone) hooks_.bytesDone(done, std::max(request_.totalSize, done));
    }

    // Once the old file has made room, a stop would leave the user neither file: the join then
    // runs to its end.
    void stopIfAsked() const {
        if (oldFileGone_) return;
        if (stopAsked()) throw StopSignal{};
    }

    bool stopAsked() const { return hooks_.stop.stop_requested(); }

    // The kept target's message is shown by the caller once the window is idle again.
    JoinResult notOverwritten() {
        result_.outcome = JoinOutcome::NotOverwritten;
        result_.message =
            Message("Die Datei %s wurde nicht zusammengesetzt.", {result_.targetPath});
        return result_;
    }

    // Without a descriptor a .000 beside the set may be its first part, as split -d numbers
    // them; only the user can tell.
    bool takesZeroAsFirstPart() {
        return prompts_.show(MessageKind::Confirmation,
                             Message("Neben den Teildateien liegt %s. Sind die Teile ab .000 "
                                     "nummeriert (wie bei split -d), sodass sie der erste Teil "
                                     "ist?",
                                     {*zeroPart_}),
                             Buttons::YesNo) == Answer::Yes;
    }

    void countFromZero() {
        request_.fromZero = true;
        members_ = PartSetMembers(members_.folder(), members_.baseName(), 0);
        request_.partCount = members_.highestPartPresent();
        zeroPart_.reset();
    }

    JoinResult damaged(const SetFault& fault) {
        result_.outcome = JoinOutcome::Damaged;
        result_.message = DamagedMessage(result_.targetPath, fault, oldFileGone_);
        return result_;
    }

    JoinRequest request_;  // its own copy: a set found numbered from .000 changes it
    Prompts& prompts_;
    const JoinHooks& hooks_;
    PartSetMembers members_;
    JoinResult result_;
    std::optional<std::string> zeroPart_;  // a .000 beside the set
    PartSurvey survey_;                    // the parts present before anything was written
    bool oldFileGone_ = false;             // deleted for room before the copy
    bool writeBackAsItGoes_ = false;       // the target's drive can be pulled
    const std::chrono::system_clock::time_point startedAt_ = std::chrono::system_clock::now();
    std::map<int, FileIdentity> copiedParts_;  // by part number, the files the join read
    std::string verificationLine_;             // whether and how the parts were checked
};

}  // namespace

JoinRequest JoinRequestFor(const JoinFacts& facts) {
    JoinRequest request;
    request.sourceFolder = facts.folder;
    request.selectedName = facts.selectedName;
    request.extension = facts.extension;
    request.partCount = facts.count;
    request.totalSize = facts.totalSize;
    request.recordedTotal = facts.recordedTotal();
    request.fromZero = facts.fromZero;
    return request;
}

JoinResult RunJoin(const JoinRequest& request, Prompts& prompts, const JoinHooks& hooks) {
    RefuseUnusableRequest(request);
    return JoinRun(request, prompts, hooks).run();
}

std::string JoinStoppedMessage(const JoinResult& result) {
    return Message(
        "Das Kitten wurde abgebrochen: %s wurde nicht angelegt, und sonst wurde nichts "
        "verändert.",
        {result.targetPath});
}

}  // namespace karvelin
