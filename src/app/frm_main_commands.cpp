// The Split and Join commands.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>
#include <variant>

#include "app/core_path.h"
#include "app/file_list.h"
#include "app/folder_tree.h"
#include "app/frm_main.h"
#include "join/join_run.h"
#include "lang/message_text.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "volumes/target_checks.h"

namespace karvelin {

namespace {

// How often a long copy lets the window paint.
constexpr qint64 kPaintIntervalMs = 50;

// Lets the window repaint in the middle of a run. Clicks and keys stay queued until later, so they
// cannot start a second command on top of the running one; timers and queued calls still go
// through.
void PaintWithoutInput() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

// The chooser opens only when the tree picked by the radio buttons has no folder. An empty result
// means that none was chosen there either, and both commands then stop without a message.
QString TFrmMain::chosenTargetFolder() {
    const QString folder = RadSameDir->isChecked() ? TreeSrc->folder() : TreeDst->folder();
    if (!folder.isEmpty()) return folder;
    // Without a folder the files would land in whatever the working folder happens to be.
    if (const auto picked = prompts_->chooseFolder(std::string())) return FromCorePath(*picked);
    return QString();
}

CopyPulse TFrmMain::paintingPulse() {
    // The clock is shared because the returned callable may be copied, and all copies must measure
    // the same interval. With a call every 20 ms, those at 20 and 40 do nothing and the one at 60
    // paints. The interval starts anew after painting, so slow painting does not eat into the
    // copying time.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [clock] {
        if (clock->elapsed() < kPaintIntervalMs) return;
        PaintWithoutInput();
        clock->restart();
    };
}

void TFrmMain::showProgress(int part, int partCount) {
    // The maximum has to come first, since a progress bar ignores a value above its current
    // maximum.
    Gauge->setMaximum(partCount);
    Gauge->setValue(part);
    PaintWithoutInput();
}

// Runs one command with the window marked busy and turns its exceptions into message boxes. A
// refusal is a warning and still returns true; only another `std::exception` makes the result
// false. The boxes appear before `SetBusy(false)`, so the window is still busy behind them.
bool TFrmMain::runWhileBusy(int partCount, const std::function<void()>& run) {
    SetBusy(true);
    // A maximum of 0 would turn the bar into an endless busy indicator, so a count of 0 is raised
    // to 1.
    Gauge->setMaximum(std::max(partCount, 1));
    Gauge->setValue(0);
    bool ended = true;
    try {
        run();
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
    LstSrc->viewport()->update();
    Gauge->setValue(0);
    return ended;
}

// Takes the folder from the path the run reports, not from the earlier choice, because the target
// check receives the path by reference and may change it.
void TFrmMain::followTarget(const std::string& targetPath) {
    if (RadOtherDir->isChecked()) setTargetFolder(FromCorePath(FolderOf(targetPath)));
}

// Returns false only when the run was broken off by an error. Leaving early for a missing source,
// a refused plan or no target folder returns true.
bool TFrmMain::BtnSplitClick() {
    const QString source = selectedSourcePath();
    if (source.isEmpty()) return true;
    // With the focus still in the size box its text may not have been worked through yet; this
    // turns a media name into its byte count before the plan is checked.
    if (CbxDstSize->hasFocus()) CbxDstSizeExit();
    // The plan is checked by size alone, so when just a count was entered the size is worked out
    // from it first.
    if (CbxDstSize->currentText().isEmpty() && !CbxDstCount->currentText().isEmpty()) {
        CbxDstCountExit();
    }
    const auto plan = CheckSplitPlan(sourceSize(), CbxDstSize->currentText().toStdString());
    if (const auto* refusal = std::get_if<PlanRefusal>(&plan)) {
        prompts_->show(MessageKind::Warning, PlanRefusalMessage(*refusal), Buttons::Ok);
        (*refusal == PlanRefusal::MissingSize ? CbxDstSize : CbxDstCount)->setFocus();
        return true;
    }
    // Asked only after the plan has passed, so a refused plan never brings up the folder chooser.
    const QString folder = chosenTargetFolder();
    if (folder.isEmpty()) return true;

    SplitRequest request;
    request.sourcePath = ToCorePath(source);
    request.sourceSize = sourceSize();
    request.partSize = std::get<SplitPlan>(plan).partSize;
    request.targetPath =
        FolderWithBackslash(ToCorePath(folder)) + ToCorePath(QFileInfo(source).fileName());
    request.writeBatch = ChkBatch->isChecked();
    request.writeChecksum = CbxChecksum->isChecked();
    request.webAddress = webAddress_.toStdString();

    SplitHooks hooks;
    hooks.checkTarget = [this](std::string& path, std::int64_t partSize,
                               const std::vector<std::string>& keep) {
        return CheckSplitTarget(path, partSize, keep, *prompts_, *drives_);
    };
    hooks.progress = [this](int part, int partCount) { showProgress(part, partCount); };
    hooks.pulse = paintingPulse();
    hooks.drives = drives_;
    return runWhileBusy(std::get<SplitPlan>(plan).partCount, [&] {
        const SplitResult result = RunSplit(request, hooks);
        // A run that did not complete ends here without a closing message, and the target tree
        // stays where it is.
        if (!result.completed) return;
        prompts_->show(MessageKind::Information, SplitClosingMessage(request, result), Buttons::Ok);
        followTarget(result.targetPath);
    });
}

bool TFrmMain::BtnUnSplitClick() {
    // Checked before the selection, so the message about the extension appears even when no file
    // is selected.
    if (CbxDstExt->currentText().isEmpty()) {
        prompts_->show(MessageKind::Information,
                       Message("Die Dateiendung für die Zieldatei muss angegeben werden."),
                       Buttons::Ok);
        // A disabled box cannot take the focus.
        if (CbxDstExt->isEnabled()) CbxDstExt->setFocus();
        return true;
    }
    // Without facts (nothing selected, a descriptor that did not convert) there is no set.
    if (selectedSourcePath().isEmpty() || joinFacts_.selectedName.empty()) return true;
    const QString folder = chosenTargetFolder();
    if (folder.isEmpty()) return true;

    // The facts gathered about the selected set fill the request; the extension and target folder
    // then come from what the window shows now.
    JoinRequest request = JoinRequestFor(joinFacts_);
    request.extension = ToCorePath(CbxDstExt->currentText());
    request.targetFolder = ToCorePath(folder);
    request.deleteParts = ChkDelete->isChecked();

    JoinHooks hooks;
    hooks.checkTarget = [this](std::string& path, std::int64_t totalSize) {
        return CheckJoinTarget(path, totalSize, *prompts_, *drives_);
    };
    hooks.drives = drives_;
    hooks.progress = [this](int part, int partCount) { showProgress(part, partCount); };
    hooks.pulse = paintingPulse();
    // Lives outside the lambda because the run fills it and the text is shown only after
    // `runWhileBusy` has returned.
    std::string keptTarget;
    const bool ended = runWhileBusy(request.partCount, [&] {
        const JoinResult result = RunJoin(request, *prompts_, hooks);
        if (result.outcome == JoinOutcome::NotOverwritten) keptTarget = result.message;
        // A damaged set is no success: a warning, and the parts stay whatever ChkDelete says.
        if (result.outcome == JoinOutcome::Damaged) {
            prompts_->show(MessageKind::Warning, result.message, Buttons::Ok);
        }
        // Only a joined set gets past this line, so after any other outcome the selection and the
        // target folder stay as they were.
        if (result.outcome != JoinOutcome::Joined) return;
        LstSrc->clearFileSelection();
        prompts_->show(MessageKind::Information, result.message, Buttons::Ok);
        followTarget(result.targetPath);
    });
    // A kept target is reported once the window is idle again.
    if (!keptTarget.empty()) prompts_->show(MessageKind::Plain, keptTarget, Buttons::Ok);
    // A damaged set or a kept target still counts as ended: `ended` is false only after an error
    // caught in `runWhileBusy`.
    return ended;
}

}  // namespace karvelin
