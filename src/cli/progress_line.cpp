#include "cli/progress_line.h"

#include <unistd.h>

#include <iostream>

namespace karvelin::cli {

ProgressLine::ProgressLine() : enabled_(isatty(STDERR_FILENO)) {}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::show(const std::string& what, int part, int partCount) {
    if (!enabled_) return;
    std::cerr << '\r' << what << ' ' << part << " of " << partCount << std::flush;
    shown_ = true;
}

void ProgressLine::erase() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace karvelin::cli
