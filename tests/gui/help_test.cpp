/*
 * Drives the news and help functions from outside and judges them by what reaches the user:
 * recorded prompts, a caught file URL, or the text in a real top-level window. The news tests
 * differ in whether the temporary folder holds the document. The help tests look the window up by
 * object name after each call and sample its viewport, since the scroll position, not the loaded
 * text, tells which topic is open. One help window serves successive calls, so the tests that open
 * it also close it. The caption test opens no window and compares the two help documents through
 * the language files.
 */
#include "app/desktop/help.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include "lang/message_text.h"
#include "lang/translatable_properties.h"
#include "platform/ansi_codec.h"
#include "platform/profile_file.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

// The path is fixed at compile time from the source tree, so the tests read the shipped documents
// whatever the working directory is.
const QString kShippedHelp = QStringLiteral(KARVELIN_SOURCE_DIR "/src/app/desktop/help");

// Stands in for the desktop's browser: remembers what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // This has to be a slot or otherwise invokable: QDesktopServices finds it by the name "open"
    // at run time.
    void open(const QUrl& url) { opened << url; }
};

// The temporary folder stays empty, which is what selects the message instead of the browser.
TEST(ShowNews, WithoutTheNewsDocumentNamesItAndTheWebAddressInThreeLines) {
    TempFolder folder;
    ScriptedPrompts prompts;

    ShowNews(prompts, "https://karvelin.example/de/", QString::fromStdString(folder.path()));

    // An ASSERT, because the lines below index the first entry and an empty list must end the test
    // here.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Plain);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::Ok);
    EXPECT_EQ(prompts.shown[0].text,
              "Die Datei »whatsnew.htm« ist nicht vorhanden.\r"
              "Aktuelle Versionen finden Sie unter\r"
              "https://karvelin.example/de/.");
}

TEST(ShowNews, TheMessageFollowsTheLanguageFile) {
    TempFolder folder;
    // The second key is written with a small "sie" while the German message has "Sie", so the
    // translation is found only by a lookup that ignores case.
    const std::string messages =
        "[Messages]\n"
        "Die Datei »%s« ist nicht vorhanden.=The file \"%s\" does not exist.\n"
        "Aktuelle Versionen finden sie unter=Current versions can be found at\n";
    // The literal is UTF-8 in this source, but language files are read as ANSI text; unconverted,
    // the marks » and « would not match the key.
    WriteFile(folder.file("english.lng"), *Utf8ToAnsi(messages));
    const test::ScopedMessageLanguage english(folder.file("english.lng"));

    const std::string text = MissingNewsMessage("https://karvelin.example/en/");

    EXPECT_EQ(text,
              "The file \"whatsnew.htm\" does not exist.\r"
              "Current versions can be found at\r"
              "https://karvelin.example/en/.");
}

TEST(ShowNews, OpensThePresentNewsDocumentWithTheDesktop) {
    TempFolder folder;
    WriteFile(folder.file("whatsnew.htm"), "<p>news</p>");
    UrlCatcher browser;
    // The registration holds for the whole process and for the scheme "file" alone. It must stand
    // before ShowNews runs, or the real desktop would be asked to open the document.
    QDesktopServices::setUrlHandler("file", &browser, "open");
    ScriptedPrompts prompts;

    ShowNews(prompts, "https://karvelin.example/de/", QString::fromStdString(folder.path()));
    // Taken back at once, so that the handler covers this one call.
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_EQ(browser.opened,
              QList<QUrl>{QUrl::fromLocalFile(folder.file("whatsnew.htm").c_str())});
    EXPECT_TRUE(prompts.shown.empty());
}

// The paragraphs the help window's view shows, top to bottom.
QStringList VisibleBlocks(QTextBrowser& browser) {
    QStringList blocks;
    // Probes the left edge every 4 pixels and keeps a paragraph when its text differs from the one
    // before. A paragraph 20 pixels high is hit five times and listed once; neighbours with equal
    // text also become one entry.
    for (int y = 0; y < browser.viewport()->height(); y += 4) {
        const QString text = browser.cursorForPosition(QPoint(4, y)).block().text();
        if (blocks.isEmpty() || blocks.back() != text) blocks << text;
    }
    return blocks;
}

// Gives the visible help window, or null if there is none or it is no text browser. A closed
// window can still be among the top-level widgets, hence the test for visibility.
QTextBrowser* HelpWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "FrmHelp" && window->isVisible()) {
            return qobject_cast<QTextBrowser*>(window);
        }
    }
    return nullptr;
}

TEST(ShowHelp, OpensTheShippedDocumentOfTheLanguageAtEachWindowsTopic) {
    struct Case {
        Language language;
        int context;
        QString heading;
        bool showsTitle;  // the top of the document, above the contents
        QString windowTitle;
    };
    const QString german = QStringLiteral("Karvelin – Hilfe");
    const QString english = QStringLiteral("Karvelin – Help");
    // The order matters: each language ends with the contents, so the reused window has to scroll
    // back to the top after a topic further down, and then change documents.
    for (const Case& c : {
             Case{Language::German, kMainWindowHelp, "Das Hauptfenster", false, german},
             Case{Language::German, kSettingsHelp, "Die Einstellungen", false, german},
             Case{Language::German, kHelpContents, "Inhalt", true, german},
             Case{Language::English, kMainWindowHelp, "The main window", false, english},
             Case{Language::English, kSettingsHelp, "The settings", false, english},
             Case{Language::English, kHelpContents, "Contents", true, english},
         }) {
        SCOPED_TRACE(c.heading.toStdString());
        // The window title comes from the message language and the document from the argument of
        // ShowHelp, so both are set to the same language for each case.
        const test::ScopedMessageLanguage language(KARVELIN_SOURCE_DIR "/src/lang/" +
                                                   LanguageFileName(c.language));
        ShowHelp(nullptr, c.context, c.language, kShippedHelp);
        QTextBrowser* browser = HelpWindowShown();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), c.windowTitle);
        // Waits up to 5 seconds with events running, since layout and scrolling may settle after
        // ShowHelp returns. The list search compares whole paragraphs: a sentence that mentions
        // Karvelin does not count as the title.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList shown = VisibleBlocks(*browser);
                return shown.contains(c.heading) && shown.contains("Karvelin") == c.showsTitle;
            },
            5000))
            << VisibleBlocks(*browser).join(" | ").toStdString();
    }
    // Hidden windows count here too, unlike in HelpWindowShown, so a window left behind by one of
    // the six calls would raise the sum above 1.
    int helpWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        helpWindows += window->objectName() == "FrmHelp";
    }
    EXPECT_EQ(helpWindows, 1);
    HelpWindowShown()->close();
}

// Every caption the German help names in bold, the English help names in bold in its English
// words, so a reader finds on the screen what the help speaks of.
TEST(ShowHelp, TheEnglishDocumentNamesTheEnglishCaptionsWhereTheGermanNamesTheGerman) {
    // The lambda returns a string, so it can't use ASSERT, which returns without a value; an
    // unreadable file is reported and goes on as empty text.
    const auto document = [](const char* name) {
        QFile file(kShippedHelp + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // As shown: a line break in the source is a blank.
        return QString::fromUtf8(file.readAll()).simplified();
    };
    const QString germanHelp = document("karvelin.hlp");
    const QString englishHelp = document("karvelin_en.hlp");
    const ProfileFile german(KARVELIN_SOURCE_DIR "/src/lang/deutsch.lng");
    const ProfileFile english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
    const auto bold = [](const std::string& caption) {
        // Captions carry "&" before the shortcut letter and the help does not: "&Start" is looked
        // for as "<b>Start</b>".
        return "<b>" + QString::fromStdString(caption).remove('&') + "</b>";
    };
    int named = 0;
    for (const std::string& entry : ProgramTranslatableProperties()) {
        if (entry.find(".Caption") == std::string::npos) continue;
        const std::string germanCaption = german.readString("Translations", entry, "");
        // Captions the German help does not put in bold are no concern of this test and don't
        // count.
        if (!germanHelp.contains(bold(germanCaption))) continue;
        ++named;
        const std::string englishCaption = english.readString("Translations", entry, "");
        EXPECT_TRUE(englishHelp.contains(bold(englishCaption))) << entry << ": " << englishCaption;
    }
    // The lower bound keeps the loop from passing with nothing compared, for instance after the
    // markup of the help has changed.
    EXPECT_GE(named, 15) << "the German help names the window's captions";
}

TEST(ShowHelp, AMissingDocumentIsSaidInTheHelpWindowInItsLanguage) {
    TempFolder folder;
    ShowHelp(nullptr, kMainWindowHelp, Language::German, QString::fromStdString(folder.path()));
    QTextBrowser* browser = HelpWindowShown();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith("Die Hilfedatei „"));
    EXPECT_TRUE(browser->toPlainText().contains("karvelin.hlp"));

    {
        // The English messages are needed just while ShowHelp builds its text; the checks after
        // the block read the finished text.
        const test::ScopedMessageLanguage english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
        ShowHelp(nullptr, kMainWindowHelp, Language::English,
                 QString::fromStdString(folder.path()));
    }
    // The pointer from the first call is used again on purpose: the second call must have changed
    // the text of the same window.
    EXPECT_TRUE(browser->toPlainText().startsWith("The help file “"));
    EXPECT_TRUE(browser->toPlainText().contains("karvelin_en.hlp"));
    browser->close();
}

}  // namespace
}  // namespace karvelin

#include "help_test.moc"
