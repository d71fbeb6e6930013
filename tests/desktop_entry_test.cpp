#include "platform/desktop_entry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace karvelin {
namespace {

struct ExecCase {
    std::string program;
    std::string exec;
};

// The quoting of an argument comes first, the string escaping of the whole value after it,
// so a literal backslash becomes four and a dollar sign \\$.
TEST(DesktopExecValue, QuotesTheProgramInWholeAndEscapesTwice) {
    const ExecCase cases[] = {
        {"/usr/bin/karvelin", R"("/usr/bin/karvelin" %f)"},
        {"/opt/My Programs/karvelin", R"("/opt/My Programs/karvelin" %f)"},
        {R"(/opt/a"b/karvelin)", R"("/opt/a\\"b/karvelin" %f)"},
        {"/opt/$(rm -rf ~)/`id`/karvelin", R"("/opt/\\$(rm -rf ~)/\\`id\\`/karvelin" %f)"},
        {R"(/opt/back\slash/karvelin)", R"("/opt/back\\\\slash/karvelin" %f)"},
        {"/opt/100%f/karvelin", R"("/opt/100%%f/karvelin" %f)"},
        {"/opt/line\nbreak;x/karvelin", R"("/opt/line\nbreak;x/karvelin" %f)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(DesktopExecValue(c.program, "%f"), c.exec);
    }
}

TEST(DesktopEntryString, EscapesBackslashBreaksAndALeadingBlank) {
    EXPECT_EQ(DesktopEntryString("Karvelin"), "Karvelin");
    EXPECT_EQ(DesktopEntryString(" a\\b\tc\r\nd "), "\\sa\\\\b\\tc\\r\\nd ");
}

// The quoted text goes through a real shell and must come back unchanged.
std::string EchoedByShell(const std::string& word) {
    const std::string command = "printf '%s' " + ShellQuoted(word);
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "<no shell>";
    std::array<char, 256> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    pclose(pipe);
    return output;
}

TEST(ShellQuoted, ReachesTheShellAsOneUnchangedWord) {
    for (const std::string word : {"/opt/My Programs/karvelin", "it's", "'$(touch /tmp/x)'",
                                   "a\"b`c`\\d", "-n", "x\ny", "*", ""}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(EchoedByShell(word), word);
    }
}

}  // namespace
}  // namespace karvelin
