#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/progress_line.h"
#include "cli/run_prompts.h"
#include "cli/terminal.h"
#include "cli/terminal_prompts.h"
#include "commands/resolved_paths.h"
#include "join/join_facts.h"
#include "join/join_run.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/gcc_false_warnings.h"
#include "platform/paths.h"
#include "recovery/set_repair.h"
#include "split/regular_file.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"
#include "volumes/target_checks.h"

namespace karvelin::cli {

namespace {

namespace fs = std::filesystem;

struct JoinOptions {
    std::string file;
    std::optional<std::string> extension;
    std::optional<std::string> targetFolder;
    bool deleteParts = false;
    bool overwrite = false;
    bool fromZero = false;  // the set is numbered from .000, as split -d numbers one
};

// The options, or the exit code of a call that was wrong or asked for help (then shown).
std::variant<JoinOptions, int> ReadJoinArguments(const std::vector<std::string>& args) {
    auto read = ReadCommandArguments("join", args,
                                     {{"--ext", true},
                                      {"--to", true},
                                      {"--delete", false},
                                      {"--yes", false},
                                      {"--from-000", false}});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const ParsedOptions& parsed = std::get<ParsedOptions>(read);
    if (parsed.operands.size() != 1 || parsed.operands[0].empty()) {
        std::cerr << UsageText("join");
        return kUsageError;
    }
    JoinOptions options;
    options.file = parsed.operands[0];
    if (const std::optional<std::string> extension = parsed.value("--ext")) {
        // ".zip" as well as "zip": the dot is the one between name and extension.
        options.extension = extension->starts_with('.') ? extension->substr(1) : *extension;
    }
    options.targetFolder = parsed.value("--to");
    options.deleteParts = parsed.has("--delete");
    options.overwrite = parsed.has("--yes");
    options.fromZero = parsed.has("--from-000");
    return options;
}

// The named file keeps its name; only its folder is resolved. A FileError unless it is a file.
std::string ResolvedFile(const std::string& file) {
    std::string path = ResolvedFilePath(file);
    RegularFileSize(path);
    return path;
}

void Tell(const std::string& message) { std::cerr << TerminalText(message) << '\n'; }

// A set refused for its .000 may be numbered from it; the option says so without the question.
void TellAboutZeroPart(const JoinRequest& request) {
    const PartSetMembers members(request.sourceFolder, PartSetBaseName(request.selectedName));
    if (const std::optional<std::string> zeroPart = members.findPart(0)) {
        Tell(Message("Mit --from-000 ist %s der erste Teil.", {*zeroPart}));
    }
}

// The window asks for a missing extension in its field; here it comes with --ext.
void TellExtensionMissing(const std::string& message) {
    Tell(message + '\r' + Message("Geben Sie die Endung mit --ext an, zum Beispiel --ext zip."));
}

// The request from the set's facts and the options. Nothing when the extension is unknown; the
// message asking for it has been shown.
std::optional<JoinRequest> RequestFor(const std::string& file, const JoinOptions& options) {
    const JoinFacts facts = ReadJoinFacts(FolderOf(file), FileNameOf(file), options.fromZero);
    if (!facts.descriptorPath && (!options.extension || options.extension->empty())) {
        // A set numbered from .000 is not read from a descriptor at all.
        TellExtensionMissing(
            options.fromZero ? Message("Die Dateiendung für die Zieldatei muss angegeben werden.")
                             : UnreadableDescriptorMessage());
        return std::nullopt;
    }
    JoinRequest request = JoinRequestFor(facts);
    if (options.extension) request.extension = *options.extension;
    if (request.extension.empty()) {
        TellExtensionMissing(Message("Die Dateiendung für die Zieldatei muss angegeben werden."));
        return std::nullopt;
    }
    return request;
}

// The next-disk prompt names the part looked for: part 1 until the first one begins, then the
// one after the part begun last.
std::string AwaitedPart(const JoinRequest& request, int part) {
    const PartSetMembers members(request.sourceFolder, PartSetBaseName(request.selectedName),
                                 request.fromZero ? 0 : 1);
    return Message("Gesucht wird %s.", {members.folder() + members.partName(part)});
}

JoinHooks TerminalJoinHooks(const JoinRequest& request, RunPrompts& prompts,
                            ProgressLine& progress) {
    JoinHooks hooks;
    hooks.checkTarget = [&prompts](std::string& targetPath, std::int64_t totalSize) {
        return CheckJoinTarget(targetPath, totalSize, prompts, SystemDrives());
    };
    hooks.progress = [&request, &prompts, &progress](int part, int partCount) {
        if (part < partCount) {
            prompts.setAwaitedPart([&request, part] { return AwaitedPart(request, part + 1); });
        }
        progress.part("Kitten: Teil %d von %d", part, partCount);
    };
    hooks.bytesDone = [&progress](std::int64_t done, std::int64_t total) {
        progress.bytes(done, total);
    };
    hooks.stopRequested = StopWasAsked;
    return hooks;
}

int Join(const JoinOptions& options, TerminalPrompts& terminal) {
    const std::string file = ResolvedFile(options.file);
    if (!IsJoinCandidate(FileNameOf(file)) &&
        !IsJoinCandidateIn(FolderOf(file), FileNameOf(file)) &&
        !(options.fromZero && ExtensionOf(file) == ".000")) {
        std::cerr << "karvelin-cli: " << NotASetMember(file) << '\n';
        return kUsageError;
    }
    const std::string targetFolder =
        options.targetFolder ? ResolvedFolder(*options.targetFolder) : FolderOf(file);
    std::optional<JoinRequest> request = RequestFor(file, options);
    if (!request) return kStopped;
    request->targetFolder = targetFolder;
    request->deleteParts = options.deleteParts;

    // Missing and damaged parts are rebuilt first where the set's recovery data suffice.
    const SetRepair repair =
        RepairSet(PartSetMembers(request->sourceFolder, PartSetBaseName(request->selectedName)));
    if (repair.failed()) {
        Tell(repair.message());
        return kDamaged;
    }
    KARVELIN_GCC_BUG_105329_BEGIN
    const std::string repairLine = repair.message().empty() ? "" : "\r" + repair.message();
    KARVELIN_GCC_BUG_105329_END

    ProgressLine progress;
    RunPrompts prompts(terminal, progress, options.overwrite);
    prompts.setAwaitedPart([&request] { return AwaitedPart(*request, 1); });
    const JoinResult result =
        RunJoin(*request, prompts, TerminalJoinHooks(*request, prompts, progress));
    progress.erase();
    switch (result.outcome) {
        case JoinOutcome::Joined:
            std::cout << TerminalText(result.message + repairLine) << '\n';
            return result.inDoubt ? kFileError : kCompleted;
        case JoinOutcome::Damaged:
            Tell(result.message + repairLine);
            if (!request->fromZero) TellAboutZeroPart(*request);
            return kDamaged;
        case JoinOutcome::Cancelled:
            std::cerr << "karvelin-cli: "
                      << Message(
                             "Das Kitten wurde beendet: %s fehlt; nichts wurde zusammengesetzt "
                             "oder gelöscht.",
                             {result.missingPart})
                      << '\n';
            if (!repairLine.empty()) Tell(repair.message());
            if (!request->fromZero) TellAboutZeroPart(*request);
            // Where no one could bring the part, the set is incomplete; else the user stopped.
            return terminal.questionWentUnanswered() ? kDamaged : kStopped;
        case JoinOutcome::NotOverwritten:
            Tell(result.message);
            return kStopped;
        case JoinOutcome::Stopped:
            std::cerr << "karvelin-cli: " << TerminalText(JoinStoppedMessage(result)) << '\n';
            return kStopped;
        case JoinOutcome::TargetRefused:
            return kStopped;
    }
    return kStopped;
}

}  // namespace

int RunJoinCommand(const std::vector<std::string>& args, TerminalPrompts& prompts) {
    const auto options = ReadJoinArguments(args);
    if (const int* exitCode = std::get_if<int>(&options)) return *exitCode;
    try {
        return Join(std::get<JoinOptions>(options), prompts);
    } catch (const JoinRefused& refused) {
        std::string text = refused.what();
        if (refused.reason() == JoinRefused::Reason::Extension) {
            text += '\r' + Message("Geben Sie die Endung mit --ext an, zum Beispiel --ext zip.");
        } else if (refused.reason() == JoinRefused::Reason::Target) {
            text += '\r' + Message(
                               "Mit --ext geben Sie eine andere Endung an, mit --to einen "
                               "anderen Zielordner.");
        }
        Tell(text);
        return kStopped;
    } catch (const DescriptorError& unusable) {
        Tell(unusable.what());
        return kStopped;
    } catch (const FileError& error) {
        std::cerr << "karvelin-cli: " << TerminalText(error.what()) << '\n';
        return kFileError;
    }
}

}  // namespace karvelin::cli
