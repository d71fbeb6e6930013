#include "app/qt_prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "app/delete_files_dialog.h"

namespace karvelin {

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
        case MessageKind::Plain:
            return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// The platform's own title for a box of each kind; the plain box carries the program's title.
QString TitleOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::tr("Warning");
        case MessageKind::Error:
            return QMessageBox::tr("Error");
        case MessageKind::Information:
            return QMessageBox::tr("Information");
        case MessageKind::Confirmation:
            return QMessageBox::tr("Confirm");
        case MessageKind::Plain:
            return QApplication::applicationName();
    }
    return QApplication::applicationName();
}

QMessageBox::StandardButtons ButtonsOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesCancel:
            return QMessageBox::Yes | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Answer AnswerOf(int button, Buttons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
    }
    // Closed by Esc or the close box: the stopping answer of the box.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

}  // namespace

QtPrompts::QtPrompts(QWidget* parent) : parent_(parent) {}

Answer QtPrompts::show(MessageKind kind, const std::string& text, Buttons buttons) {
    QString shown = QString::fromStdString(text);
    // Multi-line messages are joined with CR alone; Qt breaks lines at LF.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(IconOf(kind), TitleOf(kind), shown, ButtonsOf(buttons), parent_);
    // File names are shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    return AnswerOf(box.exec(), buttons);
}

std::optional<std::string> QtPrompts::chooseFolder(const std::string& preset) {
    // Without a preset the chooser opens where it was left last time.
    QString start = preset.empty() ? lastFolder_ : QFile::decodeName(preset.c_str());
    QString folder =
        QFileDialog::getExistingDirectory(parent_, QStringLiteral("Zielordner auswählen"), start);
    if (folder.isEmpty()) return std::nullopt;
    lastFolder_ = folder;
    return QFile::encodeName(folder).toStdString();
}

bool QtPrompts::confirmDeleteFiles(const std::string& folder,
                                   const std::vector<std::string>& keep) {
    TFrmDeleteFiles dialog(*this, languageIndex_, parent_);
    dialog.setFolder(folder, keep);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace karvelin
