#include <windows.h>

#include <atomic>
#include <iostream>
#include <streambuf>
#include <string>

#include "cli/terminal.h"
#include "platform/windows_text.h"

namespace karvelin::cli {

namespace {

std::atomic<bool> stopAsked{false};

std::stop_source& StopSource() {
    static std::stop_source source;
    return source;
}

BOOL WINAPI AskToStop(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // The second one ends the program as the system would.
    if (stopAsked.exchange(true)) return FALSE;
    // The handler runs on a thread of its own, where the token's callbacks may take locks.
    StopSource().request_stop();
    return TRUE;
}

bool IsConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// Writes the program's UTF-8 to a console as UTF-16, whatever its code page.
class ConsoleOutput : public std::streambuf {
public:
    explicit ConsoleOutput(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_ += traits_type::to_char_type(c);
        if (c == '\n' || pending_.size() >= 4096) sync();
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        if (pending_.find('\n') != std::string::npos) sync();
        return count;
    }

    int sync() override {
        // A character cut between two writes waits for its remaining bytes.
        std::size_t complete = pending_.size();
        std::size_t back = 0;
        while (back < 3 && back < complete &&
               (static_cast<unsigned char>(pending_[complete - back - 1]) & 0xC0) == 0x80) {
            ++back;
        }
        if (back < complete) {
            const auto lead = static_cast<unsigned char>(pending_[complete - back - 1]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1) complete -= back + 1;
        }
        const std::wstring wide = WideText(std::string_view(pending_).substr(0, complete));
        pending_.erase(0, complete);
        DWORD written = 0;
        return wide.empty() || WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()),
                                             &written, nullptr)
                   ? 0
                   : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};

// Reads what is typed at a console as UTF-16 and hands it on as UTF-8, with plain line ends.
class ConsoleInput : public std::streambuf {
public:
    explicit ConsoleInput(HANDLE console) : console_(console) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        wchar_t typed[1024];
        DWORD count = 0;
        if (!ReadConsoleW(console_, typed, 1024, &count, nullptr) || count == 0) {
            return traits_type::eof();
        }
        line_.clear();
        for (const char c : Utf8Text({typed, count})) {
            if (c != '\r') line_ += c;
        }
        if (line_.empty()) return underflow();
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    HANDLE console_;
    std::string line_;
};

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

void PrepareTerminal() {
    // Never freed: the streams are flushed at exit, after every static object has gone.
    if (IsConsole(STD_OUTPUT_HANDLE)) {
        std::cout.rdbuf(new ConsoleOutput(GetStdHandle(STD_OUTPUT_HANDLE)));
    }
    if (IsConsole(STD_ERROR_HANDLE)) {
        std::cerr.rdbuf(new ConsoleOutput(GetStdHandle(STD_ERROR_HANDLE)));
        // The progress line clears itself with an escape sequence.
        DWORD mode = 0;
        GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
        SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    if (IsConsole(STD_INPUT_HANDLE))
        std::cin.rdbuf(new ConsoleInput(GetStdHandle(STD_INPUT_HANDLE)));
}

void CatchStopSignals() {
    StopSource();  // made before any signal can come
    SetConsoleCtrlHandler(AskToStop, TRUE);
}

bool StopWasAsked() { return stopAsked.load(); }

// A stop asked for already gives the question up; one during it reaches the console's reading.
bool AwaitAnswerOrStop() { return !StopWasAsked(); }

std::stop_token StopSignalToken() { return StopSource().get_token(); }

}  // namespace karvelin::cli
