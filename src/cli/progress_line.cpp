#include "cli/progress_line.h"

#include <iostream>

#include "cli/terminal.h"
#include "lang/message_text.h"

namespace karvelin::cli {

ProgressLine::ProgressLine() : enabled_(StandardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::show(const std::string& key, int part, int partCount) {
    if (!enabled_) return;
    std::cerr << '\r' << Message(key, {part, partCount}) << std::flush;
    shown_ = true;
}

void ProgressLine::erase() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace karvelin::cli
