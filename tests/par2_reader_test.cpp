/*
 * Checks that the PAR2 reader gets recovery sets out of files and gives up no more than it must
 * when they are damaged. A sound set is written into a temporary folder, then read as it is, with
 * single bytes or lengths changed, or cut short. Other tests build packets with impossible bodies,
 * or ask for a stop before reading. Unusable data shows as fewer slices or no sets, whereas a stop
 * shows as an exception.
 */
#include "recovery/par2_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stop_token>

#include "recovery/recovery_stopped.h"
#include "support/recovery_set.h"
#include "support/temp_folder.h"

namespace karvelin::par2 {
namespace {

using test::PatternBytes;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The third part is shorter than the slice size of 1000 used below, so each part makes one input
// slice, three in all.
std::vector<std::string> Parts() {
    return {PatternBytes(1000, 1), PatternBytes(1000, 2), PatternBytes(321, 3)};
}

// A sound set's index file and one volume with two recovery slices.
std::vector<std::string> SoundSet(const TempFolder& folder) {
    RecoveryLayout layout = test::SimpleLayout(1000, 2);
    // Puts both recovery slices into one volume, which the tests reach as files[1].
    layout.volumeSlices = {2};
    return test::WriteRecoverySet(folder.path(), "data", Parts(), layout);
}

// Overwrites eight bytes in place, lowest byte first: 1000 becomes E8 03 and six zeros. The string
// must already reach to offset + 8.
void PutLittle(std::string& bytes, std::size_t offset, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

TEST(Par2Reader, ReadsTheSetItWrote) {
    TempFolder folder;
    const auto files = SoundSet(folder);
    const auto sets = ReadRecoverySets(files);
    ASSERT_EQ(sets.size(), 1U);
    EXPECT_EQ(sets[0].sliceSize, 1000U);
    EXPECT_EQ(sets[0].files.size(), 3U);
    EXPECT_EQ(sets[0].inputSliceCount(), 3U);
    ASSERT_EQ(sets[0].recoverySlices.size(), 2U);
    EXPECT_EQ(sets[0].recoverySlices[1].exponent, 1U);
}

// Each damage costs the packet it hits, never the packets after it.
TEST(Par2Reader, PassesOverUnsoundPacketsOneByOne) {
    // `slicePacket` is the offset at which the packet's header starts. From there the magic is at
    // 0, the length at 8 and the set ID at 40 - 8; byte 200 lies in the body.
    struct Damage {
        const char* name;
        std::function<void(std::string&, std::size_t slicePacket)> apply;
    };
    // A sound slice packet here is 1068 bytes long: 64 of header, 4 of exponent and 1000 of data.
    // The huge length is a multiple of 4, so only comparing it with the file's size gives it away.
    const std::vector<Damage> damages{
        {"wrong MD5", [](std::string& b, std::size_t p) { b[p + 200] ^= 1; }},
        {"huge length",
         [](std::string& b, std::size_t p) { PutLittle(b, p + 8, std::uint64_t{1} << 62); }},
        {"length not a multiple of 4",
         [](std::string& b, std::size_t p) { PutLittle(b, p + 8, 1070); }},
        {"length below a header", [](std::string& b, std::size_t p) { PutLittle(b, p + 8, 8); }},
        {"other set", [](std::string& b, std::size_t p) { b[p + 40] ^= 1; }},
        {"broken magic", [](std::string& b, std::size_t p) { b[p + 2] = 'X'; }},
    };
    for (const Damage& damage : damages) {
        TempFolder folder;
        const auto files = SoundSet(folder);
        std::string bytes = ReadFile(files[1]);
        // The type stands 48 bytes into the header, so stepping back from it gives the packet's
        // start.
        const std::size_t first =
            bytes.find(std::string(TypeBytes(PacketType::RecoverySlice))) - 48;
        damage.apply(bytes, first);
        WriteFile(files[1], bytes);
        const auto sets = ReadRecoverySets(files);
        ASSERT_EQ(sets.size(), 1U) << damage.name;
        ASSERT_EQ(sets[0].recoverySlices.size(), 1U) << damage.name;
        // Exponent 1 is the second slice, so the reader lost the damaged first one and found its
        // way to the next.
        EXPECT_EQ(sets[0].recoverySlices[0].exponent, 1U) << damage.name;
    }
}

TEST(Par2Reader, RefusesBodiesOfTheWrongForm) {
    TempFolder folder;
    // A main body is the slice size in 8 bytes, the file count in 4, then a 16-byte ID for each
    // file. These 12 bytes therefore hold no ID.
    std::string main(12, '\0');
    PutLittle(main, 0, 1000);
    main[8] = main[9] = main[10] = main[11] = '\xFF';  // 4 294 967 295 files, none listed
    std::string bytes = Packet(SetIdOf(main), PacketType::Main, main);
    std::string oddSlice(12, '\0');
    PutLittle(oddSlice, 0, 1001);  // not a multiple of 4
    oddSlice[8] = 1;
    // One ID for a count of one, so the slice size is the only thing wrong with this body.
    oddSlice += std::string(16, 'i');
    bytes += Packet(SetIdOf(oddSlice), PacketType::Main, oddSlice);
    // A file description whose ID is not its file's.
    bytes += Packet(SetIdOf(main), PacketType::FileDescription, std::string(56, 'x') + "data.001");
    WriteFile(folder.file("hostile.par2"), bytes);
    EXPECT_TRUE(ReadRecoverySets({folder.file("hostile.par2")}).empty());
}

TEST(Par2Reader, TruncatedOrGarbageFilesGiveWhatIsWholeInThem) {
    TempFolder folder;
    const auto files = SoundSet(folder);
    std::string volume = ReadFile(files[1]);
    // The cut is longer than one slice packet of 1068 bytes, yet one of the two slices must still
    // be found.
    WriteFile(files[1], volume.substr(0, volume.size() - 1100));
    EXPECT_EQ(ReadRecoverySets(files).at(0).recoverySlices.size(), 1U);
    // The garbage ends in a genuine magic with two bytes after it, so a packet seems to begin
    // where no whole header can follow.
    WriteFile(folder.file("garbage.par2"), PatternBytes(100'000, 9) + std::string(kMagic) + "xx");
    EXPECT_TRUE(ReadRecoverySets({folder.file("garbage.par2")}).empty());
}

TEST(Par2Reader, AStopEndsTheReading) {
    TempFolder folder;
    const auto files = SoundSet(folder);
    std::stop_source stop;
    // Requested before the reading starts, so the call must throw and not return whatever sets it
    // has.
    stop.request_stop();
    EXPECT_THROW(ReadRecoverySets(files, stop.get_token()), RecoveryStopped);
}

}  // namespace
}  // namespace karvelin::par2
