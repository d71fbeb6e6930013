#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recovery/recovery_layout.h"

namespace karvelin::test {

// Parts base.001 … with `contents` in `folder`, and PAR2 files for them in `layout` (one slice
// per part when the slice size is the largest part's, as `par2 create -s` makes them).
// Returns the recovery files' paths, index first.
std::vector<std::string> WriteRecoverySet(const std::string& folder, const std::string& baseName,
                                          const std::vector<std::string>& contents,
                                          const RecoveryLayout& layout);

// A layout of `sliceSize` with `volumes` recovery files of one slice each.
RecoveryLayout SimpleLayout(std::uint64_t sliceSize, std::uint32_t volumes);

// The parts in the order of the set's input slices (sorted by file ID), as indices into
// `contents`, for parts of one slice each.
std::vector<std::size_t> SliceOrder(const std::string& baseName,
                                    const std::vector<std::string>& contents);

// Splits the file at `source` into `partsFolder` in parts of `partSize`, with its descriptor,
// its checksum file and recovery data for `recoveryAmount` lost parts, without a batch file.
void SplitWithRecovery(const std::string& source, const std::string& partsFolder,
                       std::int64_t partSize, int recoveryAmount);

// The par2 program found on PATH, "" when there is none.
std::string Par2Program();

}  // namespace karvelin::test
