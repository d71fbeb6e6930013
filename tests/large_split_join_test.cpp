/*
 * Runs the command-line program's split and join on real files and checks what lands on disk. One
 * test sends a sparse file of just over 5 GiB through parts of 2 GiB, the other fills all 999
 * three-digit part numbers. Source files are written first, split by one program run and joined
 * into a separate folder by a second, so that the result can be compared with the untouched
 * source. The helpers treat files as stretches of data between holes, which keeps both writing and
 * comparing short despite the size.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::FileNames;
using test::PatternBytes;
using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

// A half-open range of file offsets: `end` is the first byte past the range, so its length is end
// - begin.
struct Span {
    std::int64_t begin;
    std::int64_t end;
};

// Owns one descriptor for the length of a scope. Copying is deleted because two owners would close
// the same descriptor number twice. The mode 0644 matters only when `flags` contain O_CREAT.
class OpenFile {
public:
    explicit OpenFile(const std::string& path, int flags = O_RDONLY)
        : descriptor_(open(path.c_str(), flags | O_CLOEXEC, 0644)) {
        EXPECT_GE(descriptor_, 0) << path;
    }
    ~OpenFile() { close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }
    struct stat status() const {
        struct stat status {};
        fstat(descriptor_, &status);
        return status;
    }

private:
    int descriptor_;
};

// The stretches of `file` that hold data; the rest are holes and read as zeros.
std::vector<Span> DataSpans(const OpenFile& file) {
    std::vector<Span> spans;
    const std::int64_t size = file.status().st_size;
    std::int64_t position = 0;
    while (position < size) {
        // SEEK_DATA gives `position` itself when that already lies in data. It fails when only a
        // hole is left up to the end, which is how a file with a trailing hole ends the loop.
        const off_t data = lseek(file.descriptor(), position, SEEK_DATA);
        if (data < 0) {
            break;
        }
        // The end of a file counts as a hole, so data reaching to the last byte gives a span that
        // ends at the file's size. A file system that does not track holes reports the whole file
        // as one span.
        const off_t hole = lseek(file.descriptor(), data, SEEK_HOLE);
        spans.push_back({data, hole});
        position = hole;
    }
    return spans;
}

// Compares byte for byte where either file holds data; where both have holes they agree.
void ExpectSameContent(const std::string& expectedPath, const std::string& actualPath) {
    const OpenFile expected(expectedPath);
    const OpenFile actual(actualPath);
    // Equal sizes come first, as the reads below expect full lengths from both files at the same
    // offsets.
    ASSERT_EQ(actual.status().st_size, expected.status().st_size);
    std::vector<Span> spans = DataSpans(expected);
    const std::vector<Span> actualSpans = DataSpans(actual);
    // The spans of both files are needed: stray bytes written where the expected file has a hole
    // show up only in the actual file's spans. Overlapping spans are merely compared twice.
    spans.insert(spans.end(), actualSpans.begin(), actualSpans.end());
    std::string expectedBytes(kMiB, '\0');
    std::string actualBytes(kMiB, '\0');
    for (const Span& span : spans) {
        for (std::int64_t offset = span.begin; offset < span.end; offset += kMiB) {
            // The last step of a span is shortened: a span of 1 MiB + 1 byte is read as 1048576
            // bytes and then 1.
            const auto length = static_cast<std::size_t>(std::min(kMiB, span.end - offset));
            ASSERT_EQ(pread(expected.descriptor(), expectedBytes.data(), length, offset), length);
            ASSERT_EQ(pread(actual.descriptor(), actualBytes.data(), length, offset), length);
            ASSERT_TRUE(expectedBytes.compare(0, length, actualBytes, 0, length) == 0)
                << "differs in the MiB at " << offset;
        }
    }
}

// A sparse file of `size` bytes with data written at `pieces` (offset, length).
void WriteSparseFile(const std::string& path, std::int64_t size, const std::vector<Span>& pieces) {
    const OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
    // Sets the full size without writing anything, so whatever the pieces below leave out stays a
    // hole.
    ASSERT_EQ(ftruncate(file.descriptor(), size), 0);
    unsigned seed = 1;
    for (const Span& piece : pieces) {
        // The length comes from the piece's two offsets, so {0, kMiB} writes 1 MiB. Each piece
        // takes the next seed, counting from 1.
        const std::string bytes = PatternBytes(piece.end - piece.begin, seed++);
        ASSERT_EQ(pwrite(file.descriptor(), bytes.data(), bytes.size(), piece.begin),
                  static_cast<ssize_t>(bytes.size()));
    }
}

std::int64_t AllocatedBytes(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // st_blocks counts units of 512 bytes whatever the file system's own block size is. Holes take
    // no blocks, whereas st_size would include them.
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

ProgramRun RunCli(const std::vector<std::string>& args) {
    return RunProgram(KARVELIN_CLI_PATH, args);
}

std::string PartName(const std::string& base, int number) {
    // Room for the dot, up to six digits and the closing zero; the tests go no further than
    // ".999".
    char extension[8];
    std::snprintf(extension, sizeof extension, ".%03d", number);
    return base + extension;
}

// Beyond 4 GiB, with parts of 2 GiB: data at the start, across both part boundaries, across the
// 32-bit boundary and at the very end; holes everywhere else keep it small on disk.
TEST(LargeSplitJoin, FiveGibibytesInTwoGibibyteParts) {
    TempFolder source;
    TempFolder parts;
    TempFolder joined;
    const std::int64_t size = 5 * kGiB + 12345;
    // Little is written, but the target checks rightly ask for room for the whole file.
    std::error_code unknown;
    // If the free space cannot be found out, space() reports the largest possible value, so the
    // test goes ahead instead of being skipped.
    if (std::filesystem::space(joined.path(), unknown).available < std::uintmax_t(size) + kGiB) {
        GTEST_SKIP() << "the temporary folder's drive has less than 6 GiB free, which the "
                        "free-space checks of this split and join ask for";
    }
    // The second piece starts 4099 bytes before the end of part 1 and runs 4096 bytes into part 2,
    // so it begins off any block boundary. The third puts 100 bytes on each side of 4 GiB, where
    // part 2 meets part 3. Together the pieces hold little more than 2 MiB.
    WriteSparseFile(source.file("image.raw"), size,
                    {{0, kMiB},
                     {2 * kGiB - 4096 - 3, 2 * kGiB + 4096},
                     {4 * kGiB - 100, 4 * kGiB + 100},
                     {size - kMiB - 1, size}});

    const ProgramRun split = RunCli({"split", source.file("image.raw"), "--size",
                                     std::to_string(2 * kGiB), "--to", parts.path(), "--no-batch"});

    ASSERT_EQ(split.exitCode, 0) << split.err;
    ASSERT_EQ(FileNames(parts.path()), (std::set<std::string>{"image.001", "image.002", "image.003",
                                                              "image.KVL", "image.sha256"}));
    std::int64_t allocated = 0;
    for (int part = 1; part <= 3; ++part) {
        allocated += AllocatedBytes(PartName(parts.file("image"), part));
    }
    // Parts full of zeros would fill the disk of the machine running this.
    ASSERT_LT(allocated, 64 * kMiB);
    // Two full parts take 4 GiB of the 5 GiB + 12345 bytes, which leaves 1 GiB + 12345 for the
    // third.
    EXPECT_EQ(OpenFile(parts.file("image.003")).status().st_size, kGiB + 12345);

    const ProgramRun join = RunCli({"join", parts.file("image.KVL"), "--to", joined.path()});

    ASSERT_EQ(join.exitCode, 0) << join.err;
    // Checked before the contents, because a join that wrote the holes out as zeros would still
    // compare equal.
    ASSERT_LT(AllocatedBytes(joined.file("image.raw")), 64 * kMiB);
    ExpectSameContent(source.file("image.raw"), joined.file("image.raw"));
}

TEST(LargeSplitJoin, NineHundredNinetyNinePartsThereAndBack) {
    TempFolder folder;
    TempFolder joined;
    // 998 full parts of 1000 bytes and 7 bytes over make exactly 999 parts, the last number that
    // fits three digits.
    const std::string bytes = PatternBytes(998 * 1000 + 7);
    WriteFile(folder.file("many.dat"), bytes);

    // Without --to the parts land beside the source, so many.dat is among the expected names;
    // without --no-batch there is a many.bat too.
    const ProgramRun split = RunCli({"split", folder.file("many.dat"), "--size", "1000"});

    ASSERT_EQ(split.exitCode, 0) << split.err;
    std::set<std::string> expectedNames = {"many.dat", "many.KVL", "many.bat", "many.sha256"};
    for (int part = 1; part <= 999; ++part) {
        expectedNames.insert(PartName("many", part));
    }
    EXPECT_EQ(FileNames(folder.path()), expectedNames);
    EXPECT_EQ(ReadFile(folder.file("many.999")), bytes.substr(std::size_t{998} * 1000));

    // Starts from the first part here, where the test above starts from the .KVL file.
    const ProgramRun join = RunCli({"join", folder.file("many.001"), "--to", joined.path()});

    ASSERT_EQ(join.exitCode, 0) << join.err;
    // Compared inside EXPECT_TRUE so that a failure does not print nearly a megabyte of bytes
    // twice.
    EXPECT_TRUE(ReadFile(joined.file("many.dat")) == bytes);
}

}  // namespace
}  // namespace karvelin
