#include "cli/terminal_prompts.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "lang/message_text.h"
#include "volumes/disk_clearing.h"

namespace karvelin::cli {

std::string TerminalText(const std::string& message) {
    std::string text = message;
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

TerminalPrompts::TerminalPrompts() : TerminalPrompts(std::cin, std::cerr, isatty(STDIN_FILENO)) {}

TerminalPrompts::TerminalPrompts(std::istream& in, std::ostream& out, bool interactive)
    : in_(in), out_(out), interactive_(interactive) {}

std::optional<std::string> TerminalPrompts::ask(const std::string& question) {
    out_ << question;
    if (!interactive_) {
        out_ << "(no terminal to answer on)\n";
        return std::nullopt;
    }
    out_.flush();
    std::string line;
    if (!std::getline(in_, line)) {
        out_ << '\n';
        return std::nullopt;
    }
    return line;
}

bool TerminalPrompts::askYes(const std::string& question) {
    const std::optional<std::string> line = ask(question + " [y/N] ");
    return line &&
           (*line == "y" || *line == "Y" || *line == "yes" || *line == "j" || *line == "ja");
}

Answer TerminalPrompts::show(MessageKind /*kind*/, const std::string& text, Buttons buttons) {
    const std::string shown = TerminalText(text);
    switch (buttons) {
        case Buttons::Ok:
            out_ << shown << '\n';
            return Answer::Ok;
        case Buttons::OkCancel:
            return askYes(shown + "\nContinue?") ? Answer::Ok : Answer::Cancel;
        case Buttons::YesNo:
            return askYes(shown) ? Answer::Yes : Answer::No;
        case Buttons::YesCancel:
            return askYes(shown) ? Answer::Yes : Answer::Cancel;
    }
    return Answer::Cancel;
}

std::optional<std::string> TerminalPrompts::chooseFolder(const std::string& preset) {
    std::string question = "Zielordner auswählen";
    if (!preset.empty()) question += " (now " + preset + ")";
    const std::optional<std::string> line = ask(question + ", empty to cancel: ");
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
             << (entry.kept         ? "  (kept)"
                 : entry.keptInPart ? "  (kept in part)"
                                    : "")
             << '\n';
    }
    if (!askYes("Delete them?")) return false;
    for (const std::string& failure : DeleteFolderEntries(folder, keep)) out_ << failure << '\n';
    return true;
}

}  // namespace karvelin::cli
