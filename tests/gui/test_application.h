#pragma once

#include <QApplication>

namespace karvelin::test {

// The one application object of a GUI test program, made on first use. It is never destroyed:
// destroyed at exit, after Qt's own globals, it crashes once a window has been shown.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "karvelin-test";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// The first member of a fixture whose widgets are members, so the application comes first.
struct ApplicationFirst {
    ApplicationFirst() { TestApplication(); }
};

}  // namespace karvelin::test
