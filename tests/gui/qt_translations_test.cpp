/*
 * Checks that a switch made with UseQtTranslations reaches the texts Qt itself supplies, read once
 * through the translation context and once from a file model's header, and that a widget hears of
 * a real switch but not of a repeated one.
 */
#include "app/language/qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QWidget>

namespace karvelin {
namespace {

QString BoxButton(const char* text) { return QCoreApplication::translate("QPlatformTheme", text); }

// Counts the language changes a window is told of.
class Listener : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) ++changes;
        QWidget::changeEvent(event);
    }
};

TEST(QtTranslations, QtsOwnTextsFollowTheProgramsLanguage) {
    // One model serves both languages, so its header has to be translated when it is asked for.
    const QFileSystemModel files;
    UseQtTranslations("de");
    EXPECT_EQ(BoxButton("&Yes"), "&Ja");
    EXPECT_EQ(BoxButton("&No"), "&Nein");
    EXPECT_EQ(files.headerData(1, Qt::Horizontal).toString(), "Größe");

    UseQtTranslations("en");
    EXPECT_EQ(BoxButton("&Yes"), "&Yes");
    EXPECT_EQ(files.headerData(1, Qt::Horizontal).toString(), "Size");
}

TEST(QtTranslations, ASwitchTellsTheWindowsAndTheSameLanguageDoesNot) {
    UseQtTranslations("en");
    Listener window;
    window.show();
    QCoreApplication::processEvents();
    // Showing the window may already have brought events, so this count is the starting point, not
    // zero.
    const int before = window.changes;

    UseQtTranslations("de");
    QCoreApplication::processEvents();
    EXPECT_GT(window.changes, before);

    const int switched = window.changes;
    UseQtTranslations("de");
    QCoreApplication::processEvents();
    EXPECT_EQ(window.changes, switched);
    UseQtTranslations("en");
}

}  // namespace
}  // namespace karvelin
