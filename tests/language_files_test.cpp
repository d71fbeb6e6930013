#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gcc_false_warnings.h"
KARVELIN_GCC_BUG_105616_BEGIN
#include <regex>
KARVELIN_GCC_BUG_105616_END

#include "lang/message_text.h"
#include "lang/translatable_properties.h"
#include "platform/profile_file.h"
#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

const std::string kLanguageFolder = KARVELIN_SOURCE_DIR "/src/lang/";

// Every message key the program looks up, as built in.
const std::vector<std::string> kMessageKeys = {
    "Der Wert muss größer als 0 sein.",
    "Größe oder Anzahl der Zieldateien muss angegeben werden.",
    "Sie können die Datei in maximal 999 splitten.",
    "wurde im Ordner",
    "in %d Teile geteilt.",
    "Die KVL-Datei konnte nicht gelesen und deshalb die",
    "Dateiendung für die Zieldatei nicht ermittelt werden.",
    "Bitte geben Sie die Endung von Hand ein.",
    "Die Dateiendung für die Zieldatei muss angegeben werden.",
    "Wollen Sie die bestehende Datei %s überschreiben?",
    "Die Datei %s wurde nicht zusammengesetzt.",
    "Bitte legen Sie den nächsten Datenträger ein.",
    "wurde zusammengesetzt.",
    "Die Teildateien wurden gelöscht.",
    "Sie können keine weiteren Teildateien nach %s splitten.",
    "Möchten Sie den Zielordner wechseln?",
    "Sie können keine Dateien nach %s kitten.",
    "Folgende Dateien/Ordner befinden sich auf %s. Sollen sie gelöscht werden?",
    "%.0n Bytes frei",
    "Geben Sie einen gültigen Split-Verzeichnispfad ein.",
    "Geben Sie einen gültigen Kitt-Verzeichnispfad ein.",
    "Die Datei »%s« ist nicht vorhanden.",
    "Aktuelle Versionen finden sie unter",
    "Die Datei %s ist eine Teildatei und wird nicht automatisch gesplittet.",
    "Die Datei %s ist in der Dateiliste nicht zu finden.",
    "Die Datei %s wurde nicht zusammengesetzt, denn die Teildateien sind beschädigt oder "
    "unvollständig:",
    "Es wurde keine Datei gelöscht oder ersetzt.",
    "Die frühere Datei dieses Namens wurde gelöscht, um Platz zu schaffen; sonst wurde keine "
    "Datei gelöscht oder ersetzt.",
    "Die Teildatei %s ist %d Bytes groß, erwartet wurden %d Bytes.",
    "Die Teildateien sind zusammen %d Bytes groß, die KVL-Datei nennt %d Bytes.",
    "Die Teildatei %s hat sich während des Kittens geändert (vorher %d Bytes, jetzt %d Bytes).",
    "Neben den Teildateien liegt %s, ohne KVL-Datei ist nicht zu erkennen, ob sie dazugehört.",
    "%s gehört nicht zu den Teildateien und wurde nicht mitgekittet.",
    "Keine gewöhnliche Datei, sondern eine Pipe oder ein Gerät.",
    "Warnung",
    "Fehler",
    "Information",
    "Bestätigung",
    "Öffnen",
    "Ordner im Dateimanager öffnen",
    "Splitten",
    "Kitten",
    "Umbenennen",
    "In den Papierkorb verschieben",
    "Aktualisieren",
    "Eigenschaften",
    "%s konnte nicht geöffnet werden.",
    "Soll %s in den Papierkorb verschoben werden?",
    "%s konnte nicht in den Papierkorb verschoben werden.",
    "Name: %s",
    "Ordner: %s",
    "Größe: %.0n Bytes",
    "Geändert am: %s",
    "Teildatei",
    "Beschreibungsdatei",
    "Batch-Datei",
    "Prüfsummen-Datei",
    "Neuen Ordner erstellen",
    // the settings dialog's Info tab, the help window, the window's errors
    "Die jeweils aktuelle Version von Karvelin",
    "erhalten Sie kostenlos unter der",
    "folgenden Adresse im Internet:",
    "Die Hilfedatei „%s“ ist nicht vorhanden.",
    "Das Verzeichnis kann nicht erstellt werden",
    "nach %s kann nicht geschrieben werden",
    "'%s' ist kein gültiger Integerwert",
    "Die Zieldatei %s trägt den Namen der Batch-Datei dieser Teildateien.",
    "Die Zieldatei %s trägt den Namen der Prüfsummen-Datei dieser Teildateien.",
    "Die Zieldatei %s trägt den Namen der KVL-Datei dieser Teildateien.",
    "nicht die Datei, die gekittet wurde",
    "Aber diese Dateien wurden nicht gelöscht:",
    "Das Splitten dieses Satzes wurde nicht beendet; %s fehlt.",
    "Aber danach meldete das System für %s: %s; ob die Datei vollständig auf dem Datenträger "
    "steht, ist nicht sicher.",
    "Die Teildateien wurden deshalb nicht gelöscht.",
    "Auf dem Laufwerk ist nur Platz für die zusammengesetzte Datei, wenn die bestehende Datei %s "
    "vorher gelöscht wird.",
    "Die Teildateien sind vollständig und stimmen mit der Prüfsummen-Datei überein.",
    "Die Teildateien sind vollständig; ohne Prüfsummen-Datei sind sie nicht auf Schäden geprüft.",
    "Schlägt das Kitten danach fehl, ist die bestehende Datei verloren; die Teildateien bleiben "
    "erhalten.",
    "Soll die bestehende Datei jetzt gelöscht werden?",
    "Die frühere Datei %s wurde gelöscht, um Platz zu schaffen; die Teildateien sind unverändert "
    "erhalten.",
    "Die Ausgabe konnte nicht geschrieben werden: %s",
    "Neuer Ordner",
    // karvelin-cli
    "j/N",
    "Weiter?",
    "(kein Terminal für die Antwort)",
    "Zielordner auswählen",
    "Zielordner auswählen, leer zum Abbrechen:",
    "Zielordner auswählen (bisher %s), leer zum Abbrechen:",
    "bleibt erhalten",
    "enthält Dateien, die erhalten bleiben",
    "Löschen?",
    "Als Nächstes wird %s geschrieben.",
    "Gesucht wird %s.",
    "Teil %d von %d",
    "Kitten: Teil %d von %d",
    "Das Kitten wurde beendet: %s fehlt; nichts wurde zusammengesetzt oder gelöscht.",
    "%s ist weder eine KVL-Datei noch eine Prüfsummen-Datei (.sha256) noch eine Teildatei "
    "(.001, .002, …).",
    "Geben Sie die Endung mit --ext an, zum Beispiel --ext zip.",
    "Mit --ext geben Sie eine andere Endung an, mit --to einen anderen Zielordner.",
    "Die Teildateien wurden nicht geprüft, da %s keine von ihnen nennt.",
    "Neben den Teildateien liegen mehrere Prüfsummen-Dateien, von denen keine eindeutig zu diesem "
    "Satz gehört:",
    "Der Name %s ist für den Zielordner zu lang.",
    "Bitte geben Sie der Datei einen kürzeren Namen.",
    "Splitten Sie ohne Prüfsummen-Datei, oder geben Sie der Datei einen kürzeren Namen.",
    "Ohne Prüfsummen-Datei splitten Sie mit --no-checksum.",
    "Entfernt wurden Dateien eines früheren Splits dieses Namens:",
    "Die Datei %s konnte nicht entfernt werden: %s",
    "Auf %s passen nur Dateien bis %d Bytes (Dateisystem FAT). Wählen Sie eine kleinere Teilgröße, "
    "etwa „FAT32 4GB“.",
    "in %d Teil geteilt.",
    "unbekannte Option '%s'",
    "unbekannter Befehl '%s'",
    "die Option %s ist mehrfach angegeben",
    "die Option %s nimmt keinen Wert",
    "die Option %s braucht einen Wert",
    "siehe %s",
    "--lang nimmt einmal de oder en",
    "ungültige Größe: '%s'",
    "die Standardeingabe (-) lässt sich nicht splitten, Teile brauchen eine Datei mit wahlfreiem "
    "Zugriff (eine Datei namens - ist ./-)",
    "die Standardeingabe (-) nennt keinen Satz (eine Datei namens - ist ./-)",
    "Das Prüfen wurde abgebrochen.",
    "Das Wiederherstellen wurde abgebrochen; es wurde nichts verändert.",
    // runs that can be watched and stopped
    "wurde in den Ordnern",
    "%d von 1 Teil",
    "%d von %d Teilen",
    "Teil %d liegt in %s.",
    "Teile %d bis %d liegen in %s.",
    "Teil %d liegt auf Datenträger %d in %s.",
    "Teile %d bis %d liegen auf Datenträger %d in %s.",
    "Das Splitten von %s wurde abgebrochen.",
    "Das Splitten von %s wurde nach %s beendet.",
    "Die Teildateien und die KVL-Datei dieses Laufs wurden wieder entfernt.",
    "Es wurde keine Datei geschrieben.",
    "Noch vorhanden sind %s:",
    "Der Satz ist unvollständig.",
    "Das Kitten wurde abgebrochen: %s wurde nicht angelegt, und sonst wurde nichts verändert.",
    "Abbrechen",
    "Ein Vorgang läuft noch. Soll er abgebrochen und Karvelin beendet werden?",
    "%s von %s",
    "noch %s",
    ",",
    "Für eine leere Datei werden keine Wiederherstellungsdaten geschrieben.",
    "Die Teildateien sind zu klein für Wiederherstellungsdaten; wählen Sie größere Teile.",
    "Die Wiederherstellungsdaten wären zu groß; wählen Sie kleinere Teile oder eine kleinere "
    "Menge.",
    "Aus den Wiederherstellungsdaten neu erstellt: %s",
    "Es fehlen %d Teildateien und %d sind beschädigt; die %d vorhandenen Wiederherstellungsblöcke "
    "reichen nicht aus, um %d verlorene Blöcke zu ersetzen. Es wurde nichts verändert.",
    "Mit den vorhandenen Wiederherstellungsblöcken lassen sich diese verlorenen Blöcke nicht "
    "eindeutig berechnen. Es wurde nichts verändert.",
    "Die verlorenen Blöcke sind zu groß, um sie im Speicher zu berechnen. Es wurde nichts "
    "verändert.",
    "Die neu berechnete Teildatei %s stimmt nicht mit ihren Prüfsummen überein; die "
    "Wiederherstellungsdaten gehören nicht zu diesen Teilen. Es wurde nichts verändert.",
    "Wiederherstellungsdaten: %d Blöcke, alle Teildateien sind unversehrt.",
    "%d Teildateien fehlen, %d sind beschädigt; die %d Wiederherstellungsblöcke reichen für die %d "
    "verlorenen Blöcke: die Teile lassen sich wiederherstellen.",
    "%d Teildateien fehlen, %d sind beschädigt; die %d Wiederherstellungsblöcke reichen nicht für "
    "die %d verlorenen Blöcke: die Teile lassen sich nicht wiederherstellen.",
    "Die Wiederherstellungsdaten in %d Dateien (%s …) ersetzen bis zu %d verlorene Teildateien.",
    "Sie liegen auf Datenträger %d.",
    "Sie liegen auf den Datenträgern %d bis %d.",
    "Zu %s gibt es keine Wiederherstellungsdaten.",
    "ungültige Menge: '%s'",
    "Sollen die Teildateien jetzt aus den Wiederherstellungsdaten wiederhergestellt werden?",
    "Prüfen",
    "Neben den Teildateien liegt %s. Sind die Teile ab .000 nummeriert (wie bei split -d), sodass "
    "sie der erste Teil ist?",
    "Mit --from-000 ist %s der erste Teil.",
    "Das Splitten wurde nach allen Teilen beendet, bevor alle Wiederherstellungsdaten geschrieben "
    "waren.",
};

std::vector<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder("%(s|d|\\.0n)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

class LanguageFileTest : public ::testing::TestWithParam<const char*> {
protected:
    ProfileFile file{kLanguageFolder + GetParam()};
};

TEST_P(LanguageFileTest, TranslatesEveryListedProperty) {
    for (const std::string& entry : ProgramTranslatableProperties()) {
        if (entry.empty()) continue;
        EXPECT_NE(file.readString("Translations", entry, ""), "") << entry;
    }
}

TEST_P(LanguageFileTest, EveryMessageKeepsItsPlaceholdersInOrder) {
    for (const std::string& key : kMessageKeys) {
        const auto translation = file.readString("Messages", key);
        ASSERT_TRUE(translation.has_value()) << key;
        EXPECT_FALSE(translation->empty()) << key;
        EXPECT_EQ(Placeholders(*translation), Placeholders(key)) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageFileTest,
                         ::testing::Values("deutsch.lng", "english.lng"));

TEST(LanguageFiles, GermanFileRepeatsTheBuiltInMessages) {
    const ProfileFile german(kLanguageFolder + "deutsch.lng");
    // Keys kept in an older spelling that the German text mends.
    const std::map<std::string, std::string> mended = {
        {"Aktuelle Versionen finden sie unter", "Aktuelle Versionen finden Sie unter"},
    };
    for (const std::string& key : kMessageKeys) {
        const auto shown = mended.find(key);
        EXPECT_EQ(german.readString("Messages", key, ""),
                  shown == mended.end() ? key : shown->second);
    }
}

TEST(LanguageFiles, EnglishFileTranslatesEverything) {
    const ProfileFile english(kLanguageFolder + "english.lng");
    // Words that English spells the same way.
    const std::vector<std::string> same = {"Information", "Name: %s"};
    for (const std::string& key : kMessageKeys) {
        if (std::find(same.begin(), same.end(), key) != same.end()) {
            EXPECT_EQ(english.readString("Messages", key, ""), key);
            continue;
        }
        EXPECT_NE(english.readString("Messages", key, key), key) << key;
    }
    const ProfileFile german(kLanguageFolder + "deutsch.lng");
    for (const std::string& entry : ProgramTranslatableProperties()) {
        if (entry.empty() || entry.starts_with("FrmInfo.LblProductName")) continue;
        EXPECT_NE(english.readString("Translations", entry, ""),
                  german.readString("Translations", entry, ""))
            << entry;
    }
}

// Every text the program's code looks up by a literal key (Message, Key, MessageText), found in
// the sources: a new text without its line in both language files fails here, not in a window.
std::vector<std::string> MessageKeysInSources() {
    // The call, then one or more adjacent string literals (a long text goes over lines).
    static const std::regex call(
        R"re(\b(?:Message|Key|MessageText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)])re");
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<std::string> keys;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(KARVELIN_SOURCE_DIR "/src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = test::ReadFile(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
             it != std::sregex_iterator(); ++it) {
            const std::string literals = (*it)[1].str();
            std::string key;
            for (auto part = std::sregex_iterator(literals.begin(), literals.end(), literal);
                 part != std::sregex_iterator(); ++part) {
                key += (*part)[1].str();
            }
            keys.push_back(key);
        }
    }
    return keys;
}

TEST(LanguageFiles, HoldEveryMessageTheCodeLooksUp) {
    const ProfileFile german(kLanguageFolder + "deutsch.lng");
    const ProfileFile english(kLanguageFolder + "english.lng");
    const std::vector<std::string> keys = MessageKeysInSources();
    EXPECT_GT(keys.size(), kMessageKeys.size() / 2) << "the sources were not read";
    const std::string absent = "\x01";
    for (const std::string& key : keys) {
        // A key with an escape in its literal stands unescaped in the files: not compared here.
        if (key.find('\\') != std::string::npos) continue;
        EXPECT_NE(german.readString("Messages", key, absent), absent) << key;
        EXPECT_NE(english.readString("Messages", key, absent), absent) << key;
    }
}

TEST(LanguageFiles, AreWindows1252OnDisk) {
    const std::string bytes = test::ReadFile(kLanguageFolder + "deutsch.lng");
    EXPECT_NE(bytes.find("Dateigr\xF6\xDF"
                         "e (Byte)"),
              std::string::npos);
    EXPECT_EQ(bytes.find('\xC3'), std::string::npos) << "UTF-8 bytes in a Windows-1252 file";
    const std::string english = test::ReadFile(kLanguageFolder + "english.lng");
    EXPECT_NE(english.find("Die Datei \xBB%s\xAB ist nicht vorhanden."), std::string::npos);
}

class EnglishMessagesTest : public ::testing::Test {
protected:
    test::ScopedMessageLanguage english{kLanguageFolder + "english.lng"};
};

TEST_F(EnglishMessagesTest, ComposedMessagesComeOutInEnglish) {
    EXPECT_EQ(ComposeMessage({Literal("data.zip"), Fixed(" "), Key("wurde im Ordner"), LineBreak(),
                              Literal("/media/stick/"), LineBreak(), Key("in %d Teile geteilt.")},
                             {std::int64_t{3}}),
              "data.zip was split in the folder\r/media/stick/\rinto 3 parts.");
    EXPECT_EQ(
        ComposeMessage({Key("Die Datei »%s« ist nicht vorhanden."), LineBreak(),
                        Key("Aktuelle Versionen finden sie unter"), LineBreak(), Fixed("%s.")},
                       {std::string("whatsnew.htm"), std::string("https://x.example/")}),
        "The file “whatsnew.htm” does not exist.\rCurrent versions can be found "
        "at\rhttps://x.example/.");
}

TEST(LanguageFileFallback, TranslationWithUnfittingPlaceholdersFallsBackToGerman) {
    test::TempFolder folder;
    std::string english = test::ReadFile(kLanguageFolder + "english.lng");
    const std::string good = "=into %d parts.";
    english.replace(english.find(good), good.size(), "=into %s parts of %d.");
    test::WriteFile(folder.file("english.lng"), english);
    const test::ScopedMessageLanguage language(folder.file("english.lng"));

    EXPECT_EQ(Message("in %d Teile geteilt.", {std::int64_t{3}}), "in 3 Teile geteilt.");
    // The other pieces of a composed message fall back with it, so no mixture is shown.
    EXPECT_EQ(ComposeMessage({Key("wurde im Ordner"), LineBreak(), Key("in %d Teile geteilt.")},
                             {std::int64_t{3}}),
              "wurde im Ordner\rin 3 Teile geteilt.");
    EXPECT_EQ(Message("Bitte legen Sie den nächsten Datenträger ein."),
              "Please insert the next disk.");
}

}  // namespace
}  // namespace karvelin
