/*
 * Builds the texts that karvelin-cli prints: help, usage lines, wrong-call reports and the
 * version. The words go through Message, keyed by the German text, and are then laid out by two
 * routes. Paragraphs carry their line breaks as marks, which Lines turns into indented lines,
 * while synopses and the preset list are broken by width in Wrapped. Each block ends in a line
 * break, so a single further "\n" between two blocks shows as a blank line. The functions return
 * strings and print nothing, which leaves the choice of stream to the caller.
 */
#include "cli/cli_texts.h"

#include <string_view>
#include <vector>

#include "karvelin/version_number.h"
#include "lang/message_text.h"
#include "platform/gcc_false_warnings.h"
#include "split/media_presets.h"

namespace karvelin::cli {

namespace {

// Holds the one language value behind SetCliLanguage and CliLanguage; the reference lets the
// setter assign to the same object the getter reads. It is German until it is set. Assigning takes
// no lock, so the language has to be set before other threads might read it. The functions in this
// file that build texts don't consult it themselves, they just call Message.
Language& CurrentLanguage() {
    static Language language = Language::German;
    return language;
}

// An entry of a language file is one line: a paragraph of the help marks its line breaks so.
constexpr std::string_view kLineBreak = "¶";

// Applies only where Wrapped breaks the lines, in synopses and the preset list. Paragraphs are
// never measured, so a text or translation with marks has to keep its own lines short enough.
constexpr std::size_t kHelpWidth = 96;
constexpr std::size_t kCommandIndent = 6;  // a command's text, below its synopsis
// Follows from the option texts: 6 columns of indent plus a name padded to 15, as in "--size
// GRÖSSE" (13) and two blanks, make 21. A translation must pad its names to the same 15 columns,
// or the first line of an option stands out of line with the rest. The split synopsis fits too: 2
// + 12 for "karvelin-cli" + 1 + 5 + 1 is 21.
constexpr std::size_t kOptionColumn = 21;  // where an option's text and a synopsis go on
constexpr std::size_t kGeneralIndent = 2;
// The same sum for the general options: 2 columns of indent plus "--lang de|en" (12) and three
// blanks make 17.
constexpr std::size_t kGeneralOptionColumn = 17;

// Columns on a terminal: UTF-8 bytes that begin a character.
std::size_t Width(std::string_view text) {
    std::size_t width = 0;
    // Bytes of the form 10xxxxxx continue a character and are left out, so "GRÖSSE" has 7 bytes
    // but counts 6. Each code point counts as one column, also one that a terminal draws wider or
    // on top of its neighbour.
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// The lines of `text`, the first indented by `indent`, the others by `hanging`.
std::string Lines(const std::string& text, std::size_t indent, std::size_t hanging) {
    std::string lines(indent, ' ');
    std::size_t start = 0;
    // The mark takes more than one byte in UTF-8, so the search goes on after its full size; a
    // step of one byte would leave half a character at the start of the next line.
    for (std::size_t end; (end = text.find(kLineBreak, start)) != std::string::npos;
         start = end + kLineBreak.size()) {
        // The hanging indent is added right after each break, so the text that follows, here or
        // after the loop, needs no indent of its own. Blanks next to a mark are kept as they are.
        lines += text.substr(start, end - start) + "\n" + std::string(hanging, ' ');
    }
    // Adds what follows the last mark, or the whole text if there is none. The closing line break
    // is there even for an empty text, and WithPresets relies on it.
    return lines + text.substr(start) + "\n";
}

std::string Lines(const std::string& text, std::size_t indent) {
    return Lines(text, indent, indent);
}

// A command's option: its name, then its text in the option column.
std::string Option(const std::string& text) { return Lines(text, kCommandIndent, kOptionColumn); }

// `words` after `text`, one blank apart; a word that would pass the help's width begins a new
// line in the option column.
std::string Wrapped(std::string text, const std::vector<std::string>& words) {
    // Breaks fall only between the given items. A blank inside an item stays on its line, which is
    // why the presets come here as whole quoted names and a synopsis is cut into words first.
    for (const std::string& word : words) {
        // Measures just the last line of the text. Without a line break rfind gives npos, and npos
        // + 1 wraps to 0, so the whole text is measured.
        const std::size_t column = Width(text.substr(text.rfind('\n') + 1));
        // The 1 is the blank before the word. From column 90 a word of 5 still fits, as 90 + 1 + 5
        // is 96, and one of 6 moves down. A word too wide for even a fresh line is placed there
        // whole and runs past the limit.
        if (column + 1 + Width(word) > kHelpWidth) {
            text += "\n" + std::string(kOptionColumn, ' ');
        } else {
            text += ' ';
        }
        text += word;
    }
    return text;
}

// Cuts at blanks and drops the empty pieces that leading, trailing or doubled blanks would give,
// since Wrapped sets its own blank before each word. A bracketed pair such as "[--to ORDNER]"
// becomes two words, so a line may break inside it.
std::vector<std::string> WordsOf(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        // After the last word this is size() + 1, which ends the loop just as size() would.
        start = end + 1;
    }
    return words;
}

// The option's text with the presets after it, each in single quotes.
std::string WithPresets(std::string option) {
    std::vector<std::string> items;
    const auto presets = MediaPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        KARVELIN_GCC_BUG_105329_BEGIN
        items.push_back("'" + std::string(presets[i].name) + "'" +
                        (i + 1 < presets.size() ? "," : ""));
        KARVELIN_GCC_BUG_105329_END
    }
    // Relies on `option` coming from Option, whose result ends in a line break. Taking that off
    // lets Wrapped measure and continue the last line; it is put back after the last preset. An
    // empty string must not be passed, as pop_back needs a character.
    option.pop_back();  // the presets follow on its last line
    return Wrapped(option, items) + "\n";
}

// What `command` ("split", "join", "verify" or "repair") takes, after "karvelin-cli".
std::string CommandSynopsis(const std::string& command) {
    // Any name other than the first three gets the synopsis of verify, so a new command needs its
    // own branch here as well as in CommandPiece.
    if (command == "split") {
        return Message(
            "split QUELLE (--size GRÖSSE|MEDIUM | --count N) [--to ORDNER] [--no-batch] "
            "[--no-checksum] [--recovery N]");
    }
    if (command == "join") {
        return Message("join DATEI [--ext ENDUNG] [--to ORDNER] [--delete] [--yes] [--from-000]");
    }
    if (command == "repair") return Message("repair DATEI");
    return Message("verify DATEI");
}

// The line is wrapped after the lookup, so its breaks suit the length of the text in the chosen
// language. In German, split reaches column 89 with "[--no-batch]"; "[--no-checksum]" would end at
// 89 + 1 + 15 = 105, past 96, and so begins the second line at column 21.
std::string Synopsis(const std::string& command) {
    return Wrapped(std::string(kGeneralIndent, ' ') + "karvelin-cli",
                   WordsOf(CommandSynopsis(command))) +
           "\n";
}

// The paragraph also explains --to, --no-batch and --no-checksum, which have no entry of their own
// below it. The entry for a medium passes through Option before WithPresets, so the names continue
// its last line, after the colon. They come from MediaPresets, so a changed preset shows up here
// without an edit to the text.
std::string SplitHelp() {
    return Synopsis("split") +
           Lines(Message("Splittet QUELLE in die Teile NAME.001, NAME.002, ... in ORDNER (ohne "
                         "--to: den Ordner¶"
                         "der Quelle; NAME ist der Name der Quelle ohne ihre Endung), schreibt vor "
                         "dem ersten Teil¶"
                         "die KVL-Datei NAME.KVL, außer mit --no-batch nach dem letzten die "
                         "Batch-Datei NAME.bat¶"
                         "und außer mit --no-checksum die Prüfsummen-Datei NAME.sha256 mit der "
                         "SHA-256-Prüfsumme¶"
                         "jedes Teils (neben dem letzten Teil, im Format von sha256sum). Höchstens "
                         "999 Teile.¶"
                         "Meldet am Ende, in wie viele Teile geteilt wurde."),
                 kCommandIndent) +
           Option(Message("--size GRÖSSE  die Größe jedes Teils außer dem letzten: Bytes, oder mit "
                          "Einheit wie bei¶"
                          "split: K, M, G, T (auch KiB, MiB, ...) zählen in Potenzen von 1024, KB,¶"
                          "MB, GB, TB in Potenzen von 1000; mit Einheit auch mit Dezimalpunkt¶"
                          "(1.44MB sind 1440000 Bytes)")) +
           WithPresets(Option(Message("--size MEDIUM  die Teilgröße eines Datenträgers, der Name "
                                      "in Anführungszeichen und genau¶"
                                      "so geschrieben:"))) +
           Option(
               Message("--count N      setzt die Teilgröße auf die Größe der Quelle geteilt durch "
                       "N (abgerundet)¶"
                       "plus ein Byte. Da jeder Teil außer dem letzten so groß ist, entstehen oft¶"
                       "weniger als N Teile: 10 Bytes mit --count 6 ergeben 5 Teile zu 2 Bytes.")) +
           Option(Message("--recovery N   schreibt nach dem letzten Teil Wiederherstellungsdaten "
                          "im Format PAR2 2.0¶"
                          "(NAME.par2 und NAME.volS+C.par2, jede Datei höchstens so groß wie ein¶"
                          "Teil), mit denen sich bis zu N verlorene oder beschädigte Teile wieder¶"
                          "herstellen lassen, auch mit par2; 0 (ohne --recovery) schreibt keine")) +
           Lines(Message("Ein Dateisystem FAT (vfat) nimmt Dateien bis 4 GiB - 1 Byte; größere "
                         "Teile werden dort¶"
                         "abgelehnt, bevor etwas geschrieben wird."),
                 kCommandIndent);
}

// The bracketed options in the synopsis and the entries here are separate strings, so an option
// added or renamed in one has to be changed in the other. --to has no entry of its own; the
// paragraph covers it with ORDNER.
std::string JoinHelp() {
    return Synopsis("join") +
           Lines(
               Message(
                   "Setzt die Teile, zu denen DATEI gehört (die KVL-Datei, die Prüfsummen-Datei "
                   "oder ein¶"
                   "beliebiger Teil), zur ursprünglichen Datei zusammen, im Ordner von DATEI oder "
                   "in ORDNER.¶"
                   "Ohne lesbare KVL-Datei reichen die Teile von 001 bis zum höchstnummerierten "
                   "vorhandenen¶"
                   "(mindestens bis zur Nummer von DATEI), und --ext gibt die Endung der Zieldatei "
                   "an; nach¶"
                   "einem fehlenden Teil wird als nächster Datenträger gefragt. Jeder Teil wird "
                   "beim Kopieren¶"
                   "geprüft und, wenn es die Prüfsummen-Datei NAME.sha256 gibt (am Anfang oder auf "
                   "dem¶"
                   "letzten Datenträger), mit ihr verglichen: Ein Teil, der nicht passt oder keine "
                   "Zeile hat,¶"
                   "macht den Satz beschädigt. Die Zieldatei erhält ihren Namen erst, wenn sie "
                   "vollständig¶"
                   "und geprüft ist; bis dahin bleibt eine frühere Datei dieses Namens, wie sie "
                   "war. Ohne¶"
                   "Prüfsummen-Datei sagt die Abschlussmeldung, dass die Teile nicht geprüft "
                   "wurden. Fehlen¶"
                   "Teile oder sind sie beschädigt und reichen die Wiederherstellungsdaten "
                   "(NAME.par2), werden¶"
                   "sie zuerst wiederhergestellt wie mit repair; die Abschlussmeldung nennt sie."),
               kCommandIndent) +
           Option(Message(
               "--ext ENDUNG   die Endung der Zieldatei, mit oder ohne Punkt (zip oder .zip); hat¶"
               "Vorrang vor der Endung aus der KVL-Datei")) +
           Option(Message("--delete       löscht nach dem vollständigen Zusammensetzen die Teile, "
                          "die KVL-Datei, die¶"
                          "Batch-Datei und die Prüfsummen-Datei, sobald die Zieldatei auf dem¶"
                          "Datenträger steht")) +
           Option(Message("--yes          ersetzt eine vorhandene Zieldatei ohne Rückfrage")) +
           Option(
               Message("--from-000     die Teile sind ab NAME.000 nummeriert, wie split -d sie "
                       "nummeriert: NAME.000¶"
                       "ist der erste Teil. Ohne die Option wird im Terminal gefragt, wenn neben¶"
                       "den Teilen ohne KVL-Datei ein NAME.000 liegt."));
}

// The command takes no options beyond the general ones, so a single paragraph is enough. What its
// exit codes mean stands in GeneralHelp, not here, and a change to the results of verify touches
// both texts.
std::string VerifyHelp() {
    return Synopsis("verify") +
           Lines(Message("Prüft jeden Teil des Satzes, zu dem DATEI gehört (die KVL-Datei, ein "
                         "Teil oder die¶"
                         "Prüfsummen-Datei NAME.sha256), gegen die Prüfsummen-Datei, die das "
                         "Splitten neben den¶"
                         "letzten Teil geschrieben hat, und gegen die KVL-Datei, ohne etwas zu "
                         "schreiben. Gibt für¶"
                         "jeden Teil eine Zeile aus: in Ordnung, beschädigt, fehlt, nicht in der "
                         "Prüfsummen-Datei,¶"
                         "dann eine Zusammenfassung. Die Prüfsummen-Datei hat das Format von "
                         "sha256sum, daher prüft¶"
                         "auch `sha256sum -c NAME.sha256` im Ordner der Teile die Teile. Gibt es¶"
                         "Wiederherstellungsdaten, sagt verify auch, ob sich der Satz "
                         "wiederherstellen lässt."),
                 kCommandIndent);
}

// Only the first and last pieces of the layout differ from the other commands: there are no option
// entries, and the exit codes of repair are again explained in GeneralHelp.
std::string RepairHelp() {
    return Synopsis("repair") +
           Lines(Message("Stellt fehlende und beschädigte Teile des Satzes, zu dem DATEI gehört "
                         "(ein Teil, die¶"
                         "KVL-Datei oder eine Datei NAME.par2 oder NAME.vol….par2), aus seinen¶"
                         "Wiederherstellungsdaten wieder her, ohne zusammenzusetzen. Jeder Teil "
                         "entsteht zuerst in¶"
                         "einer temporären Datei und erhält seinen Namen erst, wenn er mit den "
                         "Prüfsummen der¶"
                         "Wiederherstellungsdaten und der Prüfsummen-Datei übereinstimmt. Reichen "
                         "die Daten nicht,¶"
                         "nennt repair die Zahl der fehlenden und beschädigten Teile und der "
                         "vorhandenen Blöcke und¶"
                         "verändert nichts."),
                 kCommandIndent);
}

// Part of both the full help and the help of each command. The exit codes are written out as
// digits in the text, not taken from the constants that the commands return, so both must be
// changed together. The last two paragraphs pass an indent of 0 and start at the left edge.
std::string GeneralHelp() {
    return Lines(Message(
                     "karvelin-cli [BEFEHL] --help   Zeigt diesen Text oder die Hilfe des Befehls.¶"
                     "karvelin-cli --version          Zeigt Programm und Version."),
                 kGeneralIndent) +
           "\n" +
           Lines(Message("--lang de|en   Sprache der Ausgaben. Ohne --lang gilt die Sprache aus "
                         "den Einstellungen von¶"
                         "Karvelin, sonst Deutsch, wenn LC_ALL, LC_MESSAGES oder LANG mit \"de\" "
                         "beginnt,¶"
                         "sonst Englisch. Darf vor oder nach dem Befehl stehen."),
                 kGeneralIndent, kGeneralOptionColumn) +
           Lines(Message("--             beendet die Optionen: Alles danach ist ein Dateiname, "
                         "auch \"-x\" oder \"--size\"."),
                 kGeneralIndent, kGeneralOptionColumn) +
           // A key holds no "=", so the example's is filled in.
           Lines(Message("Jede Option mit Wert kann auch als --option%sWERT stehen. Die "
                         "Standardeingabe (-) wird nicht¶"
                         "gelesen; eine Datei namens - heißt ./-.",
                         {std::string("=")}),
                 kGeneralIndent) +
           "\n" +
           Lines(Message("Fragen (nächster Datenträger, anderer Zielordner, Dateien eines vollen "
                         "Datenträgers löschen,¶"
                         "Datei ersetzen) werden im Terminal gestellt; kommt die Eingabe nicht von "
                         "einem Terminal, gilt¶"
                         "die Antwort, die aufhört (Abbrechen oder Nein). Der Fortschritt "
                         "erscheint auf der¶"
                         "Standardfehlerausgabe, solange sie ein Terminal ist."),
                 0) +
           "\n" +
           Lines(Message("Rückgabewerte: 0 fertig, 1 vom Benutzer beendet oder Plan abgelehnt, 2 "
                         "falscher Aufruf,¶"
                         "3 Dateifehler (auch: zusammengesetzt, aber ein Schritt danach schlug "
                         "fehl; oder die Ausgabe¶"
                         "ließ sich nicht schreiben), 4 die Teile sind beschädigt oder "
                         "unvollständig (ein Teil der¶"
                         "falschen Größe oder Prüfsumme, ein fehlender Teil ohne Terminal für die "
                         "Frage danach, ein¶"
                         "nicht beendetes Splitten; nichts zusammengesetzt oder gelöscht). verify: "
                         "0 jeder Teil ist da¶"
                         "und passt, 1 es gibt keine Prüfsummen-Datei zum Vergleich, 3 eine Datei "
                         "ist nicht lesbar, 4 ein¶"
                         "Teil ist beschädigt, fehlt oder steht nicht in der Prüfsummen-Datei. "
                         "repair: 0 der Satz ist¶"
                         "ganz, 1 es gibt keine Wiederherstellungsdaten, 4 der Satz lässt sich "
                         "nicht wiederherstellen."),
                 0);
}

// Like CommandSynopsis it treats an unknown name as verify; callers must therefore have checked
// the name, as main does with IsCommand.
std::string CommandPiece(const std::string& command) {
    if (command == "split") return SplitHelp();
    if (command == "join") return JoinHelp();
    if (command == "repair") return RepairHelp();
    return VerifyHelp();
}

}  // namespace

void SetCliLanguage(Language language) { CurrentLanguage() = language; }

Language CliLanguage() { return CurrentLanguage(); }

// The title from Message has no line break at its end, so it needs two to leave a blank line below
// it. The pieces bring their own, so one is enough between them.
std::string HelpText() {
    return Message(
               "karvelin-cli: eine Datei in nummerierte Teile splitten und wieder zusammensetzen "
               "(kitten).") +
           "\n\n" + SplitHelp() + "\n" + JoinHelp() + "\n" + VerifyHelp() + "\n" + RepairHelp() +
           "\n" + GeneralHelp();
}

// Uses the same piece as HelpText, so an edit to a command's help appears in both.
std::string CommandHelpText(const std::string& command) {
    return CommandPiece(command) + "\n" + GeneralHelp();
}

std::string VersionText() { return std::string("karvelin-cli (Karvelin) ") + kVersion + "\n"; }

// `problem` is put in as it comes, so the caller must pass it already translated and without a
// full stop or line break. With the problem "unbekannte Option '--x'" and the command "join", the
// German line is "karvelin-cli: unbekannte Option '--x'; siehe karvelin-cli join --help".
std::string UsageProblemText(const std::string& problem, const std::string& command) {
    const std::string help =
        command.empty() ? "karvelin-cli --help" : "karvelin-cli " + command + " --help";
    return "karvelin-cli: " + problem + "; " + Message("siehe %s", {help}) + "\n";
}

// Takes the synopsis unwrapped, so the usage stays one line however long it is, unlike the same
// synopsis in the help.
std::string UsageText(const std::string& command) {
    return Message("Aufruf:") + " karvelin-cli " + CommandSynopsis(command) + "\n";
}

}  // namespace karvelin::cli
