/*
 * Drives the main window through whole split, join and verify runs and checks the message boxes,
 * the files on disk and the state of the controls. A test lays out files and free drive space,
 * selects a file, fills in the fields, queues its answers and only then starts the run, because
 * the run asks its questions while the test waits in idle(). The boxes collect in prompts.shown
 * over the whole test, so a second run's boxes follow those of the first. Tests that must act
 * while a box is open install WatchingPrompts, whose hook runs just before the scripted answer is
 * given. The expected texts are German, with \r between their lines.
 */
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "frm_main_fixture.h"
#include "platform/file_error.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "support/run_program.h"

namespace karvelin::test {
namespace {

namespace fs = std::filesystem;

using CommandsTest = FrmMainFixture;

// Gives -1 for a file that is missing or unreadable, so a failed comparison reports a number
// instead of the test ending in an exception.
std::int64_t SizeOf(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

// film.001 to film.003 of 1000 bytes each with descriptor, batch and checksum file, split from
// a source in another folder.
void SplitFilmInto(const TempFolder& folder) {
    // The source stays out of `folder`, so a later join there finds no film.avi in its way and
    // asks no question about replacing one. Tests that count the boxes after a join rely on that.
    TempFolder elsewhere;
    WriteFile(elsewhere.file("film.avi"), PatternBytes(3000, 5));
    SplitRequest split;
    split.sourcePath = elsewhere.file("film.avi");
    split.sourceSize = 3000;
    split.partSize = 1000;
    split.targetPath = folder.file("film.avi");
    // ASSERT_TRUE leaves only the function it stands in, and that function has to return void.
    ASSERT_TRUE(RunSplit(split, {}).checksumWritten);
}

TEST_F(CommandsTest, SplitWithAPresetAndJoinGiveTheFileBack) {
    const std::string original = PatternBytes(3000000);
    WriteFile(source.file("film.avi"), original);
    click("film.avi");
    type("CbxDstSize", "3.5\" HD");
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    // The click returns while the run is still going, so the boxes and files may be looked at only
    // after this wait.
    ASSERT_TRUE(idle());

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(prompts.shown[0].text,
              "film.avi wurde im Ordner\r" + source.path() + "\rin 3 Teile geteilt.");
    // The preset stands for 1456128 bytes: two full parts take 2912256 of the 3000000 bytes, which
    // leaves 87744 for the third.
    EXPECT_EQ(SizeOf(source.file("film.001")), 1456128);
    EXPECT_EQ(SizeOf(source.file("film.002")), 1456128);
    EXPECT_EQ(SizeOf(source.file("film.003")), 87744);
    // Three lines, each ended by CR LF: the extension taken off the name, the number of parts and
    // the size of the whole file. Tests further down write such descriptors by hand.
    EXPECT_EQ(ReadFile(source.file("film.KVL")), "avi\r\n3\r\n3000000\r\n");
    EXPECT_TRUE(fs::exists(source.file("film.bat")));
    // The run's end evaluates the selection again: the plan fields are empty.
    EXPECT_EQ(box("CbxDstSize"), "");
    EXPECT_EQ(control<QProgressBar>("Gauge")->value(), 0);

    // Any member will do for choosing the set, here the middle part.
    click("film.002");
    ASSERT_TRUE(enabled("BtnUnSplit"));
    // Queued before the key press, since film.avi is still there and the join asks whether to
    // replace it.
    prompts.answer(Answer::Yes);
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    // One box from the split, then the join's question and its closing message.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[1].text,
              "Wollen Sie die bestehende Datei " + source.file("film.avi") + " überschreiben?");
    EXPECT_EQ(
        prompts.shown[2].text,
        source.file("film.avi") +
            " wurde zusammengesetzt.\rAlle Teildateien stimmen mit der Prüfsummen-Datei überein.");
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 3000000 bytes.
    EXPECT_TRUE(ReadFile(source.file("film.avi")) == original);
    // After a join nothing is selected, so there is nothing to join again.
    EXPECT_FALSE(enabled("BtnUnSplit"));
    EXPECT_EQ(label("LblFileName"), "");
}

TEST_F(CommandsTest, TheFreeSpaceShownFollowsWhatTheRunWrote) {
    WriteFile(source.file("film.avi"), PatternBytes(300000));
    control<QRadioButton>("RadOtherDir")->click();
    ASSERT_TRUE(select("film.avi"));
    type("CbxDstSize", "100000");
    // The drives as the parts leave them.
    drives.set(Bare(source), 1000000).set(Bare(target), 700000);
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    EXPECT_EQ(label("LblSrcDiskFree"), Q(FormatThousands(1000000) + " Bytes frei"));
    EXPECT_EQ(label("LblDstDiskFree"), Q(FormatThousands(700000) + " Bytes frei"));
}

TEST_F(CommandsTest, ADamagedPartIsNamedInAWarningAndNothingIsDeletedOrJoined) {
    SplitFilmInto(source);
    std::string part = ReadFile(source.file("film.002"));
    // Flipping one bit keeps the part at 1000 bytes, so a check of the sizes finds nothing and
    // only the checksum tells.
    part[10] = static_cast<char>(part[10] ^ 1);
    WriteFile(source.file("film.002"), part);
    // Taken after the damage and before the join, so the comparison at the end covers the parts as
    // well as the descriptor, batch and checksum files.
    const std::set<std::string> before = FileNames(source.path());
    window->BtnAktualisierenClick();

    // The checksum file is a member of the set: selecting it selects the set for joining.
    click("film.sha256");
    ASSERT_TRUE(enabled("BtnUnSplit"));
    EXPECT_EQ(label("LblSrcCount"), "3");
    // Ticked so that the set would be deleted after a good join; otherwise the unchanged folder at
    // the end would prove little.
    control<QCheckBox>("ChkDelete")->setChecked(true);
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Warning);
    EXPECT_NE(prompts.shown[0].text.find(
                  "Die Teildatei film.002 ist beschädigt: ihre Prüfsumme stimmt nicht.\r"
                  "Bitte kopieren Sie die genannten Teildateien noch einmal."),
              std::string::npos)
        << prompts.shown[0].text;
    EXPECT_EQ(FileNames(source.path()), before);
}

// The split writes recovery data for the amount in the window; a join that finds a part
// missing offers the repair, rebuilds the part and names it.
TEST_F(CommandsTest, RecoveryDataFromTheWindowRebuildsAMissingPartAtTheJoin) {
    const std::string original = PatternBytes(100'000, 4);
    WriteFile(source.file("film.avi"), original);
    click("film.avi");
    ASSERT_TRUE(enabled("EdtRecovery"));
    // One lost part can be replaced, which is just what the test removes later. 100000 bytes at
    // 20000 each make five parts.
    control<QSpinBox>("EdtRecovery")->setValue(1);
    type("CbxDstSize", "20000");
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("Die Wiederherstellungsdaten in 3 Dateien (film.par2 …) "
                                         "ersetzen bis zu 1 verlorene Teildatei."),
              std::string::npos)
        << prompts.shown[0].text;
    // With film.avi gone the join has nothing to replace, so the one queued Yes goes to the
    // question about the repair.
    fs::remove(source.file("film.avi"));
    fs::remove(source.file("film.003"));
    window->BtnAktualisierenClick();

    prompts.answer(Answer::Yes);
    click("film.KVL");
    ASSERT_TRUE(enabled("BtnUnSplit"));
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());
    // The split's message, the question about the repair and the join's closing message.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[1].kind, MessageKind::Confirmation);
    EXPECT_NE(prompts.shown[1].text.find("Sollen die Teildateien jetzt aus den "
                                         "Wiederherstellungsdaten wiederhergestellt werden?"),
              std::string::npos);
    EXPECT_NE(prompts.shown[2].text.find("Aus den Wiederherstellungsdaten neu erstellt: film.003"),
              std::string::npos)
        << prompts.shown[2].text;
    // Comparing the whole content also proves that the rebuilt film.003 is right, not merely
    // present.
    EXPECT_EQ(ReadFile(source.file("film.avi")), original);
}

TEST_F(CommandsTest, APartThatCannotBeDeletedIsNamedInAWarningBesideTheJoinedFile) {
    SplitFilmInto(source);
    // Immutable, it stays even for root.
    if (RunProgram("/usr/bin/chattr", {"+i", source.file("film.002")}).exitCode != 0) {
        GTEST_SKIP() << "chattr +i is not available here";
    }
    window->BtnAktualisierenClick();
    click("film.KVL");
    control<QCheckBox>("ChkDelete")->setChecked(true);
    press(Qt::Key_K, Qt::ControlModifier);
    // Kept in a variable instead of asserted at once: a failing ASSERT would leave the test here
    // with film.002 still immutable, and the folder could then not be cleared away.
    const bool wasIdle = idle();
    RunProgram("/usr/bin/chattr", {"-i", source.file("film.002")});
    ASSERT_TRUE(wasIdle);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Warning);
    EXPECT_TRUE(
        prompts.shown[0].text.starts_with(source.file("film.avi") + " wurde zusammengesetzt.\r"))
        << prompts.shown[0].text;
    // Linux refuses to unlink an immutable file with EPERM. The text is built from that code, so
    // the test follows the wording the system has for it.
    EXPECT_TRUE(prompts.shown[0].text.ends_with("\rAber diese Dateien wurden nicht gelöscht:\r" +
                                                source.file("film.002") + ": " +
                                                SystemErrorText(EPERM)))
        << prompts.shown[0].text;
    // The other parts, the descriptor, the batch and the checksum file are gone: one file that
    // resists doesn't keep the rest from being deleted.
    EXPECT_EQ(FileNames(source.path()), (std::set<std::string>{"film.002", "film.avi"}));
    EXPECT_EQ(ReadFile(source.file("film.avi")), PatternBytes(3000, 5));
}

TEST_F(CommandsTest, WithoutTheChecksumBoxTheSplitWritesNoChecksumFile) {
    WriteFile(source.file("film.avi"), PatternBytes(3000));
    click("film.avi");
    ASSERT_TRUE(enabled("CbxChecksum"));
    control<QCheckBox>("CbxChecksum")->setChecked(false);
    type("CbxDstSize", "1000");
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The whole folder is compared, so a film.sha256 or any other extra file would fail the test.
    EXPECT_EQ(FileNames(source.path()),
              (std::set<std::string>{"film.avi", "film.001", "film.002", "film.003", "film.KVL",
                                     "film.bat"}));
}

TEST_F(CommandsTest, SplitIntoTheChosenFolderFollowsTheFolderPickedOnTheWay) {
    TempFolder roomy;
    // No room in the target folder forces the question about another folder, and the picked one
    // has plenty. This has to stand before the run starts.
    drives.set(Bare(target), 0).set(Bare(roomy), kPlenty);
    WriteFile(source.file("data.bin"), PatternBytes(1000));
    control<QRadioButton>("RadOtherDir")->click();
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", "400");
    // Yes accepts the offer of another folder, and the folder picker then returns `roomy`.
    prompts.answer(Answer::Yes).pickFolder(Bare(roomy));
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(prompts.shown[1].text,
              "data.bin wurde im Ordner\r" + roomy.path() + "\rin 3 Teile geteilt.");
    // 1000 bytes at 400 each give parts of 400, 400 and 200 bytes. The descriptor and the batch
    // file go to the picked folder too.
    for (const char* part : {"data.001", "data.002", "data.003", "data.KVL", "data.bat"}) {
        EXPECT_TRUE(fs::exists(roomy.file(part))) << part;
    }
    // The picked folder becomes the window's target folder and stays so after the run.
    EXPECT_EQ(window->targetFolder(), Q(Bare(roomy)));
}

TEST_F(CommandsTest, UnusablePlansAreRefusedBeforeAnythingIsWritten) {
    WriteFile(source.file("data.bin"), PatternBytes(1000));
    // An empty size and one with a trailing letter give the same message. A size of 1 would cut
    // the 1000 bytes into 1000 parts, one more than the 999 allowed, and there the focus goes to
    // the count instead of the size.
    const struct {
        const char* size;
        const char* message;
        const char* focused;
    } cases[] = {
        {"", "Größe oder Anzahl der Zieldateien muss angegeben werden.", "CbxDstSize"},
        {"3000000000x", "Größe oder Anzahl der Zieldateien muss angegeben werden.", "CbxDstSize"},
        {"1", "Sie können die Datei in maximal 999 splitten.", "CbxDstCount"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(select("data.bin"));
        // Drops the boxes of the previous case, so that texts() holds this case's message alone.
        prompts.shown.clear();
        type("CbxDstSize", QString::fromUtf8(c.size));
        QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
        ASSERT_TRUE(idle());
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{c.message}) << c.size;
        EXPECT_TRUE(control<QWidget>(c.focused)->hasFocus()) << c.size;
        // The descriptor is a good sign of writing having begun:
        // FileErrorEndsTheSplitWithTheSystemsText finds it on disk even when the second part
        // fails.
        EXPECT_FALSE(fs::exists(source.file("data.KVL")));
    }
}

TEST_F(CommandsTest, FileErrorEndsTheSplitWithTheSystemsText) {
    WriteFile(source.file("data.bin"), PatternBytes(1000));
    // A directory can't be opened for writing as a file, not even by root, so the split fails at
    // its second part whatever rights the test runs with.
    fs::create_directory(source.file("data.002"));
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", "400");
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_NE(prompts.shown[0].text.find(source.file("data.002")), std::string::npos);
    // What was written stays; the window is idle again.
    EXPECT_TRUE(fs::exists(source.file("data.001")));
    // The run failed between the two: the descriptor is there beside the first part, while the
    // batch file was not written yet.
    EXPECT_TRUE(fs::exists(source.file("data.KVL")));
    EXPECT_FALSE(fs::exists(source.file("data.bat")));
    EXPECT_TRUE(enabled("BtnClose"));
    // Null means that no override cursor is left, so the wait cursor of the run was taken back on
    // the error path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(control<QProgressBar>("Gauge")->value(), 0);
}

// The size the target list's model holds for `name`: what the list shows.
std::int64_t ListedSize(FileList& list, const std::string& path) {
    // Gives -1 while the list has no row for the path, which no real size can equal, so callers
    // can poll until the file appears.
    const QModelIndex index = list.indexOf(Q(path));
    if (!index.isValid()) return -1;
    // The view shows a sorting proxy over the file system model. An index from the list belongs to
    // the proxy and must be mapped to the source model before that model may be asked for the
    // size.
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(list.model());
    const auto* files = qobject_cast<const QFileSystemModel*>(proxy->sourceModel());
    return files->size(proxy->mapToSource(index));
}

// The sanitizers slow every event several times over; the bound is about the run blocking the
// event loop, not about their cost.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 kLongestHeartbeatGap = 1000;
#else
// In milliseconds. The heartbeat is due every 100, so the run may hold the event loop up for about
// 150 more.
constexpr qint64 kLongestHeartbeatGap = 250;
#endif

TEST_F(CommandsTest, ThreeHundredPartsWhileTheWindowKeepsServingItsEvents) {
    constexpr int kParts = 300;
    constexpr std::int64_t kPartSize = 100000;
    // 300 parts of 100000 bytes, 30000000 in all. kPartSize has 64 bits, so the product is
    // computed in 64 bits as well.
    WriteFile(source.file("data.bin"), PatternBytes(kParts * kPartSize));
    // A stale part the target list has read already, with another size.
    WriteFile(target.file("data.001"), "old");
    control<QRadioButton>("RadOtherDir")->click();
    window->BtnAktualisierenClick();
    auto* targetList = control<FileList>("LstDst");
    // Waits until the list really holds the old size of 3 bytes. Without that it might read the
    // folder for the first time after the run, and the test would not show that a known size is
    // refreshed.
    ASSERT_TRUE(Eventually([&] { return ListedSize(*targetList, target.file("data.001")) == 3; }));
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", QString::number(kPartSize));

    // A timer the event loop must keep answering while the parts are written.
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(100);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        // Measures from the previous beat, or from the start of the clock for the first one. Beats
        // at 100, 200 and 430 ms, say, leave 230 as the longest gap.
        longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
        lastBeat = clock.elapsed();
    });
    int mostShown = 0;
    // The highest value is noted on the way, because the bar is back at 0 once a run is over.
    QObject::connect(control<QProgressBar>("Gauge"), &QProgressBar::valueChanged,
                     [&](int value) { mostShown = std::max(mostShown, value); });
    clock.start();
    heartbeat.start();
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    // The click has to return with the run still under way; a split done wholly inside the click
    // would fail here.
    EXPECT_TRUE(window->isBusy());
    ASSERT_TRUE(idle());
    // The gap up to the run's end counts too.
    longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
    heartbeat.stop();

    EXPECT_LE(longestGap, kLongestHeartbeatGap);
    EXPECT_EQ(mostShown, control<QProgressBar>("Gauge")->maximum());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "data.bin wurde im Ordner\r" + target.path() + "\rin " +
                                         std::to_string(kParts) + " Teile geteilt.");
    // Read again after the run: every part with its size on disk, the stale one included.
    EXPECT_TRUE(Eventually([&] {
        // Gives up at the first part not yet listed with its full size, and Eventually tries again
        // until all 300 match or five seconds are over.
        for (int part = 1; part <= kParts; ++part) {
            const std::string name = "data." + PartNumberText(part);
            if (ListedSize(*targetList, target.file(name)) != kPartSize) return false;
        }
        return true;
    }));
}

// Notes the window's state whenever the run asks something.
class WatchingPrompts : public ScriptedPrompts {
public:
    // Called for every box, closing messages included, not only for questions. Left empty it does
    // nothing.
    std::function<void()> onQuestion;
    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
        // Runs before the base class records the box, so inside the hook `shown` holds only the
        // boxes before this one. A box opened by the hook itself is recorded first and takes the
        // first queued answer.
        if (onQuestion) onQuestion();
        return ScriptedPrompts::show(kind, text, buttons);
    }
};

TEST_F(CommandsTest, WhileARunIsBusyOnlyItsStopButtonTakesInputAndClosingAsks) {
    WatchingPrompts watching;
    window->setPrompts(watching);
    // Ten free bytes can't hold 1000, so the run stops at the question about another target. That
    // gives the test a fixed point at which the run is busy.
    drives.set(Bare(source), 10);
    WriteFile(source.file("data.bin"), PatternBytes(1000));
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", "400");

    // BtnSplit is left out on purpose: during a run it is the stop button and has to stay enabled.
    const char* locked[] = {"BtnAktualisieren", "BtnOptimize", "BtnInfo",    "BtnHelp",
                            "BtnClose",         "BtnUnSplit",  "BtnVerify",  "CbxDstSize",
                            "CbxDstCount",      "BtnRecalc",   "ChkBatch",   "CbxChecksum",
                            "EdtRecovery",      "RadSameDir",  "RadOtherDir"};
    // These start with the values the test must not end with, so it fails if the hook never runs.
    bool lockedDuringRun = false;
    bool waitCursor = false;
    bool closed = true;
    QString stopCaption;
    bool stopEnabled = false;
    QString selectedDuringRun;
    // A second file gives the Up key another row to go to; with data.bin alone the selection could
    // not move anyway.
    WriteFile(source.file("a.bin"), "a");
    ASSERT_TRUE(listed("a.bin"));
    bool looked = false;
    watching.onQuestion = [&] {
        // Once: closing asks a question of its own.
        if (std::exchange(looked, true)) return;
        lockedDuringRun = true;
        // One control still enabled turns the result false, and later ones can't turn it back.
        for (const char* name : locked) lockedDuringRun &= !enabled(name);
        stopCaption = control<QToolButton>("BtnSplit")->text();
        stopEnabled = enabled("BtnSplit");
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
        // False when the window refuses to close, as it must after the No to stopping the run.
        closed = window->close();
        // Input to the window is dropped meanwhile: no other file gets selected.
        QTest::keyClick(control<QWidget>("LstSrc"), Qt::Key_Up);
        selectedDuringRun = label("LblFileName");
    };
    // No to stopping the run on closing, then No at the target question.
    watching.answer(Answer::No).answer(Answer::No);
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    // The question about closing comes first, though the target question was opened before it: it
    // is asked from inside the hook and so recorded earlier. The target question is second and the
    // closing message third.
    ASSERT_EQ(watching.shown.size(), 3u);
    EXPECT_EQ(watching.shown[0].text,
              "Ein Vorgang läuft noch. Soll er abgebrochen und Karvelin beendet werden?");
    EXPECT_EQ(watching.shown[2].text,
              "Das Splitten von data.bin wurde nach 0 von 3 Teilen beendet.\rEs wurde keine Datei "
              "geschrieben.");
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_EQ(stopCaption, "Abbrechen");
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(waitCursor);
    EXPECT_FALSE(closed);
    EXPECT_EQ(selectedDuringRun, "data.bin");
    for (const char* name : {"BtnAktualisieren", "BtnOptimize", "BtnInfo", "BtnHelp", "BtnClose",
                             "BtnSplit", "CbxDstSize", "RadSameDir", "RadOtherDir"}) {
        EXPECT_TRUE(enabled(name)) << name;
    }
    EXPECT_EQ(control<QToolButton>("BtnSplit")->text(), "&Splitten");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
// Two parts of a source large enough for the copy to report bytes within each.
constexpr std::int64_t kLargePart = std::int64_t{32} << 20;

TEST_F(CommandsTest, TheBarFollowsTheBytesWithinAPartWithALineOfFigures) {
    // Twice 32 MiB, which is the total of \"64,0 MiB\" expected in the line of figures below.
    WriteFile(source.file("data.bin"), PatternBytes(2 * kLargePart));
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", QString::number(kLargePart));
    std::vector<int> values;
    QString firstLine;
    auto* gauge = control<QProgressBar>("Gauge");
    QObject::connect(gauge, &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        // Kept from the first change of the bar only, while the first part is being written; later
        // changes find it filled.
        if (firstLine.isEmpty()) firstLine = label("LblProgress");
    });
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    // Within the first part, before it was done, and at the end the whole bar.
    ASSERT_GE(values.size(), 2u);
    EXPECT_GT(values[0], 0);
    // The two parts are equal, so a value below half of the bar lies within the first part.
    EXPECT_LT(values[0], gauge->maximum() / 2);
    // Searched for instead of taken from the end of the list, since the bar goes back to 0 after
    // the run and that is a change as well.
    EXPECT_NE(std::find(values.begin(), values.end(), gauge->maximum()), values.end());
    EXPECT_TRUE(firstLine.startsWith("Teil 1 von 2 · ")) << firstLine.toStdString();
    EXPECT_TRUE(firstLine.contains(" MiB von 64,0 MiB")) << firstLine.toStdString();
    EXPECT_EQ(label("LblProgress"), "") << "cleared once the run is over";
}

// Stopped while the run waits for an answer, so that the stop lands at a known point; a stop in
// the middle of a part is the core's to test.
TEST_F(CommandsTest, StopDuringASplitsQuestionEndsItBeforeItWritesAndSaysSo) {
    WatchingPrompts watching;
    window->setPrompts(watching);
    TempFolder other;
    // Too little room beside the source brings up the question, and plenty in `other` means that
    // nothing but the stop keeps the parts from being written. The shift is done in 64 bits, as 1
    // << 40 doesn't fit an int.
    drives.set(Bare(source), 10).set(Bare(other), std::int64_t{1} << 40);
    WriteFile(source.file("data.bin"), PatternBytes(2 * kLargePart));
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", QString::number(kLargePart));
    // While the run waits for the answer about another folder, the user presses Stop.
    bool asked = false;
    watching.onQuestion = [&] {
        if (std::exchange(asked, true)) return;
        // The same button that started the run stops it.
        QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    };
    // Yes and a usable folder would let the split go on, so the empty folders at the end are due
    // to the stop.
    watching.answer(Answer::Yes).pickFolder(other.path());
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    ASSERT_EQ(watching.shown.size(), 2u);
    EXPECT_EQ(watching.shown[1].kind, MessageKind::Information);
    EXPECT_EQ(watching.shown[1].text,
              "Das Splitten von data.bin wurde abgebrochen.\rEs wurde keine Datei geschrieben.");
    EXPECT_EQ(FileNames(other.path()), std::set<std::string>{});
    EXPECT_EQ(FileNames(source.path()), std::set<std::string>{"data.bin"});
    EXPECT_EQ(control<QToolButton>("BtnSplit")->text(), "&Splitten");
}

TEST_F(CommandsTest, EscapeMidJoinLeavesNothingNewAndChangesNothing) {
    WatchingPrompts watching;
    window->setPrompts(watching);
    WriteFile(source.file("data.bin"), PatternBytes(2 * kLargePart));
    SplitRequest split;
    split.sourcePath = source.file("data.bin");
    split.sourceSize = 2 * kLargePart;
    split.partSize = kLargePart;
    split.targetPath = target.file("data.bin");
    ASSERT_TRUE(RunSplit(split, {}).completed);
    // Only the parts in `target` are left now. The short file written next under the joined name
    // makes the join ask before it replaces it, and shows later whether it was touched.
    fs::remove(source.file("data.bin"));
    WriteFile(target.file("data.bin"), "earlier");
    const auto before = FileNames(target.path());
    window->setSourceFolder(Q(Bare(target)));
    // select() and click() build their paths from `source`, so this test points the window at
    // `target` and selects the part itself.
    ASSERT_TRUE(Eventually([&] { return window->sourceFolder() == Q(Bare(target)); }));
    bool done = false;
    window->selectSourceFile(Q(target.file("data.001")), [&](bool) { done = true; });
    ASSERT_TRUE(Eventually([&] { return done; }));
    ASSERT_TRUE(enabled("BtnUnSplit"));
    // Yes to replacing the earlier file, and Escape while that question is open.
    bool asked = false;
    watching.onQuestion = [&] {
        if (std::exchange(asked, true)) return;
        press(Qt::Key_Escape);
    };
    // The answer alone would allow the replacement; Escape, pressed before it is given, has to
    // win.
    watching.answer(Answer::Yes);
    QTest::mouseClick(control<QWidget>("BtnUnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    ASSERT_EQ(watching.shown.size(), 2u);
    EXPECT_EQ(watching.shown[1].text, "Das Kitten wurde abgebrochen: " + target.file("data.bin") +
                                          " wurde nicht angelegt, und sonst wurde nichts "
                                          "verändert.");
    // The same names as before mean that no unfinished output is left either, and the content
    // shows that the earlier file was not replaced.
    EXPECT_EQ(FileNames(target.path()), before);
    EXPECT_EQ(ReadFile(target.file("data.bin")), "earlier");
}

TEST_F(CommandsTest, ClosingMidRunAndSayingYesStopsTheRunAndThenCloses) {
    WatchingPrompts watching;
    window->setPrompts(watching);
    window->show();
    drives.set(Bare(source), 10);
    WriteFile(source.file("data.bin"), PatternBytes(1000));
    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", "400");
    bool asked = false;
    watching.onQuestion = [&] {
        if (std::exchange(asked, true)) return;
        // Refused even though the answer is Yes: the run must end first, and the window closes by
        // itself after that.
        EXPECT_FALSE(window->close());
    };
    // Yes to stopping on closing, then Yes (another folder) at the target question: the run
    // stops before it writes a byte.
    watching.answer(Answer::Yes).answer(Answer::Yes).pickFolder(target.path());
    QTest::mouseClick(control<QWidget>("BtnSplit"), Qt::LeftButton);
    ASSERT_TRUE(idle());

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FileNames(target.path()), std::set<std::string>{});
    // Taken from the end, as the message about the stop is the last box, after the two questions.
    EXPECT_EQ(watching.shown.back().text,
              "Das Splitten von data.bin wurde abgebrochen.\rEs wurde keine Datei geschrieben.");
}

TEST_F(CommandsTest, AKeptTargetIsReportedOnceTheWindowIsIdle) {
    WatchingPrompts watching;
    window->setPrompts(watching);
    // One part of 4 bytes, which data.001 matches, so the set is sound and the existing data.zip
    // is the only thing to ask about.
    WriteFile(source.file("data.KVL"), "zip\r\n1\r\n4\r\n");
    WriteFile(source.file("data.001"), "part");
    WriteFile(source.file("data.zip"), "old");
    ASSERT_TRUE(select("data.001"));

    std::vector<bool> busyAtEachBox;
    // A disabled BtnClose stands for a busy window. It is noted as each box opens: true at the
    // question, false at the closing message.
    watching.onQuestion = [&] { busyAtEachBox.push_back(!enabled("BtnClose")); };
    watching.answer(Answer::No);
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    ASSERT_EQ(watching.shown.size(), 2u);
    EXPECT_EQ(watching.shown[1].kind, MessageKind::Plain);
    EXPECT_EQ(watching.shown[1].text,
              "Die Datei " + source.file("data.zip") + " wurde nicht zusammengesetzt.");
    EXPECT_EQ(busyAtEachBox, (std::vector<bool>{true, false}));
    EXPECT_EQ(ReadFile(source.file("data.zip")), "old");
}

TEST_F(CommandsTest, TheListsShowTheNextDiskOnceItsQuestionIsAnswered) {
    WatchingPrompts watching;
    window->setPrompts(watching);
    // Three parts and 12 bytes in all, but only the first 4 bytes are there, so the run has to ask
    // for the other two parts.
    WriteFile(source.file("data.KVL"), "zip\r\n3\r\n12\r\n");
    WriteFile(source.file("data.001"), "abcd");
    ASSERT_TRUE(select("data.001"));

    // Each "next disk" brings the part asked for; at the second one the list must show what
    // the first brought, though the run is still going.
    bool listedDuringTheRun = false;
    watching.onQuestion = [&] {
        // `shown` doesn't hold the current box yet: empty means the first request for a disk, one
        // entry means the second. At the third box the hook does nothing.
        if (watching.shown.empty()) {
            WriteFile(source.file("data.002"), "efgh");
        } else if (watching.shown.size() == 1) {
            // listed() lets the event loop run inside the open question, which gives the list its
            // chance to read the folder while the join waits.
            listedDuringTheRun = window->isBusy() && listed("data.002");
            WriteFile(source.file("data.003"), "ijkl");
        }
    };
    watching.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    ASSERT_EQ(watching.shown.size(), 3u);
    EXPECT_EQ(watching.shown[1].text, "Bitte legen Sie den nächsten Datenträger ein.");
    EXPECT_TRUE(listedDuringTheRun);
    EXPECT_EQ(ReadFile(source.file("data.zip")), "abcdefghijkl");
}

TEST_F(CommandsTest, ADamagedSetShowsAWarningAndDeletesNothingEvenWhenAskedTo) {
    // 2500 bytes in three parts call for 1000, 1000 and 500. The 900 bytes of data.002 are the
    // only mismatch, and the message must name that part with both sizes.
    WriteFile(source.file("data.KVL"), "zip\r\n3\r\n2500\r\n");
    WriteFile(source.file("data.001"), std::string(1000, 'a'));
    WriteFile(source.file("data.002"), std::string(900, 'b'));  // short by 100
    WriteFile(source.file("data.003"), std::string(500, 'c'));
    WriteFile(source.file("data.bat"), "copy /b\r\n");
    WriteFile(source.file("data.zip"), "old");
    const auto before = FileNames(source.path());
    ASSERT_TRUE(select("data.001"));
    control<QCheckBox>("ChkDelete")->setChecked(true);

    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    // The sizes are checked before the question whether to replace data.zip: none is asked.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Warning);
    EXPECT_EQ(prompts.shown[0].text,
              "Die Datei " + source.file("data.zip") +
                  " wurde nicht zusammengesetzt, denn die Teildateien sind beschädigt oder "
                  "unvollständig:\rDie Teildatei " +
                  source.file("data.002") +
                  " ist 900 Bytes groß, erwartet wurden 1000 Bytes.\rEs wurde keine Datei "
                  "gelöscht oder ersetzt.");
    EXPECT_EQ(FileNames(source.path()), before);
    EXPECT_EQ(ReadFile(source.file("data.zip")), "old");
    EXPECT_TRUE(enabled("BtnClose")) << "idle again";
}

// As split -d numbers them: the window asks whether data.000 is the first part.
TEST_F(CommandsTest, ASetNumberedFromZeroIsJoinedOnceTheUserSaysSo) {
    WriteFile(source.file("data.000"), "aaa");
    WriteFile(source.file("data.001"), "bbb");
    WriteFile(source.file("data.002"), "cc");
    ASSERT_TRUE(select("data.000"));
    EXPECT_TRUE(enabled("BtnUnSplit")) << "join mode";
    // No descriptor lies beside these parts, so the extension of the joined file is typed in; it
    // makes the name data.bin.
    type("CbxDstExt", "bin");
    prompts.answer(Answer::Yes);

    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());

    const std::vector<std::string> texts = prompts.texts();
    // Only the last two boxes matter here, so they are counted from the end and earlier ones do no
    // harm.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2],
              "Neben den Teildateien liegt " + source.file("data.000") +
                  ". Sind die Teile ab .000 nummeriert (wie bei split -d), sodass sie der erste "
                  "Teil ist?");
    EXPECT_TRUE(texts.back().starts_with(source.file("data.bin") + " wurde zusammengesetzt."))
        << texts.back();
    // The \"aaa\" at the front shows that data.000 was taken as the first part and not left out.
    EXPECT_EQ(ReadFile(source.file("data.bin")), "aaabbbcc");
}

TEST_F(CommandsTest, VerifyShowsEveryPartsStateAndWritesNothing) {
    SplitFilmInto(source);
    WriteFile(source.file("notes.txt"), "x");
    window->BtnAktualisierenClick();

    click("film.KVL");
    ASSERT_TRUE(enabled("BtnVerify"));
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(prompts.shown[0].text,
              "film.001: in Ordnung\rfilm.002: in Ordnung\rfilm.003: in Ordnung\r"
              "3 von 3 Teildateien sind in Ordnung.\rDer Satz ist vollständig und unbeschädigt.");

    std::string part = ReadFile(source.file("film.002"));
    // The size stays at 1000 bytes, so the verdict on film.002 has to come from its checksum.
    part[10] = static_cast<char>(part[10] ^ 1);
    WriteFile(source.file("film.002"), part);
    // Taken after the damage, to show that verifying a bad set neither removes nor adds a file.
    const std::set<std::string> before = FileNames(source.path());
    click("film.003");
    QTest::mouseClick(control<QWidget>("BtnVerify"), Qt::LeftButton);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].kind, MessageKind::Warning);
    EXPECT_EQ(prompts.shown[1].text,
              "film.001: in Ordnung\rfilm.002: beschädigt\rfilm.003: in Ordnung\r"
              "2 von 3 Teildateien sind in Ordnung.\r"
              "Bitte kopieren Sie die genannten Teildateien noch einmal.");
    EXPECT_EQ(FileNames(source.path()), before);

    // A file that is no set member has nothing to verify.
    click("notes.txt");
    EXPECT_FALSE(enabled("BtnVerify"));
}

}  // namespace karvelin::test
