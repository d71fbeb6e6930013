#include "volumes/target_checks.h"

#include "lang/message_text.h"
#include "platform/integer_text.h"
#include "platform/paths.h"
#include "volumes/next_disk_text.h"

namespace karvelin {

namespace {

constexpr const char* kChangeFolder = "Möchten Sie den Zielordner wechseln?";

// The folder whose drive is asked about; a bare file name lies in the working folder.
std::string DriveQueryPath(const std::string& folder) { return folder.empty() ? "." : folder; }

bool FolderHasRoom(const std::string& folder, std::int64_t amount, const Drives& drives) {
    return HasRoom(drives.freeSpace(DriveQueryPath(folder)), amount);
}

// Asks the two-line question; on Yes lets the user pick a folder, which replaces the folder of
// `path`. False when the user declined.
bool OfferAnotherFolder(std::string& path, const std::string& firstLineKey, Buttons buttons,
                        const std::string& preset, Prompts& prompts) {
    const std::string question =
        ComposeMessage({Key(firstLineKey), LineBreak(), Key(kChangeFolder)}, {FolderOf(path)});
    if (prompts.show(MessageKind::Confirmation, question, buttons) != Answer::Yes) return false;
    if (const auto picked = prompts.chooseFolder(preset)) {
        path = FolderWithBackslash(*picked) + FileNameOf(path);
    }
    return true;
}

}  // namespace

bool CheckSplitTarget(std::string& path, std::int64_t partSize,
                      const std::vector<std::string>& keep, Prompts& prompts,
                      const Drives& drives) {
    // Once the next disk was asked for, the folder must lie on a removable drive again: a drive
    // unmounted meanwhile leaves a bare mount point on the system disk, or no folder at all.
    bool askedForDisk = false;
    for (;;) {
        const std::string folder = FolderOf(path);
        const bool removable = drives.isRemovable(DriveQueryPath(folder));
        const bool diskGone = askedForDisk && !removable;
        if (!diskGone && FolderHasRoom(folder, partSize, drives)) return true;
        if (removable || diskGone) {
            // After Yes the disk was cleared: test again without a further question. Only a disk
            // that is there is offered for clearing.
            if (!diskGone && prompts.confirmDeleteFiles(folder, keep)) continue;
            if (prompts.show(MessageKind::Information, Message(kNextDiskText), Buttons::OkCancel) !=
                Answer::Ok) {
                return false;
            }
            askedForDisk = true;
        } else if (!OfferAnotherFolder(path,
                                       "Sie können keine weiteren Teildateien nach %s splitten.",
                                       Buttons::YesNo, "", prompts)) {
            return false;
        }
    }
}

bool CheckJoinTarget(std::string& path, std::int64_t totalSize, Prompts& prompts,
                     const Drives& drives) {
    while (!FolderHasRoom(FolderOf(path), totalSize, drives)) {
        if (!OfferAnotherFolder(path, "Sie können keine Dateien nach %s kitten.",
                                Buttons::YesCancel, path, prompts)) {
            return false;
        }
    }
    return true;
}

// A number too large for 64 bits asks for more than any drive holds: it stays at the limit.
std::int64_t LeadingNumber(const std::string& text) {
    return ReadInteger(AfterLeadingBlanks(text)).value;
}

std::optional<std::string> FreeSpaceText(const std::string& folder, const Drives& drives) {
    if (folder.empty()) return std::string();
    const std::int64_t free = drives.freeSpace(folder);
    if (free < 0) return std::nullopt;
    return Message("%.0n Bytes frei", {free});
}

}  // namespace karvelin
