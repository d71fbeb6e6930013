/*
 * Runs all GoogleTest cases; ExitCodeAfterTests turns their result into the exit code.
 */
#include <gtest/gtest.h>

#include "support/missing_programs.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return karvelin::test::ExitCodeAfterTests(RUN_ALL_TESTS());
}
