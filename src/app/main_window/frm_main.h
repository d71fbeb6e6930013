#pragma once

#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window/source_selection.h"
#include "app/run/command_run.h"
#include "commands/progress_meter.h"
#include "lang/language_choice.h"
#include "settings/settings.h"

class QCheckBox;
class QSpinBox;
class QKeyEvent;
class QTimer;
class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QProgressBar;
class QRadioButton;
class QSplitter;
class QToolButton;
class QWidget;

namespace karvelin {

class BusyInputGuard;
class Drives;
class FileList;
class FolderTree;
class PlanFields;
class Prompts;
class QtPrompts;

// The main window: the source side (folder tree, file list, facts about the selected file), the
// target side (plan fields, target choice, folder tree and list), the toolbar and the progress
// bar. It holds the selected source and the join facts as values; the controls show them and take
// the user's plan. Splits and joins run on a thread of their own.
class TFrmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Where questions and messages go, and which drives are asked about free space; by default
    // real message boxes and this machine's drives. Both must outlive the window.
    void setPrompts(Prompts& prompts);
    void setDrives(const Drives& drives);

    QString sourceFolder() const;
    void setSourceFolder(const QString& folder);
    QString targetFolder() const;
    void setTargetFolder(const QString& folder);

    // Selects the folder of `path` in TreeSrc and the file in LstSrc once the list has it, then
    // evaluates the selection and calls `done` (possibly before returning). When no entry is
    // named exactly so, the first one whose name begins with it is taken.
    void selectSourceFile(const QString& path, std::function<void(bool found)> done);

    // The language the files a split writes are for: the batch file names its web page.
    void setLanguage(Language language) { language_ = language; }
    // Asked when the window is about to close; false keeps it open.
    void setCloseHandler(std::function<bool()> handler);

    // The file lists read their entries again, so the types of the set members are named in the
    // language now loaded.
    void LanguageChanged();

    // Tooltips, section titles and grid lines in the file lists.
    void applyDisplayOptions(bool hints, bool showSrcDst, bool gridLines);

    // The window's part of the settings: place and size, dividers, both folders, the target
    // choice and the switches it shows. Reading only the options takes just the switches a
    // cancelled settings dialog restores.
    void takeSettings(const Settings& settings, SettingsReading reading);
    void giveSettings(Settings& settings) const;

    // The commands of a start with a file: Split and Join of the selected file with the part
    // size and the target given as values (no target: the source folder). `finished` is told
    // whether the run ended without an unexpected error.
    void StartSplit(std::optional<std::int64_t> partSize, const std::optional<QString>& target,
                    const std::function<void(bool ended)>& finished);
    void StartJoin(const std::optional<QString>& target,
                   const std::function<void(bool ended)>& finished);
    // The part-size box becomes the active control, ready for typing.
    void focusPartSize();

    // Source selection and busy state.
    void LbxSrcFileChange();
    void TreeSrcChange();
    void TreeDstChange();
    void RadSameDirClick();
    void SetBusy(bool busy);

    // The plan fields.
    void CbxDstSizeExit();
    void CbxDstCountExit();
    void CbxDstExtExit();

    // Told when a split or join command is over: false when an unexpected error (a file that
    // cannot be read or written) ended it, so an automatic command leaves the window open.
    using CommandDone = std::function<void(bool ended)>;

    // The commands. A run goes on after they return; `done` follows once it is over (at once
    // when the command refused to start).
    void BtnSplitClick(CommandDone done = {});
    void BtnUnSplitClick(CommandDone done = {});
    // Checks the selected set against its checksum file and shows every part's state.
    void BtnVerifyClick(CommandDone done = {});
    void BtnAktualisierenClick();
    void BtnNewFolderClick();
    void BtnOptimizeClick();
    void BtnCloseClick();

    // A split or join is running.
    bool isBusy() const { return busy_; }
    // Asks the running command to stop; it ends as soon as it can, in a defined state.
    void stopRun();

signals:
    void infoRequested();
    void helpRequested(int context);
    void newsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void chainTabOrder();
    // A toolbar button showing the program's picture `icon`.
    QToolButton* toolButton(const char* name, const char* icon, const QString& hint);
    QWidget* createToolbar();
    QWidget* createSourceOptions();
    QWidget* createTargetOptions();
    QSplitter* createSidePanes(const char* name, QLabel* title, QWidget* options, QWidget* tree,
                               QWidget* list, QWidget* strip);
    void wireControls();
    void wireViewExtras();
    void setViewPrompts();
    void runFromMenu(const QString& path, bool join);
    void verifyFile(const QString& path, CommandDone done);

    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OpenContextMenuByKey();
    void ShowFreeSpace(QLabel* label, const QString& folder);
    void UpdateTargetFreeSpace();
    void LstSrcRefilled();
    void LstSrcKeyUp(const QKeyEvent& key);
    // False when the list's selection has moved on since the controls were filled; they are
    // filled for it now, and a command waits for the user to see them.
    bool selectionEvaluated();
    // The controls show selection_; `sameFile`: it is the file they showed before.
    void showSelection(bool sameFile);

    // The selected source is still on disk, its size taken anew; when it is gone the user is
    // told and nothing stays selected.
    bool sourceStillThere();
    std::int64_t sourceSize() const { return selection_.source ? selection_.source->size : 0; }
    QString selectedSourcePath() const;
    // The folder the commands write to: the source folder or the one chosen in TreeDst.
    QString chosenTargetFolder();
    // The selected source split with the window's target choice and switches: in parts of
    // `partSize` when one is given, else of the size the plan fields show.
    void splitWith(std::optional<std::int64_t> partSize, CommandDone done);
    // The selected set joined with the extension the window shows: into `target` when one is
    // given, else as the window's target choice says. With `followTarget`, TreeDst moves to the
    // folder of the joined file.
    void joinInto(const std::optional<QString>& target, bool followTarget, CommandDone done);
    // Runs `work` through run_ inside the busy state; the outcome is shown when it is over.
    // `stopButton` becomes the Stop button meanwhile; `partKey` ("Teil %d von %d") leads the
    // progress line while the run reports parts. With `followTarget`, TreeDst moves to the
    // folder of the file written.
    void runWhileBusy(QToolButton* stopButton, const char* partKey, RunWork work, bool followTarget,
                      CommandDone done);
    void showOutcome(const RunOutcome& outcome);
    void showProgress(int part, int partCount);
    void showBytes(qint64 done, qint64 total);
    void drawProgress();
    // The views stop following the disk while a run writes, and read it again afterwards.
    void holdViewsStill(bool still);
    void readViewsAgain();

    std::unique_ptr<QtPrompts> ownPrompts_;
    Prompts* prompts_;
    CommandRun* run_;
    BusyInputGuard* inputGuard_;
    const Drives* drives_;
    Language language_ = Language::German;
    std::function<bool()> closeHandler_;
    bool busy_ = false;
    // The run's Stop button and what that button said before.
    QToolButton* stopButton_ = nullptr;
    QString stopButtonCaption_;
    // What the running command's end is told to, and whether TreeDst follows what it wrote.
    CommandDone runDone_;
    bool runFollowsTarget_ = false;
    // The user closed the window and stopped the run: it closes once the run is over.
    bool closeAfterRun_ = false;
    // The figures of the run's progress line.
    std::optional<ProgressMeter> meter_;
    QTimer* progressRedraw_ = nullptr;
    // The part begun last (0: none yet, or a run not in parts) and how its line reads.
    int part_ = 0;
    int partCount_ = 0;
    const char* partKey_ = "";
    bool hints_ = true;
    bool keyPreviewInstalled_ = false;
    bool skipNextRelease_ = false;
    // Letters typed to find a file are weighed once the typing pauses.
    QTimer* typeAhead_ = nullptr;
    // The selection the controls were last filled for.
    QString evaluatedPath_;
    // What that selection is: the source a split reads, and for a member of a part set the facts
    // a join runs on.
    SourceSelection selection_;
    std::unique_ptr<PlanFields> planFields_;

    QWidget* PnlTop = nullptr;
    QToolButton* BtnSplit = nullptr;
    QToolButton* BtnUnSplit = nullptr;
    QToolButton* BtnVerify = nullptr;
    QToolButton* BtnAktualisieren = nullptr;
    QToolButton* BtnOptimize = nullptr;
    QToolButton* BtnInfo = nullptr;
    QToolButton* BtnHelp = nullptr;
    QMenu* PopUp = nullptr;
    QAction* MnuHelp = nullptr;
    QAction* MnuNew = nullptr;
    QToolButton* BtnClose = nullptr;

    QSplitter* SplitClient = nullptr;
    QSplitter* SplitSrc = nullptr;
    QSplitter* SplitDst = nullptr;

    QLabel* PnlSrc = nullptr;
    QLabel* LblFileName = nullptr;
    QLabel* LblSrcSize = nullptr;
    QLabel* LblSrcCount = nullptr;
    QCheckBox* ChkDelete = nullptr;
    FolderTree* TreeSrc = nullptr;
    FileList* LstSrc = nullptr;
    QLabel* LblSrcDiskFree = nullptr;

    QLabel* PnlDst = nullptr;
    QComboBox* CbxDstSize = nullptr;
    QComboBox* CbxDstCount = nullptr;
    QToolButton* BtnRecalc = nullptr;
    QComboBox* CbxDstExt = nullptr;
    QCheckBox* ChkBatch = nullptr;
    QCheckBox* CbxChecksum = nullptr;
    QSpinBox* EdtRecovery = nullptr;
    QRadioButton* RadSameDir = nullptr;
    QRadioButton* RadOtherDir = nullptr;
    QToolButton* BtnNewFolder = nullptr;
    FolderTree* TreeDst = nullptr;
    FileList* LstDst = nullptr;
    QLabel* LblDstDiskFree = nullptr;

    QProgressBar* Gauge = nullptr;
    QLabel* LblProgress = nullptr;
};

}  // namespace karvelin
