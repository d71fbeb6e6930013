/*
 * Exercises opening, creating, moving and copying files on a real file system, and checks that
 * failures surface as a FileError naming the path at fault. Most tests build their input in a
 * temporary folder, run the operation and read the result back from disk. ErrorOf turns a throw
 * into a value that can be examined, and CopiedRange wraps one copy between two paths for the
 * parameterised range tests. Some tests change state outside their folder, such as the file size
 * limit or the user id used for file access, and put it back themselves.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "platform/file_error.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::PatternBytes;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// 64 bits wide, so that products such as 17 * kMiB serve as offsets and lengths without a cast.
constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Runs `action` and returns the FileError it throws; fails the test when it throws none.
template <typename Action>
FileError ErrorOf(Action action) {
    // Only a FileError is caught; an exception of another type passes through to the test
    // framework.
    try {
        action();
    } catch (const FileError& error) {
        return error;
    }
    // ADD_FAILURE records the failure without leaving the function, so a value must still be
    // returned; FAIL would not compile here because it returns nothing.
    ADD_FAILURE() << "no FileError thrown";
    return FileError("", "");
}

// Root passes every permission check; for as long as this lives, checks are made as an
// ordinary user instead.
class AsOrdinaryUser {
public:
    // setfsuid returns the id that was in force, which the destructor needs. Only the id for file
    // access changes, not the effective user id, so root keeps the right to switch back. For a
    // user other than root the call sets the id already in use.
    AsOrdinaryUser() : previous_(setfsuid(geteuid() == 0 ? 65534 : geteuid())) {}
    ~AsOrdinaryUser() { setfsuid(previous_); }

private:
    int previous_;
};

// Returns the whole target after the copy, so callers expect `targetStart` followed by the range.
std::string CopiedRange(const std::string& sourcePath, std::int64_t offset, std::int64_t length,
                        const std::string& targetPath, const std::string& targetStart = "") {
    // This puts a file at the target path that CreateReplacing then replaces with an empty one,
    // which is why the start is written a second time through the handle.
    WriteFile(targetPath, targetStart);
    File source = File::OpenForReading(sourcePath);
    File target = File::CreateReplacing(targetPath);
    target.write(targetStart);
    CopyBytes(source, offset, target, length);
    // Closed before it is read back, so that the comparison sees the finished file.
    target.close();
    return ReadFile(targetPath);
}

// A range of the source in bytes. The cases below keep offset + length within their source, since
// a range running past the end is an error.
struct RangeCase {
    std::int64_t offset;
    std::int64_t length;
};

// GoogleTest finds this function through the type of its argument and uses it to show a failing
// case in words instead of raw bytes.
void PrintTo(const RangeCase& range, std::ostream* out) {
    *out << "offset " << range.offset << ", length " << range.length;
}

// Only carries the range into the test; there is no shared setup.
class CopyBytesRange : public ::testing::TestWithParam<RangeCase> {};

// Ranges shorter than, equal to and crossing the internal chunks, at odd offsets.
TEST_P(CopyBytesRange, AppendsExactlyTheRangeAfterWhatTheTargetHolds) {
    TempFolder folder;
    const std::string content = PatternBytes(9 * kMiB + 123);
    WriteFile(folder.file("source"), content);
    const RangeCase range = GetParam();

    const std::string copied = CopiedRange(folder.file("source"), range.offset, range.length,
                                           folder.file("target"), "head");

    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary data on a
    // mismatch.
    EXPECT_TRUE(copied == "head" + content.substr(range.offset, range.length));
}

// The last case copies just the final byte: 9 * kMiB + 122 plus 1 is the full length of the
// source.
INSTANTIATE_TEST_SUITE_P(Ranges, CopyBytesRange,
                         ::testing::Values(RangeCase{0, 0}, RangeCase{0, 1}, RangeCase{7, 1000},
                                           RangeCase{0, 9 * kMiB + 123},
                                           RangeCase{3 * kMiB + 1, 5 * kMiB + 17},
                                           RangeCase{9 * kMiB + 122, 1}));

// A suite of its own, so that the sparse source gets its own list of ranges.
class CopyBytesSparse : public ::testing::TestWithParam<RangeCase> {};

// Holes stay holes, so splitting a sparse disk image does not fill the disk with zeros.
TEST_P(CopyBytesSparse, CopiesHolesAsHoles) {
    TempFolder folder;
    const std::string data = PatternBytes(kMiB);
    {
        // Seeking past the end before writing leaves a hole of 8 MiB in front of the data. The
        // enclosing block closes the stream, so the data is flushed before the file is resized.
        std::ofstream sparse(folder.file("source"), std::ios::binary);
        sparse.seekp(8 * kMiB);
        sparse.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    // Growing the file adds a second hole. Data now lies from 8 to 9 MiB, with holes before it and
    // after it up to 17 MiB.
    std::filesystem::resize_file(folder.file("source"), 17 * kMiB);
    const std::string content = ReadFile(folder.file("source"));
    const RangeCase range = GetParam();

    const std::string copied =
        CopiedRange(folder.file("source"), range.offset, range.length, folder.file("target"), "x");

    EXPECT_TRUE(copied == "x" + content.substr(range.offset, range.length));
    struct stat target {};
    ASSERT_EQ(stat(folder.file("target").c_str(), &target), 0);
    // st_blocks counts units of 512 bytes. No range holds more than 1 MiB of data, so 2 MiB leaves
    // room for the one-byte start and for rounding to blocks, while the first case written out in
    // full would take 17 MiB.
    EXPECT_LE(target.st_blocks * 512, 2 * kMiB);
}

// In order: the whole file; a range inside the first hole; hole, data and hole again; a start five
// bytes into the data that ends in the second hole; and a range in the second hole up to the end
// of the file.
INSTANTIATE_TEST_SUITE_P(Ranges, CopyBytesSparse,
                         ::testing::Values(RangeCase{0, 17 * kMiB}, RangeCase{kMiB, 3 * kMiB},
                                           RangeCase{4 * kMiB, 6 * kMiB},
                                           RangeCase{8 * kMiB + 5, 4 * kMiB},
                                           RangeCase{10 * kMiB, 7 * kMiB}));

TEST(CopyBytes, LeavesTheSourcePositionAloneSoPartsCanBeCutInAnyOrder) {
    TempFolder folder;
    const std::string content = PatternBytes(3000);
    WriteFile(folder.file("source"), content);
    File source = File::OpenForReading(folder.file("source"));
    File target = File::CreateReplacing(folder.file("target"));

    // Cuts bytes 2000 to 2999 first and 0 to 1999 after them. The target grows in the order of the
    // calls, while the offset alone decides what is read.
    CopyBytes(source, 2000, target, 1000);
    CopyBytes(source, 0, target, 2000);
    target.close();

    EXPECT_TRUE(ReadFile(folder.file("target")) == content.substr(2000) + content.substr(0, 2000));
}

TEST(CopyBytes, ASourceEndingEarlyIsAnErrorOnTheSource) {
    TempFolder folder;
    WriteFile(folder.file("source"), PatternBytes(5 * kMiB));
    File source = File::OpenForReading(folder.file("source"));
    File target = File::CreateReplacing(folder.file("target"));

    // From offset 4 MiB the 5 MiB source has only 1 MiB left, so this range is one byte too long.
    const FileError error = ErrorOf([&] { CopyBytes(source, 4 * kMiB, target, kMiB + 1); });

    EXPECT_EQ(error.path(), folder.file("source"));
    EXPECT_EQ(error.systemText(), "File is shorter than expected");
}

TEST(CopyBytes, CallsThePulseBetweenChunksOfALongCopy) {
    TempFolder folder;
    WriteFile(folder.file("source"), PatternBytes(20 * kMiB));
    File source = File::OpenForReading(folder.file("source"));
    File target = File::CreateReplacing(folder.file("target"));
    int pulses = 0;

    CopyBytes(source, 0, target, 20 * kMiB, [&] { ++pulses; });

    // A loose lower bound, so the chunk size can change as long as a copy of 20 MiB still pulses
    // three times.
    EXPECT_GE(pulses, 3);
}

// Pseudo files claim to be empty and the kernel will not copy them itself, so this goes
// through the buffered copy.
TEST(CopyBytes, CopiesWhatTheKernelCannotCopyItselfThroughTheBuffer) {
    TempFolder folder;
    const std::string cmdline = ReadFile("/proc/self/cmdline");
    ASSERT_FALSE(cmdline.empty());

    // The length comes from the bytes read above, since the size the system reports for this file
    // is 0. Starting at 1 shows that the offset is respected on this path too.
    EXPECT_EQ(CopiedRange("/proc/self/cmdline", 1, cmdline.size() - 1, folder.file("target"), "x"),
              "x" + cmdline.substr(1));
    File source = File::OpenForReading("/proc/self/cmdline");
    File target = File::CreateReplacing(folder.file("target"));
    // One byte more than the file holds, so the copy runs into its end and must blame the source.
    EXPECT_EQ(ErrorOf([&] { CopyBytes(source, 0, target, cmdline.size() + 1); }).path(),
              "/proc/self/cmdline");
}

TEST(CopyBytes, CopiesBeyondFourGibibytes) {
    TempFolder folder;
    // An offset cut to 32 bits would become 1 GiB + 7, which lies in the hole, and the copy would
    // yield zeros instead of the tail. The shift starts from a 64-bit 5 because the result does
    // not fit a 32-bit int.
    constexpr std::int64_t kFarOffset = (std::int64_t{5} << 30) + 7;
    const std::string tail = PatternBytes(kMiB + 5);
    {
        std::ofstream sparse(folder.file("source"), std::ios::binary);
        sparse.seekp(kFarOffset);
        sparse.write(tail.data(), static_cast<std::streamsize>(tail.size()));
    }
    File source = File::OpenForReading(folder.file("source"));
    EXPECT_EQ(source.size(), kFarOffset + static_cast<std::int64_t>(tail.size()));
    File target = File::CreateReplacing(folder.file("target"));

    // Starts three bytes before the data, so three zeros from the hole come first and the whole
    // tail follows.
    CopyBytes(source, kFarOffset - 3, target, 3 + static_cast<std::int64_t>(tail.size()));
    target.close();

    EXPECT_TRUE(ReadFile(folder.file("target")) == std::string(3, '\0') + tail);
}

TEST(CopyBytes, AFailingWriteIsAnErrorOnTheTarget) {
    TempFolder folder;
    WriteFile(folder.file("source"), PatternBytes(3 * kMiB));
    File source = File::OpenForReading(folder.file("source"));
    File target = File::CreateReplacing(folder.file("target"));
    // Writing past the file size limit fails with EFBIG, in the kernel and out of it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    getrlimit(RLIMIT_FSIZE, &previousLimit);
    rlimit smallLimit = previousLimit;
    // Only the soft limit is lowered. A process may raise it again up to its hard limit without
    // special rights, which restoring it below depends on.
    smallLimit.rlim_cur = kMiB;
    setrlimit(RLIMIT_FSIZE, &smallLimit);

    const FileError error = ErrorOf([&] { CopyBytes(source, 0, target, 3 * kMiB); });

    // Put back before the checks, so that a report written to a file is not cut by the small
    // limit. ErrorOf has caught the FileError, so this line is reached after the failed copy.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error.path(), folder.file("target"));
    EXPECT_EQ(error.systemText(), SystemErrorText(EFBIG));
    // The part shows what was written, not the size it was meant to reach.
    EXPECT_EQ(target.size(), kMiB);
}

TEST(AppendWholeFile, AppendsEachFileInTurnAndReturnsItsSize) {
    TempFolder folder;
    const std::string first = PatternBytes(5 * kMiB + 3, 1);
    const std::string second = PatternBytes(11, 2);
    WriteFile(folder.file("first"), first);
    WriteFile(folder.file("second"), second);
    WriteFile(folder.file("empty"), "");
    File target = File::CreateReplacing(folder.file("joined"));

    // The result is the size of the one file appended, not the running total: 5 MiB + 3, then 0,
    // then 11.
    EXPECT_EQ(AppendWholeFile(File::OpenForReading(folder.file("first")), target), first.size());
    EXPECT_EQ(AppendWholeFile(File::OpenForReading(folder.file("empty")), target), 0);
    EXPECT_EQ(AppendWholeFile(File::OpenForReading(folder.file("second")), target), second.size());
    target.close();

    EXPECT_TRUE(ReadFile(folder.file("joined")) == first + second);
}

// Removing first, not truncating: a hard link to the old file keeps the old content.
TEST(CreateReplacing, StartsAFreshEmptyFileInPlaceOfAnOldOne) {
    TempFolder folder;
    WriteFile(folder.file("part"), "old content");
    std::filesystem::create_hard_link(folder.file("part"), folder.file("link"));

    File part = File::CreateReplacing(folder.file("part"));
    EXPECT_EQ(part.size(), 0);
    part.write("new");
    part.close();

    EXPECT_EQ(ReadFile(folder.file("part")), "new");
    EXPECT_EQ(ReadFile(folder.file("link")), "old content");
}

TEST(File, RefusesANameWithANulRatherThanActOnItsBeginning) {
    TempFolder folder;
    WriteFile(folder.file("keep"), "kept");
    // A system call would take this name to end at the NUL, that is, as the existing file "keep".
    // Creating a file there would destroy its content, which the last check looks for.
    const std::string name = folder.file("keep") + std::string(1, '\0') + "x";

    EXPECT_THROW(File::CreateReplacing(name), FileError);
    EXPECT_THROW(File::OpenForReading(name), FileError);

    EXPECT_EQ(ReadFile(folder.file("keep")), "kept");
}

TEST(File, MovingHandsTheOpenFileOn) {
    TempFolder folder;
    File first = File::CreateReplacing(folder.file("a"));
    File second = std::move(first);
    second.write("moved");
    second.close();
    // Closing a file that is already closed must not throw.
    second.close();

    EXPECT_EQ(ReadFile(folder.file("a")), "moved");
}

// One open that must fail: a name relative to the test's folder, the errno whose text is expected,
// and whether the file is opened for reading or created.
struct OpenErrorCase {
    const char* name;
    int expectedErrno;
    bool forReading;
};

void PrintTo(const OpenErrorCase& openCase, std::ostream* out) {
    *out << (openCase.forReading ? "reading " : "creating ") << openCase.name;
}

class FileOpenError : public ::testing::TestWithParam<OpenErrorCase> {};

// Each case names the path that fails and carries the system's own text for it.
TEST_P(FileOpenError, NamesThePathWithTheSystemsText) {
    TempFolder folder;
    // Permission checks run as an ordinary user, who must be able to reach and change the folder.
    chmod(folder.path().c_str(), 0777);
    WriteFile(folder.file("unreadable"), "secret");
    chmod(folder.file("unreadable").c_str(), 0);
    std::filesystem::create_directory(folder.file("folder"));
    std::filesystem::create_directory(folder.file("readonly"));
    chmod(folder.file("readonly").c_str(), 0555);
    WriteFile(folder.file("plain"), "x");
    // A plain open of a pipe for reading waits for a writer, and none ever comes here, so this
    // case also needs the open to return without one.
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0666), 0);
    const OpenErrorCase openCase = GetParam();
    const std::string path = folder.file(openCase.name);

    // Comes after the setup, which needs the rights of the original user. It is destroyed before
    // `folder`, so the folder is removed with those rights again.
    AsOrdinaryUser ordinaryUser;
    const FileError error = ErrorOf(
        [&] { openCase.forReading ? File::OpenForReading(path) : File::CreateReplacing(path); });

    EXPECT_EQ(error.path(), path);
    EXPECT_EQ(error.systemText(), SystemErrorText(openCase.expectedErrno));
}

// Mode 0 on the file and 0555 on the folder give the two EACCES cases, the second because a new
// entry needs write permission on its folder. "plain/inside" uses a regular file as a folder,
// hence ENOTDIR.
INSTANTIATE_TEST_SUITE_P(Cases, FileOpenError,
                         ::testing::Values(OpenErrorCase{"missing", ENOENT, true},
                                           OpenErrorCase{"unreadable", EACCES, true},
                                           OpenErrorCase{"folder", EISDIR, true},
                                           OpenErrorCase{"plain/inside", ENOTDIR, true},
                                           OpenErrorCase{"pipe", EINVAL, true},
                                           OpenErrorCase{"readonly/part.001", EACCES, false},
                                           OpenErrorCase{"no-such-folder/part.001", ENOENT, false},
                                           OpenErrorCase{"folder", EISDIR, false}));

}  // namespace
}  // namespace karvelin
