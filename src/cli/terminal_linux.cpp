#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "cli/terminal.h"

namespace karvelin::cli {

namespace {

std::atomic<bool> stopAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The handler's only way to wake the thread that stops the token: write() is safe in it.
int stopPipe[2] = {-1, -1};
// Readable once the token has been stopped, and from then on: a question waits on it too.
int stoppedPipe[2] = {-1, -1};

std::stop_source& StopSource() {
    static std::stop_source source;
    return source;
}

void AskToStop(int) {
    stopAsked.store(true);
    const char byte = 1;
    // Should it fail, the flag still says so.
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

// Waits for the handler's byte, then stops the token, whose callbacks may take locks.
void StopTokenOnSignal() {
    char byte = 0;
    while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    StopSource().request_stop();
    [[maybe_unused]] const ssize_t written = write(stoppedPipe[1], &byte, 1);
}

// The watcher starts with the stop signals blocked and keeps them so: a signal taken on it
// would interrupt nothing, while on the main thread it gives up a question waiting for its
// answer.
void StartStopWatcher() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    try {
        std::thread(StopTokenOnSignal).detach();
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// A terminal here takes UTF-8 as it is. Answers are read unbuffered, so that nothing typed lies
// read ahead in the stream while AwaitAnswerOrStop waits on the terminal itself.
void PrepareTerminal() { std::setvbuf(stdin, nullptr, _IONBF, 0); }

void CatchStopSignals() {
    StopSource();  // made before any signal can come
    if (pipe2(stopPipe, O_CLOEXEC) == 0 && pipe2(stoppedPipe, O_CLOEXEC) == 0) StartStopWatcher();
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

bool AwaitAnswerOrStop() {
    // Without the watcher (no pipes) the descriptors are -1, which poll passes over.
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {stoppedPipe[0], POLLIN, 0}};
    for (;;) {
        if (StopWasAsked()) return false;
        if (poll(waits, 2, -1) >= 0) return (waits[1].revents & POLLIN) == 0;
        // The reading says what is wrong with standard input.
        if (errno != EINTR) return true;
    }
}

std::stop_token StopSignalToken() { return StopSource().get_token(); }

}  // namespace karvelin::cli
