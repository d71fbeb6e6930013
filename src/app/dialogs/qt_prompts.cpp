#include "app/dialogs/qt_prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/core_path.h"
#include "app/dialogs/delete_files_dialog.h"
#include "lang/message_text.h"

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

// The title of a box of each kind in the language in force; the plain box carries the
// program's name.
QString TitleOf(MessageKind kind) {
    const auto text = [](const char* key) { return QString::fromStdString(MessageText(key)); };
    switch (kind) {
        case MessageKind::Warning:
            return text("Warnung");
        case MessageKind::Error:
            return text("Fehler");
        case MessageKind::Information:
            return text("Information");
        case MessageKind::Confirmation:
            return text("Bestätigung");
        case MessageKind::Plain:
            return QApplication::applicationName();
    }
    return QApplication::applicationName();
}

// A window kept on top hides everything not kept on top as well, its own boxes included.
void StayOnTopLike(QWidget& box, const QWidget* owner) {
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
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

// A preset may be the path of the file about to be written: the chooser opens in the nearest
// folder of it that exists, else the file's name would stand in its folder field, and accepting
// it would pick a folder that is not there.
QString NearestFolder(const QString& path) {
    QString folder = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    return folder;
}

}  // namespace

QtPrompts::QtPrompts(QWidget* parent) : parent_(parent) {}

QWidget* QtPrompts::askingWindow() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parent_;
}

std::unique_ptr<QMessageBox> QtPrompts::messageBox(MessageKind kind, const std::string& text,
                                                   Buttons buttons) const {
    QString shown = QString::fromStdString(text);
    // Multi-line messages are joined with CR alone; Qt breaks lines at LF.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QWidget* owner = askingWindow();
    auto box = std::make_unique<QMessageBox>(IconOf(kind), TitleOf(kind), shown, ButtonsOf(buttons),
                                             owner);
    // File names are shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    // A warning that asks puts something at stake: Enter keeps it.
    if (kind == MessageKind::Warning && buttons == Buttons::YesNo) {
        box->setDefaultButton(QMessageBox::No);
    }
    StayOnTopLike(*box, owner);
    return box;
}

Answer QtPrompts::show(MessageKind kind, const std::string& text, Buttons buttons) {
    return AnswerOf(messageBox(kind, text, buttons)->exec(), buttons);
}

std::optional<std::string> QtPrompts::chooseFolder(const std::string& preset) {
    // Without a preset the chooser opens where it was left last time.
    QString start = preset.empty() ? lastFolder_ : NearestFolder(FromCorePath(preset));
    QString folder = QFileDialog::getExistingDirectory(
        askingWindow(), QString::fromStdString(Message("Zielordner auswählen")), start);
    if (folder.isEmpty()) return std::nullopt;
    lastFolder_ = folder;
    return ToCorePath(folder);
}

void QtPrompts::showList(MessageKind kind, const std::vector<std::string>& items,
                         const std::string& text) {
    QWidget* owner = askingWindow();
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("FrmResult"));
    dialog.setWindowTitle(TitleOf(kind));
    StayOnTopLike(dialog, owner);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("LstItems"));
    for (const std::string& item : items) list->addItem(QString::fromStdString(item));
    list->setVisible(!items.empty());
    layout->addWidget(list, 1);
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    auto* label = new QLabel(shown);
    label->setObjectName(QStringLiteral("LblText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(480, items.empty() ? 120 : 360);
    dialog.exec();
}

bool QtPrompts::confirmDeleteFiles(const std::string& folder,
                                   const std::vector<std::string>& keep) {
    TFrmDeleteFiles dialog(*this, askingWindow());
    dialog.setFolder(folder, keep);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace karvelin
