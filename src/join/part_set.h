#pragma once

#include <optional>
#include <string>
#include <vector>

namespace karvelin {

// A descriptor (".kvl" in any letter case), a checksum file (".sha256" in any letter case) or a
// part: "." and three digits from 001 to 999, or
// the older forms ".0" followed by a number from 01 to 99 (".05", ".017x").
bool IsJoinCandidate(const std::string& fileName);

// Why `path` names no set: it is neither a descriptor, a checksum file nor a part.
std::string NotASetMember(const std::string& path);

// IsJoinCandidate for the file `fileName` in `folder`, which also tells a lone x.100 from a
// part: a name numbered 100 to 999 belongs to a set only with the set's descriptor or its first
// part beside it, since such names (report.365, scan.720) are as often files of their own. An
// x.000 with x.001 and no descriptor beside it may be the first part of a set numbered from
// .000, as split -d writes one; the join asks whether it is.
bool IsJoinCandidateIn(const std::string& folder, const std::string& fileName);

// The part number a part's name carries (data.017 gives 17); nothing for another name.
std::optional<int> PartNumberOf(const std::string& fileName);

// The selected name without its extension: data.017 and data.kvl give data.
std::string PartSetBaseName(const std::string& selectedName);

// The members of one part set in its folder, each found by the one letter-case rule (exact
// spelling first, else the only match in another letter case), with one rule more: a base name
// whose own spelling has parts takes no member spelt otherwise, so twin sets like a.001 and
// A.001 never borrow each other's parts, descriptor or batch file.
class PartSetMembers {
public:
    // `firstNumber` is the number the first part carries: 1 as a split writes it, 0 for a set
    // numbered from .000, as split -d numbers one. Parts are counted from 1 either way.
    PartSetMembers(std::string folder, std::string baseName, int firstNumber = 1);

    const std::string& folder() const { return folder_; }  // with its trailing separator
    const std::string& baseName() const { return baseName_; }

    // The name of the set's part `number` (counted from 1): x.001, or x.000 in a set numbered
    // from .000.
    std::string partName(int number) const;
    // The part as it is on disk: also a folder, pipe or device of that exact name, which the
    // join then refuses by name. Nothing when absent. A name that cannot be looked at (a loop of
    // links) is a FileError.
    std::optional<std::string> findPart(int number) const;
    // A companion file, the base name with `extension` (".KVL", ".bat"), as it is on disk.
    std::optional<std::string> findCompanion(const std::string& extension) const;
    // Every file that may be the companion `extension` by its letter case, the exact spelling
    // first: one spelt otherwise only while its own spelling of the base name has no parts.
    // Folders are never among them.
    std::vector<std::string> companionSpellings(const std::string& extension) const;
    // The highest part present, counted from 1; 0 when none is.
    int highestPartPresent() const;

private:
    enum class MemberKind { Part, Companion };
    std::optional<std::string> findMember(const std::string& name, MemberKind kind) const;
    // Whether a companion spelt `fileName` is this set's rather than a twin set's.
    bool companionIsOurs(const std::string& fileName) const;

    std::string folder_;
    std::string baseName_;
    int firstNumber_;
};

}  // namespace karvelin
