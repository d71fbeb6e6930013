/*
 * Covers the path helpers: splitting a path as text, comparing names without regard to letter
 * case, finding a file in a folder and telling whether two paths lead to the same file. The
 * splitting and comparing tests use strings alone. The lookup and identity tests create real
 * files, folders and links in a temporary folder, because their results depend on what is on disk.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;

TEST(FolderWithBackslash, AppendsTheSeparatorOnlyWhenMissing) {
    // An empty folder must stay empty; with a separator added it would turn into the root folder.
    EXPECT_EQ(FolderWithBackslash(""), "");
    EXPECT_EQ(FolderWithBackslash("/"), "/");
    EXPECT_EQ(FolderWithBackslash("/media/usb"), "/media/usb/");
    EXPECT_EQ(FolderWithBackslash("/media/usb/"), "/media/usb/");
}

struct PathCase {
    std::string path;
    std::string folder;
    std::string name;
    std::string extension;
    std::string withKvl;
};

// In each row folder and name joined give back the path, so no character is lost in the split.
TEST(PathParts, SplitAtTheLastComponent) {
    // "name." has the extension ".", which is replaced together with its dot: the result is
    // name.KVL, not name..KVL. A path that ends in a separator has an empty name and simply gains
    // the new extension.
    const PathCase cases[] = {
        {"/data/movie.avi", "/data/", "movie.avi", ".avi", "/data/movie.KVL"},
        {"/data/archive.tar.gz", "/data/", "archive.tar.gz", ".gz", "/data/archive.tar.KVL"},
        {"/data/README", "/data/", "README", "", "/data/README.KVL"},
        // A dot in a folder name is not the file's extension.
        {"/my.folder/README", "/my.folder/", "README", "", "/my.folder/README.KVL"},
        {"/data/name.", "/data/", "name.", ".", "/data/name.KVL"},
        {"movie.avi", "", "movie.avi", ".avi", "movie.KVL"},
        {"/data/", "/data/", "", "", "/data/.KVL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.name);
        EXPECT_EQ(ExtensionOf(c.path), c.extension);
        EXPECT_EQ(ReplaceExtension(c.path, ".KVL"), c.withKvl);
    }
}

TEST(SameNameIgnoringCase, FoldsAsciiAndWindows1252Letters) {
    EXPECT_TRUE(SameNameIgnoringCase("MOVIE.KVL", "movie.kvl"));
    EXPECT_TRUE(SameNameIgnoringCase("ÄRGER.bat", "ärger.BAT"));
    // These pairs need more than the usual distance of 0x20. In Windows-1252 Š and š are 0x8A and
    // 0x9A, and Ÿ and ÿ are 0x9F and 0xFF.
    EXPECT_TRUE(SameNameIgnoringCase("ŠŒŽŸ", "šœžÿ"));
    // A name that is only the beginning of the other is not the same name.
    EXPECT_FALSE(SameNameIgnoringCase("movie.kvl", "movie.kv"));
    EXPECT_FALSE(SameNameIgnoringCase("a.kvl", "b.kvl"));
    // × and ÷ are no letters: 0xD7 and 0xF7 differ by 0x20 but are not a letter pair.
    EXPECT_FALSE(SameNameIgnoringCase("×", "÷"));
}

TEST(FindFileIgnoringCase, FindsTheNameWhateverItsCase) {
    TempFolder folder;
    WriteFile(folder.file("x.KVL"), "");
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "x.kvl"), folder.file("x.KVL"));
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "X.Kvl"), folder.file("x.KVL"));
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "y.kvl"), std::nullopt);
    // A folder given without its trailing separator works the same.
    const std::string withoutSeparator = folder.path().substr(0, folder.path().size() - 1);
    // The separator is added to the result, so the path is the same as with the full folder name.
    EXPECT_EQ(FindFileIgnoringCase(withoutSeparator, "x.kvl"), folder.file("x.KVL"));
}

TEST(FindFileIgnoringCase, TheExactNameOrTheOnlyOtherSpellingElseNone) {
    TempFolder folder;
    WriteFile(folder.file("x.bat"), "");
    WriteFile(folder.file("x.BAT"), "");
    WriteFile(folder.file("y.Kvl"), "");
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "x.BAT"), folder.file("x.BAT"));
    // X.bat matches x.bat and x.BAT equally well and neither exactly, so nothing is returned
    // instead of a guess. Y.KVL has a single candidate and finds it.
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "X.bat"), std::nullopt);
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "Y.KVL"), folder.file("y.Kvl"));
}

TEST(FindFileIgnoringCase, SkipsFoldersAndMissingFolders) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("x.KVL"));
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "x.kvl"), std::nullopt);
    // Even the exact spelling does not count when it names a folder.
    EXPECT_EQ(FindFileIgnoringCase(folder.path(), "x.KVL"), std::nullopt);
    // A folder that does not exist gives no result and no exception.
    EXPECT_EQ(FindFileIgnoringCase(folder.file("missing/"), "x.kvl"), std::nullopt);
}

TEST(IsSameFile, ComparesIdentityNotNames) {
    TempFolder folder;
    WriteFile(folder.file("a"), "same bytes");
    // b has the same content as a, so a comparison by bytes would wrongly call them one file.
    WriteFile(folder.file("b"), "same bytes");
    ASSERT_EQ(link(folder.file("a").c_str(), folder.file("hard").c_str()), 0);
    ASSERT_EQ(symlink(folder.file("a").c_str(), folder.file("soft").c_str()), 0);

    EXPECT_TRUE(IsSameFile(folder.file("a"), folder.file("a")));
    EXPECT_TRUE(IsSameFile(folder.file("a"), folder.file("hard")));
    EXPECT_TRUE(IsSameFile(folder.file("soft"), folder.file("a")));
    EXPECT_TRUE(IsSameFile(folder.file("a"), folder.path() + "./a"));
    EXPECT_FALSE(IsSameFile(folder.file("a"), folder.file("b")));
    EXPECT_FALSE(IsSameFile(folder.file("a"), folder.file("missing")));
    // Without an existing file there is no identity to compare, so even equal paths give false.
    EXPECT_FALSE(IsSameFile(folder.file("missing"), folder.file("missing")));
}

}  // namespace
}  // namespace karvelin
