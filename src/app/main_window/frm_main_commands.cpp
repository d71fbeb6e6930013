// The Split and Join commands.

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

#include "app/core_path.h"
#include "app/main_window/frm_main.h"
#include "app/run/prompt_bridge.h"
#include "app/run/run_thread.h"
#include "app/views/file_list.h"
#include "app/views/folder_tree.h"
#include "commands/progress_text.h"
#include "commands/verify_command.h"
#include "join/join_run.h"
#include "lang/message_text.h"
#include "platform/gcc_false_warnings.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "recovery/set_repair.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "volumes/target_checks.h"

namespace karvelin {

namespace {

// Progress in bytes on a gauge of fixed steps: a set may be larger than an int counts.
constexpr int kGaugeSteps = 1000;

void ShowVerifyOutcome(Prompts& prompts, const VerifyOutcome& outcome) {
    if (outcome.exit == ExitMeaning::UsageError || outcome.exit == ExitMeaning::FileError) {
        prompts.show(MessageKind::Error, outcome.message, Buttons::Ok);
        return;
    }
    std::vector<std::string> lines;
    for (const PartCheck& check : outcome.checks) lines.push_back(PartCheckLine(check));
    const std::string text =
        outcome.notice.empty() ? outcome.message : outcome.notice + '\r' + outcome.message;
    prompts.showList(
        outcome.exit == ExitMeaning::Damaged ? MessageKind::Warning : MessageKind::Information,
        lines, text);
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
    stop_.request_stop();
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

void TFrmMain::runWhileBusy(QToolButton* stopButton, const char* partKey,
                            std::function<void()> work, std::function<void()> completed,
                            CommandDone done) {
    stopButton_ = stopButton;
    stopButtonCaption_ = stopButton->text();
    meter_.reset();
    partKey_ = partKey;
    part_ = 0;
    SetBusy(true);
    Gauge->setMaximum(kGaugeSteps);
    Gauge->setValue(0);
    run_->start(std::move(work), [this, completed = std::move(completed),
                                  done = std::move(done)](std::exception_ptr thrown) {
        // Behind the closing message the lists already show what the run wrote.
        holdViewsStill(false);
        readViewsAgain();
        stopButton_->setText(stopButtonCaption_);
        bool ended = true;
        try {
            if (thrown) std::rethrow_exception(thrown);
            completed();
        } catch (const SplitRefused& refusal) {
            prompts_->show(MessageKind::Warning, refusal.what(), Buttons::Ok);
        } catch (const JoinRefused& refusal) {
            prompts_->show(MessageKind::Warning, refusal.what(), Buttons::Ok);
        } catch (const std::exception& error) {
            // A file error, with the system's own text; what was written stays.
            prompts_->show(MessageKind::Error, error.what(), Buttons::Ok);
            ended = false;
        }
        SetBusy(false);
        stopButton_ = nullptr;
        // The next run's hooks take their token from a fresh source.
        stop_ = std::stop_source();
        progressRedraw_->stop();
        meter_.reset();
        Gauge->setValue(0);
        LblProgress->clear();
        if (done) done(ended);
        if (std::exchange(closeAfterRun_, false)) close();
    });
}

void TFrmMain::followTarget(const std::string& targetPath) {
    if (RadOtherDir->isChecked()) setTargetFolder(FromCorePath(FolderOf(targetPath)));
}

bool TFrmMain::sourceStillThere() {
    const QFileInfo file(source_->path);
    if (!file.isFile()) {
        prompts_->show(MessageKind::Warning,
                       Message("Die Datei »%s« ist nicht vorhanden.", {ToCorePath(source_->path)}),
                       Buttons::Ok);
        LstSrc->clearFileSelection();
        LbxSrcFileChange();
        return false;
    }
    // Grown or cut since it was selected: the split takes the file as it is now, so no byte
    // of it is left out.
    if (file.size() != source_->size) {
        source_->size = file.size();
        LblSrcSize->setText(QString::number(source_->size));
    }
    return true;
}

void TFrmMain::BtnSplitClick(CommandDone done) {
    const auto notStarted = [&done] {
        if (done) done(true);
    };
    if (busy_ || !selectionEvaluated() || !source_ || !sourceStillThere()) return notStarted();
    if (CbxDstSize->hasFocus()) CbxDstSizeExit();
    if (CbxDstSize->currentText().isEmpty() && !CbxDstCount->currentText().isEmpty()) {
        CbxDstCountExit();
    }
    const auto plan = CheckSplitPlan(sourceSize(), CbxDstSize->currentText().toStdString());
    if (const auto* refusal = std::get_if<PlanRefusal>(&plan)) {
        prompts_->show(MessageKind::Warning, PlanRefusalMessage(*refusal), Buttons::Ok);
        (*refusal == PlanRefusal::MissingSize ? CbxDstSize : CbxDstCount)->setFocus();
        return notStarted();
    }
    const QString folder = chosenTargetFolder();
    if (folder.isEmpty()) return notStarted();

    auto request = std::make_shared<SplitRequest>();
    request->sourcePath = ToCorePath(source_->path);
    request->sourceSize = source_->size;
    request->partSize = std::get<SplitPlan>(plan).partSize;
    request->targetPath =
        FolderWithBackslash(ToCorePath(folder)) + ToCorePath(QFileInfo(source_->path).fileName());
    request->writeBatch = ChkBatch->isChecked();
    request->writeChecksum = CbxChecksum->isChecked();
    request->recoveryAmount = EdtRecovery->value();
    request->webAddress = webAddress_.toStdString();

    SplitHooks hooks;
    hooks.checkTarget = [this](std::string& path, std::int64_t partSize,
                               const std::vector<std::string>& keep) {
        return CheckSplitTarget(path, partSize, keep, *bridge_, *drives_);
    };
    hooks.drives = drives_;
    hooks.progress = [run = run_](int part, int partCount) {
        run->reportProgress(part, partCount);
    };
    hooks.bytesDone = [run = run_](std::int64_t done, std::int64_t total) {
        run->reportBytes(done, total);
    };
    hooks.stopRequested = [stop = stop_.get_token()] { return stop.stop_requested(); };
    auto result = std::make_shared<SplitResult>();
    // A file error mid-run, with what had been written by then.
    auto failure = std::make_shared<std::string>();
    runWhileBusy(
        BtnSplit, "Teil %d von %d",
        [request, result, failure, hooks = std::move(hooks)] {
            try {
                *result = RunSplit(*request, hooks);
            } catch (const SplitFailed& failed) {
                *result = failed.result();
                *failure = failed.what();
            }
        },
        [this, request, result, failure] {
            // The system's text, then what stands of the set.
            if (!failure->empty()) {
                throw std::runtime_error(*failure + '\r' +
                                         SplitEndedEarlyMessage(*request, *result));
            }
            if (!result->completed) {
                // Stopped, or "No" at a target check: what stands, and that the set is not whole.
                const bool nothingLeft = result->stopped && result->partPlaces.empty();
                prompts_->show(nothingLeft ? MessageKind::Information : MessageKind::Warning,
                               SplitEndedEarlyMessage(*request, *result), Buttons::Ok);
                return;
            }
            // A file of an earlier set that stayed may still be taken for one of this set's.
            prompts_->show(
                result->earlierFilesKept.empty() ? MessageKind::Information : MessageKind::Warning,
                SplitClosingMessage(*request, *result), Buttons::Ok);
            followTarget(result->targetPath);
        },
        std::move(done));
}

void TFrmMain::BtnUnSplitClick(CommandDone done) {
    const auto notStarted = [&done] {
        if (done) done(true);
    };
    if (busy_ || !selectionEvaluated()) return notStarted();
    if (CbxDstExt->currentText().isEmpty()) {
        prompts_->show(MessageKind::Information,
                       Message("Die Dateiendung für die Zieldatei muss angegeben werden."),
                       Buttons::Ok);
        if (CbxDstExt->isEnabled()) CbxDstExt->setFocus();
        return notStarted();
    }
    if (!source_ || !joinFacts_) return notStarted();
    const QString folder = chosenTargetFolder();
    if (folder.isEmpty()) return notStarted();

    auto request = std::make_shared<JoinRequest>(JoinRequestFor(*joinFacts_));
    request->extension = ToCorePath(CbxDstExt->currentText());
    request->targetFolder = ToCorePath(folder);
    request->deleteParts = ChkDelete->isChecked();

    JoinHooks hooks;
    hooks.checkTarget = [this](std::string& path, std::int64_t totalSize) {
        return CheckJoinTarget(path, totalSize, *bridge_, *drives_);
    };
    hooks.drives = drives_;
    hooks.progress = [run = run_](int part, int partCount) {
        run->reportProgress(part, partCount);
    };
    hooks.bytesDone = [run = run_](std::int64_t done, std::int64_t total) {
        run->reportBytes(done, total);
    };
    hooks.stopRequested = [stop = stop_.get_token()] { return stop.stop_requested(); };
    auto result = std::make_shared<JoinResult>();
    auto repair = std::make_shared<SetRepair>();
    runWhileBusy(
        BtnUnSplit, "Kitten: Teil %d von %d",
        [this, request, result, repair, hooks = std::move(hooks)] {
            // Missing or damaged parts that the set's recovery data can rebuild: offered first.
            *repair = RepairSet(
                PartSetMembers(request->sourceFolder, PartSetBaseName(request->selectedName)),
                [this](const RecoveryFinding& finding) {
                    return bridge_->show(MessageKind::Confirmation, RepairOfferText(finding),
                                         Buttons::YesNo) == Answer::Yes;
                });
            if (repair->failed()) return;
            *result = RunJoin(*request, *bridge_, hooks);
            KARVELIN_GCC_BUG_105329_BEGIN
            if (!repair->message().empty()) result->message += "\r" + repair->message();
            KARVELIN_GCC_BUG_105329_END
        },
        [this, result, repair] {
            if (repair->failed()) {
                prompts_->show(MessageKind::Warning, repair->message(), Buttons::Ok);
                return;
            }
            // A damaged set is no success: a warning, and the parts stay whatever ChkDelete says.
            if (result->outcome == JoinOutcome::Damaged) {
                prompts_->show(MessageKind::Warning, result->message, Buttons::Ok);
            }
            if (result->outcome == JoinOutcome::Stopped) {
                prompts_->show(MessageKind::Information, JoinStoppedMessage(*result), Buttons::Ok);
            }
            if (result->outcome != JoinOutcome::Joined) return;
            LstSrc->clearFileSelection();
            // Joined, but a step after it failed: the message says which, as a warning.
            prompts_->show(result->inDoubt ? MessageKind::Warning : MessageKind::Information,
                           result->message, Buttons::Ok);
            followTarget(result->targetPath);
        },
        [this, result, done = std::move(done)](bool ended) {
            // A kept target is reported once the window is idle again.
            if (ended && result->outcome == JoinOutcome::NotOverwritten) {
                prompts_->show(MessageKind::Plain, result->message, Buttons::Ok);
            }
            if (done) done(ended);
        });
}

void TFrmMain::BtnVerifyClick(CommandDone done) {
    if (busy_ || !source_) {
        if (done) done(true);
        return;
    }
    verifyFile(source_->path, std::move(done));
}

void TFrmMain::verifyFile(const QString& path, CommandDone done) {
    if (busy_) {
        if (done) done(true);
        return;
    }
    auto outcome = std::make_shared<VerifyOutcome>();
    const ProgressSink progress = [run = run_](std::int64_t hashed, std::int64_t total) {
        run->reportBytes(hashed, total);
    };
    runWhileBusy(
        BtnVerify, "",
        [this, file = ToCorePath(path), outcome, progress, stop = stop_.get_token()] {
            *outcome = RunVerify({file}, {*bridge_, *drives_, progress, stop});
        },
        [this, outcome] { ShowVerifyOutcome(*prompts_, *outcome); }, std::move(done));
}

}  // namespace karvelin
