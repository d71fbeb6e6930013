// Source selection, folder and target changes, free space and the busy state.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <initializer_list>
#include <memory>
#include <optional>

#include "app/core_path.h"
#include "app/main_window/busy_input_guard.h"
#include "app/main_window/frm_main.h"
#include "app/main_window/plan_fields.h"
#include "app/main_window/source_selection.h"
#include "app/views/file_list.h"
#include "app/views/folder_tree.h"
#include "lang/message_text.h"
#include "platform/drives.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "volumes/target_checks.h"

namespace karvelin {

namespace {

// How long a selection waits for a folder the file system has not finished reading.
constexpr int kFolderLoadWaitMs = 3000;

void Enable(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) control->setEnabled(enabled);
}

}  // namespace

QString TFrmMain::selectedSourcePath() const {
    QString selected = LstSrc->selectedFilePath();
    if (selected.isEmpty()) return selected;
    return FromCorePath(FolderWithBackslash(ToCorePath(TreeSrc->folder())) +
                        ToCorePath(QFileInfo(selected).fileName()));
}

void TFrmMain::LbxSrcFileChange() {
    typeAhead_->stop();
    const bool sameFile = LstSrc->selectedFilePath() == evaluatedPath_;
    evaluatedPath_ = LstSrc->selectedFilePath();
    selection_ = SelectSource(selectedSourcePath());
    showSelection(sameFile);
}

void TFrmMain::showSelection(bool sameFile) {
    Enable({BtnSplit, CbxDstSize, CbxDstCount, BtnRecalc, ChkBatch, CbxChecksum, EdtRecovery},
           selection_.canSplit);
    BtnUnSplit->setEnabled(selection_.canJoin);
    BtnVerify->setEnabled(selection_.canVerify);
    ChkDelete->setEnabled(selection_.canDeleteParts);
    CbxDstExt->setEnabled(selection_.extensionTyped);
    planFields_->setSourceSize(sourceSize());
    if (!selection_.source) {
        LblFileName->clear();
        LblSrcSize->clear();
        LblSrcCount->clear();
        planFields_->clear();
        return;
    }
    LblFileName->setText(QFileInfo(selection_.source->path).fileName());
    LblSrcSize->setText(QString::number(selection_.source->size));
    TreeDst->setEnabled(RadOtherDir->isChecked());
    if (selection_.mode == SourceMode::Split) {
        planFields_->clear();
        LblSrcCount->clear();
        return;
    }

    ChkDelete->setChecked(false);
    const std::optional<JoinFacts>& facts = selection_.joinFacts;
    if (!facts) {
        // The facts of the file selected before must not stand for this one.
        LblSrcCount->clear();
        planFields_->showSet(std::nullopt);
        planFields_->clearExtension();
    } else {
        LblSrcCount->setText(QString::number(facts->count));
        planFields_->showSet(facts->totalSize);
        if (facts->descriptorPath) {
            planFields_->showRecordedExtension(facts->extension);
        } else {
            // What was typed for another set is no guess for this one.
            planFields_->askForExtension(sameFile);
            CbxDstExt->setFocus();
        }
    }
    // Said last: while the box is open, the selection may be weighed anew.
    if (const std::optional<SourceNotice> notice = selection_.notice) {
        prompts_->show(notice->kind, notice->text, Buttons::Ok);
    }
}

void TFrmMain::LstSrcRefilled() {
    // A list read again may have lost the selected file; the controls must not outlive it.
    if (!busy_ && LstSrc->selectedFilePath() != evaluatedPath_) LbxSrcFileChange();
}

void TFrmMain::LstSrcKeyUp(const QKeyEvent& key) {
    // Only a key that moved the selection weighs it anew: the release of the Enter that closed
    // a message box must not bring that box back.
    if (LstSrc->selectedFilePath() == evaluatedPath_) return;
    // A question about a set passed on the way would take the letters still being typed.
    if (!key.text().isEmpty() && key.text().front().isPrint()) {
        typeAhead_->start();
        return;
    }
    LbxSrcFileChange();
}

bool TFrmMain::selectionEvaluated() {
    if (LstSrc->selectedFilePath() == evaluatedPath_) return true;
    LbxSrcFileChange();
    return false;
}

void TFrmMain::TreeSrcChange() {
    Enable({BtnSplit, BtnUnSplit, BtnVerify, BtnRecalc, CbxDstCount, CbxDstSize, ChkBatch,
            CbxChecksum, EdtRecovery},
           false);
    LbxSrcFileChange();
    ShowFreeSpace(LblSrcDiskFree, TreeSrc->folder());
}

void TFrmMain::TreeDstChange() {
    const QString folder = TreeDst->folder();
    ShowFreeSpace(LblDstDiskFree, folder);
    if (!folder.isEmpty()) UpdateTargetFreeSpace();
}

void TFrmMain::RadSameDirClick() {
    const bool otherFolder = RadOtherDir->isChecked();
    Enable({TreeDst, LstDst, BtnNewFolder}, otherFolder);
    QPalette background = LstDst->palette();
    background.setColor(QPalette::Base,
                        palette().color(otherFolder ? QPalette::Base : QPalette::Button));
    LstDst->setPalette(background);
    UpdateTargetFreeSpace();
}

void TFrmMain::SetBusy(bool busy) {
    if (busy && !busy_) holdViewsStill(true);
    if (!busy) LbxSrcFileChange();
    // Nothing that starts something looks as if it could while a run goes; its own button
    // becomes the Stop button.
    if (busy) {
        Enable({BtnSplit, BtnUnSplit, BtnVerify, CbxDstSize, CbxDstCount, BtnRecalc, CbxDstExt,
                ChkDelete, ChkBatch, CbxChecksum, EdtRecovery, BtnNewFolder},
               false);
    }
    Enable({RadSameDir, RadOtherDir}, !busy);
    if (!busy) RadSameDirClick();
    Enable({BtnAktualisieren, BtnOptimize, BtnInfo, BtnHelp, BtnClose}, !busy);
    BtnHelp->update();
    if (busy && stopButton_) {
        stopButton_->setText(QString::fromStdString(Message("Abbrechen")));
        stopButton_->setEnabled(true);
    }
    inputGuard_->setActive(busy, stopButton_, [this] { stopRun(); });
    if (busy && !busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && busy_) QApplication::restoreOverrideCursor();
    busy_ = busy;
}

void TFrmMain::ShowFreeSpace(QLabel* label, const QString& folder) {
    if (const auto text = FreeSpaceText(ToCorePath(folder), *drives_)) {
        label->setText(QString::fromStdString(*text));
    }
}

void TFrmMain::UpdateTargetFreeSpace() {
    const QString folder = RadOtherDir->isChecked() ? TreeDst->folder() : TreeSrc->folder();
    if (folder.isEmpty()) return;
    // Joining needs room for the whole file; splitting for the part size typed.
    const std::int64_t amount = selection_.joinFacts
                                    ? selection_.joinFacts->totalSize
                                    : LeadingNumber(CbxDstSize->currentText().toStdString());
    const bool fits = HasRoom(drives_->freeSpace(ToCorePath(folder)), amount);
    const QColor colour = fits ? QApplication::palette(CbxDstSize).color(QPalette::Text) : Qt::red;
    QPalette text = CbxDstSize->palette();
    // A disabled box keeps the grey of its kind.
    text.setColor(QPalette::Active, QPalette::Text, colour);
    text.setColor(QPalette::Inactive, QPalette::Text, colour);
    CbxDstSize->setPalette(text);
    CbxDstSize->update();
}

void TFrmMain::selectSourceFile(const QString& path, std::function<void(bool found)> done) {
    const QFileInfo file(path);
    if (!file.isFile()) {
        if (file.dir().exists()) setSourceFolder(file.absolutePath());
        LstSrc->clearFileSelection();
        LbxSrcFileChange();
        done(false);
        return;
    }
    setSourceFolder(file.absolutePath());
    const QString name = file.fileName();
    const auto select = [this, target = file.absoluteFilePath(), name] {
        return LstSrc->selectFile(target) || LstSrc->selectFirstStartingWith(name);
    };
    if (select()) {
        LbxSrcFileChange();
        done(true);
        return;
    }

    // Not listed yet: look again once the folder is read, or give up after a while.
    auto finished = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto finish = [this, select, done, finished, connection] {
        if (*finished) return;
        *finished = true;
        disconnect(*connection);
        const bool found = select();
        if (!found) LstSrc->clearFileSelection();
        LbxSrcFileChange();
        done(found);
    };
    *connection = connect(LstSrc, &FileList::folderLoaded, this, finish);
    QTimer::singleShot(kFolderLoadWaitMs, this, finish);
}

}  // namespace karvelin
