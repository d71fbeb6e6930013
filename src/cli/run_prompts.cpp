/*
 * Stands between a run and the prompts that really ask: a question first erases the progress line
 * and is then passed on, apart from the overwrite confirmation, which can be answered here.
 */
#include "cli/run_prompts.h"

#include "lang/message_text.h"

namespace karvelin::cli {

RunPrompts::RunPrompts(Prompts& terminal, ProgressLine& progress, bool overwrite)
    : terminal_(terminal), progress_(progress), overwrite_(overwrite) {}

void RunPrompts::setAwaitedPart(std::function<std::string()> line) {
    awaitedPart_ = std::move(line);
}

Answer RunPrompts::show(MessageKind kind, const std::string& text, Buttons buttons) {
    // Returns before the erase, so the progress line stays when nothing is asked. A YesCancel
    // question still reaches the terminal.
    if (overwrite_ && kind == MessageKind::Confirmation && buttons == Buttons::YesNo) {
        return Answer::Yes;
    }
    progress_.erase();
    // OK/Cancel is asked only for the next disk.
    if (buttons == Buttons::OkCancel && awaitedPart_) {
        // CR is the line break inside messages; TerminalPrompts turns it into a newline.
        return terminal_.show(kind, text + '\r' + awaitedPart_(), buttons);
    }
    return terminal_.show(kind, text, buttons);
}

std::optional<std::string> RunPrompts::chooseFolder(const std::string& preset) {
    progress_.erase();
    return terminal_.chooseFolder(preset);
}

bool RunPrompts::confirmDeleteFiles(const std::string& folder,
                                    const std::vector<std::string>& keep) {
    progress_.erase();
    return terminal_.confirmDeleteFiles(folder, keep);
}

}  // namespace karvelin::cli
