#include "app/help.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

const QString kShippedHelp = QStringLiteral(KARVELIN_SOURCE_DIR "/src/app/help");

// Stands in for the desktop's browser: remembers what it was asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(ShowNews, WithoutTheNewsDocumentNamesItAndTheWebAddressInThreeLines) {
    TempFolder folder;
    ScriptedPrompts prompts;

    ShowNews(prompts, "https://karvelin.example/de/", QString::fromStdString(folder.path()));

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
    const std::string messages =
        "[Messages]\n"
        "Die Datei »%s« ist nicht vorhanden.=The file \"%s\" does not exist.\n"
        "Aktuelle Versionen finden sie unter=Current versions can be found at\n";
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
    QDesktopServices::setUrlHandler("file", &browser, "open");
    ScriptedPrompts prompts;

    ShowNews(prompts, "https://karvelin.example/de/", QString::fromStdString(folder.path()));
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_EQ(browser.opened,
              QList<QUrl>{QUrl::fromLocalFile(folder.file("whatsnew.htm").c_str())});
    EXPECT_TRUE(prompts.shown.empty());
}

// The paragraphs the help window's view shows, top to bottom.
QStringList VisibleBlocks(QTextBrowser& browser) {
    QStringList blocks;
    for (int y = 0; y < browser.viewport()->height(); y += 4) {
        const QString text = browser.cursorForPosition(QPoint(4, y)).block().text();
        if (blocks.isEmpty() || blocks.back() != text) blocks << text;
    }
    return blocks;
}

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
    for (const Case& c : {
             Case{Language::German, kMainWindowHelp, "Das Hauptfenster", false, german},
             Case{Language::German, kSettingsHelp, "Die Einstellungen", false, german},
             Case{Language::German, kHelpContents, "Inhalt", true, german},
             Case{Language::English, kMainWindowHelp, "The main window", false, english},
             Case{Language::English, kSettingsHelp, "The settings", false, english},
             Case{Language::English, kHelpContents, "Contents", true, english},
         }) {
        SCOPED_TRACE(c.heading.toStdString());
        ShowHelp(nullptr, c.context, c.language, kShippedHelp);
        QTextBrowser* browser = HelpWindowShown();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), c.windowTitle);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList shown = VisibleBlocks(*browser);
                return shown.contains(c.heading) && shown.contains("Karvelin") == c.showsTitle;
            },
            5000))
            << VisibleBlocks(*browser).join(" | ").toStdString();
    }
    int helpWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        helpWindows += window->objectName() == "FrmHelp";
    }
    EXPECT_EQ(helpWindows, 1);
    HelpWindowShown()->close();
}

// Each document names the captions of its own language, so a reader finds what the help says.
TEST(ShowHelp, EachDocumentNamesTheCaptionsOfItsLanguage) {
    const auto document = [](const char* name) {
        QFile file(kShippedHelp + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll());
    };
    const QString german = document("karvelin.hlp");
    const QString english = document("karvelin_en.hlp");
    for (const char* caption : {"Teildateien nach dem Kitten löschen", "Standardsplitgröße",
                                "Automatisch kitten im", "Dateigröße (Byte)", "Batch-Datei"}) {
        EXPECT_TRUE(german.contains(QString::fromUtf8(caption))) << caption;
        EXPECT_FALSE(english.contains(QString::fromUtf8(caption))) << caption;
    }
    for (const char* caption : {"Delete the part files after joining", "Default split size (bytes)",
                                "Join automatically into the", "File size (bytes)", "Batch file",
                                "Show lines in the file view"}) {
        EXPECT_TRUE(english.contains(QString::fromUtf8(caption))) << caption;
    }
}

TEST(ShowHelp, AMissingDocumentIsSaidInTheHelpWindowInItsLanguage) {
    TempFolder folder;
    ShowHelp(nullptr, kMainWindowHelp, Language::German, QString::fromStdString(folder.path()));
    QTextBrowser* browser = HelpWindowShown();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith("Die Hilfedatei „"));
    EXPECT_TRUE(browser->toPlainText().contains("karvelin.hlp"));

    {
        const test::ScopedMessageLanguage english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
        ShowHelp(nullptr, kMainWindowHelp, Language::English,
                 QString::fromStdString(folder.path()));
    }
    EXPECT_TRUE(browser->toPlainText().startsWith("The help file “"));
    EXPECT_TRUE(browser->toPlainText().contains("karvelin_en.hlp"));
    browser->close();
}

}  // namespace
}  // namespace karvelin

#include "help_test.moc"
