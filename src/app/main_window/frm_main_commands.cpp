// The Split, Join and Verify commands: the window gathers what they run with, runs them through
// CommandRun and shows their progress and outcome.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <utility>
#include <variant>

#include "app/core_path.h"
#include "app/main_window/frm_main.h"
#include "app/main_window/plan_fields.h"
#include "app/run/window_commands.h"
#include "app/views/file_list.h"
#include "app/views/folder_tree.h"
#include "commands/progress_text.h"
#include "lang/message_text.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "split/split_plan.h"

namespace karvelin {

namespace {

// Progress in bytes on a gauge of fixed steps: a set may be larger than an int counts.
constexpr int kGaugeSteps = 1000;

void Say(Prompts& prompts, const RunOutcome& outcome) {
    if (outcome.lines) {
        prompts.showList(outcome.kind, *outcome.lines, outcome.message);
    } else if (!outcome.message.empty()) {
        prompts.show(outcome.kind, outcome.message, Buttons::Ok);
    }
}

}  // namespace

QString TFrmMain::chosenTargetFolder() {
    QString folder = RadSameDir->isChecked() ? TreeSrc->folder() : TreeDst->folder();
    if (!folder.isEmpty()) return folder;
    // Without a folder the files would land in whatever the working folder happens to be.
    if (const auto picked = prompts_->chooseFolder(std::string())) return FromCorePath(*picked);
    return QString();
}

void TFrmMain::showProgress(int part, int partCount) {
    // Looked up only when drawn: a run of many small parts begins hundreds a second.
    part_ = part;
    partCount_ = partCount;
}

void TFrmMain::showBytes(qint64 done, qint64 total) {
    if (!meter_ || meter_->totalBytes() != total) meter_.emplace(total);
    if (meter_->update(done)) {
        drawProgress();
    } else if (!progressRedraw_->isActive()) {
        // Drawn a little later, so that the figures a run stops at (for a question) are shown.
        progressRedraw_->start();
    }
}

void TFrmMain::drawProgress() {
    if (!meter_) return;
    const std::string partText =
        part_ > 0 ? Message(partKey_, {std::int64_t{part_}, std::int64_t{partCount_}}) : "";
    LblProgress->setText(QString::fromStdString(ProgressLineText(*meter_, partText)));
    const std::int64_t total = meter_->totalBytes();
    Gauge->setMaximum(kGaugeSteps);
    Gauge->setValue(total > 0 ? static_cast<int>(meter_->doneBytes() * kGaugeSteps / total)
                              : kGaugeSteps);
}

void TFrmMain::stopRun() {
    if (!busy_ || !stopButton_) return;
    run_->stop();
    // Stopping takes a moment where a run takes back what it wrote.
    stopButton_->setEnabled(false);
}

void TFrmMain::holdViewsStill(bool still) {
    for (FileList* list : {LstSrc, LstDst}) list->setWatching(!still);
    for (FolderTree* tree : {TreeSrc, TreeDst}) tree->setWatching(!still);
}

void TFrmMain::readViewsAgain() {
    // Every file the run wrote is listed with its size on disk, also on a disk swapped in.
    for (FileList* list : {LstSrc, LstDst}) list->refresh();
    for (FolderTree* tree : {TreeSrc, TreeDst}) tree->refresh();
    ShowFreeSpace(LblSrcDiskFree, TreeSrc->folder());
    ShowFreeSpace(LblDstDiskFree, TreeDst->folder());
}

void TFrmMain::runWhileBusy(QToolButton* stopButton, const char* partKey, RunWork work,
                            bool followTarget, CommandDone done) {
    stopButton_ = stopButton;
    stopButtonCaption_ = stopButton->text();
    meter_.reset();
    partKey_ = partKey;
    part_ = 0;
    runDone_ = std::move(done);
    runFollowsTarget_ = followTarget;
    SetBusy(true);
    Gauge->setMaximum(kGaugeSteps);
    Gauge->setValue(0);
    run_->start(std::move(work));
}

void TFrmMain::showOutcome(const RunOutcome& outcome) {
    // Behind the closing message the lists already show what the run wrote.
    holdViewsStill(false);
    readViewsAgain();
    stopButton_->setText(stopButtonCaption_);
    if (!outcome.saidWhenIdle) {
        if (outcome.selectionUsedUp) LstSrc->clearFileSelection();
        Say(*prompts_, outcome);
        if (runFollowsTarget_ && !outcome.writtenPath.empty()) {
            setTargetFolder(FromCorePath(FolderOf(outcome.writtenPath)));
        }
    }
    SetBusy(false);
    stopButton_ = nullptr;
    progressRedraw_->stop();
    meter_.reset();
    Gauge->setValue(0);
    LblProgress->clear();
    // An unexpected error leaves an automatic command's window open.
    const bool ended = outcome.exit != ExitMeaning::FileError;
    if (outcome.saidWhenIdle) Say(*prompts_, outcome);
    if (const CommandDone done = std::exchange(runDone_, nullptr)) done(ended);
    if (std::exchange(closeAfterRun_, false)) close();
}

bool TFrmMain::sourceStillThere() {
    const QFileInfo file(selection_.source->path);
    if (!file.isFile()) {
        prompts_->show(
            MessageKind::Warning,
            Message("Die Datei »%s« ist nicht vorhanden.", {ToCorePath(selection_.source->path)}),
            Buttons::Ok);
        LstSrc->clearFileSelection();
        LbxSrcFileChange();
        return false;
    }
    // Grown or cut since it was selected: the split takes the file as it is now, so no byte
    // of it is left out.
    if (file.size() != selection_.source->size) {
        selection_.source->size = file.size();
        LblSrcSize->setText(QString::number(selection_.source->size));
    }
    return true;
}

void TFrmMain::BtnSplitClick(CommandDone done) { splitWith(std::nullopt, std::move(done)); }

void TFrmMain::splitWith(std::optional<std::int64_t> partSize, CommandDone done) {
    const auto notStarted = [&done] {
        if (done) done(true);
    };
    if (busy_ || !selectionEvaluated() || !selection_.source || !sourceStillThere()) {
        return notStarted();
    }
    if (!partSize) {
        if (CbxDstSize->hasFocus()) CbxDstSizeExit();
        if (CbxDstSize->currentText().isEmpty() && !CbxDstCount->currentText().isEmpty()) {
            CbxDstCountExit();
        }
        partSize = planFields_->partSize();
    }
    // Refused at once, before the busy state, so the user can mend the field that was wrong.
    const auto plan = CheckSplitPlan(sourceSize(), partSize);
    if (const auto* refusal = std::get_if<PlanRefusal>(&plan)) {
        prompts_->show(MessageKind::Warning, PlanRefusalMessage(*refusal), Buttons::Ok);
        (*refusal == PlanRefusal::MissingSize ? CbxDstSize : CbxDstCount)->setFocus();
        return notStarted();
    }
    const QString folder = chosenTargetFolder();
    if (folder.isEmpty()) return notStarted();

    SplitOptions options;
    options.source = ToCorePath(selection_.source->path);
    options.partSize = std::get<SplitPlan>(plan).partSize;
    options.targetFolder = FolderWithBackslash(ToCorePath(folder));
    options.writeBatch = ChkBatch->isChecked();
    options.writeChecksum = CbxChecksum->isChecked();
    options.recoveryAmount = EdtRecovery->value();
    options.language = language_;
    runWhileBusy(BtnSplit, "Teil %d von %d", SplitWork(std::move(options)),
                 RadOtherDir->isChecked(), std::move(done));
}

void TFrmMain::BtnUnSplitClick(CommandDone done) {
    joinInto(std::nullopt, RadOtherDir->isChecked(), std::move(done));
}

void TFrmMain::joinInto(const std::optional<QString>& target, bool followTarget, CommandDone done) {
    const auto notStarted = [&done] {
        if (done) done(true);
    };
    if (busy_ || !selectionEvaluated()) return notStarted();
    if (planFields_->extension().isEmpty()) {
        prompts_->show(MessageKind::Information,
                       Message("Die Dateiendung für die Zieldatei muss angegeben werden."),
                       Buttons::Ok);
        if (CbxDstExt->isEnabled()) CbxDstExt->setFocus();
        return notStarted();
    }
    if (!selection_.source || !selection_.joinFacts) return notStarted();
    const QString folder = target && !target->isEmpty() ? *target : chosenTargetFolder();
    if (folder.isEmpty()) return notStarted();

    JoinOptions options;
    options.file = ToCorePath(selection_.source->path);
    options.targetFolder = FolderWithBackslash(ToCorePath(folder));
    options.deleteParts = ChkDelete->isChecked();
    options.extension = ToCorePath(planFields_->extension());
    options.askBeforeRepair = true;
    runWhileBusy(BtnUnSplit, "Kitten: Teil %d von %d", JoinWork(std::move(options)), followTarget,
                 std::move(done));
}

void TFrmMain::BtnVerifyClick(CommandDone done) {
    if (busy_ || !selection_.source) {
        if (done) done(true);
        return;
    }
    verifyFile(selection_.source->path, std::move(done));
}

void TFrmMain::verifyFile(const QString& path, CommandDone done) {
    if (busy_) {
        if (done) done(true);
        return;
    }
    runWhileBusy(BtnVerify, "", VerifyWork(ToCorePath(path)), false, std::move(done));
}

}  // namespace karvelin
