/*
 * Looks at the real dialogs without a user. Message boxes are built but not executed, so their
 * title, parent, buttons and text can be read directly. The folder chooser and the result list
 * block until they are closed, so a timer set beforehand inspects them from inside their own event
 * loop and closes them. Titles are checked against the language files, and texts for plain
 * display.
 */
#include "app/dialogs/qt_prompts.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <utility>

#include "lang/message_text.h"
#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

const std::string kLanguageFolder = KARVELIN_SOURCE_DIR "/src/lang/";

class QtPromptsTest : public ::testing::Test {
protected:
    void SetUp() override { window.show(); }

    QString titleOf(MessageKind kind) {
        return prompts.messageBox(kind, "text", Buttons::Ok)->windowTitle();
    }

    test::ScopedMessageLanguage messageLanguage;
    QWidget window;
    // Declared after the window because it is given its address.
    QtPrompts prompts{&window};
};

TEST_F(QtPromptsTest, TitlesComeFromTheLanguageFile) {
    struct Case {
        const char* file;
        QString warning, error, information, confirmation;
    };
    // The first row uses no language file and expects the built-in German titles, the same as with
    // the German file.
    for (const Case& c : {Case{"", "Warnung", "Fehler", "Information", "Bestätigung"},
                          Case{"deutsch.lng", "Warnung", "Fehler", "Information", "Bestätigung"},
                          Case{"english.lng", "Warning", "Error", "Information", "Confirmation"}}) {
        SCOPED_TRACE(c.file);
        // The folder is put in front only of a real name; an empty string has to stay empty to
        // mean no file.
        SetMessageLanguageFile(*c.file ? kLanguageFolder + c.file : "");
        EXPECT_EQ(titleOf(MessageKind::Warning), c.warning);
        EXPECT_EQ(titleOf(MessageKind::Error), c.error);
        EXPECT_EQ(titleOf(MessageKind::Information), c.information);
        EXPECT_EQ(titleOf(MessageKind::Confirmation), c.confirmation);
    }
}

TEST_F(QtPromptsTest, ABoxBelongsToTheModalDialogInFrontOrElseToTheWindow) {
    EXPECT_EQ(prompts.messageBox(MessageKind::Warning, "x", Buttons::Ok)->parentWidget(), &window);

    // The flag is set to see whether the box takes it over. A box without it could end up hidden
    // behind the dialog it blocks.
    QDialog dialog(&window, Qt::Dialog | Qt::WindowStaysOnTopHint);
    // Unlike exec, open makes the dialog modal and returns at once, so the test can go on while it
    // is in front.
    dialog.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    const auto box = prompts.messageBox(MessageKind::Confirmation, "x", Buttons::YesNo);
    EXPECT_EQ(box->parentWidget(), &dialog);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.reject();
}

TEST_F(QtPromptsTest, EnterAtAWarningThatAsksKeepsWhatIsAtStake) {
    const auto warning = prompts.messageBox(MessageKind::Warning, "x", Buttons::YesNo);
    EXPECT_EQ(warning->standardButton(warning->defaultButton()), QMessageBox::No);
    const auto question = prompts.messageBox(MessageKind::Confirmation, "x", Buttons::YesNo);
    // This asks only that No is not the default. It also holds if no default was set, since a
    // missing button is reported as NoButton.
    EXPECT_NE(question->standardButton(question->defaultButton()), QMessageBox::No);
}

TEST_F(QtPromptsTest, TextsAreShownAsTheyAreWithLinesBrokenAtCR) {
    // The tags must appear as typed, since file names and messages may contain "<"; the carriage
    // return becomes a line feed.
    const auto box = prompts.messageBox(MessageKind::Plain, "<b>a</b>\rb", Buttons::Ok);
    EXPECT_EQ(box->text(), "<b>a</b>\nb");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowTitle(), QApplication::applicationName());
}

TEST_F(QtPromptsTest, TheFolderChoosersTitleComesFromTheLanguageFile) {
    for (const auto& [file, title] : {std::pair{"deutsch.lng", "Zielordner auswählen"},
                                      std::pair{"english.lng", "Choose the target folder"}}) {
        SCOPED_TRACE(file);
        SetMessageLanguageFile(kLanguageFolder + file);
        std::string shown;
        // Has to be set before chooseFolder, which does not return until the chooser is closed.
        // The timer then fires in the chooser's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* chooser = QApplication::activeModalWidget();
            ASSERT_NE(chooser, nullptr);
            shown = chooser->windowTitle().toStdString();
            qobject_cast<QDialog*>(chooser)->reject();
        });
        // Rejecting the chooser counts as no choice, not as an empty path.
        EXPECT_EQ(prompts.chooseFolder(""), std::nullopt);
        EXPECT_EQ(shown, title);
    }
}

TEST_F(QtPromptsTest, TheFolderChooserPresetToAFilesPathOpensInItsFolderWithNoNameTyped) {
    test::TempFolder folder;
    // Brought into the form Qt uses for paths, so the comparison below does not fail over a
    // trailing slash.
    const std::string expected =
        QDir::cleanPath(QString::fromStdString(folder.path())).toStdString();
    // The folder "gone" does not exist, so the second preset must lead to the nearest folder above
    // that does.
    for (const std::string& preset : {folder.file("data.zip"), folder.file("gone/data.zip")}) {
        SCOPED_TRACE(preset);
        std::string opened;
        // Filled in advance because the expected text is empty: if the timer never looked, this
        // would remain and the check would fail.
        std::string typed = "not looked at";
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            opened = chooser->directory().absolutePath().toStdString();
            // The name belongs to Qt's own file dialog; a native dialog of the desktop has no such
            // child.
            typed = chooser->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
            chooser->reject();
        });
        EXPECT_EQ(prompts.chooseFolder(preset), std::nullopt);
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(typed, "");
    }
}

TEST_F(QtPromptsTest, AListResultShowsEveryItemAndTheTextBelow) {
    QStringList items;
    QString title, text;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "FrmResult");
        title = dialog->windowTitle();
        const auto* list = dialog->findChild<QListWidget*>("LstItems");
        // If the list is missing, no items are gathered and the comparison after the call fails,
        // instead of a crash inside the event loop.
        for (int i = 0; list && i < list->count(); ++i) items << list->item(i)->text();
        text = dialog->findChild<QLabel*>("LblText")->text();
        qobject_cast<QDialog*>(dialog)->accept();
    });
    // The second item contains markup and the text a carriage return: the first must come through
    // unchanged, the second as a line feed, as in the message boxes.
    prompts.showList(MessageKind::Warning, {"a.001: in Ordnung", "a.002: <b>beschädigt</b>"},
                     "1 von 2\rBitte kopieren");
    EXPECT_EQ(title, "Warnung");
    EXPECT_EQ(items, (QStringList{"a.001: in Ordnung", "a.002: <b>beschädigt</b>"}));
    EXPECT_EQ(text, "1 von 2\nBitte kopieren");
}

}  // namespace
}  // namespace karvelin
