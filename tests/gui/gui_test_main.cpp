#include <gtest/gtest.h>

#include <QApplication>

#include "support/missing_programs.h"

// The application object lives on main's stack: made before the first test and destroyed
// after the last, while Qt's own globals still stand.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return karvelin::test::ExitCodeAfterTests(RUN_ALL_TESTS());
}
