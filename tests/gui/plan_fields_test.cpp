/*
 * Exercises the part size, part count and extension boxes together through PlanFields, with a
 * source of 3000000 bytes. Setting the edit text plays the user, and the show and clear functions
 * play the program. The fields have to tell the two apart: text the program wrote stands for the
 * value behind it, while text that is new is read and changes the other box. Most results follow
 * from dividing the source size.
 */
#include "app/main_window/plan_fields.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <optional>

namespace karvelin::test {
namespace {

// The box must be editable, since setEditText has no effect on one that isn't. The parent owns it.
QComboBox* EditableBox(QWidget& parent) {
    auto* box = new QComboBox(&parent);
    box->setEditable(true);
    return box;
}

class PlanFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { fields.setSourceSize(3000000); }

    // What the size box holds, as the user left it.
    std::optional<std::int64_t> typed(const QString& text) {
        size->setEditText(text);
        return fields.partSize();
    }

    // The order of declaration counts: the boxes need the parent, and the fields take references
    // to the boxes.
    QWidget parent;
    QComboBox* size = EditableBox(parent);
    QComboBox* count = EditableBox(parent);
    QComboBox* extension = EditableBox(parent);
    PlanFields fields{*size, *count, *extension};
};

// The box is read when its text is new to the plan, whether or not it was left.
TEST_F(PlanFieldsTest, TheTypedSizeIsReadAsBytesWithItsCount) {
    // The count is rounded up: 3000000 bytes in parts of 1456128 make two full parts and a rest of
    // 87744, so 3. With 2999999 a single byte is left over, so 2. The last two rows give no size
    // and still show that 2, which ties them to the row before.
    const struct {
        const char* text;
        std::optional<std::int64_t> bytes;
        const char* shown;
        const char* count;
    } cases[] = {
        {"3.5\" HD", 1456128, "1456128", "3"}, {"1000000", 1000000, "1000000", "3"},
        {"2999999", 2999999, "2999999", "2"},  {"abc", std::nullopt, "abc", "2"},
        {"0", std::nullopt, "0", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(typed(QString::fromUtf8(c.text)), c.bytes);
        EXPECT_EQ(size->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(count->currentText(), QString::fromUtf8(c.count)) << "a count stays when no size";
    }
}

TEST_F(PlanFieldsTest, ASizeShownOrDerivedIsTheValueUntilTheUserTypesAnother) {
    // Larger than the source, so a single part holds everything.
    fields.showPartSize(702993900);
    EXPECT_EQ(size->currentText(), "702993900");
    EXPECT_EQ(count->currentText(), "1");
    EXPECT_EQ(fields.partSize(), 702993900);

    count->setEditText(QStringLiteral("4"));
    EXPECT_EQ(fields.readCount(), PlanFields::CountReading::SizeDerived);
    // An even quarter would be 750000. The size derived is one byte more, which gives three full
    // parts and a last one of 749997 bytes.
    EXPECT_EQ(size->currentText(), "750001");
    EXPECT_EQ(fields.partSize(), 750001);

    EXPECT_EQ(typed(QStringLiteral("ZIP 100")), 100427700);
}

TEST_F(PlanFieldsTest, ACountWithoutANumberKeepsTheSizeOrAsksForOne) {
    // No size has been entered yet, so there is nothing to fall back on; further down, with 5000
    // in place, an empty count keeps it.
    count->setEditText(QStringLiteral("0"));
    EXPECT_EQ(fields.readCount(), PlanFields::CountReading::NoCount);
    typed(QStringLiteral("5000"));
    count->setEditText(QString());
    EXPECT_EQ(fields.readCount(), PlanFields::CountReading::SizeKept);
    EXPECT_EQ(fields.partSize(), 5000);
}

// A split must never take the size of the file selected before.
TEST_F(PlanFieldsTest, ClearingOrAJoinPlanLeavesNoPartSizeOfBefore) {
    fields.showPartSize(1456128);
    fields.clear();
    EXPECT_EQ(fields.partSize(), std::nullopt);
    EXPECT_EQ(count->currentText(), "");

    fields.showPartSize(1456128);
    // Here the count becomes 1, while clear leaves it empty; both drop the size.
    fields.showSet(std::nullopt);
    EXPECT_EQ(fields.partSize(), std::nullopt);
    EXPECT_EQ(count->currentText(), "1");
}

TEST_F(PlanFieldsTest, ARecordedExtensionIsShownWholeAndATypedOneIsKeptOnlyForItsSet) {
    const QString recorded = QStringLiteral("sublime-workspace");
    fields.showRecordedExtension(recorded.toStdString());
    EXPECT_EQ(fields.extension(), recorded);

    // Without a question the box is emptied, whether its text was recorded or typed. Only asking
    // keeps what was typed, as "zip" shows below.
    fields.askForExtension(false);
    EXPECT_EQ(fields.extension(), "");
    extension->setEditText(QStringLiteral("zip"));
    fields.askForExtension(true);
    EXPECT_EQ(fields.extension(), "zip");
    fields.askForExtension(false);
    EXPECT_EQ(fields.extension(), "");
}

}  // namespace
}  // namespace karvelin::test
