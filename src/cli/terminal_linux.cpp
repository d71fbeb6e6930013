#include <unistd.h>

#include "cli/terminal.h"

namespace karvelin::cli {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace karvelin::cli
