// Reads a hostile checksum file and checks a three-part set against it. Every part gets exactly
// one verdict, only lines naming this set's parts count, and what is read survives being
// written and read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "join/part_checks.h"
#include "split/checksum_file.h"

namespace {

// Aborting makes libFuzzer report a crash and save the input; the text tells which rule was
// broken.
void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const karvelin::ChecksumList list = karvelin::ParseChecksumText(text);
    for (const karvelin::ChecksumLine& line : list.lines) {
        // An empty name refers to no file, and a NUL would end the name early in a system call, so
        // no parsed line may hold either.
        if (line.fileName.empty() || line.fileName.find('\0') != std::string::npos) {
            Fail("a name the system cannot take");
        }
    }

    const karvelin::Sha256Digest digest = karvelin::Sha256Of("part");
    // The second part has no digest, so whatever the list says about it, its verdict must be
    // Missing.
    const std::vector<karvelin::HashedPart> parts{
        {"movie.001", digest}, {"movie.002", std::nullopt}, {"movie.003", digest}};
    const auto checks = karvelin::CheckParts(list, "movie", parts);
    // More verdicts than parts are fine, as names only the list knows may follow. Fewer would also
    // make the indexing below run past the end.
    if (checks.size() < parts.size()) Fail("a part without a verdict");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (checks[i].name != parts[i].name) Fail("verdicts out of order");
    }
    if (checks[1].state != karvelin::PartState::Missing) Fail("a missing part found");
    for (std::size_t i = parts.size(); i < checks.size(); ++i) {
        if (checks[i].state != karvelin::PartState::NotInSet) Fail("an extra verdict of a part");
        if (checks[i].name.find('/') != std::string::npos) Fail("a name with a folder counts");
    }

    // Only accepted lines are written out, so the second parse must find no malformed line,
    // however many the input had.
    const karvelin::ChecksumList again =
        karvelin::ParseChecksumText(karvelin::ChecksumFileText(list.lines));
    if (again.malformedLines != 0 || again.lines.size() != list.lines.size()) {
        Fail("written lines do not read back");
    }
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        if (again.lines[i].fileName != list.lines[i].fileName ||
            again.lines[i].digest != list.lines[i].digest) {
            Fail("a line changes when written and read again");
        }
    }
    return 0;
}
