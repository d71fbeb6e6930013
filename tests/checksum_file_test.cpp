/*
 * Checks how a list of SHA-256 digests and file names is written to disk and read back. A written
 * file is compared byte for byte, handed to the real sha256sum and read again, while
 * ParseChecksumText gets its texts directly. Unusable lines are only counted in the result,
 * whereas a path that cannot be read or replaced throws FileError. Tests that touch the disk each
 * work in a TempFolder of their own, so they do not depend on each other's files.
 */
#include "split/checksum_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_error.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::FileNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

const std::string kHexA = HexDigest(Sha256Of("a"));
const std::string kHexB = HexDigest(Sha256Of("b"));

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Only the last extension is replaced, so a.tar.gz becomes a.tar.sha256; a name without a dot gets
// the extension appended.
TEST(ChecksumFile, NamedLikeTheDescriptor) {
    EXPECT_EQ(ChecksumFilePath("/d/movie.avi"), "/d/movie.sha256");
    EXPECT_EQ(ChecksumFilePath("/d/README"), "/d/README.sha256");
    EXPECT_EQ(ChecksumFilePath("/d/a.tar.gz"), "/d/a.tar.sha256");
}

TEST(ChecksumFile, WritesSha256sumLinesThatSha256sumAccepts) {
    TempFolder folder;
    // Blanks, umlauts, a per cent sign and a backslash, which sha256sum writes escaped.
    const std::vector<std::string> names{"Mein Füße 100%.001", "Mein Füße 100%.002",
                                         "back\\slash.001"};
    std::vector<ChecksumLine> lines;
    for (const std::string& name : names) {
        WriteFile(folder.file(name), name + " bytes");
        lines.push_back({name, Sha256Of(name + " bytes")});
    }
    const std::string path = folder.file("Mein Füße 100%.sha256");
    WriteChecksumFile(path, lines);

    // The third line starts with a backslash to mark its name as escaped, and the backslash in the
    // name is doubled. The other two lines need neither.
    EXPECT_EQ(ReadFile(path), HexDigest(lines[0].digest) + "  Mein Füße 100%.001\n" +
                                  HexDigest(lines[1].digest) + "  Mein Füße 100%.002\n" + "\\" +
                                  HexDigest(lines[2].digest) + "  back\\\\slash.001\n");
    // Nothing but the parts and the checksum file: the temporary name is gone.
    EXPECT_EQ(FileNames(folder.path()).size(), 4u);
    // sha256sum looks up the listed names relative to its working folder, so it has to run where
    // the parts are.
    const test::ProgramRun check =
        test::RunProgram("/usr/bin/sha256sum", {"-c", "Mein Füße 100%.sha256"}, folder.path());
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(ReadChecksumFile(path).lines.size(), 3u);
    EXPECT_EQ(ReadChecksumFile(path).lines[2].fileName, "back\\slash.001");
}

TEST(ChecksumFile, ReplacesAnEarlierFileWhole) {
    TempFolder folder;
    const std::string path = folder.file("x.sha256");
    WriteFile(path, "old");
    WriteChecksumFile(path, {{"x.001", Sha256Of("a")}});
    EXPECT_EQ(ReadFile(path), kHexA + "  x.001\n");
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"x.sha256"}));
}

TEST(ChecksumFile, AFailedWriteLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.file("x.sha256");
    std::filesystem::create_directory(path);  // the rename cannot replace a folder
    std::filesystem::create_directory(folder.file("x.sha256/inside"));
    EXPECT_THROW(WriteChecksumFile(path, {{"x.001", Sha256Of("a")}}), FileError);
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"x.sha256"}));
}

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<std::string> names;  // of the well-formed lines
    int malformed;
};

TEST(ChecksumFile, ParsesWhatSha256sumReads) {
    const std::vector<ParseCase> cases{
        {"LF", kHexA + "  x.001\n" + kHexB + "  x.002\n", {"x.001", "x.002"}, 0},
        {"CR LF, last line without end",
         kHexA + "  x.001\r\n" + kHexB + "  x.002",
         {"x.001", "x.002"},
         0},
        {"upper-case hex", Upper(kHexA) + "  x.001\n", {"x.001"}, 0},
        {"binary marker", kHexA + " *x.001\n", {"x.001"}, 0},
        {"tagged", "SHA256 (x.001) = " + kHexA + "\n", {"x.001"}, 0},
        {"escaped name", "\\" + kHexA + "  a\\nb\\\\c.001\n", {"a\nb\\c.001"}, 0},
        {"bad escape", "\\" + kHexA + "  a\\tb.001\n", {}, 1},
        {"blank lines", "\n  \n" + kHexA + "  x.001\n\r\n", {"x.001"}, 0},
        {"folders stay in the name",
         kHexA + "  ../x.001\n" + kHexB + "  sub/x.002\n",
         {"../x.001", "sub/x.002"},
         0},
        {"garbage", "hello\nworld\n\x01\x02\xff\n", {}, 3},
        {"short digest", kHexA.substr(1) + "  x.001\n", {}, 1},
        {"no name", kHexA + "  \n" + kHexA + "\n", {}, 2},
        {"a NUL in the name", kHexA + "  x.0" + std::string(1, '\0') + "1\n", {}, 1},
    };
    for (const ParseCase& c : cases) {
        const ChecksumList list = ParseChecksumText(c.text);
        std::vector<std::string> names;
        for (const ChecksumLine& line : list.lines) names.push_back(line.fileName);
        EXPECT_EQ(names, c.names) << c.what;
        EXPECT_EQ(list.malformedLines, c.malformed) << c.what;
    }
    // The table compares names only; this shows that upper-case digits give the same digest.
    EXPECT_EQ(ParseChecksumText(Upper(kHexA) + "  x.001\n").lines[0].digest, Sha256Of("a"));
}

TEST(ChecksumFile, AHugeFileIsReadOnlyAsFarAsAnySetsFileReaches) {
    TempFolder folder;
    const std::string path = folder.file("x.sha256");
    std::string line = kHexA + "  x.001\n";
    // A line has 64 + 2 + 5 + 1 = 72 bytes, so the text passes the limit by at most 72 bytes.
    std::string text;
    while (text.size() <= kMaxChecksumFileBytes) text += line;
    WriteFile(path, text);
    const ChecksumList list = ReadChecksumFile(path);
    EXPECT_TRUE(list.tooLarge);
    // Its whole lines within the limit tell whose it is; no line is cut.
    EXPECT_EQ(list.lines.size(), kMaxChecksumFileBytes / line.size());
    EXPECT_EQ(list.malformedLines, 0);

    // Cuts to the largest multiple of the line length within the limit. Were the limit 1000, 1000
    // - 1000 % 72 = 936 bytes, or 13 lines, would stay.
    text.resize(kMaxChecksumFileBytes - kMaxChecksumFileBytes % line.size());
    WriteFile(path, text);
    EXPECT_FALSE(ReadChecksumFile(path).tooLarge);
}

TEST(ChecksumFile, AFolderOrPipeInItsPlaceIsAFileError) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("d.sha256"));
    EXPECT_THROW(ReadChecksumFile(folder.file("d.sha256")), FileError);
    EXPECT_THROW(ReadChecksumFile(folder.file("none.sha256")), FileError);
    // Nothing opens this pipe for writing, so a blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(mkfifo(folder.file("p.sha256").c_str(), 0600), 0);
    try {
        ReadChecksumFile(folder.file("p.sha256"));
        ADD_FAILURE() << "a pipe was read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), folder.file("p.sha256"));
        EXPECT_THAT(
            error.what(),
            ::testing::HasSubstr("Keine gewöhnliche Datei, sondern eine Pipe oder ein Gerät."));
    }
}

}  // namespace
}  // namespace karvelin
