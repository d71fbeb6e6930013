/*
 * Checks how UTF-8 paths become Windows wide paths: which names are refused with a FileError, when
 * the long-path prefix is added, and that a file deep in long folders can be written, read and
 * named again. LongPath is tested on text alone; the last test goes through the real file system.
 */
#include "platform/windows_text.h"

#include <gtest/gtest.h>

#include <string>

#include "lang/message_text.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

TEST(LongPath, RefusesTheNamesWindowsKeepsForDevices) {
    // Neither case, an extension nor a space before the dot makes a device name usable; the last
    // entry ends in a superscript one, written as its UTF-8 bytes.
    for (const char* name :
         {"nul", "NUL", "aux.zip", "con.001", "Com1.KVL", "lpt9", "prn .txt", "com\xC2\xB9"}) {
        // Caught by hand because the error's text is checked too, which EXPECT_THROW cannot do.
        try {
            LongPath(std::string("C:\\set\\") + name);
            ADD_FAILURE() << name << " was taken for a file";
        } catch (const FileError& error) {
            EXPECT_EQ(error.systemText(), Message("Windows behält diesen Namen einem Gerät vor."))
                << name;
        }
        EXPECT_THROW(NativePath(name), FileError) << name;
    }
    // Near misses: a longer word, two digits, no digit, a hyphen instead of a dot, and a device
    // name as the folder rather than the last name.
    for (const char* name : {"null", "console.zip", "com10", "lpt", "aux-data.001", "nul\\x"}) {
        EXPECT_NO_THROW(LongPath(std::string("C:\\set\\") + name)) << name;
    }
}

TEST(LongPath, RefusesAColonThatWouldNameAStream) {
    EXPECT_THROW(LongPath("C:\\set\\data.zip:hidden"), FileError);
    EXPECT_THROW(LongPath("data.zip:hidden"), FileError);
    // The drive's colon is allowed, slashes turn into backslashes, and a short path gets no
    // prefix.
    EXPECT_EQ(LongPath("C:/set/data.zip"), L"C:\\set\\data.zip");
}

TEST(LongPath, LiftsTheClassicLimitForLongPaths) {
    const std::string folder(200, 'd');
    // 413 characters, well past the classic limit of 260.
    const std::wstring path = LongPath("C:\\" + folder + "\\" + folder + "\\data.zip");
    EXPECT_EQ(path.substr(0, 4), L"\\\\?\\");
    EXPECT_EQ(path.substr(path.size() - 9), L"\\data.zip");
    // A network path needs the UNC form of the prefix.
    EXPECT_EQ(LongPath("\\\\server\\share\\" + folder + "\\" + folder).substr(0, 8),
              L"\\\\?\\UNC\\");
}

TEST(LongPath, AFileDeepInLongFoldersRoundTrips) {
    const test::TempFolder scratch;
    std::string folder = scratch.path();
    for (int depth = 0; depth < 3; ++depth) {
        folder += std::string(100, 'f') + "\\";
        // Each level adds 101 characters and is created singly, since create_directory does not
        // make missing parents.
        ASSERT_TRUE(std::filesystem::create_directory(NativePath(folder)));
    }
    // Latin and Cyrillic letters together would not survive a conversion through a single Western
    // or Cyrillic code page.
    const std::string path = folder + "Größe-ф.zip";
    WriteFileReplacing(path, "bytes", NewFileOptions{});
    EXPECT_EQ(File::OpenForReading(path).readAll(10), "bytes");
    EXPECT_EQ(Utf8Path(NativePath(path).filename()), "Größe-ф.zip");
}

}  // namespace
}  // namespace karvelin
