#include <unistd.h>

#include "cli/terminal.h"

namespace karvelin::cli {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// A terminal here takes UTF-8 as it is.
void PrepareTerminal() {}

}  // namespace karvelin::cli
