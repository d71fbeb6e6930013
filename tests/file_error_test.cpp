/*
 * Checks how error numbers become text: a table of common ones is looked up in German and in
 * English, one number outside it must give the strerror text, and a FileError must join its path
 * and that text.
 */
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/message_language.h"

namespace karvelin {
namespace {

// The common errors speak the program's language, whatever the process locale, and say what
// to do; the rest keep the system's words.
TEST(SystemErrorText, CommonErrorsInTheProgramsLanguageWithAHint) {
    // Each entry holds only the beginning of the message, up to the first words after the first
    // sentence, so the rest can be reworded without touching the test.
    const struct {
        int number;
        const char* german;
        const char* english;
    } cases[] = {
        {ENOENT, "Die Datei oder der Ordner ist nicht vorhanden. Prüfen Sie",
         "The file or folder does not exist. Check"},
        {EACCES, "Keine Berechtigung. Wählen Sie", "Permission denied. Choose"},
        {ENOSPC, "Auf dem Datenträger ist kein Platz mehr. Schaffen Sie",
         "There is no space left on the disk. Make room"},
        {EROFS, "Der Datenträger ist schreibgeschützt. Heben Sie", "The disk is read-only. Remove"},
        {EIO, "Ein-/Ausgabefehler. Der Datenträger", "Input/output error. The disk"},
        {EFBIG, "Die Datei ist zu groß für dieses Dateisystem. Wählen Sie",
         "The file is too large for this file system. Choose"},
        {ENAMETOOLONG, "Der Name ist zu lang. Wählen Sie", "The name is too long. Choose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        {
            // The inner block ends this language before the English one is set, so the two scoped
            // objects do not overlap.
            const test::ScopedMessageLanguage german("");
            EXPECT_TRUE(SystemErrorText(c.number).starts_with(c.german))
                << SystemErrorText(c.number);
        }
        const test::ScopedMessageLanguage english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
        EXPECT_TRUE(SystemErrorText(c.number).starts_with(c.english)) << SystemErrorText(c.number);
    }
    // EEXIST is not in the table above and passes through unchanged.
    EXPECT_EQ(SystemErrorText(EEXIST), std::strerror(EEXIST));
    EXPECT_EQ(std::string(FileError::FromErrno("/x/err.KVL", EACCES).what()),
              "/x/err.KVL: " + SystemErrorText(EACCES));
}

}  // namespace
}  // namespace karvelin
