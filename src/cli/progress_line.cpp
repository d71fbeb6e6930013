/*
 * Keeps one status line on stderr: part() and bytes() store what changed, draw() rewrites the line
 * from both, and shown_ remembers whether erase() has anything to clear.
 */
#include "cli/progress_line.h"

#include <iostream>

#include "cli/terminal.h"
#include "cli/terminal_prompts.h"
#include "commands/progress_text.h"
#include "lang/message_text.h"

namespace karvelin::cli {

ProgressLine::ProgressLine() : enabled_(StandardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::part(const std::string& key, int part, int partCount) {
    if (!enabled_) return;
    partText_ = Message(key, {std::int64_t{part}, std::int64_t{partCount}});
    // Before the first bytes() there is no meter, so the part's text waits for that call to draw
    // it.
    if (meter_) draw();
}

void ProgressLine::bytes(std::int64_t done, std::int64_t total) {
    if (!enabled_) return;
    // A meter is built for one total, so a changed total starts a fresh one.
    if (!meter_ || meter_->totalBytes() != total) meter_.emplace(total);
    if (meter_->update(done)) draw();
}

void ProgressLine::draw() {
    if (!enabled_ || !meter_) return;
    // The rest of a longer line before goes too.
    std::cerr << '\r' << TerminalText(ProgressLineText(*meter_, partText_)) << "\033[K"
              << std::flush;
    shown_ = true;
}

void ProgressLine::erase() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace karvelin::cli
