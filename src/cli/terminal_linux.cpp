#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "cli/terminal.h"

namespace karvelin::cli {

namespace {

std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The handler's byte to the thread that requests the stop: a stop runs the callbacks of
// whoever waits for it, which a signal handler must not.
int wakeUp[2] = {-1, -1};

// Never destroyed: a signal during the program's exit may still reach it.
std::stop_source& SignalStopSource() {
    static auto* source = new std::stop_source;
    return *source;
}

void AskToStop(int) {
    const int savedErrno = errno;
    stopAsked.store(true);
    if (wakeUp[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t ignored = write(wakeUp[1], &byte, 1);
    }
    errno = savedErrno;
}

// A thread that waits for the handler's byte. It never takes the signal itself, so a question
// on the main thread is still cut short by it.
void StartStopRequester() {
    if (pipe2(wakeUp, O_CLOEXEC) != 0) return;
    sigset_t stops;
    sigset_t previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    std::thread([] {
        char byte = 0;
        ssize_t got = 0;
        do {
            got = read(wakeUp[0], &byte, 1);
        } while (got < 0 && errno == EINTR);
        if (got == 1) SignalStopSource().request_stop();
    }).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// A terminal here takes UTF-8 as it is.
void PrepareTerminal() {}

void CatchStopSignals() {
    StartStopRequester();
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

std::stop_token StopSignalToken() { return SignalStopSource().get_token(); }

}  // namespace karvelin::cli
