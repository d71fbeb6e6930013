#include "cli/progress_line.h"

#include <iostream>

#include "cli/terminal.h"
#include "lang/message_text.h"

namespace karvelin::cli {

ProgressLine::ProgressLine() : enabled_(StandardErrorIsTerminal()) {}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::show(const std::string& key, int part, int partCount) {
    if (!enabled_) return;
    if (key != key_) {
        key_ = key;
        pattern_ = MessageText(key);
    }
    const std::vector<MessageArg> args{part, partCount};
    std::cerr << '\r'
              << FormatMessage(pattern_, args).value_or(FormatMessage(key, args).value_or(key))
              << std::flush;
    shown_ = true;
}

void ProgressLine::erase() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace karvelin::cli
