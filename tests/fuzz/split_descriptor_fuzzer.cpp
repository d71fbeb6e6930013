// Reads a hostile descriptor. It is either refused with a message or yields facts a join can
// use safely, and those facts survive being written and read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz_scratch.h"
#include "split/split_descriptor.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool LeadsElsewhere(const std::string& extension) {
    return extension.find('/') != std::string::npos || extension.find("..") != std::string::npos ||
           extension.find('\0') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    karvelin::fuzz::WriteScratchFile("movie.KVL", data, size);
    const std::string part = karvelin::fuzz::ScratchFolder() + "movie.001";

    std::optional<karvelin::SplitDescriptor> read;
    try {
        read = karvelin::ReadSplitDescriptor(part);
    } catch (const karvelin::DescriptorError& error) {
        if (std::string(error.what()).empty()) Fail("refused without a message");
        return 0;
    }
    if (!read) Fail("an existing descriptor reads as missing");
    if (read->count < 1 || read->count > 999) Fail("count outside 1..999");
    if (read->size < 0) Fail("negative size");
    if (LeadsElsewhere(read->extension)) Fail("extension leads out of the folder");

    const std::string copyBase = karvelin::fuzz::ScratchFolder() + "copy.bin";
    try {
        // The split hands the extension over with its dot.
        karvelin::WriteSplitDescriptor(copyBase, "." + read->extension, read->count, read->size);
    } catch (const std::invalid_argument&) {
        return 0;  // an extension that no descriptor line can hold
    }
    const auto again = karvelin::ReadSplitDescriptor(copyBase);
    if (!again || again->extension != read->extension || again->count != read->count ||
        again->size != read->size) {
        Fail("facts change when written and read again");
    }
    return 0;
}
