/*
 * Pins the byte format of the small file that a split leaves beside its parts and a join reads
 * back: the extension without its dot, the part count and the source size, on three lines. The
 * writer tests compare exact bytes and what a failure leaves in the folder. The reader tests feed
 * bytes made by hand and tell three results apart: a descriptor, nothing when the file cannot be
 * opened, and a DescriptorError when its lines are unusable. One round trip ties both sides
 * together.
 */
#include "split/split_descriptor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_error.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::FileNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(WriteSplitDescriptor, WritesThreeCrLfLinesBesideTheBasePath) {
    TempFolder folder;
    // The descriptor's name is the base path with its last extension replaced by .KVL, and the dot
    // of the extension is not stored.
    WriteSplitDescriptor(folder.file("movie.avi"), ".avi", 3, 3000000);
    EXPECT_EQ(ReadFile(folder.file("movie.KVL")), "avi\r\n3\r\n3000000\r\n");
}

TEST(WriteSplitDescriptor, LinesForOtherSources) {
    struct Case {
        std::string base;
        std::string extension;
        int count;
        std::int64_t size;
        std::string descriptorName;
        std::string bytes;
    };
    // A source without an extension gives an empty first line, not a missing one. Of data.tar.gz
    // only .gz is replaced. 5368709120 is 5 * 2^30 and needs more than 32 bits.
    const std::vector<Case> cases = {
        {"README", "", 1, 0, "README.KVL", "\r\n1\r\n0\r\n"},
        {"data.tar.gz", ".gz", 2, 10, "data.tar.KVL", "gz\r\n2\r\n10\r\n"},
        {"MOVIE.AVI", ".AVI", 999, 5, "MOVIE.KVL", "AVI\r\n999\r\n5\r\n"},
        {"big.iso", ".iso", 3, 5368709120, "big.KVL", "iso\r\n3\r\n5368709120\r\n"},
        {"brief.dät", ".dät", 1, 7, "brief.KVL", "d\xE4t\r\n1\r\n7\r\n"},  // Windows-1252
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteSplitDescriptor(folder.file(c.base), c.extension, c.count, c.size);
        EXPECT_EQ(ReadFile(folder.file(c.descriptorName)), c.bytes) << c.base;
    }
}

TEST(WriteSplitDescriptor, ReplacesAnOlderDescriptor) {
    TempFolder folder;
    // The older file is longer than the new one, so writing over it without cutting it off would
    // leave old bytes after the third line.
    WriteFile(folder.file("movie.KVL"), "avi\r\n700\r\n123456789012\r\nmore\r\n");
    WriteSplitDescriptor(folder.file("movie.avi"), ".avi", 1, 5);
    EXPECT_EQ(ReadFile(folder.file("movie.KVL")), "avi\r\n1\r\n5\r\n");
}

TEST(WriteSplitDescriptor, RefusesAnExtensionItsFirstLineCannotHold) {
    // The line is stored as Windows-1252, and the reader ends it at CR or Ctrl+Z, so a character
    // outside that code page or one of these controls could not be read back.
    EXPECT_FALSE(DescriptorCanRecord("日本"));
    EXPECT_FALSE(DescriptorCanRecord("a\rb"));
    EXPECT_FALSE(DescriptorCanRecord("a\x1A"));
    EXPECT_FALSE(DescriptorCanRecord("a\nb"));
    // A Linux name may end in ".d\e"; the reader refuses that extension, so it is not written.
    EXPECT_FALSE(DescriptorCanRecord("d\\e"));
    EXPECT_TRUE(DescriptorCanRecord("dät"));
    TempFolder folder;
    // An extension that cannot be stored is the caller's mistake and no FileError, and it leaves
    // no descriptor behind.
    EXPECT_THROW(WriteSplitDescriptor(folder.file("x.日本"), ".日本", 1, 1), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.KVL")));
}

TEST(WriteSplitDescriptor, ReplacesAnEarlierOneWholeAndLeavesNoHiddenFile) {
    TempFolder folder;
    WriteFile(folder.file("movie.KVL"), "mkv\r\n9\r\n99\r\n");
    WriteSplitDescriptor(folder.file("movie.avi"), ".avi", 3, 3000000);
    EXPECT_EQ(ReadFile(folder.file("movie.KVL")), "avi\r\n3\r\n3000000\r\n");
    // Comparing the whole folder also catches any other file that the replacement left behind.
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"movie.KVL"});

    // A folder under its name is not replaced; nothing is left beside it.
    std::filesystem::remove(folder.file("movie.KVL"));
    std::filesystem::create_directory(folder.file("movie.KVL"));
    EXPECT_THROW(WriteSplitDescriptor(folder.file("movie.avi"), ".avi", 3, 3000000), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("movie.KVL")));
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"movie.KVL"});
}

TEST(WriteSplitDescriptor, AFolderThatCannotHoldItIsAFileError) {
    TempFolder folder;
    // The missing folder is not created on the way.
    EXPECT_THROW(WriteSplitDescriptor(folder.file("missing/movie.avi"), ".avi", 1, 1), FileError);
}

TEST(ReadSplitDescriptor, ReadsWhatTheWriterWrote) {
    TempFolder folder;
    // The writer takes the extension with or without its dot, and it is read back without one. The
    // blanks in " a b " belong to it and must survive.
    for (const std::string extension : {"avi", "", " a b ", "dät"}) {
        WriteSplitDescriptor(folder.file("movie.x"), extension, 17, 5368709120);
        // The name of a part is enough to find the descriptor; movie.017 itself does not exist
        // here.
        const auto descriptor = ReadSplitDescriptor(folder.file("movie.017"));
        ASSERT_TRUE(descriptor);
        EXPECT_EQ(descriptor->extension, extension);
        EXPECT_EQ(descriptor->count, 17);
        EXPECT_EQ(descriptor->size, 5368709120);
    }
}

TEST(ReadSplitDescriptor, LineEndsAndBlanks) {
    struct Case {
        std::string bytes;
        std::string extension;
        int count;
        std::int64_t size;
    };
    // A CR ends a line and an LF right after it belongs to the same end. What follows the third
    // line is ignored.
    const std::vector<Case> cases = {
        {"avi\r\n3\r\n3000000\r\n", "avi", 3, 3000000},
        {"avi\r3\r3000000", "avi", 3, 3000000},                   // CR alone, no end after line 3
        {"avi\r\n3\r\n3000000\x1A\r\n9\r\n", "avi", 3, 3000000},  // Ctrl+Z ends the last line
        {"avi\r\n3\r\n3000000\r\nanything\r\n", "avi", 3, 3000000},
        {"avi\r\n  3\r\n 3000000\r\n", "avi", 3, 3000000},  // blanks before the digits
        {" avi \r\n1\r\n0\r\n", " avi ", 1, 0},             // the extension is not trimmed
        {"\xE4\r\n1\r\n0\r\n", "ä", 1, 0},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder.file("movie.KVL"), c.bytes);
        const auto descriptor = ReadSplitDescriptor(folder.file("movie.KVL"));
        ASSERT_TRUE(descriptor) << c.bytes;
        EXPECT_EQ(descriptor->extension, c.extension);
        EXPECT_EQ(descriptor->count, c.count);
        EXPECT_EQ(descriptor->size, c.size);
    }
}

TEST(ReadSplitDescriptor, UnusableLinesAreADescriptorError) {
    // The count must lie between 1 and 999 and the size between 0 and the largest std::int64_t.
    // The extension must hold no path separator and no control character, and must not be
    // overlong. The row with a zero byte passes its length, since a plain literal would end there.
    const std::vector<std::string> cases = {
        "avi\n3\n3000000\n",            // LF alone: one long line, no count
        "avi\r\n3 \r\n3000000\r\n",     // something after the digits
        "avi\r\n3\r\n",                 // no size line
        "avi\x1A\r\n3\r\n3000000\r\n",  // Ctrl+Z leaves the count missing
        "",
        "avi\r\n0\r\n5\r\n",
        "avi\r\n1000\r\n5\r\n",
        "avi\r\n-1\r\n5\r\n",
        "avi\r\nthree\r\n5\r\n",
        "avi\r\n3\r\n-5\r\n",
        "avi\r\n3\r\n99999999999999999999\r\n",
        "../evil\r\n1\r\n5\r\n",
        "..\r\n1\r\n5\r\n",
        "sub/x\r\n1\r\n5\r\n",
        "sub\\x\r\n1\r\n5\r\n",
        std::string("a\0b\r\n1\r\n5\r\n", 10),
        "a\nb\r\n1\r\n5\r\n",  // LF alone separates nothing, and no name holds a line break
        "a\tb\r\n1\r\n5\r\n",
        std::string(70000, 'x') + "\r\n1\r\n5\r\n",
    };
    for (const auto& bytes : cases) {
        TempFolder folder;
        WriteFile(folder.file("movie.KVL"), bytes);
        // The printed text is cut to 40 bytes because one row is 70000 characters long.
        EXPECT_THROW(ReadSplitDescriptor(folder.file("movie.001")), DescriptorError)
            << bytes.substr(0, 40);
    }
}

TEST(ReadSplitDescriptor, ReadsSizesBeyondThe32BitRange) {
    TempFolder folder;
    // 3000000000 is above 2147483647, the largest signed 32-bit number.
    WriteFile(folder.file("movie.KVL"), "avi\r\n2\r\n3000000000\r\n");
    const auto descriptor = ReadSplitDescriptor(folder.file("movie.KVL"));
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->size, 3000000000);
}

TEST(ReadSplitDescriptor, FindsTheDescriptorWhateverItsLetterCase) {
    TempFolder folder;
    WriteFile(folder.file("movie.kvl"), "avi\r\n2\r\n10\r\n");
    // The path comes back in the spelling found on the disk; movie.KVL is what it falls back to
    // when there is no descriptor.
    EXPECT_EQ(SplitDescriptorPath(folder.file("movie.001")), folder.file("movie.kvl"));
    for (const std::string selected : {"movie.001", "movie.017", "movie.KVL", "movie.kvl"}) {
        const auto descriptor = ReadSplitDescriptor(folder.file(selected));
        ASSERT_TRUE(descriptor) << selected;
        EXPECT_EQ(descriptor->count, 2);
    }
}

TEST(ReadSplitDescriptor, NothingWhenItCannotBeOpened) {
    TempFolder folder;
    EXPECT_EQ(SplitDescriptorPath(folder.file("movie.001")), folder.file("movie.KVL"));
    EXPECT_FALSE(ReadSplitDescriptor(folder.file("movie.001")));
    // A folder of that name cannot be read as a file, which counts as no descriptor and not as an
    // unusable one.
    std::filesystem::create_directory(folder.file("other.KVL"));
    EXPECT_FALSE(ReadSplitDescriptor(folder.file("other.001")));
}

TEST(ReadSplitDescriptor, TheMessageForAnUnreadableDescriptor) {
    EXPECT_EQ(UnreadableDescriptorMessage(),
              "Die KVL-Datei konnte nicht gelesen und deshalb die\r"
              "Dateiendung für die Zieldatei nicht ermittelt werden.\r"
              "Bitte geben Sie die Endung von Hand ein.");
}

}  // namespace
}  // namespace karvelin
