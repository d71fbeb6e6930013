#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace karvelin::test {

// A test that needs a program of the system skips through here when it is not installed:
//
//     KARVELIN_SKIP_WITHOUT_PROGRAMS("/usr/bin/strace");
//
// The test program then reports itself skipped to CTest, not passed (see ExitCodeAfterTests),
// and CI fails, since scripts/install-deps.sh --tests should have installed it.

// "NAME is not installed" for each of `programs` (a name looked up on PATH, or an absolute
// path) that is not there; nothing when all are. What is missing is remembered for
// ExitCodeAfterTests.
std::optional<std::string> MissingPrograms(std::initializer_list<std::string_view> programs);

// CTest's SKIP_RETURN_CODE for every test of tests/CMakeLists.txt.
inline constexpr int kSkippedExitCode = 77;

// What a test program's main returns after RUN_ALL_TESTS gave `testsResult`: that result, or
// kSkippedExitCode when every test that ran passed but one was skipped for a missing program;
// then the missing programs are printed as "skipped: NAME is not installed".
int ExitCodeAfterTests(int testsResult);

}  // namespace karvelin::test

#define KARVELIN_SKIP_WITHOUT_PROGRAMS(...)                                             \
    if (const auto missing = ::karvelin::test::MissingPrograms({__VA_ARGS__}); missing) \
    GTEST_SKIP() << *missing
