// Reads a hostile recovery file beside a sound three-part set, checks the parts against what it
// says and repairs when it claims enough data. Nothing but sound packets counts, a set never
// claims more than the format allows, and a repair changes no part but those it rebuilt to the
// recorded checksums.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_scratch.h"
#include "join/part_set.h"
#include "recovery/par2_reader.h"
#include "recovery/recovery_repair.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The parts the seeds were made for: 12 000 bytes of a pattern in parts of 4 000.
std::string PartContent(int number) {
    std::string bytes(4000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i + 4000 * (number - 1)) * 31 % 251);
    }
    return bytes;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = karvelin::fuzz::ScratchFolder();
    for (int number = 1; number <= 3; ++number) {
        std::ofstream(folder + "data.00" + std::to_string(number),
                      std::ios::binary | std::ios::trunc)
            << PartContent(number);
    }
    const std::string path = karvelin::fuzz::WriteScratchFile("data.par2", data, size);

    for (const karvelin::par2::RecoverySet& set : karvelin::par2::ReadRecoverySets({path})) {
        if (set.sliceSize == 0 || set.sliceSize % 4 != 0) Fail("a slice size PAR2 does not allow");
        if (set.inputSliceCount() > karvelin::par2::kMaxInputSlices) Fail("too many input slices");
        for (std::size_t i = 1; i < set.recoverySlices.size(); ++i) {
            if (set.recoverySlices[i].exponent <= set.recoverySlices[i - 1].exponent) {
                Fail("a recovery slice counted twice");
            }
        }
        for (const auto& slice : set.recoverySlices) {
            if (slice.offset + set.sliceSize > size) Fail("a recovery slice beyond the file");
        }
    }

    const karvelin::PartSetMembers members(folder, "data");
    if (const auto finding = karvelin::CheckWithRecovery(members)) {
        for (const karvelin::RecoveryPart& part : finding->parts) {
            if (part.name.find('/') != std::string::npos) Fail("a part name with a folder");
        }
        const karvelin::RepairResult result = karvelin::RepairParts(*finding, members, {});
        for (int number = 1; number <= 3; ++number) {
            const std::string name = "data.00" + std::to_string(number);
            const bool rebuilt = std::find(result.rebuilt.begin(), result.rebuilt.end(), name) !=
                                 result.rebuilt.end();
            if (!rebuilt && Read(folder + name) != PartContent(number)) Fail("a part was changed");
        }
    }
    return 0;
}
