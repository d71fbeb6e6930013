#pragma once

#include <string>
#include <vector>

namespace karvelin::test {

struct ProgramRun {
    int exitCode = -1;  // -1 when it could not start or did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` and waits for it. Its stdin is `stdinFd` when one is given (a
// pseudo-terminal, say), else /dev/null, so it never waits on a terminal. Its stderr is
// `stderrFd` when one is given (then `err` stays empty), else captured in `err`. Runs in
// `workingFolder` when one is given.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder = "", int stdinFd = -1, int stderrFd = -1);

}  // namespace karvelin::test
