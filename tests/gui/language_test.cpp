/*
 * Builds two small forms with German texts, lets the translation component work on them and reads
 * the results back from the widgets. The component gets no pointer to the forms; it has to find
 * them by the object names in paths such as "FrmMain.LblDstSize.Caption". Some tests go through a
 * language file and Translate, others hand one path and value to TranslateProperty. Setting a
 * language file also changes the message lookup of the whole program, which is why the fixtures
 * hold a ScopedMessageLanguage. The last test switches the language under the real main window.
 */
#include "app/language/language.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "frm_main_fixture.h"
#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

// A component with the kinds a language file can address besides texts.
class Gauge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Items MEMBER items)
    Q_PROPERTY(int Count MEMBER count)
public:
    using QObject::QObject;
    // Both start values differ from what the tests assign, so a write that did not happen shows.
    // The properties are bound to the members directly and have no setter.
    QStringList items{QStringLiteral("old")};
    int count = 7;
};

// Creates a control whose constructor takes a text and a parent, and gives it the object name that
// paths refer to. The parent must already have a layout, because the control is added to it
// without a check; the parent owns the control.
template <typename T>
T* Named(QWidget* parent, const char* name, const QString& text = {}) {
    auto* widget = new T(text, parent);
    widget->setObjectName(QLatin1String(name));
    parent->layout()->addWidget(widget);
    return widget;
}

// Each test gets fresh forms, so texts changed in one test are German again in the next. Nothing
// is shown on the screen unless a test asks for it.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<QWidget>();
        // The forms have no parent and are thus top-level widgets; their object names are the
        // first part of each path.
        main->setObjectName("FrmMain");
        new QVBoxLayout(main.get());
        // Controls sit inside panels; the path names only the form and the control.
        auto* panel = new QWidget(main.get());
        panel->setObjectName("PnlDst");
        new QVBoxLayout(panel);
        main->layout()->addWidget(panel);
        lblDstSize = Named<QLabel>(panel, "LblDstSize", "Dateigröße (Byte)");
        btnRecalc = Named<QPushButton>(panel, "BtnRecalc");
        btnRecalc->setToolTip("Dateigröße berechnen");
        chkDelete =
            Named<QCheckBox>(main.get(), "ChkDelete", "Teildateien nach dem Kitten löschen");
        // The gauge is no widget and hangs below the check box, so "FrmMain.Gauge" is reached only
        // by a search through all levels under the form.
        gauge = new Gauge(chkDelete);
        gauge->setObjectName("Gauge");

        info = std::make_unique<QDialog>();
        info->setObjectName("FrmInfo");
        info->setWindowTitle("Einstellungen");
        new QVBoxLayout(info.get());
        tabs = new QTabWidget(info.get());
        info->layout()->addWidget(tabs);
        auto* page = new QWidget;
        // The page carries the name, but its caption is the tab text, which the tab widget keeps.
        // Translating "TabSendTo" must therefore change the tab.
        page->setObjectName("TabSendTo");
        tabs->addTab(page, "Verknüpfung");

        // A new component has an empty separator and would leave list values in one piece.
        language.setSeparator(",");
    }

    // Writes `utf8` as a Windows-1252 language file and makes it the current one.
    void UseLanguageFile(const std::string& utf8) {
        // The same file name is used at each call, so a second call replaces the earlier content.
        test::WriteFile(folder.file("test.lng"), *Utf8ToAnsi(utf8));
        language.setLanguageFile(QString::fromStdString(folder.file("test.lng")));
    }

    // Declared first, so it is made before a test sets a language file and destroyed after the
    // component and the forms are gone.
    test::ScopedMessageLanguage messageLanguage;
    test::TempFolder folder;
    std::unique_ptr<QWidget> main;
    std::unique_ptr<QDialog> info;
    // The plain pointers below belong to the two forms and must not be deleted here.
    QLabel* lblDstSize;
    QPushButton* btnRecalc;
    QCheckBox* chkDelete;
    Gauge* gauge;
    QTabWidget* tabs;
    TLanguage language;
};

TEST_F(LanguageTest, TranslateReachesEveryKindOfCaptionAndHint) {
    // The keys differ in case from the object names and from the property list: "BtnReCalc" stands
    // for the control "BtnRecalc", and "frminfo.caption" for "FrmInfo.Caption".
    UseLanguageFile(
        "[Translations]\r\n"
        "FrmMain.LblDstSize.Caption=File size (bytes)\r\n"
        "FrmMain.BtnReCalc.Hint=Calculate the file size\r\n"
        "frminfo.caption=Settings\r\n"
        "FrmInfo.TabSendTo.Caption=Association\r\n"
        "FrmMain.PnlDst.Caption=Target file(s)\r\n");
    // The list holds what a hand-edited one may contain: a trailing tab, a trailing blank, an
    // empty entry and a control that doesn't exist. None of them may stop the run.
    language.setProperties({"FrmMain.LblDstSize.Caption\t", "FrmMain.BtnReCalc.Hint", "",
                            "FrmInfo.Caption", "FrmInfo.TabSendTo.Caption ",
                            "FrmMain.PnlDst.Caption", "FrmMain.Missing.Caption"});
    QSignalSpy before(&language, &TLanguage::OnBeforeTranslation);
    QSignalSpy after(&language, &TLanguage::OnAfterTranslation);

    language.Translate();

    EXPECT_EQ(lblDstSize->text(), "File size (bytes)");
    EXPECT_EQ(btnRecalc->toolTip(), "Calculate the file size");
    EXPECT_EQ(info->windowTitle(), "Settings");
    EXPECT_EQ(tabs->tabText(0), "Association");
    // A plain panel has nothing that shows a caption: left alone, no error.
    EXPECT_EQ(main->findChild<QWidget*>("PnlDst")->windowTitle(), "");
    // The signals frame the whole run: seven entries, but one emission each.
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
}

TEST_F(LanguageTest, EmptyOrMissingTranslationKeepsTheText) {
    // Three ways of having no translation: an empty value, a pair of quotes with nothing between,
    // and, for the hint, no entry at all.
    UseLanguageFile(
        "[Translations]\r\n"
        "FrmMain.LblDstSize.Caption=\r\n"
        "FrmMain.ChkDelete.Caption=\"\"\r\n");
    language.setProperties(
        {"FrmMain.LblDstSize.Caption", "FrmMain.ChkDelete.Caption", "FrmMain.BtnRecalc.Hint"});
    language.Translate();
    EXPECT_EQ(lblDstSize->text(), "Dateigröße (Byte)");
    EXPECT_EQ(chkDelete->text(), "Teildateien nach dem Kitten löschen");
    EXPECT_EQ(btnRecalc->toolTip(), "Dateigröße berechnen");
}

TEST_F(LanguageTest, NoLanguageFileChangesNothing) {
    language.setProperties({"FrmMain.LblDstSize.Caption"});
    language.Translate();
    EXPECT_EQ(lblDstSize->text(), "Dateigröße (Byte)");
    // A name that leads to no file has to behave like no name: no error, and the text stays.
    language.setLanguageFile(QString::fromStdString(folder.file("missing.lng")));
    language.Translate();
    EXPECT_EQ(lblDstSize->text(), "Dateigröße (Byte)");
}

TEST_F(LanguageTest, PathRules) {
    struct Case {
        const char* path;
        const char* value;
        // A function instead of a value, because the text has to be read after the translation has
        // been applied.
        std::function<QString()> shown;
        const char* expected;
    };
    // The rows build on each other. The sixth sets the label to "nested", and the last three, with
    // an unknown form, an unknown property and no form, expect to find that text still there.
    // Reordering the rows changes what they must expect. Rows two and three show that Qt's own
    // property names work beside Caption and Hint.
    const std::vector<Case> cases = {
        {"  FrmMain . ChkDelete . Caption\t", "Delete parts", [&] { return chkDelete->text(); },
         "Delete parts"},
        {"FRMMAIN.chkdelete.TEXT", "Delete", [&] { return chkDelete->text(); }, "Delete"},
        {"FrmMain.ChkDelete.toolTip", "tip", [&] { return chkDelete->toolTip(); }, "tip"},
        {"FrmMain.BtnRecalc.Caption", "&Recalc", [&] { return btnRecalc->text(); }, "&Recalc"},
        {"FrmMain.LblDstSize.Caption", "", [&] { return lblDstSize->text(); }, "Dateigröße (Byte)"},
        {"FrmMain.PnlDst.LblDstSize.Caption", "nested", [&] { return lblDstSize->text(); },
         "nested"},
        {"Nowhere.LblDstSize.Caption", "x", [&] { return lblDstSize->text(); }, "nested"},
        {"FrmMain.LblDstSize.NoSuchProperty", "x", [&] { return lblDstSize->text(); }, "nested"},
        {"LblDstSize.Caption", "not a form", [&] { return lblDstSize->text(); }, "nested"},
    };
    for (const Case& c : cases) {
        language.TranslateProperty(c.path, c.value);
        EXPECT_EQ(c.shown(), c.expected) << c.path;
    }
}

// Unnamed objects abound (layouts, windows of their own); an empty name reaches none of them.
TEST_F(LanguageTest, EmptyNameInThePathReachesNothing) {
    // This label is a top-level widget without a name, which an empty form name would match if
    // names were simply compared; the one below does the same for an empty control name inside
    // FrmMain.
    QLabel stray(QStringLiteral("unnamed"));
    stray.setWindowTitle(QStringLiteral("unnamed"));
    auto* unnamed = new QLabel(QStringLiteral("unnamed"), main.get());
    for (const char* path : {".Caption", "FrmMain..Caption"}) {
        language.TranslateProperty(path, "changed");
        EXPECT_EQ(stray.windowTitle(), "unnamed") << path;
        EXPECT_EQ(unnamed->text(), "unnamed") << path;
    }
}

TEST_F(LanguageTest, LanguageFileCannotDisableOrHideControls) {
    // A control counts as visible only while its window is shown, so without this the check for
    // visibility would fail whatever the component does.
    main->show();
    // Each value is the opposite of the present state, so a property that got through would be
    // noticed.
    language.TranslateProperty("FrmMain.ChkDelete.Enabled", "0");
    language.TranslateProperty("FrmMain.ChkDelete.Visible", "false");
    language.TranslateProperty("FrmMain.ChkDelete.Checked", "1");
    EXPECT_TRUE(chkDelete->isEnabled());
    EXPECT_TRUE(chkDelete->isVisible());
    EXPECT_FALSE(chkDelete->isChecked());
}

TEST_F(LanguageTest, SeparatorBlankStoresComma) {
    // Text made up of white space alone becomes a comma. As soon as another character is in it,
    // the separator is kept whole: " ; " retains its blanks.
    const std::vector<std::pair<QString, QString>> cases = {
        {"", ","}, {"   ", ","}, {"\t", ","}, {" ; ", " ; "}, {";", ";"}};
    for (const auto& [assigned, stored] : cases) {
        language.setSeparator(assigned);
        EXPECT_EQ(language.Separator(), stored) << assigned.toStdString();
    }
    // An empty separator exists only until one is assigned, as assigning "" stores a comma.
    EXPECT_EQ(TLanguage().Separator(), "") << "a new component splits nothing";
}

TEST_F(LanguageTest, ListValuesSplitAtTheSeparator) {
    struct Case {
        QString separator;
        QString value;
        QStringList items;
    };
    // Items lose the blanks around them. An empty item between two separators is kept, one after
    // the last separator is dropped: "a, b,,c" gives four items, "a,b," gives two. With " ; " the
    // bare semicolon in "y;z" does not split.
    const std::vector<Case> cases = {
        {",", "a, b,,c", {"a", "b", "", "c"}},
        {",", "a,b,", {"a", "b"}},
        {",", " only ", {"only"}},
        {" ; ", "x ; y;z ; ", {"x", "y;z"}},
    };
    for (const Case& c : cases) {
        language.setSeparator(c.separator);
        language.TranslateProperty("FrmMain.Gauge.Items", c.value);
        EXPECT_EQ(gauge->items, c.items) << c.value.toStdString();
    }
    // Without a separator the whole value becomes a single item, comma included.
    TLanguage unsplit;
    unsplit.TranslateProperty("FrmMain.Gauge.Items", "a, b");
    EXPECT_EQ(gauge->items, QStringList{"a, b"});
}

TEST_F(LanguageTest, IntegerValueThatIsNoNumberStopsTheTranslation) {
    language.TranslateProperty("FrmMain.Gauge.Count", "42");
    EXPECT_EQ(gauge->count, 42);

    UseLanguageFile(
        "[Translations]\r\n"
        "FrmMain.Gauge.Count=many\r\n"
        "FrmMain.LblDstSize.Caption=File size (bytes)\r\n");
    // The order is the point: the number comes first, so the exception has to leave the label,
    // which has a valid translation, untouched.
    language.setProperties({"FrmMain.Gauge.Count", "FrmMain.LblDstSize.Caption"});
    QSignalSpy after(&language, &TLanguage::OnAfterTranslation);
    EXPECT_THROW(language.Translate(), TranslationError);
    // Still the 42 from the start of the test: a value that can't be read writes nothing, not even
    // 0.
    EXPECT_EQ(gauge->count, 42);
    EXPECT_EQ(lblDstSize->text(), "Dateigröße (Byte)");
    // An aborted run does not report its end, so a listener can take the signal as a sign of
    // completion.
    EXPECT_EQ(after.count(), 0);
}

TEST_F(LanguageTest, TranslateHandlerSeesTheOldTextAndMayChangeTheNewOne) {
    QStringList seen;
    // The new value is passed by reference and the handler runs inside the emission, before the
    // property is written. A queued connection could not change the value.
    QObject::connect(&language, &TLanguage::OnTranslate,
                     [&](QObject*, QObject* component, const QString& property,
                         const QString& oldValue, QString& newValue) {
                         seen << component->objectName() + "." + property + ":" + oldValue;
                         newValue = newValue.toUpper();
                     });
    language.TranslateProperty("FrmMain.ChkDelete.Caption", "delete");
    // The handler is called for numbers too, but the old value it gets is empty; upper case leaves
    // "3" as it is.
    language.TranslateProperty("FrmMain.Gauge.Count", "3");
    EXPECT_EQ(chkDelete->text(), "DELETE");
    EXPECT_EQ(seen, QStringList(
                        {"ChkDelete.Caption:Teildateien nach dem Kitten löschen", "Gauge.Count:"}));
}

TEST_F(LanguageTest, MessageTextReadsTheFileAtEveryCall) {
    const QString key = "Bitte legen Sie den nächsten Datenträger ein.";
    // The German text is itself the key, and it is returned when no file has an entry for it.
    EXPECT_EQ(language.MessageText(key), key);
    UseLanguageFile("[Messages]\r\n" + key.toStdString() + "=Please insert the next disk.\r\n");
    EXPECT_EQ(language.MessageText(key), "Please insert the next disk.");
    EXPECT_EQ(QString::fromStdString(MessageText(key.toStdString())),
              "Please insert the next disk.")
        << "the program's own lookup follows the component";
    EXPECT_EQ(language.MessageText("%.0n Bytes frei"), "%.0n Bytes frei");

    // The file is rewritten without another setLanguageFile, so a remembered translation would
    // show here. An entry that is present but empty gives an empty message, whereas an empty
    // caption keeps the old text.
    test::WriteFile(folder.file("test.lng"),
                    *Utf8ToAnsi("[Messages]\r\n" + key.toStdString() + "=\r\n"));
    EXPECT_EQ(language.MessageText(key), "");
}

class LanguageSwitchTest : public test::FrmMainFixture {
protected:
    test::ScopedMessageLanguage messageLanguage;

    // The component lives for one switch only. What the window shows afterwards must not depend on
    // it still being there.
    void switchTo(const char* file) {
        TLanguage language;
        language.setLanguageFile(QStringLiteral(KARVELIN_SOURCE_DIR "/src/lang/") + file);
        language.Translate();
    }
};

// The free-space labels are no translated captions: the window writes them itself.
TEST_F(LanguageSwitchTest, TextsTheWindowBuildsFollowTheSwitchAtOnce) {
    drives.set(test::Bare(source), 1456128).set(test::Bare(target), 2048);
    // The window gets the drives before the first check, so the label starts from a known number
    // of free bytes.
    window->setDrives(drives);
    ASSERT_EQ(label("LblSrcDiskFree"), "1456128 Bytes frei");

    switchTo("english.lng");
    // The wait is for the first label alone; the second is then read without waiting, so both have
    // to be rewritten together.
    EXPECT_TRUE(test::Eventually([&] { return label("LblSrcDiskFree") == "1456128 bytes free"; }));
    EXPECT_EQ(label("LblDstDiskFree"), "2048 bytes free");

    // The way back waits for the other label, so neither of them may lag behind the other.
    switchTo("deutsch.lng");
    EXPECT_TRUE(test::Eventually([&] { return label("LblDstDiskFree") == "2048 Bytes frei"; }));
    EXPECT_EQ(label("LblSrcDiskFree"), "1456128 Bytes frei");
}

}  // namespace
}  // namespace karvelin

#include "language_test.moc"
