#include "cli/cli_texts.h"

#include "karvelin/version_number.h"
#include "lang/message_text.h"
#include "platform/gcc_false_warnings.h"
#include "split/media_presets.h"

namespace karvelin::cli {

namespace {

Language& CurrentLanguage() {
    static Language language = Language::German;
    return language;
}

// The help in pieces, so that each command's help is its own piece with the common ones.
struct HelpPieces {
    const char* intro;
    const char* split;  // "@PRESETS@" stands for the list of presets
    const char* join;
    const char* verify;
    const char* repair;
    const char* general;
};

constexpr HelpPieces kGermanHelp{
    R"(karvelin-cli: eine Datei in nummerierte Teile splitten und wieder zusammensetzen (kitten).
)",
    R"(  karvelin-cli split QUELLE (--size GRÖSSE|MEDIUM | --count N) [--to ORDNER] [--no-batch]
                     [--no-checksum] [--recovery N]
      Splittet QUELLE in die Teile NAME.001, NAME.002, ... in ORDNER (ohne --to: den Ordner
      der Quelle; NAME ist der Name der Quelle ohne ihre Endung), schreibt vor dem ersten Teil
      die KVL-Datei NAME.KVL, außer mit --no-batch nach dem letzten die Batch-Datei NAME.bat
      und außer mit --no-checksum die Prüfsummen-Datei NAME.sha256 mit der SHA-256-Prüfsumme
      jedes Teils (neben dem letzten Teil, im Format von sha256sum). Höchstens 999 Teile.
      Meldet am Ende, in wie viele Teile geteilt wurde.
      --size GRÖSSE  die Größe jedes Teils außer dem letzten: Bytes, oder mit Einheit wie bei
                     split: K, M, G, T (auch KiB, MiB, ...) zählen in Potenzen von 1024, KB,
                     MB, GB, TB in Potenzen von 1000; mit Einheit auch mit Dezimalpunkt
                     (1.44MB sind 1440000 Bytes)
      --size MEDIUM  die Teilgröße eines Datenträgers, der Name in Anführungszeichen und genau
                     so geschrieben: @PRESETS@
      --count N      setzt die Teilgröße auf die Größe der Quelle geteilt durch N (abgerundet)
                     plus ein Byte. Da jeder Teil außer dem letzten so groß ist, entstehen oft
                     weniger als N Teile: 10 Bytes mit --count 6 ergeben 5 Teile zu 2 Bytes.
      --recovery N   schreibt nach dem letzten Teil Wiederherstellungsdaten im Format PAR2 2.0
                     (NAME.par2 und NAME.volS+C.par2, jede Datei höchstens so groß wie ein
                     Teil), mit denen sich bis zu N verlorene oder beschädigte Teile wieder
                     herstellen lassen, auch mit par2; 0 (ohne --recovery) schreibt keine
      Ein Dateisystem FAT (vfat) nimmt Dateien bis 4 GiB - 1 Byte; größere Teile werden dort
      abgelehnt, bevor etwas geschrieben wird.
)",
    R"(  karvelin-cli join DATEI [--ext ENDUNG] [--to ORDNER] [--delete] [--yes] [--from-000]
      Setzt die Teile, zu denen DATEI gehört (die KVL-Datei, die Prüfsummen-Datei oder ein
      beliebiger Teil), zur ursprünglichen Datei zusammen, im Ordner von DATEI oder in ORDNER.
      Ohne lesbare KVL-Datei reichen die Teile von 001 bis zum höchstnummerierten vorhandenen
      (mindestens bis zur Nummer von DATEI), und --ext gibt die Endung der Zieldatei an; nach
      einem fehlenden Teil wird als nächster Datenträger gefragt. Jeder Teil wird beim Kopieren
      geprüft und, wenn es die Prüfsummen-Datei NAME.sha256 gibt (am Anfang oder auf dem
      letzten Datenträger), mit ihr verglichen: Ein Teil, der nicht passt oder keine Zeile hat,
      macht den Satz beschädigt. Die Zieldatei erhält ihren Namen erst, wenn sie vollständig
      und geprüft ist; bis dahin bleibt eine frühere Datei dieses Namens, wie sie war. Ohne
      Prüfsummen-Datei sagt die Abschlussmeldung, dass die Teile nicht geprüft wurden. Fehlen
      Teile oder sind sie beschädigt und reichen die Wiederherstellungsdaten (NAME.par2), werden
      sie zuerst wiederhergestellt wie mit repair; die Abschlussmeldung nennt sie.
      --ext ENDUNG   die Endung der Zieldatei, mit oder ohne Punkt (zip oder .zip); hat
                     Vorrang vor der Endung aus der KVL-Datei
      --delete       löscht nach dem vollständigen Zusammensetzen die Teile, die KVL-Datei, die
                     Batch-Datei und die Prüfsummen-Datei, sobald die Zieldatei auf dem
                     Datenträger steht
      --yes          ersetzt eine vorhandene Zieldatei ohne Rückfrage
      --from-000     die Teile sind ab NAME.000 nummeriert, wie split -d sie nummeriert: NAME.000
                     ist der erste Teil. Ohne die Option wird im Terminal gefragt, wenn neben
                     den Teilen ohne KVL-Datei ein NAME.000 liegt.
)",
    R"(  karvelin-cli verify DATEI
      Prüft jeden Teil des Satzes, zu dem DATEI gehört (die KVL-Datei, ein Teil oder die
      Prüfsummen-Datei NAME.sha256), gegen die Prüfsummen-Datei, die das Splitten neben den
      letzten Teil geschrieben hat, und gegen die KVL-Datei, ohne etwas zu schreiben. Gibt für
      jeden Teil eine Zeile aus: in Ordnung, beschädigt, fehlt, nicht in der Prüfsummen-Datei,
      dann eine Zusammenfassung. Die Prüfsummen-Datei hat das Format von sha256sum, daher prüft
      auch `sha256sum -c NAME.sha256` im Ordner der Teile die Teile. Gibt es
      Wiederherstellungsdaten, sagt verify auch, ob sich der Satz wiederherstellen lässt.
)",
    R"(  karvelin-cli repair DATEI
      Stellt fehlende und beschädigte Teile des Satzes, zu dem DATEI gehört (ein Teil, die
      KVL-Datei oder eine Datei NAME.par2 oder NAME.vol….par2), aus seinen
      Wiederherstellungsdaten wieder her, ohne zusammenzusetzen. Jeder Teil entsteht zuerst in
      einer temporären Datei und erhält seinen Namen erst, wenn er mit den Prüfsummen der
      Wiederherstellungsdaten und der Prüfsummen-Datei übereinstimmt. Reichen die Daten nicht,
      nennt repair die Zahl der fehlenden und beschädigten Teile und der vorhandenen Blöcke und
      verändert nichts.
)",
    R"(  karvelin-cli [BEFEHL] --help   Zeigt diesen Text oder die Hilfe des Befehls.
  karvelin-cli --version          Zeigt Programm und Version.

  --lang de|en   Sprache der Ausgaben. Ohne --lang gilt die Sprache aus den Einstellungen von
                 Karvelin, sonst Deutsch, wenn LC_ALL, LC_MESSAGES oder LANG mit "de" beginnt,
                 sonst Englisch. Darf vor oder nach dem Befehl stehen.
  --             beendet die Optionen: Alles danach ist ein Dateiname, auch "-x" oder "--size".
  Jede Option mit Wert kann auch als --option=WERT stehen. Die Standardeingabe (-) wird nicht
  gelesen; eine Datei namens - heißt ./-.

Fragen (nächster Datenträger, anderer Zielordner, Dateien eines vollen Datenträgers löschen,
Datei ersetzen) werden im Terminal gestellt; kommt die Eingabe nicht von einem Terminal, gilt
die Antwort, die aufhört (Abbrechen oder Nein). Der Fortschritt erscheint auf der
Standardfehlerausgabe, solange sie ein Terminal ist.

Rückgabewerte: 0 fertig, 1 vom Benutzer beendet oder Plan abgelehnt, 2 falscher Aufruf,
3 Dateifehler (auch: zusammengesetzt, aber ein Schritt danach schlug fehl; oder die Ausgabe
ließ sich nicht schreiben), 4 die Teile sind beschädigt oder unvollständig (ein Teil der
falschen Größe oder Prüfsumme, ein fehlender Teil ohne Terminal für die Frage danach, ein
nicht beendetes Splitten; nichts zusammengesetzt oder gelöscht). verify: 0 jeder Teil ist da
und passt, 1 es gibt keine Prüfsummen-Datei zum Vergleich, 3 eine Datei ist nicht lesbar, 4 ein
Teil ist beschädigt, fehlt oder steht nicht in der Prüfsummen-Datei. repair: 0 der Satz ist
ganz, 1 es gibt keine Wiederherstellungsdaten, 4 der Satz lässt sich nicht wiederherstellen.
)",
};

constexpr HelpPieces kEnglishHelp{
    R"(karvelin-cli: cut a file into numbered parts and join them again.
)",
    R"(  karvelin-cli split SOURCE (--size SIZE|PRESET | --count N) [--to FOLDER] [--no-batch]
                     [--no-checksum] [--recovery N]
      Splits SOURCE into the parts NAME.001, NAME.002, ... in FOLDER (default: the source's
      folder; NAME is SOURCE's name without its extension), writes the descriptor NAME.KVL
      before the first part and, unless --no-batch, the rejoin batch file NAME.bat after the
      last, and unless --no-checksum the checksum file NAME.sha256 with the SHA-256 of every
      part (beside the last part, in sha256sum's form). At most 999 parts. Prints the closing
      message when done.
      --size SIZE    the size of every part but the last: bytes, or with a unit as split
                     reads it: K, M, G, T (also KiB, MiB, ...) count in powers of 1024, KB,
                     MB, GB, TB in powers of 1000; with a unit a decimal point is allowed
                     (1.44MB is 1440000 bytes)
      --size PRESET  a medium's part size, the name quoted and spelt exactly: @PRESETS@
      --count N      sets the part size to the source size divided by N (rounded down) plus
                     one byte. As every part but the last has that size, there are often fewer
                     than N parts: 10 bytes with --count 6 give 5 parts of 2 bytes.
      --recovery N   writes recovery data in the PAR2 2.0 format after the last part
                     (NAME.par2 and NAME.volS+C.par2, each file no larger than a part) that
                     rebuilds up to N lost or damaged parts, with par2 too; 0 (the default)
                     writes none
      A FAT (vfat) file system holds files of up to 4 GiB - 1 byte; larger parts are refused
      there before anything is written.
)",
    R"(  karvelin-cli join FILE [--ext EXT] [--to FOLDER] [--delete] [--yes] [--from-000]
      Joins the parts named by FILE (the descriptor, the checksum file or any part) into the
      rebuilt file, in FILE's folder or FOLDER. Without a readable descriptor the parts run
      from 001 to the highest-numbered one present (at least FILE's number) and --ext gives
      the rebuilt file's extension; a missing part is asked for as the next disk. Every part is
      hashed while it is copied and, when the set has its checksum file NAME.sha256 (found at
      the start or on the last disk), compared with it: a part that does not match, or has no
      line, makes the set damaged. The rebuilt file takes its name only once it is complete and
      checked; until then an earlier file of that name stays as it was. Without a checksum
      file the closing message says that the parts were not verified. Missing or damaged parts
      are first rebuilt as repair does when the recovery data (NAME.par2) suffice; the closing
      message names them.
      --ext EXT      the rebuilt file's extension, with or without its dot (zip or .zip);
                     it takes precedence over the descriptor's
      --delete       deletes the parts, the descriptor, the batch file and the checksum file
                     after a full join, once the rebuilt file is on the disk
      --yes          replaces an existing rebuilt file without asking
      --from-000     the parts are numbered from NAME.000, as split -d numbers them: NAME.000 is
                     the first part. Without it the terminal asks when a NAME.000 lies beside
                     parts that have no descriptor.
)",
    R"(  karvelin-cli verify FILE
      Checks every part of the set named by FILE (the descriptor, any part or the checksum
      file NAME.sha256) against the checksum file that the split wrote beside the last part,
      and against the descriptor, without writing anything. Prints one line per part: ok,
      damaged, missing or not listed, and a summary. The checksum file is in sha256sum's form,
      so `sha256sum -c NAME.sha256` in the parts' folder checks the parts as well. Where the
      set has recovery data, verify also says whether it can be repaired.
)",
    R"(  karvelin-cli repair FILE
      Rebuilds the missing and damaged parts of the set named by FILE (a part, the descriptor,
      or a file NAME.par2 or NAME.vol….par2) from its recovery data, without joining. Each part
      is written to a temporary file first and takes its name only once it matches the recovery
      data's checksums and the checksum file. When the data do not suffice, repair says how
      many parts are missing and damaged and how many recovery slices there are, and changes
      nothing.
)",
    R"(  karvelin-cli [COMMAND] --help   Shows this text, or the command's help.
  karvelin-cli --version           Shows the program and its version.

  --lang de|en   the language of the output. Without --lang it is the language of Karvelin's
                 settings, else German when LC_ALL, LC_MESSAGES or LANG starts with "de", else
                 English. It may stand before or after the command.
  --             ends the options: everything after it is a file name, "-x" or "--size" too.
  Every option with a value may also be written --option=VALUE. Standard input (-) is not
  read; a file called - is ./-.

Questions (next disk, another target folder, deleting a full disk's files, replacing a file)
are asked on the terminal; when standard input is not a terminal they get the answer that
stops (Cancel or No). Progress goes to standard error while it is a terminal.

Exit codes: 0 done, 1 stopped by the user or plan refused, 2 usage error, 3 file error
(also: joined, but a step after it failed; or the output could not be written), 4 the set is
damaged or incomplete (a part of the wrong size or checksum, a missing part with no terminal
to ask for it, a split that did not finish; nothing joined or deleted). verify: 0 every part
is there and matches, 1 there is no checksum file to check against, 3 a file cannot be read,
4 a part is damaged, missing or not listed. repair: 0 the set is whole, 1 there is no
recovery data, 4 the set cannot be repaired.
)",
};

constexpr std::size_t kHelpWidth = 96;
constexpr std::size_t kPresetIndent = 21;  // below the text after "--size PRESET"

const HelpPieces& Help() { return CliLanguage() == Language::English ? kEnglishHelp : kGermanHelp; }

// The presets, each in single quotes, wrapped below the option's text.
std::string PresetList(std::size_t column) {
    std::string list;
    const auto presets = MediaPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        KARVELIN_GCC_BUG_105329_BEGIN
        const std::string item =
            "'" + std::string(presets[i].name) + "'" + (i + 1 < presets.size() ? "," : "");
        KARVELIN_GCC_BUG_105329_END
        if (i > 0 && column + 1 + item.size() > kHelpWidth) {
            list += "\n" + std::string(kPresetIndent, ' ');
            column = kPresetIndent;
        } else if (i > 0) {
            list += ' ';
            ++column;
        }
        list += item;
        column += item.size();
    }
    return list;
}

std::string SplitHelp() {
    std::string text = Help().split;
    const std::size_t at = text.find("@PRESETS@");
    const std::size_t column = at - text.rfind('\n', at) - 1;
    return text.replace(at, 9, PresetList(column));
}

std::string CommandPiece(const std::string& command) {
    if (command == "split") return SplitHelp();
    if (command == "join") return Help().join;
    if (command == "repair") return Help().repair;
    return Help().verify;
}

}  // namespace

void SetCliLanguage(Language language) { CurrentLanguage() = language; }

Language CliLanguage() { return CurrentLanguage(); }

std::string HelpText() {
    const HelpPieces& help = Help();
    return std::string(help.intro) + "\n" + SplitHelp() + "\n" + help.join + "\n" + help.verify +
           "\n" + help.repair + "\n" + help.general;
}

std::string CommandHelpText(const std::string& command) {
    return CommandPiece(command) + "\n" + Help().general;
}

std::string VersionText() { return std::string("karvelin-cli (Karvelin) ") + kVersion + "\n"; }

std::string UsageProblemText(const std::string& problem, const std::string& command) {
    const std::string help =
        command.empty() ? "karvelin-cli --help" : "karvelin-cli " + command + " --help";
    return "karvelin-cli: " + problem + "; " + Message("siehe %s", {help}) + "\n";
}

std::string UsageText(const std::string& command) {
    const bool english = CliLanguage() == Language::English;
    std::string usage = english ? "usage: karvelin-cli " : "Aufruf: karvelin-cli ";
    if (command == "split") {
        usage += english ? "split SOURCE (--size SIZE|PRESET | --count N) [--to FOLDER] "
                           "[--no-batch] [--no-checksum] [--recovery N]"
                         : "split QUELLE (--size GRÖSSE|MEDIUM | --count N) [--to ORDNER] "
                           "[--no-batch] [--no-checksum] [--recovery N]";
    } else if (command == "join") {
        usage += english ? "join FILE [--ext EXT] [--to FOLDER] [--delete] [--yes] [--from-000]"
                         : "join DATEI [--ext ENDUNG] [--to ORDNER] [--delete] [--yes] "
                           "[--from-000]";
    } else if (command == "repair") {
        usage += english ? "repair FILE" : "repair DATEI";
    } else {
        usage += english ? "verify FILE" : "verify DATEI";
    }
    return usage + '\n';
}

}  // namespace karvelin::cli
