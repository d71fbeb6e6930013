/*
 * Compares the parts on disk with what the recovery files record of them. CheckWithRecovery finds
 * the recovery files by name, reads their sets, drops those that describe other files and picks
 * one; it then lists the parts and has CheckPart hash them in parallel. Each thread writes only to
 * its own RecoveryPart and reads the shared set, so no lock is needed. The counts in
 * RecoveryFinding are worked out from the parts at each call.
 */
#include "recovery/recovery_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/paths.h"
#include "recovery/parallel_for.h"
#include "recovery/slice_feed.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;

bool IsRecoveryFileOf(const std::string& name, const std::string& baseName) {
    const std::string extension(kRecoveryExtension);
    if (SameNameIgnoringCase(name, baseName + extension)) return true;
    const std::string volume = baseName + std::string(kRecoveryVolumeMark);
    // Strictly longer than both together, so the volume mark and the extension cannot overlap and
    // at least one character stands between them.
    return name.size() > volume.size() + extension.size() &&
           SameNameIgnoringCase(name.substr(0, volume.size()), volume) &&
           SameNameIgnoringCase(name.substr(name.size() - extension.size()), extension);
}

// Whether every file of the set is a part of `baseName`: a set of other files is not this one's.
bool DescribesPartsOf(const par2::RecoverySet& set, const std::string& baseName) {
    std::vector<int> numbers;
    for (const par2::RecoverySetFile& file : set.files) {
        const std::string& name = file.description.name;
        const std::optional<int> number = PartNumberOf(name);
        // Each name must also equal its own FileNameOf, since it is later used as the name of a
        // part.
        if (!number || FileNameOf(name) != name ||
            !SameNameIgnoringCase(PartSetBaseName(name), baseName)) {
            return false;
        }
        numbers.push_back(*number);
    }
    std::sort(numbers.begin(), numbers.end());
    // Two files with the same part number would both be matched to one file on disk.
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

void CheckPart(const par2::RecoverySet& set, RecoveryPart& part, const std::stop_token& stop) {
    const par2::RecoverySetFile& expected = set.files[part.file];
    // Set before the early returns: a missing part then counts with all its slices in
    // slicesToRebuild().
    part.goodSlices.assign(expected.slices.size(), false);
    if (!part.path) return;
    std::error_code error;
    // A folder or device under a part's name holds no part; the repair puts one there.
    if (!std::filesystem::is_regular_file(NativePath(*part.path), error)) return;
    const File file = File::OpenForReading(*part.path);
    const std::uint64_t size = static_cast<std::uint64_t>(file.size());
    // Bytes beyond the recorded length are not read. A part of 1100 bytes recorded with 1000 can
    // have every slice good and still not be intact, because its size differs.
    const std::uint64_t length = std::min(size, expected.description.length);
    SliceFeed feed(set.sliceSize, nullptr, 0);
    std::vector<char> buffer(kReadBytes);
    for (std::uint64_t offset = 0; offset < length;) {
        if (stop.stop_requested()) throw RecoveryStopped{};
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(length - offset, buffer.size()));
        const std::size_t got =
            file.readAt(static_cast<std::int64_t>(offset), buffer.data(), wanted);
        // The file may have become shorter since its size was taken; the slices not reached stay
        // bad.
        if (got == 0) break;
        feed.feed(buffer.data(), got);
        offset += got;
    }
    // Has to come before the slices and the MD5 are read, so that the data fed last is in them.
    feed.finish();
    // A short file can yield fewer slices than recorded, hence the bounds test in the loop.
    bool allGood = feed.slices().size() == expected.slices.size();
    for (std::size_t slice = 0; slice < expected.slices.size(); ++slice) {
        part.goodSlices[slice] = slice < feed.slices().size() &&
                                 feed.slices()[slice].md5 == expected.slices[slice].md5 &&
                                 feed.slices()[slice].crc32 == expected.slices[slice].crc32;
        allGood = allGood && part.goodSlices[slice];
    }
    part.intact =
        allGood && size == expected.description.length && feed.md5() == expected.description.md5;
}

}  // namespace

int RecoveryFinding::missingParts() const {
    return static_cast<int>(std::count_if(parts.begin(), parts.end(),
                                          [](const RecoveryPart& part) { return !part.path; }));
}

// Parts with no path are left to missingParts(), so no part is counted twice. A folder under a
// part's name counts here.
int RecoveryFinding::damagedParts() const {
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](const RecoveryPart& part) {
        return part.path && !part.intact;
    }));
}

// Can be 0 with a damaged part, when the part only has extra bytes at its end.
std::uint64_t RecoveryFinding::slicesToRebuild() const {
    std::uint64_t count = 0;
    for (const RecoveryPart& part : parts) {
        count += static_cast<std::uint64_t>(
            std::count(part.goodSlices.begin(), part.goodSlices.end(), false));
    }
    return count;
}

std::vector<std::string> FindRecoveryFiles(const PartSetMembers& members) {
    std::vector<std::string> files;
    std::error_code error;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (std::filesystem::directory_iterator
             entry(NativePath(members.folder().empty() ? "." : members.folder()), error),
         end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = Utf8Path(entry->path().filename());
        if (IsRecoveryFileOf(name, members.baseName()) && entry->is_regular_file(error)) {
            files.push_back(members.folder() + name);
        }
    }
    // Directory order is unspecified; sorting makes the order of reading, and so which copy of a
    // repeated packet is kept, the same each time.
    std::sort(files.begin(), files.end());
    return files;
}

// Looks at this file alone, so one that holds only some of the packets a set needs gives false,
// even if other files would complete it.
bool RecoveryFileDescribesPartsOf(const std::string& path, const std::string& baseName) {
    const std::vector<par2::RecoverySet> sets = par2::ReadRecoverySets({path});
    return std::any_of(sets.begin(), sets.end(), [&](const par2::RecoverySet& set) {
        return DescribesPartsOf(set, baseName);
    });
}

std::optional<RecoveryFinding> CheckWithRecovery(const PartSetMembers& members,
                                                 std::stop_token stop) {
    const std::vector<std::string> files = FindRecoveryFiles(members);
    if (files.empty()) return std::nullopt;
    std::vector<par2::RecoverySet> sets = par2::ReadRecoverySets(files);
    std::erase_if(sets, [&](const par2::RecoverySet& set) {
        return !DescribesPartsOf(set, members.baseName());
    });
    if (sets.empty()) return std::nullopt;
    // An earlier set of the same name may linger; the one with the most recovery data is taken.
    auto chosen = std::max_element(sets.begin(), sets.end(), [](const auto& a, const auto& b) {
        // On a tie the first is taken, which is the one with the lowest set ID, as the reader
        // returns sets in that order.
        return a.recoverySlices.size() < b.recoverySlices.size();
    });
    RecoveryFinding finding{std::move(*chosen), {}, files};
    for (std::size_t file = 0; file < finding.set.files.size(); ++file) {
        const std::string& name = finding.set.files[file].description.name;
        // Has a value for each file, because DescribesPartsOf dropped the sets with a name that
        // has no part number.
        const int number = *PartNumberOf(name);
        // The index into the set's files goes along, so sorting the parts below does not lose the
        // link to their checksums.
        finding.parts.push_back({file, number, name, members.findPart(number), false, {}});
    }
    std::sort(finding.parts.begin(), finding.parts.end(),
              [](const RecoveryPart& a, const RecoveryPart& b) { return a.number < b.number; });
    // The list must be complete and sorted by now, since the threads hold references into it. A
    // stop or a read error in one of them is rethrown here.
    ParallelFor(finding.parts.size(),
                [&](std::size_t index) { CheckPart(finding.set, finding.parts[index], stop); });
    return finding;
}

}  // namespace karvelin
