#include <QApplication>

#include "app/frm_main.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Karvelin"));
    karvelin::TFrmMain FrmMain;
    FrmMain.setSourceFolder(QCoreApplication::applicationDirPath());
    FrmMain.setTargetFolder(QCoreApplication::applicationDirPath());
    FrmMain.show();
    return QApplication::exec();
}
