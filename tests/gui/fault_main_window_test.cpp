// The window's Split and Join on a real small drive, a read-only drive and files that change
// under a run: the error box with the system's text, nothing lost, and the window idle again.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "frm_main_fixture.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "split/split_run.h"
#include "support/small_drive.h"

namespace karvelin::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

constexpr std::int64_t kMiB = 1 << 20;

// Drives with room everywhere that cut the source short once the first part is complete, as
// another program might while the split runs.
class SourceCuttingDrives : public Drives {
public:
    SourceCuttingDrives(std::string source, std::string firstPart, std::int64_t partSize)
        : source_(std::move(source)), firstPart_(std::move(firstPart)), partSize_(partSize) {}

    // The free-space query serves as the hook into a running split: the first query that finds the
    // first part complete cuts the source, and later ones leave it alone. The interface makes the
    // method const, hence the mutable flag.
    std::int64_t freeSpace(const std::string&) const override {
        std::error_code error;
        // While the part does not exist yet, this overload sets the error code and returns the
        // largest uintmax_t instead of throwing, so the comparison is simply false.
        if (!cut_ && std::filesystem::file_size(firstPart_, error) == std::uintmax_t(partSize_)) {
            // With parts of 2 MiB the source shrinks from 6 to 3 MiB, so the second part finds
            // only 1 MiB left to read.
            std::filesystem::resize_file(source_, partSize_ + partSize_ / 2);
            cut_ = true;
        }
        return std::int64_t{1} << 40;
    }
    bool isRemovable(const std::string&) const override { return false; }

private:
    std::string source_;
    std::string firstPart_;
    std::int64_t partSize_;
    mutable bool cut_ = false;
};

class FaultWindowTest : public FrmMainFixture {
protected:
    void SetUp() override {
        FrmMainFixture::SetUp();
        // Kept in memory so that tests can compare the source and its parts byte for byte after a
        // failed run.
        content = PatternBytes(6 * kMiB, 11);
        WriteFile(source.file("film.avi"), content);
    }

    // Six MiB split into three parts of two MiB beside the source, for the joins.
    void splitIntoParts() {
        const SplitResult split = RunSplit(
            {source.file("film.avi"), 6 * kMiB, 2 * kMiB, source.file("film.avi"), true, ""}, {});
        ASSERT_TRUE(split.completed);
        // With the original gone, a film.avi found later can only come from a join.
        std::filesystem::remove(source.file("film.avi"));
        for (const std::string& name : FileNames(source.path())) {
            // Records names and bytes of the parts and their companions, the state that
            // expectPartsUntouched compares with.
            partsBefore[name] = ReadFile(source.file(name));
        }
    }

    // The folder must end in a separator, because its last character is cut off to match the form
    // targetFolder() returns.
    void targetOn(const std::string& folder) {
        const QString bare = Q(folder.substr(0, folder.size() - 1));
        // The trees read the drive's folder afresh: one made after its parent was listed can be
        // dropped and read again by the folder model, and the tree then moves to a neighbour.
        window->BtnAktualisierenClick();
        window->setTargetFolder(bare);
        control<QRadioButton>("RadOtherDir")->click();
        // The folder tree loads in the background, so the target may take a moment to settle; a
        // split started earlier could go elsewhere.
        ASSERT_TRUE(Eventually([&] { return window->targetFolder() == bare; }))
            << window->targetFolder().toStdString();
    }

    void split(const std::string& partSize) {
        click("film.avi");
        type("CbxDstSize", Q(partSize));
        control<QToolButton>("BtnSplit")->click();
        ASSERT_TRUE(idle());
    }

    void join() {
        ASSERT_TRUE(select("film.KVL"));
        ASSERT_EQ(label("LblSrcCount"), "3");
        // Deleting the parts is switched on, so a failed join has a real chance to lose them. That
        // gives the later check for untouched parts its meaning.
        control<QCheckBox>("ChkDelete")->setChecked(true);
        control<QToolButton>("BtnUnSplit")->click();
        ASSERT_TRUE(idle());
    }

    // A drive that claims room it lacks, so the write itself meets the full drive.
    void trustDriveBlindly(const SmallDrive& drive) {
        std::string bare = drive.path();
        bare.pop_back();
        // Tests that need the drive's real free space call setDrives(SystemDrives()) instead.
        drives.set(bare, kPlenty);
    }

    // Falls back to a placeholder, so a run without any box fails with a readable text instead of
    // calling back() on an empty vector. The reference is good until the next prompt is recorded
    // or the record is cleared.
    const ScriptedPrompts::Shown& lastShown() {
        static const ScriptedPrompts::Shown none{MessageKind::Plain, "(nothing shown)",
                                                 Buttons::Ok};
        return prompts.shown.empty() ? none : prompts.shown.back();
    }

    void expectErrorBox(const std::string& systemText, const std::string& path) {
        EXPECT_EQ(lastShown().kind, MessageKind::Error);
        EXPECT_THAT(lastShown().text, AllOf(HasSubstr(systemText), HasSubstr(path)));
    }

    void expectIdle() {
        EXPECT_TRUE(Eventually([&] { return enabled("BtnClose") && enabled("BtnAktualisieren"); }))
            << "the toolbar stays locked";
        EXPECT_EQ(control<QProgressBar>("Gauge")->value(), 0);
        // Qt returns null only when every override cursor that was set has been restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Everything but a joined file beside them.
    void expectPartsUntouched() {
        // Comparing whole maps catches missing and extra files as well as changed bytes.
        std::map<std::string, std::string> now;
        for (const std::string& name : FileNames(source.path())) {
            if (name != "film.avi") now[name] = ReadFile(source.file(name));
        }
        EXPECT_TRUE(now == partsBefore) << "the parts or their companions changed";
    }

    std::string content;
    std::map<std::string, std::string> partsBefore;
};

TEST_F(FaultWindowTest, SplitFillingTheDriveShowsTheSystemsTextAndKeepsTheSource) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    trustDriveBlindly(drive);
    targetOn(drive.path());

    // 2621440 bytes are 2.5 MiB. The first part fits the 4 MiB drive, the second finds less than
    // 1.5 MiB left and fails, which is why the error names film.002.
    split("2621440");

    expectErrorBox(SystemErrorText(ENOSPC), drive.file("film.002"));
    expectIdle();
    EXPECT_TRUE(enabled("BtnSplit")) << "the source is still selected and can be split again";
    EXPECT_TRUE(ReadFile(source.file("film.avi")) == content);
    EXPECT_TRUE(ReadFile(drive.file("film.001")) == content.substr(0, 2621440));
    EXPECT_FALSE(std::filesystem::exists(drive.file("film.bat")));
}

TEST_F(FaultWindowTest, SplitAsksForAnotherFolderWhenTheSmallDriveIsFullAndFinishesThere) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    TempFolder other;
    // With the real free space the window sees the shortage before it writes and asks for a
    // folder, where an overstated figure would end in a write error.
    window->setDrives(SystemDrives());
    targetOn(drive.path());
    // The answers are queued first because the questions come up while the split is running.
    prompts.answer(Answer::Yes).pickFolder(other.path());

    // 1572864 bytes are 1.5 MiB, so 6 MiB make 4 parts. Two take 3 MiB of the small drive; a third
    // would need 4.5 MiB, so film.003 and film.004 go to the other folder.
    split("1572864");

    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Sie können keine weiteren Teildateien nach " + drive.path() +
                                         " splitten.\rMöchten Sie den Zielordner wechseln?");
    EXPECT_EQ(prompts.shown[1].text, "film.avi wurde in den Ordnern\r" + drive.path() + "\r" +
                                         other.path() + "\rin 4 Teile geteilt.");
    EXPECT_EQ(window->targetFolder(), Q(Bare(other)));
    EXPECT_TRUE(ReadFile(drive.file("film.001")) + ReadFile(drive.file("film.002")) +
                    ReadFile(other.file("film.003")) + ReadFile(other.file("film.004")) ==
                content);
    expectIdle();
}

TEST_F(FaultWindowTest, SplitOntoAReadOnlyDriveShowsTheSystemsText) {
    // 16 MiB would hold all the parts, so only the read-only state can stop the split.
    SmallDrive drive(16 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    drive.setReadOnly(true);
    window->setDrives(SystemDrives());
    targetOn(drive.path());

    split("2097152");

    expectErrorBox(SystemErrorText(EROFS), drive.path());
    expectIdle();
    EXPECT_TRUE(enabled("BtnSplit"));
    EXPECT_TRUE(FileNames(drive.path()).empty());
    EXPECT_TRUE(ReadFile(source.file("film.avi")) == content);
}

TEST_F(FaultWindowTest, SourceCutShortDuringTheSplitShowsAnErrorOnTheSource) {
    const SourceCuttingDrives cutting(source.file("film.avi"), source.file("film.001"), 2 * kMiB);
    window->setDrives(cutting);

    split("2097152");

    // An empty text is contained in every message, so only the kind of box and the path are
    // checked here.
    expectErrorBox("", source.file("film.avi"));
    expectIdle();
    EXPECT_TRUE(enabled("BtnSplit"));
    EXPECT_TRUE(ReadFile(source.file("film.001")) == content.substr(0, 2 * kMiB));
    EXPECT_FALSE(std::filesystem::exists(source.file("film.bat")));
}

TEST_F(FaultWindowTest, JoinOntoAFullDriveShowsTheSystemsTextAndDeletesNoPart) {
    // The parts must exist before targetOn refreshes the lists, or join would not find film.KVL
    // there. The joined file needs 6 MiB, more than the 4 MiB drive holds.
    splitIntoParts();
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    trustDriveBlindly(drive);
    targetOn(drive.path());

    join();

    expectErrorBox(SystemErrorText(ENOSPC), drive.file("film.avi"));
    expectIdle();
    expectPartsUntouched();
}

TEST_F(FaultWindowTest, JoinOntoAReadOnlyDriveShowsTheSystemsTextAndDeletesNoPart) {
    splitIntoParts();
    SmallDrive drive(16 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    drive.setReadOnly(true);
    window->setDrives(SystemDrives());
    targetOn(drive.path());

    join();

    expectErrorBox(SystemErrorText(EROFS), drive.file("film.avi"));
    expectIdle();
    expectPartsUntouched();
}

TEST_F(FaultWindowTest, PartDeletedAfterTheCountAsksForItAndCancellingKeepsTheRest) {
    splitIntoParts();
    // Selecting first lets the window count the set while it is complete; the part disappears only
    // afterwards.
    ASSERT_TRUE(select("film.KVL"));
    std::filesystem::remove(source.file("film.002"));
    // The test removed this part itself, so it leaves the snapshot too; film.001 and film.003 must
    // still survive with deleting switched on.
    partsBefore.erase("film.002");
    prompts.answer(Answer::Cancel);

    control<QCheckBox>("ChkDelete")->setChecked(true);
    control<QToolButton>("BtnUnSplit")->click();
    ASSERT_TRUE(idle());

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_THAT(prompts.shown[0].text, HasSubstr("Bitte legen Sie den nächsten Datenträger ein."));
    expectIdle();
    expectPartsUntouched();
    EXPECT_FALSE(std::filesystem::exists(source.file("film.avi")))
        << "the parts joined so far go with the cancel";
}

}  // namespace
}  // namespace karvelin::test
