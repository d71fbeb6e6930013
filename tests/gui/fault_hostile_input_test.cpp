// Hostile input that reaches the windows: file names Linux allows in the source list, and a
// language file that tries to switch controls off or hide them.
#include <gmock/gmock.h>

#include <QComboBox>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <filesystem>
#include <vector>

#include "app/desktop/settings_store.h"
#include "app/dialogs/frm_info.h"
#include "frm_main_fixture.h"
#include "lang/message_text.h"

namespace karvelin::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::StartsWith;

// The label becomes part of the test's name, so it must be unique and made of letters and digits.
// The name must end in a four-character extension, because the test cuts off exactly four.
struct NameCase {
    std::string label;
    std::string name;  // the file's name on disk, extension ".avi"
    bool batchFile;    // whether a rejoin batch file can name it
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of a raw dump
// of the struct.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class HostileNameTest : public FrmMainFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(HostileNameTest, SplitsUnderItsOwnNameAndSaysSo) {
    const NameCase& c = GetParam();
    // "my film.avi" becomes "my film", the stem that the parts and their companions share.
    const std::string base = c.name.substr(0, c.name.size() - 4);
    WriteFile(source.file(c.name), PatternBytes(3000));
    // The file was written behind the window's back; the list is refreshed so that click finds its
    // row.
    window->BtnAktualisierenClick();
    click(c.name);
    // The label must match character for character: a "%d%s" or a line break in the name may not
    // be interpreted or dropped on the way.
    ASSERT_EQ(label("LblFileName"), Q(c.name));
    type("CbxDstSize", "1000");
    control<QToolButton>("BtnSplit")->click();
    ASSERT_TRUE(idle());

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    // 3000 bytes in parts of 1000 make the 3 parts named here.
    const std::string closing =
        c.name + " wurde im Ordner\r" + source.path() + "\rin 3 Teile geteilt.";
    if (c.batchFile) {
        EXPECT_EQ(prompts.shown[0].text, closing);
    } else {
        // The message says why there is no batch file.
        EXPECT_THAT(prompts.shown[0].text, StartsWith(closing + "\r"));
    }
    // The source file stays beside its parts, so it belongs to the expected listing.
    std::vector<std::string> expected = {base + ".001", base + ".002",    base + ".003",
                                         base + ".KVL", base + ".sha256", c.name};
    if (c.batchFile) expected.push_back(base + ".bat");
    // ElementsAreArray compares position by position, so the expected names need the sorted order
    // in which FileNames is expected to list them. It differs per case, as the stem and the
    // optional .bat do.
    std::sort(expected.begin(), expected.end());
    EXPECT_THAT(FileNames(source.path()), ElementsAreArray(expected));
}

// Quotes and line breaks are the two cases without a batch file; blanks, percent signs and umlauts
// still get one. The last argument turns each label into the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
                         ::testing::Values(NameCase{"Blanks", "my film.avi", true},
                                           NameCase{"Percent", "100% sure %d%s.avi", true},
                                           NameCase{"Umlauts", "Grüße aus Köln.avi", true},
                                           NameCase{"Quotes", "say \"hi\".avi", false},
                                           NameCase{"Newline", "line\nbreak.avi", false}),
                         [](const auto& info) { return info.param.label; });

using HostileWindowTest = FrmMainFixture;

// Such a name could only be shown as text that no longer names the file, so the list leaves it
// out and the window can never act on it, or on a file of another name in its place; the
// command line splits it by its bytes.
TEST_F(HostileWindowTest, FileNameThatIsNoTextIsLeftOutOfTheList) {
    // The bytes FF and FE never occur in UTF-8, so this name cannot be turned into text and back.
    WriteFile(source.file("bad\xFF\xFE.avi"), PatternBytes(3000));
    WriteFile(source.file("good.avi"), PatternBytes(3000));
    window->BtnAktualisierenClick();
    click("good.avi");

    auto* list = control<QAbstractItemView>("LstSrc");
    // Two files are on disk but only one row may appear. The count is taken below the view's root
    // index, since the model can hold other folders too.
    EXPECT_EQ(list->model()->rowCount(list->rootIndex()), 1);
    EXPECT_EQ(label("LblFileName"), "good.avi");
}

// Counts the part-count field lets through, for a source of 3000 bytes: the warnings shown, and
// nothing written.
TEST_F(HostileWindowTest, HugeOrZeroPartCountsAreWarnedAbout) {
    WriteFile(source.file("film.avi"), PatternBytes(3000));
    window->BtnAktualisierenClick();
    const std::string positive = "Der Wert muss größer als 0 sein.";
    const std::string missing = "Größe oder Anzahl der Zieldateien muss angegeben werden.";
    const std::string tooMany = "Sie können die Datei in maximal 999 splitten.";
    // Zero fails the range check and then counts as no entry, hence two warnings. 99999999999
    // still fits 64 bits and is only over the limit of 999. The longest number exceeds 64 bits and
    // is expected to end like zero.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"0", {positive, missing}},
        {"99999999999", {tooMany}},
        {"99999999999999999999999", {positive, missing}},
    };
    for (const auto& [count, warnings] : cases) {
        SCOPED_TRACE(count);
        // Prompts pile up across the loop, so each case starts with an empty record.
        prompts.shown.clear();
        click("film.avi");
        // An empty size leaves the count as the only input that can decide the split.
        type("CbxDstSize", "");
        type("CbxDstCount", Q(count));
        control<QToolButton>("BtnSplit")->click();
        ASSERT_TRUE(idle());
        EXPECT_THAT(prompts.texts(), ElementsAreArray(warnings));
        EXPECT_THAT(FileNames(source.path()), ElementsAreArray({"film.avi"}));
    }
}

// Hand-edited settings: the window still opens at a usable size with its splitters in range, and
// a language index outside the list chooses none.
TEST_F(HostileWindowTest, HostileSettingsFilesFallBackToUsableValues) {
    TFrmInfo info;
    info.setProgramFolder(Q(Bare(target)));
    // The numbers sit at or beyond the limits of a 32-bit int. Language 4294967297 is 2^32 + 1,
    // which would turn into the valid index 1 if it were cut to 32 bits.
    const std::string extremes =
        "[Window]\r\nLeft=-2147483648\r\nTop=2147483647\r\nHeight=-2147483648\r\n"
        "Width=-1\r\nSplitClient=-1\r\nSplitSrc=2147483647\r\nSplitDst=99999999999\r\n"
        "[Options]\r\nLanguage=4294967297\r\n";
    // Here the sizes are too large rather than negative, which tests the upper bound set by the
    // screen.
    const std::string huge =
        "[Window]\r\nHeight=2147483647\r\nWidth=2147483647\r\nSplitClient=-2147483648\r\n"
        "SplitSrc=-2147483648\r\nSplitDst=2147483647\r\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"extreme numbers", extremes},
        {"a window larger than any screen", huge},
        {"a hundred thousand characters", "[Window]\r\nLeft=" + std::string(100000, '9') +
                                              "\r\n[Paths]\r\nSrc=/" + std::string(100000, 'x') +
                                              "\r\n"},
        {"binary garbage", PatternBytes(100000, 13)},
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        // Each case overwrites the same file, and a new store reads it, so only the window and the
        // dialog carry state from one case to the next.
        WriteFile(target.file("karvelin.INI"), content);
        const Settings settings =
            SettingsStore(prompts, target.file("karvelin.INI"), target.path()).load();
        window->takeSettings(settings, SettingsReading::StartUp);
        info.takeSettings(settings);
        // Settings without a language leave the optional empty, and the default takes its place.
        info.LoadLanguage(settings.language.value_or(kDefaultLanguage));

        EXPECT_GE(window->width(), 611);
        EXPECT_GE(window->height(), 520);
        // The minimum wins over the screen: on a screen 600 wide the bound is still 611, otherwise
        // both checks could not hold together.
        EXPECT_LE(window->width(), std::max(611, window->screen()->availableGeometry().width()));
        EXPECT_LE(window->height(), std::max(520, window->screen()->availableGeometry().height()));
        for (const char* name : {"SplitClient", "SplitSrc", "SplitDst"}) {
            for (const int size : control<QSplitter>(name)->sizes()) EXPECT_GE(size, 0) << name;
        }
        // Also holds for -1, Qt's index for no selection; only 0 and 1 are entries.
        EXPECT_LT(info.CmbLanguage->currentIndex(), 2);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text;
    }
}

TEST_F(HostileWindowTest, LanguageFileCannotSwitchControlsOffOrHideThem) {
    TFrmInfo info;
    // The dialog's lines in the language file begin with this name.
    info.setObjectName("FrmInfo");
    info.setProgramFolder(Q(Bare(target)));
    WriteFile(target.file("english.lng"),
              "[Translations]\r\n"
              "FrmMain.BtnSplit.Caption=&Split\r\n"
              "FrmMain.BtnAktualisieren.Enabled=0\r\n"
              "FrmMain.BtnAktualisieren.Visible=0\r\n"
              "FrmMain.BtnClose.Visible=false\r\n"
              "FrmMain.CbxDstSize.Enabled=1\r\n"
              "FrmMain.BtnClose.Hint=%s%s%d\r\n"
              "FrmMain.PnlSrc.Caption=" +
                  std::string(100000, 'Q') +
                  "\r\n"
                  "FrmInfo.BtnCancel.Enabled=0\r\n"
                  "FrmInfo.Caption=\r\n");
    // Taken before the language is loaded, from both windows and from every child widget, so a
    // change to a control that the file does not name shows up as well. The pointers stay valid as
    // long as loading deletes no widget.
    std::vector<std::pair<QWidget*, bool>> enabledBefore;
    for (QWidget* widget : window->findChildren<QWidget*>() + info.findChildren<QWidget*>()) {
        enabledBefore.emplace_back(widget, widget->isEnabled());
    }

    // Index 1 is the entry whose texts come from english.lng.
    info.LoadLanguage(1);

    EXPECT_EQ(control<QToolButton>("BtnSplit")->text(), "&Split");
    // The placeholders must arrive as plain text, not be filled in as a format.
    EXPECT_EQ(control<QToolButton>("BtnClose")->toolTip(), "%s%s%d");
    // The caption of 100000 characters is cut to 2047.
    EXPECT_EQ(label("PnlSrc").size(), 2047);
    // An empty caption does not blank the title; the German one stays.
    EXPECT_EQ(info.windowTitle(), "Einstellungen");
    for (const auto& [widget, enabled] : enabledBefore) {
        EXPECT_EQ(widget->isEnabled(), enabled) << widget->objectName().toStdString();
    }
    // isVisible() also needs every ancestor to be shown, so this relies on the fixture's window
    // being on screen.
    EXPECT_TRUE(control<QWidget>("BtnAktualisieren")->isVisible());
    EXPECT_TRUE(control<QWidget>("BtnClose")->isVisible());
}

}  // namespace
}  // namespace karvelin::test
