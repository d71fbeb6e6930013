#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "recovery/set_repair.h"

namespace karvelin::cli {

namespace {

namespace fs = std::filesystem;

void Tell(const std::string& message) { std::cout << TerminalText(message) << '\n'; }

int Repair(const std::string& given) {
    std::error_code error;
    const fs::path absolute = fs::absolute(NativePath(given), error);
    if (error || !fs::is_regular_file(absolute, error)) {
        throw FileError::FromErrno(given, fs::exists(absolute, error) ? EISDIR : ENOENT);
    }
    const std::string file = Utf8Path(absolute);
    const std::string name = FileNameOf(file);
    if (!IsJoinCandidate(name) && !SameNameIgnoringCase(ExtensionOf(name), ".par2")) {
        std::cerr << "karvelin-cli: " << NotASetMember(file) << '\n';
        return kUsageError;
    }
    const PartSetMembers members(FolderOf(file), SetBaseNameOf(name));
    const SetRepair repair = RepairSet(members);
    if (!repair.finding) {
        Tell(Message("Zu %s gibt es keine Wiederherstellungsdaten.",
                     {members.folder() + members.baseName()}));
        return kStopped;
    }
    std::cout << RecoveryPartLines(*repair.finding);
    if (repair.result.outcome == RepairOutcome::NothingToDo) {
        Tell(RepairabilityMessage(*repair.finding));
        return kCompleted;
    }
    Tell(repair.message());
    return repair.repaired() ? kCompleted : kDamaged;
}

}  // namespace

int RunRepairCommand(const std::vector<std::string>& args) {
    const auto read = ReadCommandArguments("repair", args, {});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const std::vector<std::string>& files = std::get<ParsedOptions>(read).operands;
    if (files.size() != 1 || files[0].empty()) {
        std::cerr << UsageText("repair");
        return kUsageError;
    }
    try {
        return Repair(files[0]);
    } catch (const FileError& error) {
        std::cerr << "karvelin-cli: " << TerminalText(error.what()) << '\n';
        return kFileError;
    }
}

}  // namespace karvelin::cli
