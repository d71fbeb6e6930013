/*
 * Turns the command-line file and the settings into a single StartupCommand, without showing or
 * running anything itself. DecideStartup tests for a descriptor first, then for a part file, and
 * treats what is left as a file to split. Where nothing may run, Refusal builds the command, still
 * naming the file so that the caller can select it.
 */
#include "app/startup/startup_command.h"

#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/paths.h"
#include "settings/settings.h"
#include "split/set_names.h"

namespace karvelin {
namespace {

StartupCommand Refusal(const std::string& file, MessageKind kind, std::string message) {
    StartupCommand command;
    command.kind = StartupCommand::Kind::Refuse;
    command.file = file;
    command.messageKind = kind;
    command.message = std::move(message);
    return command;
}

// A chosen folder that is empty names no folder to make.
StartupCommand NoFolder(const std::string& file) {
    return Refusal(file, MessageKind::Error, Message("Das Verzeichnis kann nicht erstellt werden"));
}

}  // namespace

StartupCommand DecideStartup(const std::optional<std::string>& file, const Settings& settings) {
    // The default command is Wait with no file.
    if (!file) return {};
    StartupCommand command;
    command.file = *file;
    const std::string name = FileNameOf(*file);

    if (SameNameIgnoringCase(ExtensionOf(name), kDescriptorExtension)) {
        if (settings.sendTo && settings.kittSel) {
            if (settings.kittFolder.empty()) return NoFolder(*file);
            command.target = settings.kittFolder;
        }
        command.kind = StartupCommand::Kind::Join;
        return command;
    }
    if (IsJoinCandidateIn(FolderOf(*file), name)) {
        if (!settings.automatic) {
            command.kind = StartupCommand::Kind::SelectToJoin;
            return command;
        }
        return Refusal(
            *file, MessageKind::Information,
            Message("Die Datei %s ist eine Teildatei und wird nicht automatisch gesplittet.",
                    {*file}));
    }
    if (!settings.automatic) {
        command.kind = StartupCommand::Kind::SelectToSplit;
        return command;
    }
    // With splitSel on and an empty splitFolder the result is Refuse with an error; with splitSel
    // off the folder is not looked at and target stays unset.
    if (settings.splitSel) {
        if (settings.splitFolder.empty()) return NoFolder(*file);
        command.target = settings.splitFolder;
    }
    command.kind = StartupCommand::Kind::Split;
    // Passed on as text, not yet checked or converted.
    command.partSize = settings.dstSize;
    return command;
}

}  // namespace karvelin
