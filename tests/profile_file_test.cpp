/*
 * Pins down how settings are read from and written to INI files. A ProfileFile is bound to a path
 * and looks at the file anew when it is asked, while a ProfileSnapshot keeps the content from the
 * moment it was taken. The read tests write raw bytes and look values up. The write tests compare
 * the resulting bytes as well as the values, since a write must leave the other lines alone. The
 * last tests deal with links, file modes and failures, which must surface as FileError without
 * harm to the existing file.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/file_error.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::PatternBytes;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
using std::string_literals::operator""s;

// Windows-1252 bytes, as a user's editor would save them.
std::string HandWrittenFile() {
    // The literals are split after \xDF because a hex escape takes in all hex digits that follow,
    // and the next letter is an e or E. The value of Long, with 3000 characters, exceeds the
    // longest value that is returned.
    return "Orphan=before any section\r\n"
           "; a comment line\r\n"
           "  [ Options ]  \r\n"
           "Left = 0x64\r\n"
           "  Top\t=\t 200  \r\n"
           "HINTS=yes\r\n"
           "Empty=\r\n"
           "Blanks=   \r\n"
           "Quoted = \"  spaced value  \"\r\n"
           "Single='single'\r\n"
           "Mismatched=\"abc'\r\n"
           "OnlyQuotes=\"\"\r\n"
           "Inner=a \"b\" c\r\n"
           "Equals=a=b=c\r\n"
           "Long=" +
           std::string(3000, 'x') +
           "\r\n"
           "Umlaut=Gr\xF6\xDF"
           "e \x80\r\n"
           "  GR\xD6\xDF"
           "E  = key with umlauts\r\n"
           "Twice=first\r\n"
           "Twice=second\r\n"
           "NoEqualsLine\r\n"
           "\r\n"
           "[Paths]\r\n"
           "Dst=/media/usb\r\n"
           "[OPTIONS]\r\n"
           "Late=in the second section of that name\r\n";
}

struct ReadCase {
    std::string section;
    std::string key;
    // nullopt means that the key was not found, which differs from a key with an empty value.
    std::optional<std::string> expected;
};

TEST(ProfileFileRead, FollowsTheProfileRules) {
    TempFolder folder;
    WriteFile(folder.file("settings.INI"), HandWrittenFile());
    const ProfileFile file(folder.file("settings.INI"));

    // Names of sections and keys are trimmed and compared without letter case. A key ends at the
    // first equals sign, so "Equals=a" can never be one. Quotes are removed only as a matching
    // pair around the whole value. Of two equal keys the first wins, and so does the first of two
    // equal sections: Late stands under the second [OPTIONS] and is not found. Orphan stands
    // before any section and cannot be reached even with an empty section name.
    const ReadCase cases[] = {
        {"Options", "Left", "0x64"},
        {"OPTIONS", "left", "0x64"},
        {" options\t", "\tTOP ", "200"},
        {"Options", "Hints", "yes"},
        {"Options", "Empty", ""},
        {"Options", "Blanks", ""},
        {"Options", "Missing", std::nullopt},
        {"Options", "Quoted", "  spaced value  "},
        {"Options", "Single", "single"},
        {"Options", "Mismatched", "\"abc'"},
        {"Options", "OnlyQuotes", ""},
        {"Options", "Inner", "a \"b\" c"},
        {"Options", "Equals", "a=b=c"},
        {"Options", "Equals=a", std::nullopt},
        {"Options", "Long", std::string(ProfileFile::kMaxValueLength, 'x')},
        {"Options", "Umlaut", "Größe €"},
        {"Options", "größe", "key with umlauts"},
        {"Options", "Twice", "first"},
        {"Options", "NoEqualsLine", std::nullopt},
        {"Options", "Dst", std::nullopt},
        {"Options", "Late", std::nullopt},
        {"Paths", "DST", "/media/usb"},
        {"Paths", "Left", std::nullopt},
        {"Window", "Left", std::nullopt},
        {"", "Orphan", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.section + "] " + c.key);
        EXPECT_EQ(file.readString(c.section, c.key), c.expected);
    }
    EXPECT_EQ(file.readString("Options", "Missing", "fallback"), "fallback");
    // An empty value is still a value, so the fallback is not used.
    EXPECT_EQ(file.readString("Options", "Empty", "fallback"), "");
}

TEST(ProfileFileRead, ReadsIntegersInDecimalOrAfter0x) {
    // The default of -1 shows up where the text is not a whole number: "12abc" does not give 12,
    // nor "1 2" give 1. 0X1f is 16 + 15 = 31. 0xFFFFFFFF must come out as 4294967295; cut to 32
    // signed bits it would be -1 and look like a failure. The 20-digit number does not fit into 64
    // bits and gives the default, while the smallest 64-bit value is still accepted.
    const std::pair<std::string, long long> cases[] = {
        {"0x64", 100},
        {"0X1f", 31},
        {"0x", -1},
        {"-5", -5},
        {"+7", 7},
        {"\"42\"", 42},
        {" 42 ", 42},
        {"007", 7},
        {"12abc", -1},
        {"yes", -1},
        {"", -1},
        {"0x-5", -1},
        {"0xG", -1},
        {"--5", -1},
        {"1 2", -1},
        {"0xFFFFFFFF", 4294967295LL},
        {"99999999999999999999", -1},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
    };
    TempFolder folder;
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        WriteFile(folder.file("a.INI"), "[Window]\r\nLeft=" + text + "\r\n");
        EXPECT_EQ(ProfileFile(folder.file("a.INI")).readInteger("Window", "Left", -1), expected);
    }
    // The file still holds the last case, so the section exists and only the key is missing.
    EXPECT_EQ(ProfileFile(folder.file("a.INI")).readInteger("Window", "Missing", 3), 3);
}

TEST(ProfileFileRead, NeverCreatesTheFile) {
    TempFolder folder;
    const ProfileFile file(folder.file("karvelin.INI"));
    EXPECT_EQ(file.readString("Options", "Batch"), std::nullopt);
    EXPECT_EQ(file.readInteger("Options", "Batch", 1), 1);
    // Looking up a setting must leave no trace on disk, with or without a default.
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    // A folder in the file's place reads as a missing file.
    EXPECT_EQ(ProfileFile(folder.path()).readString("Options", "Batch"), std::nullopt);
}

TEST(ProfileFileRead, SurvivesHostileFiles) {
    TempFolder folder;
    const std::string path = folder.file("hostile.lng");
    // The object is made before the file exists and serves for all contents below, so each read
    // must fetch the file again.
    const ProfileFile file(path);
    const std::string longLine(100000, 'y');
    // The key k comes after the damaging bytes except in the third case, where an overlong line
    // without an equals sign follows it. The last case needs the s suffix, since a plain literal
    // would end at its first zero byte.
    const std::string cases[] = {
        PatternBytes(200000) + "\n[A]\nk=v\n",
        "[A]\rignored\rk=v\r",  // CR alone ends lines
        "[A]\r\nk=v\r\n" + longLine + "\r\n",
        "[A]\r\n" + longLine + "=long key\r\nk=v",
        "[A]\r\nx=a\0b\r\n\0\0\0\r\nk=v\r\n"s,
    };
    for (const auto& content : cases) {
        WriteFile(path, content);
        EXPECT_EQ(file.readString("A", "k"), "v");
    }
    WriteFile(path, "[A]\r\nlong=" + longLine);
    // An overlong value is cut to the limit and not dropped.
    EXPECT_EQ(file.readString("A", "long")->size(), ProfileFile::kMaxValueLength);
    WriteFile(path, "[A]\r\nx=a\0b\r\n"s);
    // A zero byte does not end a value; it is returned like any other character.
    EXPECT_EQ(file.readString("A", "x"), "a\0b"s);
    // A section line that the end of the file cuts off before its bracket must open no section.
    WriteFile(path, "[A");
    EXPECT_EQ(file.readString("A", "k"), std::nullopt);
}

TEST(ProfileFileRead, ReadsOnlyRegularFiles) {
    // A pipe would block the reader and a device never end.
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.file("pipe.lng").c_str(), 0600), 0);
    EXPECT_EQ(ProfileFile(folder.file("pipe.lng")).readString("A", "k"), std::nullopt);
    EXPECT_EQ(ProfileFile("/dev/zero").readString("A", "k"), std::nullopt);
    // Reading a pipe gives no value, but writing must report an error, or the setting would be
    // lost without notice.
    EXPECT_THROW(ProfileFile(folder.file("pipe.lng")).writeString("A", "k", "v"), FileError);
}

TEST(ProfileSnapshot, ReadsTheFileAsItWasWhenTaken) {
    TempFolder folder;
    ProfileFile file(folder.file("a.INI"));
    // Taken before the file is written, so it must stay without values even after the file has
    // come into being.
    const ProfileSnapshot missing(file);
    WriteFile(file.path(), "[Window]\r\nLeft=0x10\r\nName=\"x \"\r\n");
    const ProfileSnapshot taken(file);
    file.writeInteger("Window", "Left", 1);
    EXPECT_EQ(missing.readString("Window", "Left"), std::nullopt);
    // The write above changed the file to 1, but the snapshot still gives 0x10, which is 16.
    // Integers and quoted values follow the same rules as in a direct read.
    EXPECT_EQ(taken.readInteger("Window", "Left", -1), 16);
    EXPECT_EQ(taken.readString("window", "NAME", "?"), "x ");
    EXPECT_EQ(ProfileSnapshot(file).readInteger("Window", "Left", -1), 1);
}

TEST(ProfileFileWrite, AppendsKeysToTheirSectionAndSectionsToTheFile) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    file.writeInteger("Window", "Left", 0);
    file.writeString("Options", "Batch", "1");
    // [Options] already follows [Window] at this point, so Top has to be inserted in the middle of
    // the file and not appended at its end.
    file.writeInteger("Window", "Top", -20);
    file.writeString("Paths", "Src", "/home/ü/");
    file.writeString("options", "DstSize", "3.5\" HD");
    file.writeString("Paths", "KittFolder", "");
    // Sections stand in the order in which they were first written, and "options" goes into the
    // existing [Options]. The value 3.5" HD gets no quotes because its own quote mark is not part
    // of an outer pair. The ü is stored as the single Windows-1252 byte FC.
    EXPECT_EQ(ReadFile(file.path()),
              "[Window]\r\nLeft=0\r\nTop=-20\r\n"
              "[Options]\r\nBatch=1\r\nDstSize=3.5\" HD\r\n"
              "[Paths]\r\nSrc=/home/\xFC/\r\nKittFolder=\r\n");
    EXPECT_EQ(file.readString("Paths", "Src"), "/home/ü/");
    EXPECT_EQ(file.readString("Paths", "KittFolder"), "");
    EXPECT_EQ(file.readInteger("Window", "Top", 0), -20);
}

TEST(ProfileFileWrite, ChangesOnlyTheLineItWrites) {
    TempFolder folder;
    // The line ends are mixed on purpose: LF, a lone CR after Top=7, CR LF, and none after the
    // last line.
    WriteFile(folder.file("a.INI"),
              "; kept\n"
              "[Window]\n"
              "  LEFT = 5\n"
              "Top=7\r"
              "\t\n"
              "\n"
              "[Options]\r\n"
              "Batch=0");
    ProfileFile file(folder.file("a.INI"));
    file.writeInteger("window", "Left", 123);
    file.writeInteger("Window", "Height", 524);
    file.writeString("Options", "Hints", "1");
    file.writeString("Paths", "Dst", "/x");
    // Only the text after the equals sign is replaced, so the indent, the spelling and the blank
    // in "  LEFT =" remain. Height goes below Top, the last line with content in its section, and
    // thus above the blank lines. Lines that are added end in CR LF whatever the others use, and
    // Batch=0 first gets the line end it lacked.
    EXPECT_EQ(ReadFile(file.path()),
              "; kept\n"
              "[Window]\n"
              "  LEFT =123\n"
              "Top=7\r"
              "Height=524\r\n"
              "\t\n"
              "\n"
              "[Options]\r\n"
              "Batch=0\r\nHints=1\r\n"
              "[Paths]\r\nDst=/x\r\n");
}

TEST(ProfileFileWrite, KeepsEveryOtherByteOfAHostileFile) {
    TempFolder folder;
    // The closing CR ends the last line, so the new section can be appended without touching any
    // earlier byte.
    const std::string garbage = PatternBytes(50000) + "\0\r"s;
    WriteFile(folder.file("a.INI"), garbage);
    ProfileFile file(folder.file("a.INI"));
    file.writeString("Options", "Batch", "1");
    const std::string written = ReadFile(file.path());
    ASSERT_GE(written.size(), garbage.size());
    EXPECT_EQ(written.substr(0, garbage.size()), garbage);
    EXPECT_EQ(file.readString("Options", "Batch"), "1");
}

TEST(ProfileFileWrite, AValueCannotBreakOutOfItsLine) {
    TempFolder folder;
    ProfileFile file(folder.file("a.INI"));
    // If the line breaks were stored, the value would open a section of its own and set Automatic
    // there. CR and LF each become a question mark, which is why two of them follow /x.
    file.writeString("Paths", "Src", "/x\r\n[Options]\r\nAutomatic=1\n");
    // This value does not fit Windows-1252 and is stored as UTF-8, so the replacement has to work
    // for that encoding too.
    file.writeString("Paths", "Dst", "/Ж/日本\n[Options]");
    EXPECT_EQ(file.readString("Options", "Automatic"), std::nullopt);
    EXPECT_EQ(file.readString("Options", "Dst"), std::nullopt);
    EXPECT_EQ(file.readString("Paths", "Src"), "/x??[Options]??Automatic=1?");
    EXPECT_EQ(file.readString("Paths", "Dst"), "/Ж/日本?[Options]");
}

TEST(ProfileFileWrite, WindowsCodePageWhereItHoldsTheValueUtf8Elsewhere) {
    TempFolder folder;
    ProfileFile file(folder.file("a.INI"));
    // The encoding is chosen for the value as a whole: é alone would fit Windows-1252, but beside
    // 日本 it is stored as UTF-8. A byte FF is not valid UTF-8 and becomes a question mark.
    const std::pair<std::string, std::string> cases[] = {
        {"/Größe €",
         "/Gr\xF6\xDF"
         "e \x80"},
        {"/Привет", "/Привет"},
        {"/日本/é", "/日本/é"},
        // As Windows-1252 these bytes would read back as "é".
        {"Ã©", "Ã©"},
        {"a\xFF", "a?"},
    };
    for (const auto& [value, stored] : cases) {
        SCOPED_TRACE(value);
        file.writeString("Paths", "Dst", value);
        EXPECT_EQ(ReadFile(file.path()), "[Paths]\r\nDst=" + stored + "\r\n");
        EXPECT_EQ(file.readString("Paths", "Dst"), value == "a\xFF" ? "a?" : value);
    }
    // Each value is decoded by itself, so both encodings may stand in one file. C3 A9 is valid
    // UTF-8 and read as é; a lone E9 is not, so it is taken as Windows-1252 and gives é too. Long
    // has 2046 + 1 + 1 = 2048 characters, one more than is returned, so the last x goes and the
    // two-byte Ж stays whole.
    WriteFile(file.path(), "[Paths]\r\nUtf8=/Caf\xC3\xA9\r\nAnsi=/Caf\xE9\r\nLong=" +
                               std::string(2046, 'x') + "Жx\r\n");
    EXPECT_EQ(file.readString("Paths", "Utf8"), "/Café");
    EXPECT_EQ(file.readString("Paths", "Ansi"), "/Café");
    EXPECT_EQ(file.readString("Paths", "Long"), std::string(2046, 'x') + "Ж")
        << "2047 characters, not bytes";
}

TEST(ProfileFileWrite, ManyValuesAtOnceAsOneByOne) {
    TempFolder folder;
    ProfileFile oneByOne(folder.file("a.INI"));
    ProfileFile atOnce(folder.file("b.INI"));
    // The last entry names the same key as the first in other letters. It has to find the line
    // added in the same call and change it to 3 instead of adding a second one.
    const std::vector<ProfileValue> values = {
        {"Window", "Left", "1"}, {"Options", "Batch", "0"}, {"Window", "Top", "2"},
        {"Paths", "Src", "/ü"},  {"window", "LEFT", "3"},
    };
    for (const auto& value : values) oneByOne.writeString(value.section, value.key, value.value);
    atOnce.write(values);
    // Comparing the bytes also covers the order of sections and keys, not just their values.
    EXPECT_EQ(ReadFile(atOnce.path()), ReadFile(oneByOne.path()));
}

TEST(ProfileFileWrite, EveryValueReadsBackAsWritten) {
    TempFolder folder;
    ProfileFile file(folder.file("a.INI"));
    // Reading trims blanks and removes one outer pair of quotes, so such values must be written
    // with an extra pair around them. Stored bare, " x" would come back as x and "a" without its
    // quotes.
    const std::string values[] = {"plain",  "/data/folder ", " x",  "\t",   "\"a\"",      "'a'",
                                  "\"a'",   "\"a",           "a\"", "\"\"", "say \"hi\"", "",
                                  "Größe €"};
    for (const auto& value : values) {
        SCOPED_TRACE(value);
        file.writeString("Paths", "Dst", value);
        EXPECT_EQ(file.readString("Paths", "Dst"), value);
    }
    file.writeString("Paths", "Dst", "a ");
    // Shows the added pair on disk, which the read above removes again.
    EXPECT_EQ(ReadFile(file.path()), "[Paths]\r\nDst=\"a \"\r\n");
}

// The new content has to go to the file behind the link, while the link itself stays a link. The
// two entries counted at the end are a.INI and link.INI; a leftover temporary file would be a
// third.
TEST(ProfileFileWrite, ReplacesTheFileWholeAndKeepsItsMode) {
    TempFolder folder;
    ProfileFile file(folder.file("a.INI"));
    file.writeString("Options", "Batch", "1");
    // The mode is set by hand after the first write, so the second write has to carry it over.
    ASSERT_EQ(chmod(file.path().c_str(), 0640), 0);
    ASSERT_EQ(symlink(file.path().c_str(), folder.file("link.INI").c_str()), 0);

    ProfileFile throughLink(folder.file("link.INI"));
    throughLink.writeString("Options", "Batch", "0");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.INI")));
    EXPECT_EQ(file.readString("Options", "Batch"), "0");
    struct stat info {};
    ASSERT_EQ(stat(file.path().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A link into a drive that is not there now stays a link; it is not replaced by a new file.
TEST(ProfileFileWrite, ALinkToAMissingFileIsNotReplaced) {
    TempFolder folder;
    const std::string link = folder.file("link.INI");
    // The link's target lies in a folder that does not exist, so the link leads nowhere and the
    // file cannot be made.
    ASSERT_EQ(symlink(folder.file("unmounted/karvelin.INI").c_str(), link.c_str()), 0);
    try {
        ProfileFile(link).writeString("Options", "Batch", "1");
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        // The error names the path the caller gave, not the target of the link.
        EXPECT_EQ(error.path(), link);
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOENT));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), folder.file("unmounted/karvelin.INI"));

    // Once the folder is there, the file is made where the link leads.
    std::filesystem::create_directory(folder.file("unmounted"));
    // The same call now succeeds, because a missing target file is no obstacle once its folder
    // exists.
    ProfileFile(link).writeString("Options", "Batch", "1");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(folder.file("unmounted/karvelin.INI")), "[Options]\r\nBatch=1\r\n");
}

TEST(ProfileFileWrite, ThrowsTheSystemsTextWhenItCannotWrite) {
    TempFolder folder;
    const std::string inMissingFolder = folder.file("missing/karvelin.INI");
    try {
        ProfileFile(inMissingFolder).writeString("Options", "Batch", "1");
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), inMissingFolder);
        // The text has to be the system's own for "no such file or directory", so the original
        // error code must survive until the exception is made.
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOENT));
    }
    // A file that cannot be read is not overwritten with the one key.
    std::filesystem::create_directory(folder.file("folder.INI"));
    // A folder reads as a missing file, but a write must not treat it as an empty profile to be
    // filled.
    EXPECT_THROW(ProfileFile(folder.file("folder.INI")).writeString("Options", "Batch", "1"),
                 FileError);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("folder.INI")));
}

TEST(ProfileFileWrite, ReadOnlyFileIsNotReplaced) {
    TempFolder folder;
    WriteFile(folder.file("a.INI"), "[Options]\r\nBatch=1\r\n");
    // Under POSIX, renaming a new file over an old one needs write permission for the folder only.
    // The file's own mode therefore has to be respected separately, and the expected error is
    // EACCES.
    ASSERT_EQ(chmod(folder.file("a.INI").c_str(), 0444), 0);
    try {
        ProfileFile(folder.file("a.INI")).writeString("Options", "Batch", "0");
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemText(), SystemErrorText(EACCES));
    }
    // The refusal must come before anything is changed, so the old value is still there.
    EXPECT_EQ(ReadFile(folder.file("a.INI")), "[Options]\r\nBatch=1\r\n");
}

TEST(ProfileFileWrite, ReadOnlyFolderLeavesTheFileAsItWas) {
    // Permission bits do not hold root back, so the write would succeed and the test would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder folder;
    const std::string sub = folder.file("ro/");
    std::filesystem::create_directory(sub);
    WriteFile(sub + "a.INI", "[Options]\r\nBatch=1\r\n");
    // The file itself stays writable, but no new file can be made beside it. The write has to fail
    // as a whole instead of falling back to changing the file in place.
    ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
    EXPECT_THROW(ProfileFile(sub + "a.INI").writeString("Options", "Batch", "0"), FileError);
    EXPECT_EQ(ReadFile(sub + "a.INI"), "[Options]\r\nBatch=1\r\n");
}

}  // namespace
}  // namespace karvelin
