/*
 * Creates the QApplication before the other Qt objects, shows the program and returns the event
 * loop's exit code.
 */
#include <QApplication>
#include <QIcon>

#include "app/startup/startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(karvelin);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/karvelin/karvelin.svg")));
    karvelin::Program program(karvelin::ProcessStartupOptions());
    program.show();
    return QApplication::exec();
}
