/*
 * Checks how the selected file decides what the window may offer: splitting for an ordinary file,
 * joining and the work on parts for a descriptor or a part, nothing for a missing file or a
 * folder. The fixture lays out one set with its descriptor, one without and one whose descriptor
 * cannot be used. Each test passes such a path to SelectSource and reads mode, permissions, join
 * facts and notice from the one value it returns.
 */
#include "app/main_window/source_selection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <string>

#include "split/split_descriptor.h"
#include "support/message_language.h"
#include "support/temp_folder.h"

namespace karvelin::test {
namespace {

QString Q(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

class SourceSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(folder.file("film.avi"), "0123456789");
        // Extension, number of parts and total size, one to a line: two parts of 5 bytes make the
        // 10 stated here.
        WriteFile(folder.file("film.KVL"), "avi\r\n2\r\n10\r\n");
        WriteFile(folder.file("film.001"), "01234");
        WriteFile(folder.file("film.002"), "56789");
        WriteFile(folder.file("bare.001"), "abc");
        WriteFile(folder.file("bare.002"), "de");
        // The word "many" is no number, so this descriptor exists but gives no usable facts.
        WriteFile(folder.file("bad.KVL"), "zip\r\nmany\r\n100\r\n");
        WriteFile(folder.file("bad.001"), "x");
        // A folder named like a part, to show that the name alone does not make a source.
        std::filesystem::create_directory(folder.file("sub.001"));
    }

    ScopedMessageLanguage messageLanguage;
    TempFolder folder;
};

TEST_F(SourceSelectionTest, TheFileDecidesTheModeAndWhatMayBeDone) {
    // The size is that of the selected file, not of its set: film.KVL has the 12 bytes of its own
    // text, and film.002 has 5 although the set holds 10. The extension has to be typed only for
    // bare.001, where no descriptor supplies it.
    const struct {
        const char* name;  // nullptr: nothing selected
        SourceMode mode;
        std::int64_t size;
        bool canSplit, canJoin, canVerify, canDeleteParts, extensionTyped;
    } cases[] = {
        {nullptr, SourceMode::None, 0, false, false, false, false, false},
        {"gone.avi", SourceMode::None, 0, false, false, false, false, false},
        {"sub.001", SourceMode::None, 0, false, false, false, false, false},
        {"film.avi", SourceMode::Split, 10, true, false, false, false, false},
        {"film.KVL", SourceMode::Join, 12, false, true, true, true, false},
        {"film.002", SourceMode::Join, 5, false, true, true, true, false},
        {"bare.001", SourceMode::Join, 3, false, true, true, true, true},
        {"bad.001", SourceMode::Join, 1, false, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        const SourceSelection selection = SelectSource(c.name ? Q(folder.file(c.name)) : QString());
        EXPECT_EQ(selection.mode, c.mode);
        ASSERT_EQ(selection.source.has_value(), c.mode != SourceMode::None);
        if (selection.source) {
            EXPECT_EQ(selection.source->path, Q(folder.file(c.name)));
            EXPECT_EQ(selection.source->size, c.size);
        }
        EXPECT_EQ(selection.canSplit, c.canSplit);
        EXPECT_EQ(selection.canJoin, c.canJoin);
        EXPECT_EQ(selection.canVerify, c.canVerify);
        EXPECT_EQ(selection.canDeleteParts, c.canDeleteParts);
        EXPECT_EQ(selection.extensionTyped, c.extensionTyped);
        // The facts are there exactly when joining is possible; bad.001 is in join mode but has
        // none.
        EXPECT_EQ(selection.joinFacts.has_value(), c.canJoin);
    }
}

TEST_F(SourceSelectionTest, AMemberOfASetBringsTheFactsOfItsDescriptor) {
    const SourceSelection selection = SelectSource(Q(folder.file("film.001")));
    ASSERT_TRUE(selection.joinFacts);
    EXPECT_EQ(selection.joinFacts->extension, "avi");
    EXPECT_EQ(selection.joinFacts->count, 2);
    EXPECT_EQ(selection.joinFacts->totalSize, 10);
    EXPECT_FALSE(selection.notice);
}

// What the user is told comes with the selection, to be said once the window shows it.
TEST_F(SourceSelectionTest, ASetWithoutAUsableDescriptorComesWithItsNotice) {
    // Selected by its second part, the set still counts as a whole: 3 bytes of bare.001 and 2 of
    // bare.002 make 5.
    const SourceSelection bare = SelectSource(Q(folder.file("bare.002")));
    ASSERT_TRUE(bare.joinFacts);
    EXPECT_EQ(bare.joinFacts->totalSize, 5) << "the parts present, without a descriptor";
    EXPECT_EQ(bare.notice, (SourceNotice{MessageKind::Information, UnreadableDescriptorMessage()}));

    // A descriptor that is there but broken is reported as an error, while a missing one is only
    // worth an information.
    const SourceSelection bad = SelectSource(Q(folder.file("bad.KVL")));
    ASSERT_TRUE(bad.notice);
    EXPECT_EQ(bad.notice->kind, MessageKind::Error);
    EXPECT_FALSE(bad.notice->text.empty());

    EXPECT_FALSE(SelectSource(Q(folder.file("film.avi"))).notice);
}

}  // namespace
}  // namespace karvelin::test
