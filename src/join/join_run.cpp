#include "join/join_run.h"

#include <filesystem>
#include <vector>

#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/split_plan.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNextDisk = "Bitte legen Sie den nächsten Datenträger ein.";

// The names of one part set in its source folder.
struct PartSet {
    std::string folder;  // with its trailing separator
    std::string baseName;
    int count;

    std::string partName(int i) const { return baseName + "." + PartNumberText(i); }
    std::string partPath(int i) const { return folder + partName(i); }
    std::string descriptorName() const { return baseName + ".KVL"; }
    std::string batchName() const { return baseName + ".BAT"; }
    std::string checksumName() const { return baseName + ".sha256"; }
};

bool FileExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool SameFolder(const std::string& a, const std::string& b) {
    const auto normal = [](const std::string& folder) {
        return fs::path(FolderWithBackslash(folder.empty() ? "." : folder)).lexically_normal();
    };
    return normal(a) == normal(b) || IsSameFile(a.empty() ? "." : a, b.empty() ? "." : b);
}

[[noreturn]] void RefuseTarget(const std::string& target) {
    throw JoinRefused(ComposeMessage(
        {Key("Die Zieldatei %s gehört selbst zu den Teildateien und kann nicht überschrieben "
             "werden."),
         LineBreak(),
         Key("Bitte geben Sie eine andere Dateiendung oder einen anderen Zielordner an.")},
        {target}));
}

// A target that is a member of the set would be deleted at the overwrite question or grow while
// it is read; it is refused by name (any letter case) and by identity (links, other spellings).
void RefuseTargetInsideTheSet(const std::string& target, const PartSet& set) {
    std::vector<std::string> memberPaths;
    for (const std::string& companion :
         {set.descriptorName(), set.batchName(), set.checksumName()}) {
        memberPaths.push_back(
            FindFileIgnoringCase(set.folder, companion).value_or(set.folder + companion));
    }
    for (int i = 1; i <= set.count; ++i) memberPaths.push_back(set.partPath(i));

    const bool inSourceFolder = SameFolder(FolderOf(target), set.folder);
    const bool targetExists = FileExists(target);
    for (const std::string& member : memberPaths) {
        if (inSourceFolder && SameNameIgnoringCase(FileNameOf(target), FileNameOf(member))) {
            RefuseTarget(target);
        }
        if (targetExists && IsSameFile(target, member)) RefuseTarget(target);
    }
}

// Asks before replacing an existing target and deletes it on Yes. False when the user keeps it.
bool MayReplace(const std::string& target, Prompts& prompts) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(target, error))) return true;
    const Answer answer = prompts.show(
        MessageKind::Confirmation,
        Message("Wollen Sie die bestehende Datei %s überschreiben?", {target}), Buttons::YesNo);
    if (answer != Answer::Yes) return false;
    // The old file goes now, so its space counts as free at the free-space test. A folder of
    // that name stays; creating the target then reports it.
    if (!fs::is_directory(target, error)) fs::remove(target, error);
    return true;
}

// The kept target's message is shown by the caller once the window is idle again.
JoinResult NotOverwritten(JoinResult result) {
    result.outcome = JoinOutcome::NotOverwritten;
    result.message = Message("Die Datei %s wurde nicht zusammengesetzt.", {result.targetPath});
    return result;
}

// Only an absent part waits for a disk; one that cannot be looked at (a loop of links, a
// folder that may not be searched) is a file error.
bool PartPresent(const std::string& partPath) {
    std::error_code error;
    const fs::file_status status = fs::status(partPath, error);
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory) {
        throw FileError(partPath, error.message());
    }
    return fs::exists(status);
}

// Waits for a missing part until it is there; false when the user cancels.
bool WaitForPart(const std::string& partPath, Prompts& prompts) {
    while (!PartPresent(partPath)) {
        if (prompts.show(MessageKind::Information, Message(kNextDisk), Buttons::OkCancel) !=
            Answer::Ok) {
            return false;
        }
    }
    return true;
}

void AppendPart(const std::string& partPath, File& target, const JoinHooks& hooks,
                std::int64_t& bytesWritten) {
    // A folder or a pipe in its place is refused here as a file error, not a missing disk.
    const File part = File::OpenForReading(partPath);
    bytesWritten += AppendWholeFile(part, target, hooks.pulse);
}

void DeleteSet(const PartSet& set) {
    std::error_code ignored;
    for (int i = 1; i <= set.count; ++i) fs::remove(set.partPath(i), ignored);
    // The batch file is written as ".bat" and looked for as ".BAT": letter case does not matter.
    for (const std::string& companion :
         {set.descriptorName(), set.batchName(), set.checksumName()}) {
        const auto found = FindFileIgnoringCase(set.folder, companion);
        if (found && !fs::is_directory(fs::symlink_status(*found, ignored))) {
            fs::remove(*found, ignored);
        }
    }
}

std::string ClosingMessage(const JoinResult& result, std::int64_t expectedSize) {
    std::vector<MessagePiece> pieces{Literal(result.targetPath), Fixed(" "),
                                     Key("wurde zusammengesetzt.")};
    std::vector<MessageArg> args;
    if (result.partsDeleted) {
        pieces.push_back(LineBreak());
        pieces.push_back(Key("Die Teildateien wurden gelöscht."));
    }
    if (result.sizeDiffers) {
        pieces.push_back(LineBreak());
        pieces.push_back(
            Key("Die Größe der zusammengesetzten Datei (%d Bytes) weicht von der "
                "erwarteten Größe (%d Bytes) ab."));
        args = {result.bytesWritten, expectedSize};
    }
    return ComposeMessage(pieces, args);
}

}  // namespace

JoinResult RunJoin(const JoinRequest& request, Prompts& prompts, const JoinHooks& hooks) {
    if (request.extension.empty()) {
        throw JoinRefused(Message("Die Dateiendung für die Zieldatei muss angegeben werden."));
    }
    // The extension may come from a descriptor: it must not lead the target out of its folder.
    if (request.extension.find(PathSeparator()) != std::string::npos ||
        request.extension.find('\0') != std::string::npos) {
        throw JoinRefused(Message("Die Dateiendung %s ist als Endung der Zieldatei nicht zulässig.",
                                  {request.extension}));
    }
    if (request.partCount < 1 || request.partCount > kMaxParts) {
        throw JoinRefused(
            Message("Die Anzahl der Teildateien muss zwischen 1 und %d liegen.", {kMaxParts}));
    }
    const PartSet set{FolderWithBackslash(request.sourceFolder),
                      PartSetBaseName(FileNameOf(request.selectedName)), request.partCount};

    JoinResult result;
    result.targetPath =
        FolderWithBackslash(request.targetFolder) + set.baseName + "." + request.extension;
    RefuseTargetInsideTheSet(result.targetPath, set);

    if (!MayReplace(result.targetPath, prompts)) return NotOverwritten(std::move(result));
    const std::string checkedPath = result.targetPath;
    if (hooks.checkTarget && !hooks.checkTarget(result.targetPath, request.totalSize)) {
        result.outcome = JoinOutcome::TargetRefused;
        return result;
    }
    if (result.targetPath != checkedPath) {
        // A folder picked at the free-space question may hold a file of that name, or the parts.
        RefuseTargetInsideTheSet(result.targetPath, set);
        if (!MayReplace(result.targetPath, prompts)) return NotOverwritten(std::move(result));
    }

    File target = File::CreateReplacing(result.targetPath);
    for (int i = 1; i <= set.count; ++i) {
        if (!WaitForPart(set.partPath(i), prompts)) {
            result.outcome = JoinOutcome::Cancelled;
            result.missingPart = set.partPath(i);
            return result;
        }
        if (hooks.progress) hooks.progress(i, set.count);
        AppendPart(set.partPath(i), target, hooks, result.bytesWritten);
    }
    target.close();

    result.outcome = JoinOutcome::Joined;
    result.sizeDiffers = result.bytesWritten != request.totalSize;
    if (request.deleteParts) {
        DeleteSet(set);
        result.partsDeleted = true;
    }
    result.message = ClosingMessage(result, request.totalSize);
    return result;
}

}  // namespace karvelin
