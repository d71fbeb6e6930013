#pragma once

#include <QApplication>

namespace karvelin::testing {

// The one application object of a GUI test program, made on first use.
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "karvelin-test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

}  // namespace karvelin::testing
