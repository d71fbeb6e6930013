/*
 * Puts a run's questions on one stream as text and reads the answers as lines from another. Apart
 * from a plain OK message, which is only printed, every answer comes through ask(), the one place
 * that notices when nobody could give one. askYes() reduces the line to yes or no, and whatever is
 * not a clear yes, a missing line included, becomes the refusing answer, so a failed read never
 * lets a run go on.
 */
#include "cli/terminal_prompts.h"

#include <algorithm>
#include <iostream>

#include "cli/terminal.h"
#include "lang/message_text.h"
#include "volumes/disk_clearing.h"

namespace karvelin::cli {

std::string TerminalText(const std::string& message) {
    std::string text = message;
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

TerminalPrompts::TerminalPrompts()
    : TerminalPrompts(std::cin, std::cerr, StandardInputIsTerminal(), AwaitAnswerOrStop) {}

TerminalPrompts::TerminalPrompts(std::istream& in, std::ostream& out, bool interactive,
                                 bool (*awaitAnswer)())
    : in_(in), out_(out), interactive_(interactive), awaitAnswer_(awaitAnswer) {}

std::optional<std::string> TerminalPrompts::ask(const std::string& question) {
    out_ << question;
    if (!interactive_) {
        out_ << Message("(kein Terminal für die Antwort)") << '\n';
        // Nothing resets this, so questionWentUnanswered() speaks for all questions asked so far
        // and not just the last.
        unanswered_ = true;
        return std::nullopt;
    }
    // The question ends without a newline, so a buffered stream could hold it back until after the
    // wait for its answer.
    out_.flush();
    std::string line;
    // A stop gives the question up as the end of input does.
    if ((awaitAnswer_ && !awaitAnswer_()) || !std::getline(in_, line)) {
        out_ << '\n';
        unanswered_ = true;
        return std::nullopt;
    }
    return line;
}

// Yes in either language, whichever is spoken: a German user may well type "y".
bool TerminalPrompts::askYes(const std::string& question) {
    const std::optional<std::string> line = ask(question + " [" + Message("j/N") + "] ");
    if (!line) return false;
    // The whole line must match: "yes" and "Ja" agree, while "YES", "y " with a space or an empty
    // line mean No.
    for (const char* yes : {"y", "Y", "yes", "Yes", "j", "J", "ja", "Ja"}) {
        if (*line == yes) return true;
    }
    return false;
}

Answer TerminalPrompts::show(MessageKind /*kind*/, const std::string& text, Buttons buttons) {
    const std::string shown = TerminalText(text);
    switch (buttons) {
        case Buttons::Ok:
            out_ << shown << '\n';
            return Answer::Ok;
        case Buttons::OkCancel:
            return askYes(shown + '\n' + Message("Weiter?")) ? Answer::Ok : Answer::Cancel;
        case Buttons::YesNo:
            return askYes(shown) ? Answer::Yes : Answer::No;
        case Buttons::YesCancel:
            return askYes(shown) ? Answer::Yes : Answer::Cancel;
    }
    return Answer::Cancel;
}

std::optional<std::string> TerminalPrompts::chooseFolder(const std::string& preset) {
    const std::string question =
        preset.empty() ? Message("Zielordner auswählen, leer zum Abbrechen:")
                       : Message("Zielordner auswählen (bisher %s), leer zum Abbrechen:", {preset});
    std::optional<std::string> line = ask(question + ' ');
    // An empty line and an unanswered question look the same to the caller; only unanswered_ tells
    // them apart.
    if (!line || line->empty()) return std::nullopt;
    return line;
}

bool TerminalPrompts::confirmDeleteFiles(const std::string& folder,
                                         const std::vector<std::string>& keep) {
    out_ << TerminalText(
                Message("Folgende Dateien/Ordner befinden sich auf %s. Sollen sie gelöscht werden?",
                        {folder}))
         << '\n';
    for (const FolderEntry& entry : ListFolderEntries(folder, keep)) {
        out_ << "  " << entry.name << (entry.isFolder ? "/" : "")
             << (entry.kept         ? "  (" + Message("bleibt erhalten") + ")"
                 : entry.keptInPart ? "  (" + Message("enthält Dateien, die erhalten bleiben") + ")"
                                    : std::string())
             << '\n';
    }
    if (!askYes(Message("Löschen?"))) return false;
    for (const std::string& failure : DeleteFolderEntries(folder, keep)) out_ << failure << '\n';
    // True says that the user agreed to the deletion, not that each entry went: failures are only
    // printed.
    return true;
}

}  // namespace karvelin::cli
