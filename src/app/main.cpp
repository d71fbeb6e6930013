#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Message boxes and the folder chooser speak the desktop's language, as the system's own do.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    Q_INIT_RESOURCE(karvelin);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/karvelin/karvelin.svg")));
    karvelin::Program program(karvelin::ProcessStartupOptions());
    program.show();
    return QApplication::exec();
}
