#include "cli/terminal_prompts.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "lang/message_text.h"
#include "platform/paths.h"

namespace karvelin::cli {

namespace fs = std::filesystem;

namespace {

// A kept file survives by its name and, unless the entry is a symbolic link (removing one
// leaves its target alone), by its identity too: a hard link to the source is the source.
bool IsKept(const fs::directory_entry& entry, const std::vector<std::string>& keep) {
    std::error_code error;
    const bool link = entry.is_symlink(error);
    return std::any_of(keep.begin(), keep.end(), [&](const std::string& kept) {
        return fs::path(kept).lexically_normal() == entry.path().lexically_normal() ||
               (!link && IsSameFile(entry.path().string(), kept));
    });
}

bool IsRealFolder(const fs::directory_entry& entry) {
    std::error_code error;
    return !entry.is_symlink(error) && entry.is_directory(error);
}

// Whether a kept file lies somewhere below the real folder `folder`.
bool HoldsKept(const fs::path& folder, const std::vector<std::string>& keep) {
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error) return true;  // unsure: leave it
    return std::any_of(keep.begin(), keep.end(), [&](const std::string& kept) {
        std::error_code keptError;
        const fs::path path = fs::weakly_canonical(kept, keptError);
        if (keptError) return false;
        const fs::path relative = path.lexically_relative(base);
        return !relative.empty() && *relative.begin() != "..";
    });
}

void DeleteEntries(const fs::path& folder, const std::vector<std::string>& keep,
                   std::ostream& out) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const fs::path& path = entry.path();
        if (IsKept(entry, keep)) continue;
        std::error_code removeError;
        if (IsRealFolder(entry) && HoldsKept(path, keep)) {
            DeleteEntries(path, keep, out);
        } else {
            fs::remove_all(path, removeError);
        }
        if (removeError) out << path.string() << ": " << removeError.message() << '\n';
    }
    if (error) out << folder.string() << ": " << error.message() << '\n';
}

}  // namespace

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
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const bool realFolder = IsRealFolder(entry);
        out_ << "  " << entry.path().filename().string() << (realFolder ? "/" : "");
        if (IsKept(entry, keep)) {
            out_ << "  (kept)";
        } else if (realFolder && HoldsKept(entry.path(), keep)) {
            out_ << "  (kept in part)";
        }
        out_ << '\n';
    }
    if (!askYes("Delete them?")) return false;
    DeleteEntries(folder, keep, out_);
    return true;
}

}  // namespace karvelin::cli
