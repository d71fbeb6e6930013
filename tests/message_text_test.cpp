/*
 * Checks how German message texts are looked up in a language file and put together into whole
 * messages. The German text is itself the key: the file's [Messages] section may replace it, and
 * without an entry it is shown as it is. Composed messages join translated keys, literal text and
 * line breaks, then fill the placeholders from one list of arguments. The tests write small
 * language files in a temporary folder and switch to them, and later ones check the fallbacks when
 * entries are missing or do not fit.
 */
#include "lang/message_text.h"

#include <gtest/gtest.h>

#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;
using std::string_literals::operator""s;

const std::string kNextDisk = "Bitte legen Sie den nächsten Datenträger ein.";
const std::string kNoMoreParts = "Sie können keine weiteren Teildateien nach %s splitten.";
const std::string kChangeFolder = "Möchten Sie den Zielordner wechseln?";

class MessageTextTest : public ::testing::Test {
protected:
    // Writes a language file; `ansiLines` are Windows-1252 bytes.
    void UseLanguageFile(const std::string& ansiLines) {
        WriteFile(languageFile, ansiLines);
        SetMessageLanguageFile(languageFile);
    }

    test::ScopedMessageLanguage messageLanguage;
    TempFolder folder;
    // Must stay below `folder`: members are initialised in the order of their declaration, and
    // this path is built from it.
    std::string languageFile = folder.file("english.lng");
};

TEST_F(MessageTextTest, WithoutLanguageFileTheGermanTextStands) {
    EXPECT_EQ(MessageLanguageFile(), "");
    EXPECT_EQ(MessageText("%.0n Bytes frei"), "%.0n Bytes frei");
    // A language file that does not exist counts as none, so the key comes back unchanged.
    SetMessageLanguageFile(folder.file("missing.lng"));
    EXPECT_EQ(MessageText(kNextDisk), kNextDisk);
}

TEST_F(MessageTextTest, ReadsTheMessagesSectionOfTheLanguageFile) {
    // The file's ä is the single byte E4, while the keys in this source are UTF-8, so the lookup
    // has to bridge the two encodings. The literal is broken after \xE4 because the "c" that
    // follows would be read as another hex digit.
    UseLanguageFile(
        "[Translations]\r\n"
        "Wurde im Ordner=not a message\r\n"
        "[Messages]\r\n"
        "Bitte legen Sie den n\xE4"
        "chsten Datentr\xE4ger ein.=Please insert the next disk.\r\n"
        "WURDE IM ORDNER=was split in folder\r\n"
        "Die Teildateien wurden gel\xF6scht.=\r\n");
    EXPECT_EQ(MessageLanguageFile(), languageFile);
    EXPECT_EQ(MessageText(kNextDisk), "Please insert the next disk.");
    // Finds WURDE IM ORDNER, so case does not matter; the similar entry under [Translations] is
    // passed over.
    EXPECT_EQ(MessageText("wurde im Ordner"), "was split in folder");
    // An entry with nothing after the "=" gives an empty text. It is not treated as missing.
    EXPECT_EQ(MessageText("Die Teildateien wurden gelöscht."), "");
    EXPECT_EQ(MessageText(kChangeFolder), kChangeFolder);
}

TEST_F(MessageTextTest, ConsultsTheFileAnewOnEveryCall) {
    UseLanguageFile("[Messages]\r\nwurde zusammengesetzt.=was joined.\r\n");
    EXPECT_EQ(MessageText("wurde zusammengesetzt."), "was joined.");
    // Rewritten under the same path without setting the file again, so a text remembered from the
    // first lookup would show.
    WriteFile(languageFile, "[Messages]\r\nwurde zusammengesetzt.=has been joined.\r\n");
    EXPECT_EQ(MessageText("wurde zusammengesetzt."), "has been joined.");
}

// Name and folder are literals, taken as they are; the keys go through the language file. The only
// placeholder is in the last key, so the one argument belongs there.
std::vector<MessagePiece> SplitClosingMessage(const std::string& name, const std::string& folder) {
    return {Literal(name),   Literal(" "), Key("wurde im Ordner"),     LineBreak(),
            Literal(folder), LineBreak(),  Key("in %d Teile geteilt.")};
}

TEST_F(MessageTextTest, ComposesPiecesWithCarriageReturns) {
    // Each LineBreak becomes a single "\r", without "\n".
    EXPECT_EQ(ComposeMessage(SplitClosingMessage("data.zip", "/media/a/"), {std::int64_t{3}}),
              "data.zip wurde im Ordner\r/media/a/\rin 3 Teile geteilt.");

    UseLanguageFile(
        "[Messages]\r\nwurde im Ordner=was split in folder\r\n"
        "in %d Teile geteilt.=into %d parts.\r\n");
    EXPECT_EQ(ComposeMessage(SplitClosingMessage("data.zip", "/media/a/"), {std::int64_t{3}}),
              "data.zip was split in folder\r/media/a/\rinto 3 parts.");
}

TEST_F(MessageTextTest, LiteralPiecesAreNeverReadForPlaceholders) {
    // The 3 must pass by the %d in the file name and reach the last key, and the doubled %% in the
    // folder stays doubled.
    EXPECT_EQ(ComposeMessage(SplitClosingMessage("100%d %s.zip", "/m/%%/"), {std::int64_t{3}}),
              "100%d %s.zip wurde im Ordner\r/m/%%/\rin 3 Teile geteilt.");
}

TEST_F(MessageTextTest, FillsPlaceholdersOnceAcrossThePieces) {
    // The fixed piece takes the second argument, after the key's own %s.
    const std::vector<MessagePiece> whatsNew = {
        Key("Die Datei »%s« ist nicht vorhanden."), LineBreak(),
        Key("Aktuelle Versionen finden sie unter"), LineBreak(), Fixed("%s.")};
    // The arguments are used up in order over the whole message: the first key takes whatsnew.htm,
    // which leaves the address for the last piece. A Fixed piece has its %s filled, unlike a
    // Literal.
    EXPECT_EQ(ComposeMessage(whatsNew, {"whatsnew.htm"s, "https://example.org"s}),
              "Die Datei »whatsnew.htm« ist nicht vorhanden.\r"
              "Aktuelle Versionen finden sie unter\rhttps://example.org.");
}

// A key in an older spelling is still found in every language file, while the German text
// without a file reads as mended.
TEST_F(MessageTextTest, AKeyWithAMendedGermanTextLooksUpTheKeyAndShowsTheMend) {
    const MessagePiece piece =
        Key("Aktuelle Versionen finden sie unter", "Aktuelle Versionen finden Sie unter");
    EXPECT_EQ(ComposeMessage({piece}), "Aktuelle Versionen finden Sie unter");
    UseLanguageFile("[Messages]\r\nAktuelle Versionen finden sie unter=Current versions at\r\n");
    EXPECT_EQ(ComposeMessage({piece}), "Current versions at");
    // A file without the entry gives the mended text too, just as having no file does.
    UseLanguageFile("[Messages]\r\n");
    EXPECT_EQ(ComposeMessage({piece}), "Aktuelle Versionen finden Sie unter");
}

TEST_F(MessageTextTest, AMissingEntryKeepsItsGermanPiece) {
    UseLanguageFile(
        "[Messages]\r\n"
        "Sie k\xF6nnen keine weiteren Teildateien nach %s splitten.=No more parts fit on %s.\r\n");
    // A missing entry falls back for its own piece only, so this message is half translated.
    EXPECT_EQ(ComposeMessage({Key(kNoMoreParts), LineBreak(), Key(kChangeFolder)}, {"/mnt/a/"s}),
              "No more parts fit on /mnt/a/.\r" + kChangeFolder);
}

// Unlike a missing entry, one translation that does not fit turns the whole message back to
// German, including the second key, whose translation "Change?" would have fitted. The cases ask
// for too many arguments, leave the argument unused, want a number for a text, and end in a lone
// "%".
TEST_F(MessageTextTest, ATranslationWhosePlaceholdersDoNotFitFallsBackToGerman) {
    const std::string german =
        "Sie können keine weiteren Teildateien nach /mnt/a/ splitten.\r" + kChangeFolder;
    // Each text is made a std::string because it is joined to string literals with + below.
    for (const std::string translation : {"%s%s%d", "No more parts fit.", "%d parts", "100%"}) {
        SCOPED_TRACE(translation);
        UseLanguageFile(
            "[Messages]\r\nSie k\xF6nnen keine weiteren Teildateien nach %s splitten.=" +
            translation +
            "\r\nM\xF6"
            "chten Sie den Zielordner wechseln?=Change?\r\n");
        EXPECT_EQ(
            ComposeMessage({Key(kNoMoreParts), LineBreak(), Key(kChangeFolder)}, {"/mnt/a/"s}),
            german);
    }
}

TEST_F(MessageTextTest, MessageLooksUpOneKeyAndFillsIt) {
    UseLanguageFile("[Messages]\r\n%.0n Bytes frei=%.0n bytes free\r\n");
    // Tests run under C.UTF-8, whose numbers carry no thousands separator.
    EXPECT_EQ(Message("%.0n Bytes frei", {std::int64_t{1456128}}), "1456128 bytes free");
    EXPECT_EQ(Message(kNextDisk), kNextDisk);
}

}  // namespace
}  // namespace karvelin
