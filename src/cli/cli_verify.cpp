/*
 * Checks the parts of a set against its checksum file and descriptor, prints a line for each check
 * and a verdict, and turns the result into an exit code. RunVerifyCommand reads the arguments and
 * hands the one file name to Verify, which finds the set and its checksum file, gets the number of
 * parts from ExtentOf and feeds the parts it finds to a JoinVerification. The parts are opened for
 * reading only. A set that can't be compared ends early with a message, while file errors travel
 * as FileError to RunVerifyCommand, which reports them.
 */
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/terminal_prompts.h"
#include "join/join_facts.h"
#include "join/join_verification.h"
#include "join/part_set.h"
#include "join/set_checksum_file.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/checksum_file.h"
#include "split/split_descriptor.h"

namespace karvelin::cli {

namespace {

namespace fs = std::filesystem;

// For findings about the set, which belong to the report on standard output. Wrong calls and file
// errors go to std::cerr instead.
void Tell(const std::string& message) { std::cout << TerminalText(message) << '\n'; }

std::string ResolvedPath(const std::string& file) {
    std::error_code error;
    const fs::path absolute = fs::absolute(NativePath(file), error);
    // Only the folder is resolved through links. Resolving the whole path would replace a linked
    // part's name by that of its target, and the set's base name is taken from that name. The
    // folder must exist; whether the file does is tested later, in Verify.
    const fs::path folder = fs::canonical(absolute.parent_path(), error);
    if (error) throw FileError(file, error.message());
    return FolderWithBackslash(Utf8Path(folder)) + Utf8Path(absolute.filename());
}

// The set's parts as far as they reach: the descriptor's count, else up to the highest part
// present or listed in the checksum file.
struct SetExtent {
    int count = 0;
    // Set only when the descriptor records a total; without it Verify skips the comparison of
    // sizes.
    std::optional<std::int64_t> recordedSize;
    // Empty when the descriptor caused no error. Otherwise it holds the message, and the set can't
    // count as intact even if its parts all match.
    std::string descriptorProblem;
};

SetExtent ExtentOf(const PartSetMembers& members, const std::string& name,
                   const ChecksumList& list) {
    SetExtent extent;
    try {
        const JoinFacts facts = ReadJoinFacts(members.folder(), name);
        // With a recorded total the descriptor's count is final: neither the parts present nor the
        // checksum list can raise it.
        if (facts.recordedTotal()) {
            extent.count = facts.count;
            extent.recordedSize = facts.totalSize;
            return extent;
        }
        extent.count = facts.count;
    } catch (const DescriptorError& unusable) {
        // An unusable descriptor doesn't stop the check. The parts can still be compared with the
        // checksum file, so the message is kept for the report and the count comes from the files
        // present.
        extent.descriptorProblem = unusable.what();
        extent.count = members.highestPartPresent();
    }
    // Parts that are listed but gone must count too, or a set cut short at its end would look
    // complete. With 3 as the highest part present and 5 as the highest listed, the count is 5.
    extent.count = std::max(extent.count, HighestListedPart(list, members.baseName()));
    return extent;
}

int Verify(const std::string& given) {
    const std::string file = ResolvedPath(given);
    const std::string name = FileNameOf(file);
    if (!fs::is_regular_file(NativePath(file))) {
        // Anything that exists without being a regular file is reported as a folder; the rest as
        // not found.
        throw FileError::FromErrno(file, fs::exists(NativePath(file)) ? EISDIR : ENOENT);
    }
    if (!IsJoinCandidate(name)) {
        std::cerr << "karvelin-cli: " << NotASetMember(file) << '\n';
        return kUsageError;
    }
    const PartSetMembers members(FolderOf(file), PartSetBaseName(name));
    const ChecksumFileLookup checksums = FindSetChecksumFile(members);
    // With more than one candidate there is no telling which one the parts should match, so
    // nothing is hashed.
    if (!checksums.ambiguous.empty()) {
        Tell(AmbiguousChecksumFilesMessage(checksums.ambiguous));
        return kDamaged;
    }
    if (checksums.usersOwn) {
        Tell(Message("Die Teildateien wurden nicht geprüft, da %s keine von ihnen nennt.",
                     {*checksums.usersOwn}));
        return kStopped;
    }
    if (!checksums.file) {
        Tell(
            Message("Zu %s gibt es keine Prüfsummen-Datei; die Teildateien können nicht "
                    "geprüft werden.",
                    {members.folder() + members.baseName()}));
        return kStopped;
    }
    // Points into `checksums`, which has to outlive its use.
    const ChecksumList* list = &checksums.file->list;
    if (const std::string unusable = UnusableChecksumFileMessage(*list, checksums.file->path);
        !unusable.empty()) {
        Tell(unusable);
        return kDamaged;
    }
    const SetExtent extent = ExtentOf(members, name, *list);
    if (!extent.descriptorProblem.empty()) Tell(extent.descriptorProblem);

    JoinVerification verification(members.baseName(), extent.count);
    verification.checksumFileFound(checksums);
    std::int64_t totalSize = 0;
    bool complete = true;
    for (int i = 1; i <= extent.count; ++i) {
        const std::optional<std::string> part = members.findPart(i);
        if (!part) {
            // The part's number is skipped without a call to the verification. The flag also
            // switches off the size comparison below, because a sum with a gap would differ from
            // the recorded total anyway.
            complete = false;
            continue;
        }
        const File opened = File::OpenForReading(*part);
        const std::int64_t size = opened.size();
        // The three calls belong to one part and keep this order. Nothing is copied here, yet
        // partCopied is told the full size of the part.
        verification.partBegun(i, opened);
        verification.hashAhead(i, members);
        verification.partCopied(i, opened, size);
        totalSize += size;
    }
    const JoinVerdict verdict = verification.finish();
    int okParts = 0;
    for (const PartCheck& check : verdict.checks) {
        std::cout << check.name << ": " << PartStateText(check.state) << '\n';
        if (check.state == PartState::Ok) ++okParts;
    }
    bool intact = AllPartsOk(verdict.checks) && extent.descriptorProblem.empty();
    // Finds a set whose parts are all there but don't add up to what the descriptor says. Parts of
    // 1440000, 1440000 and 100000 bytes make 2980000; a recorded 3000000 makes the set damaged
    // even if each checksum matched.
    if (complete && extent.recordedSize && *extent.recordedSize != totalSize) {
        Tell(Message("Die Teildateien sind zusammen %d Bytes groß, die KVL-Datei nennt %d Bytes.",
                     {totalSize, *extent.recordedSize}));
        intact = false;
    }
    Tell(Message("%d von %d Teildateien sind in Ordnung.",
                 {std::int64_t{okParts}, std::int64_t{extent.count}}));
    Tell(intact ? Message("Der Satz ist vollständig und unbeschädigt.")
                : Message("Bitte kopieren Sie die genannten Teildateien noch einmal."));
    return intact ? kCompleted : kDamaged;
}

}  // namespace

int RunVerifyCommand(const std::vector<std::string>& args) {
    // The empty rule list means that any option apart from --help or -h is refused as unknown.
    const auto read = ReadCommandArguments("verify", args, {});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const std::vector<std::string>& files = std::get<ParsedOptions>(read).operands;
    // Exactly one file is needed. An empty name, as from an unset shell variable in quotes, gets
    // the usage line too and never reaches the path functions.
    if (files.size() != 1 || files[0].empty()) {
        std::cerr << UsageText("verify");
        return kUsageError;
    }
    try {
        return Verify(files[0]);
    } catch (const FileError& error) {
        std::cerr << "karvelin-cli: " << error.what() << '\n';
        return kFileError;
    }
}

}  // namespace karvelin::cli
