/*
 * Makes split parts with PAR2 recovery files for tests, in two ways. WriteRecoverySet passes given
 * contents straight to a RecoveryWriter, while SplitWithRecovery sends a source file through
 * RunSplit. SliceOrder builds its file IDs from the same Planned list that WriteRecoverySet gives
 * the writer, so names, lengths and head hashes agree as long as both get the same base name and
 * contents.
 */
#include "support/recovery_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "platform/file.h"
#include "platform/paths.h"
#include "recovery/recovery_writer.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "support/temp_folder.h"

namespace karvelin::test {

namespace {

// Index 0 becomes part number 1. The hash covers the first par2::kHeadBytes of a part; substr
// stops at the end, so a shorter part is hashed whole.
std::vector<PlannedPart> Planned(const std::string& baseName,
                                 const std::vector<std::string>& contents) {
    std::vector<PlannedPart> parts;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string_view head = std::string_view(contents[i]).substr(0, par2::kHeadBytes);
        parts.push_back({baseName + "." + PartNumberText(static_cast<int>(i) + 1),
                         contents[i].size(), Md5Of(head)});
    }
    return parts;
}

}  // namespace

std::vector<std::string> WriteRecoverySet(const std::string& folder, const std::string& baseName,
                                          const std::vector<std::string>& contents,
                                          const RecoveryLayout& layout) {
    RecoveryWriter writer(layout, Planned(baseName, contents));
    for (std::size_t i = 0; i < contents.size(); ++i) {
        WriteFile(folder + baseName + "." + PartNumberText(static_cast<int>(i) + 1), contents[i]);
        // Each part goes to its sink in one piece, followed by one empty call when its data is
        // done. All parts have passed through before the first recovery file is written below,
        // since recovery data depends on every part.
        const auto sink = writer.follow(i);
        sink(contents[i].data(), contents[i].size());
        sink(nullptr, 0);
    }
    std::vector<std::string> paths;
    const auto files = writer.outputFiles(folder + baseName + ".bin");
    for (std::size_t i = 0; i < files.size(); ++i) {
        writer.write(i, files[i].path, {});
        paths.push_back(files[i].path);
    }
    return paths;
}

// With `volumes` 3, recoverySlices is 3 and volumeSlices is {1, 1, 1}; the two must agree in sum.
// One slice per part means that no part may be longer than `sliceSize`.
RecoveryLayout SimpleLayout(std::uint64_t sliceSize, std::uint32_t volumes) {
    RecoveryLayout layout;
    layout.sliceSize = sliceSize;
    layout.slicesPerPart = 1;
    layout.recoverySlices = volumes;
    layout.volumeSlices.assign(volumes, 1);
    return layout;
}

// A result of {2, 0, 1} means that the third part holds the first input slice.
std::vector<std::size_t> SliceOrder(const std::string& baseName,
                                    const std::vector<std::string>& contents) {
    const std::vector<PlannedPart> parts = Planned(baseName, contents);
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    auto id = [&](std::size_t i) {
        return par2::FileIdOf(parts[i].headMd5, parts[i].length, parts[i].name);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Sorting just the two IDs leaves the ordering rule to par2::SortFileIds. Equal IDs must
        // count as not less: without the second test each would come before the other, which
        // std::sort does not allow.
        std::vector<par2::Id> pair{id(a), id(b)};
        par2::SortFileIds(pair);
        return pair.front() == id(a) && id(a) != id(b);
    });
    return order;
}

void SplitWithRecovery(const std::string& source, const std::string& partsFolder,
                       std::int64_t partSize, int recoveryAmount) {
    SplitRequest request;
    request.sourcePath = source;
    request.sourceSize = static_cast<std::int64_t>(ReadFile(source).size());
    request.partSize = partSize;
    request.targetPath = FolderWithBackslash(partsFolder) + FileNameOf(source);
    request.writeBatch = false;
    request.recoveryAmount = recoveryAmount;
    // ASSERT_TRUE returns from this function only, so the calling test runs on after a failed
    // split unless it checks for the failure itself.
    ASSERT_TRUE(RunSplit(request, {}).completed);
}

std::string Par2Program() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        // Both std::min calls handle the last folder, which has no colon after it. For "/bin",
        // find gives npos, `end` becomes 4, and min(5, 4) removes exactly the 4 characters left,
        // which ends the loop.
        const std::size_t end = std::min(folders.find(':'), folders.size());
        std::string candidate = std::string(folders.substr(0, end)) + "/par2";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return "";
}

}  // namespace karvelin::test
