/*
 * Drives the plan fields of the main window, part size, part count and target extension, the way a
 * user does: type, leave the box or click, then read the fields back. Leaving the size box turns a
 * usable entry into bytes, lists it and derives the count, while the recalculation button goes the
 * other way, from count to size. Each test selects a source first, because the fields depend on it
 * and its size is what gets divided.
 */
#include <QComboBox>

#include "frm_main_fixture.h"

namespace karvelin::test {
namespace {

class PlanTest : public FrmMainFixture {
protected:
    // A selected source of `size` bytes, so the plan fields are open.
    void selectSourceOf(std::int64_t size) {
        WriteFile(source.file("film.avi"), PatternBytes(size));
        ASSERT_TRUE(select("film.avi"));
    }
    QString item(const char* name, int row) { return control<QComboBox>(name)->itemText(row); }
    int items(const char* name) { return control<QComboBox>(name)->count(); }
};

TEST_F(PlanTest, PresetTurnsIntoBytesAndCountOnLeavingTheSizeBox) {
    selectSourceOf(3000000);
    type("CbxDstSize", "3.5\" HD");
    // Moving the focus away triggers the conversion. 3000000 / 1456128 is a little over 2, so a
    // third part takes the remainder.
    focus("CbxDstCount");

    EXPECT_EQ(box("CbxDstSize"), "1456128");
    EXPECT_EQ(box("CbxDstCount"), "3");
    // The bytes take row 0 and push the presets down by one.
    EXPECT_EQ(item("CbxDstSize", 0), "1456128");
    EXPECT_EQ(item("CbxDstSize", 1), "3.5\" HD");

    // The same size again is listed once.
    const int listed = items("CbxDstSize");
    type("CbxDstSize", "1456128");
    focus("CbxDstCount");
    EXPECT_EQ(items("CbxDstSize"), listed);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PlanTest, SizesWithUnitsAndTheNewPresetsTurnIntoBytes) {
    selectSourceOf(3000000);
    // Read before anything is typed, while the presets still stand at their own rows.
    EXPECT_EQ(item("CbxDstSize", 8), "FAT32 4GB");
    EXPECT_EQ(item("CbxDstSize", 11), "BD 25GB");
    // Decimal and binary units differ: 1.44MB is 1440000, but 1M is 1048576. Counts round up, as
    // for 1KiB, where 3000000 / 1024 = 2929.7 gives 2930; a size beyond the source gives 1.
    const struct {
        const char* typed;
        const char* bytes;
        const char* count;
    } cases[] = {
        {"1.44MB", "1440000", "3"},       {"1M", "1048576", "3"},
        {"1KiB", "1024", "2930"},         {"2MB", "2000000", "2"},
        {"DVD 4,7GB", "4700372992", "1"}, {"FAT32 4GB", "4294967295", "1"},
    };
    for (const auto& c : cases) {
        type("CbxDstSize", QString::fromUtf8(c.typed));
        focus("CbxDstCount");
        EXPECT_EQ(box("CbxDstSize"), c.bytes) << c.typed;
        EXPECT_EQ(box("CbxDstCount"), c.count) << c.typed;
        EXPECT_EQ(item("CbxDstSize", 0), c.bytes) << c.typed;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PlanTest, UnusableSizesAreLeftAsTyped) {
    selectSourceOf(1000);
    const int listed = items("CbxDstSize");
    // Preset names match by letter case, so 3.5" hd is refused where 3.5" HD is taken. An exponent
    // such as 1e6 is no size either.
    for (const char* size : {"0", "-5", "abc", "3.5\" hd", "1.44XB", "1e6"}) {
        type("CbxDstSize", QString::fromUtf8(size));
        focus("CbxDstCount");
        EXPECT_EQ(box("CbxDstSize"), QString::fromUtf8(size));
        EXPECT_EQ(box("CbxDstCount"), "") << size;
    }
    EXPECT_EQ(items("CbxDstSize"), listed);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(PlanTest, RecalculationDerivesTheSizeFromTheCount) {
    selectSourceOf(1000);
    type("CbxDstCount", "2");
    QTest::mouseClick(control<QWidget>("BtnRecalc"), Qt::LeftButton);
    // 1000 / 2 + 1 = 501, which makes parts of 501 and 499 bytes.
    EXPECT_EQ(box("CbxDstSize"), "501");
    EXPECT_EQ(box("CbxDstCount"), "2");
}

TEST_F(PlanTest, RecalculationWithoutACount) {
    selectSourceOf(1000);
    // An empty count behaves like 0. With no size either there is nothing to work from and the
    // user is warned; a size already given simply stays.
    const struct {
        const char* size;
        const char* count;
        bool warned;
    } cases[] = {{"", "0", true}, {"", "", true}, {"777", "0", false}, {"777", "", false}};
    for (const auto& c : cases) {
        prompts.shown.clear();
        type("CbxDstSize", QString::fromUtf8(c.size));
        type("CbxDstCount", QString::fromUtf8(c.count));
        QTest::mouseClick(control<QWidget>("BtnRecalc"), Qt::LeftButton);
        if (c.warned) {
            ASSERT_EQ(prompts.shown.size(), 1u) << c.count;
            EXPECT_EQ(prompts.shown[0].kind, MessageKind::Warning);
            EXPECT_EQ(prompts.shown[0].text, "Der Wert muss größer als 0 sein.");
            EXPECT_EQ(box("CbxDstCount"), "");
            EXPECT_TRUE(control<QWidget>("CbxDstCount")->hasFocus());
        } else {
            // Nothing to divide by: the size stays.
            EXPECT_TRUE(prompts.shown.empty()) << c.count;
            EXPECT_EQ(box("CbxDstSize"), "777");
        }
    }
}

TEST_F(PlanTest, CountBoxTakesOnlyDigits) {
    selectSourceOf(1000);
    // The letters and the minus sign are dropped while typing, so the 7 and the 2 close up.
    type("CbxDstCount", "a-7x2");
    EXPECT_EQ(box("CbxDstCount"), "72");
    QTest::keyClick(control<QWidget>("CbxDstCount"), Qt::Key_Backspace);
    EXPECT_EQ(box("CbxDstCount"), "7");
}

TEST_F(PlanTest, ExtensionsAreListedOnceWhateverTheirLetterCase) {
    WriteFile(source.file("data.001"), "part");
    ASSERT_TRUE(select("data.001"));  // no descriptor: the extension box opens
    const int listed = items("CbxDstExt");

    type("CbxDstExt", "rar");
    focus("RadSameDir");
    EXPECT_EQ(item("CbxDstExt", 0), "rar");
    type("CbxDstExt", "RAR");
    focus("RadSameDir");
    // RAR counts as the rar already listed, so both entries together add one row, while the box
    // keeps the spelling typed last.
    EXPECT_EQ(items("CbxDstExt"), listed + 1);
    EXPECT_EQ(box("CbxDstExt"), "RAR");
}

}  // namespace
}  // namespace karvelin::test
