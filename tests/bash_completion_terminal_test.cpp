// Completes karvelin-cli command lines in a real interactive bash on a pseudo terminal, with
// readline doing the quoting, and looks at the arguments the finished line hands over.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;

constexpr const char* kCompletionFile =
    KARVELIN_SOURCE_DIR "/packaging/karvelin-cli.bash-completion";

class InteractiveBash {
public:
    InteractiveBash() {
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            setenv("TERM", "dumb", 1);
            execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", nullptr);
            _exit(127);
        }
    }
    ~InteractiveBash() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(terminal_);
    }
    bool started() const { return pid_ > 0; }

    void type(const std::string& keys) {
        ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // What the terminal shows until `text` has appeared, or until a few seconds have passed.
    std::string readUntil(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (screen_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd ready{terminal_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t got = read(terminal_, buffer, sizeof buffer);
            if (got <= 0) break;
            screen_.append(buffer, static_cast<std::size_t>(got));
        }
        std::string shown;
        shown.swap(screen_);
        return shown;
    }

private:
    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string screen_;
};

TEST(BashCompletionInATerminal, CompletedPresetsReachTheProgramAsTheirNames) {
    InteractiveBash bash;
    if (!bash.started()) GTEST_SKIP() << "no pseudo terminal here";
    TempFolder folder;
    WriteFile(folder.file("film.avi"), "x");
    // The program stands in as a function that shows each argument it gets in brackets.
    bash.type("PS1='$ '; bind 'set bell-style none'; source " + std::string(kCompletionFile) +
              "; karvelin-cli() { printf '<%s>' \"$@\"; printf 'END\\n'; }; cd " + folder.path() +
              "; echo READY\n");
    ASSERT_NE(bash.readUntil("READY\r\n").find("READY"), std::string::npos);

    const struct {
        std::string typed;
        std::string arguments;
    } cases[] = {
        {"--size '3.5\" HD 1", "<--size><3.5\" HD 1,7MB>"},
        {"--size \"5.25\\\" H", "<--size><5.25\" HD>"},
        {"--size CDROM\\ 7", "<--size><CDROM 700MB>"},
        {"--size 'DVD D", "<--size><DVD DL 8,5GB>"},
        {"--size \"FAT", "<--size><FAT32 4GB>"},
        {"--size=\"BD", "<--size=BD 25GB>"},
        {"--size=ZI", "<--size=ZIP 100>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bash.type("karvelin-cli split film.avi " + c.typed + "\t\n");
        const std::string expected = "<split><film.avi>" + c.arguments + "END";
        const std::string shown = bash.readUntil(expected);
        EXPECT_NE(shown.find(expected), std::string::npos) << shown;
        // Whatever the line left open ends here, so the next case starts afresh.
        bash.type("\x03");
        bash.type("echo NEXT\n");
        bash.readUntil("NEXT\r\n");
    }
}

}  // namespace
}  // namespace karvelin
