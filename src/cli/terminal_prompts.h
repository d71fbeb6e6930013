#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

namespace karvelin::cli {

// The questions of a run on the terminal. Asked only when input comes from a terminal;
// otherwise each gets the stopping answer (Cancel or No), so that a script never hangs on one.
class TerminalPrompts : public Prompts {
public:
    // Reads stdin and writes stderr; interactive when stdin is a terminal.
    TerminalPrompts();
    // `awaitAnswer`, when given, waits before each answer is read; false gives the question up.
    TerminalPrompts(std::istream& in, std::ostream& out, bool interactive,
                    bool (*awaitAnswer)() = nullptr);

    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override;
    std::optional<std::string> chooseFolder(const std::string& preset) override;
    // Lists the folder, asks y/N and on Yes deletes its entries, except the files in `keep` and
    // folders that hold one; symbolic links are removed, never followed.
    bool confirmDeleteFiles(const std::string& folder,
                            const std::vector<std::string>& keep) override;

    // Whether a question got the stopping answer because no one could answer it: no terminal,
    // or the end of input.
    bool questionWentUnanswered() const { return unanswered_; }

private:
    // One line typed after `question`; nothing at the end of input or when not interactive.
    std::optional<std::string> ask(const std::string& question);
    bool askYes(const std::string& question);

    std::istream& in_;
    std::ostream& out_;
    bool interactive_;
    bool (*awaitAnswer_)();
    bool unanswered_ = false;
};

// A message with its CR line breaks turned into the terminal's.
std::string TerminalText(const std::string& message);

}  // namespace karvelin::cli
