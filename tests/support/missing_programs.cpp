/*
 * Looks up programs and keeps one list, shared by the whole process, of those not found.
 * MissingPrograms adds to it while the tests run, and ExitCodeAfterTests reads it afterwards, so
 * calling that before RUN_ALL_TESTS would find the list empty. The list is a set, so a program
 * that several tests miss is printed once.
 */
#include "support/missing_programs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace karvelin::test {

namespace {

std::set<std::string>& MissingSoFar() {
    static std::set<std::string> missing;
    return missing;
}

bool IsInstalled(std::string_view program) {
    if (program.find('/') != std::string_view::npos) {
        return access(std::string(program).c_str(), X_OK) == 0;
    }
    const char* searchPath = std::getenv("PATH");
    std::string_view folders = searchPath ? searchPath : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry means the current folder: in "/usr/bin::/bin" the second pass tries "./"
        // and the program's name.
        const std::string candidate =
            std::string(folder.empty() ? "." : folder) + "/" + std::string(program);
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        folders.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace

std::optional<std::string> MissingPrograms(std::initializer_list<std::string_view> programs) {
    std::string reason;
    for (const std::string_view program : programs) {
        if (IsInstalled(program)) continue;
        const std::string line = std::string(program) + " is not installed";
        MissingSoFar().insert(line);
        reason += (reason.empty() ? "" : "; ") + line;
    }
    if (reason.empty()) return std::nullopt;
    return reason;
}

int ExitCodeAfterTests(int testsResult) {
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    // A failing result goes through unchanged. Skips alone are not enough for kSkippedExitCode: a
    // missing program must have been recorded too, so a run with tests skipped for other reasons
    // keeps its result.
    if (testsResult != 0 || run.skipped_test_count() == 0 || MissingSoFar().empty()) {
        return testsResult;
    }
    for (const std::string& line : MissingSoFar()) std::printf("skipped: %s\n", line.c_str());
    return kSkippedExitCode;
}

}  // namespace karvelin::test
