#include "join/part_set.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/set_names.h"
#include "split/split_plan.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// From here on a part number needs its set beside it to be taken for one.
constexpr int kFirstOwnNumber = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The older, looser form: ".0" and the leading digits among the three characters after the dot
// giving 1 to 99 (".05", ".017x").
std::optional<int> LooseNumber(const std::string& extension) {
    if (extension.size() < 3 || extension[1] != '0') return std::nullopt;
    int value = 0;
    for (std::size_t i = 1; i < extension.size() && i <= 3; ++i) {
        if (!IsDigit(extension[i])) break;
        value = value * 10 + (extension[i] - '0');
    }
    if (value < 1 || value > 99) return std::nullopt;
    return value;
}

// The names in `folder`, or none when it cannot be listed.
std::vector<std::string> EntryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(NativePath(folder.empty() ? "." : folder), error), end;
         !error && it != end; it.increment(error)) {
        names.push_back(Utf8Path(it->path().filename()));
    }
    return names;
}

// The number NNN when `name` is `baseName` followed by ".NNN" with NNN from `lowest` to 999,
// letter case aside.
std::optional<int> PartNumberIn(const std::string& name, const std::string& foldedBase,
                                int lowest) {
    const std::string folded = CaseFolded(name);
    if (folded.size() != foldedBase.size() + 1 + kPartNumberDigits ||
        !folded.starts_with(foldedBase)) {
        return std::nullopt;
    }
    return PartExtensionNumber(folded.substr(foldedBase.size()), lowest);
}

// Whether `folder` holds a part spelt `spelling` followed by ".NNN".
bool HasPartsSpelt(const std::string& folder, const std::string& spelling) {
    for (const std::string& entry : EntryNames(folder)) {
        if (entry.size() == spelling.size() + 1 + kPartNumberDigits &&
            entry.starts_with(spelling) && PartExtensionNumber(entry.substr(spelling.size()))) {
            return true;
        }
    }
    return false;
}

// Whether a name that cannot be looked at counts as absent: only "no such file" does.
bool Present(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(NativePath(path), error);
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory) {
        throw FileError::FromCode(path, error);
    }
    return fs::exists(status);
}

}  // namespace

bool IsJoinCandidate(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    return SameNameIgnoringCase(extension, kDescriptorExtension) ||
           SameNameIgnoringCase(extension, kChecksumExtension) || PartNumberOf(fileName);
}

bool IsJoinCandidateIn(const std::string& folder, const std::string& fileName) {
    const bool zeroPart = ExtensionOf(fileName) == ".000";
    if (!zeroPart && !IsJoinCandidate(fileName)) return false;
    const std::optional<int> number = PartNumberOf(fileName);
    if (!zeroPart && (!number || *number < kFirstOwnNumber)) return true;
    const PartSetMembers members(folder, PartSetBaseName(fileName));
    try {
        if (zeroPart) return !members.findCompanion(kDescriptorExtension) && members.findPart(1);
        // The first part spelt exactly is one look; a descriptor not spelt so is a folder scan.
        return members.findPart(1) || members.findCompanion(kDescriptorExtension);
    } catch (const FileError&) {
        // A first part that cannot be looked at is still a part; the join says what is wrong.
        return true;
    }
}

std::optional<int> PartNumberOf(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    if (auto number = PartExtensionNumber(extension)) return number;
    return LooseNumber(extension);
}

std::string PartSetBaseName(const std::string& selectedName) {
    return ReplaceExtension(selectedName, "");
}

PartSetMembers::PartSetMembers(std::string folder, std::string baseName, int firstNumber)
    : folder_(FolderWithBackslash(folder)),
      baseName_(std::move(baseName)),
      firstNumber_(firstNumber) {}

std::string PartSetMembers::partName(int number) const {
    return baseName_ + "." + PartNumberText(number - 1 + firstNumber_);
}

std::optional<std::string> PartSetMembers::findPart(int number) const {
    const std::string exact = folder_ + partName(number);
    if (Present(exact)) return SpellingOnDisk(exact);
    return findMember(partName(number), MemberKind::Part);
}

std::optional<std::string> PartSetMembers::findCompanion(const std::string& extension) const {
    return findMember(baseName_ + extension, MemberKind::Companion);
}

int PartSetMembers::highestPartPresent() const {
    const std::string foldedBase = CaseFolded(baseName_);
    int highest = 0;
    for (const std::string& name : EntryNames(folder_)) {
        const std::optional<int> number = PartNumberIn(name, foldedBase, firstNumber_);
        if (!number) continue;
        const int part = *number + 1 - firstNumber_;
        if (part > highest && findPart(part)) highest = part;
    }
    return highest;
}

std::optional<std::string> PartSetMembers::findMember(const std::string& name,
                                                      MemberKind kind) const {
    std::optional<std::string> found = FindFileIgnoringCase(folder_, name);
    if (!found || FileNameOf(*found) == name) return found;
    // Spelt otherwise: a part is ours only while our own spelling has no parts, a companion only
    // while its own spelling has none.
    if (kind == MemberKind::Companion) {
        return companionIsOurs(FileNameOf(*found)) ? found : std::nullopt;
    }
    return HasPartsSpelt(folder_, baseName_) ? std::nullopt : found;
}

bool PartSetMembers::companionIsOurs(const std::string& fileName) const {
    const std::string spelling = fileName.substr(0, baseName_.size());
    return spelling == baseName_ || !HasPartsSpelt(folder_, spelling);  // data.kvl
}

std::vector<std::string> PartSetMembers::companionSpellings(const std::string& extension) const {
    const std::string exact = baseName_ + extension;
    const std::string wanted = CaseFolded(exact);
    bool exactPresent = false;
    std::vector<std::string> spellings;
    for (const std::string& entry : EntryNames(folder_)) {
        if (CaseFolded(entry) != wanted || !Present(folder_ + entry)) continue;
        std::error_code error;
        if (fs::is_directory(NativePath(folder_ + entry), error)) continue;
        if (entry == exact) {
            exactPresent = true;
        } else if (companionIsOurs(entry)) {
            spellings.push_back(folder_ + entry);
        }
    }
    std::sort(spellings.begin(), spellings.end());
    if (exactPresent) spellings.insert(spellings.begin(), folder_ + exact);
    return spellings;
}

std::string NotASetMember(const std::string& path) {
    return Message(
        "%s ist weder eine KVL-Datei noch eine Prüfsummen-Datei (.sha256) noch eine Teildatei "
        "(.001, .002, …).",
        {path});
}

}  // namespace karvelin
