#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "cli/terminal.h"

namespace karvelin::cli {

namespace {

std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void AskToStop(int) { stopAsked.store(true); }

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// A terminal here takes UTF-8 as it is.
void PrepareTerminal() {}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a question waiting for its answer is given up. SA_RESETHAND: the second
    // signal ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool StopWasAsked() { return stopAsked.load(); }

}  // namespace karvelin::cli
