#include "app/main_window/frm_main.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "app/desktop/help.h"
#include "app/dialogs/qt_prompts.h"
#include "app/main_window/busy_input_guard.h"
#include "app/main_window/drop_target.h"
#include "app/main_window/hint_names.h"
#include "app/main_window/plan_fields.h"
#include "app/main_window/splitter_position.h"
#include "app/version.h"
#include "app/views/file_list.h"
#include "app/views/folder_tree.h"
#include "lang/message_text.h"
#include "platform/drives.h"

namespace karvelin {

namespace {

constexpr int kDesignWidth = 611;
constexpr int kDesignHeight = 524;
constexpr int kMinimumWidth = 611;
constexpr int kMinimumHeight = 520;
constexpr int kClientDivider = 300;
constexpr int kSideDivider = 222;

// Focus leaving a field for another control of the window, not for a popup or another window.
bool LeavesForAnotherControl(const QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The focused control takes the key as its own editing key (Ctrl+X cuts in a text field), so
// the window leaves it alone.
bool IsEditingKey(const QKeyEvent* key) {
    QWidget* focused = QApplication::focusWidget();
    // An editable box keeps the focus itself for the field inside it.
    if (const auto* box = qobject_cast<const QComboBox*>(focused)) focused = box->lineEdit();
    const auto* field = qobject_cast<const QLineEdit*>(focused);
    return field && !field->isReadOnly() && key->matches(QKeySequence::Cut);
}

}  // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent),
      ownPrompts_(std::make_unique<QtPrompts>(this)),
      prompts_(ownPrompts_.get()),
      run_(new CommandRun(*prompts_, SystemDrives(), this)),
      inputGuard_(new BusyInputGuard(*this)),
      drives_(&SystemDrives()) {
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Karvelin %1").arg(QLatin1String(kVersion)));
    typeAhead_ = new QTimer(this);
    typeAhead_->setSingleShot(true);
    typeAhead_->setInterval(QApplication::keyboardInputInterval());
    connect(typeAhead_, &QTimer::timeout, this, [this] { selectionEvaluated(); });
    progressRedraw_ = new QTimer(this);
    progressRedraw_->setSingleShot(true);
    progressRedraw_->setInterval(100);
    connect(progressRedraw_, &QTimer::timeout, this, &TFrmMain::drawProgress);
    createControls();
    planFields_ = std::make_unique<PlanFields>(*CbxDstSize, *CbxDstCount, *CbxDstExt);
    wireControls();
    new HintNames(*this);

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kDesignWidth, kDesignHeight);
    // Lay the hidden window out now, so the dividers can be placed (and restored by the
    // settings) before it is shown.
    layout()->activate();
    centralWidget()->layout()->activate();
    SetSplitterPosition(*SplitClient, kClientDivider);
    SetSplitterPosition(*SplitSrc, kSideDivider);
    SetSplitterPosition(*SplitDst, kSideDivider);

    RadSameDirClick();
    LbxSrcFileChange();
}

TFrmMain::~TFrmMain() {
    // Only a test ends the window while a run goes (closing is refused meanwhile); the run is
    // waited for and the cursor given back.
    delete run_;
    if (busy_) QApplication::restoreOverrideCursor();
}

void TFrmMain::wireControls() {
    // While a run goes, the button that started it is its Stop button.
    connect(BtnSplit, &QToolButton::clicked, this, [this] { busy_ ? stopRun() : BtnSplitClick(); });
    connect(BtnUnSplit, &QToolButton::clicked, this,
            [this] { busy_ ? stopRun() : BtnUnSplitClick(); });
    connect(BtnVerify, &QToolButton::clicked, this,
            [this] { busy_ ? stopRun() : BtnVerifyClick(); });
    connect(run_, &CommandRun::partBegun, this, &TFrmMain::showProgress);
    connect(run_, &CommandRun::bytesDone, this, &TFrmMain::showBytes);
    connect(run_, &CommandRun::finished, this, &TFrmMain::showOutcome);
    // After a question of the run another disk may be in the drive: the lists show what it holds,
    // still without following each file the run writes.
    connect(run_, &CommandRun::questionAnswered, this, [this] {
        if (!busy_) return;
        LstSrc->refresh();
        LstDst->refresh();
    });
    connect(BtnAktualisieren, &QToolButton::clicked, this, &TFrmMain::BtnAktualisierenClick);
    connect(BtnOptimize, &QToolButton::clicked, this, &TFrmMain::BtnOptimizeClick);
    connect(BtnInfo, &QToolButton::clicked, this, &TFrmMain::infoRequested);
    connect(BtnHelp, &QToolButton::clicked, this, [this] { emit helpRequested(kHelpContents); });
    connect(MnuHelp, &QAction::triggered, this, [this] { emit helpRequested(kHelpContents); });
    connect(MnuNew, &QAction::triggered, this, &TFrmMain::newsRequested);
    connect(BtnClose, &QToolButton::clicked, this, &TFrmMain::BtnCloseClick);
    connect(BtnRecalc, &QToolButton::clicked, this, &TFrmMain::CbxDstCountExit);
    connect(BtnNewFolder, &QToolButton::clicked, this, &TFrmMain::BtnNewFolderClick);

    connect(TreeSrc, &FolderTree::folderChanged, this, [this] {
        LstSrc->setFolder(TreeSrc->folder());
        TreeSrcChange();
    });
    connect(TreeDst, &FolderTree::folderChanged, this, [this] {
        LstDst->setFolder(TreeDst->folder());
        TreeDstChange();
    });
    connect(LstSrc, &FileList::refilled, this, &TFrmMain::LstSrcRefilled);
    connect(RadSameDir->group(), &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton*, bool checked) {
                if (checked) RadSameDirClick();
            });

    wireViewExtras();

    // One filter for all controls: tooltips that can be switched off, the plan fields being
    // left, clicks and keys in the source list.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
}

// Context menus and drops on the window; both choose files as the user would.
void TFrmMain::wireViewExtras() {
    for (FileList* list : {LstSrc, LstDst}) {
        connect(list, &FileList::splitRequested, this,
                [this](const QString& path) { runFromMenu(path, false); });
        connect(list, &FileList::joinRequested, this,
                [this](const QString& path) { runFromMenu(path, true); });
        connect(list, &FileList::verifyRequested, this,
                [this](const QString& path) { verifyFile(path, {}); });
    }
    setViewPrompts();
    new DropTarget(*this, {TreeDst, LstDst},
                   {[this] { return !busy_; },
                    [this](const QString& file) { selectSourceFile(file, [](bool) {}); },
                    [this](const QString& folder) { setSourceFolder(folder); },
                    [this](const QString& folder) {
                        RadOtherDir->setChecked(true);
                        setTargetFolder(folder);
                    }});
}

// The selected file is split or joined at once with the plan the window shows. Another file is
// selected first: a set then joins as its facts say, while a split still needs its part size.
void TFrmMain::runFromMenu(const QString& path, bool join) {
    if (busy_) return;
    if (path == LstSrc->selectedFilePath()) {
        if (join && BtnUnSplit->isEnabled()) BtnUnSplitClick();
        if (!join && BtnSplit->isEnabled()) BtnSplitClick();
        return;
    }
    selectSourceFile(path, [this, join](bool found) {
        if (!found || busy_) return;
        if (join && BtnUnSplit->isEnabled() && !CbxDstExt->currentText().isEmpty()) {
            BtnUnSplitClick();
        } else if (!join && BtnSplit->isEnabled()) {
            CbxDstSize->setFocus();
        }
    });
}

void TFrmMain::setViewPrompts() {
    TreeSrc->setPrompts(*prompts_);
    TreeDst->setPrompts(*prompts_);
    LstSrc->setPrompts(*prompts_);
    LstDst->setPrompts(*prompts_);
}

void TFrmMain::setPrompts(Prompts& prompts) {
    prompts_ = &prompts;
    run_->setPrompts(prompts);
    setViewPrompts();
}

void TFrmMain::setDrives(const Drives& drives) {
    drives_ = &drives;
    run_->setDrives(drives);
    TreeDstChange();
    ShowFreeSpace(LblSrcDiskFree, TreeSrc->folder());
}

QString TFrmMain::sourceFolder() const { return TreeSrc->folder(); }

void TFrmMain::setSourceFolder(const QString& folder) { TreeSrc->setFolder(folder); }

QString TFrmMain::targetFolder() const { return TreeDst->folder(); }

void TFrmMain::setTargetFolder(const QString& folder) { TreeDst->setFolder(folder); }

void TFrmMain::setCloseHandler(std::function<bool()> handler) {
    closeHandler_ = std::move(handler);
}

void TFrmMain::applyDisplayOptions(bool hints, bool showSrcDst, bool gridLines) {
    hints_ = hints;
    PnlSrc->setVisible(showSrcDst);
    PnlDst->setVisible(!PnlSrc->isHidden());
    LstSrc->setShowGrid(gridLines);
    LstDst->setShowGrid(LstSrc->showGrid());
}

void TFrmMain::BtnAktualisierenClick() {
    TreeSrc->refresh();
    TreeDst->refresh();
    LstSrc->refresh();
    LstDst->refresh();
}

void TFrmMain::LanguageChanged() {
    LstSrc->refresh();
    LstDst->refresh();
}

void TFrmMain::BtnNewFolderClick() {
    const QString error = TreeDst->createNewFolder();
    if (!error.isEmpty()) prompts_->show(MessageKind::Warning, error.toStdString(), Buttons::Ok);
}

void TFrmMain::BtnOptimizeClick() {
    SetSplitterPosition(*SplitClient, SplitterLength(*SplitClient) / 2);
    SetSplitterPosition(*SplitSrc, SplitterLength(*SplitSrc) / 2);
    SetSplitterPosition(*SplitDst, SplitterLength(*SplitDst) / 2);
}

void TFrmMain::BtnCloseClick() { close(); }

// Shift+F10 does what the Menu key does: the focused control's menu, for what it has chosen.
void TFrmMain::OpenContextMenuByKey() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return;
    const QPoint centre = focused->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, focused->mapToGlobal(centre));
    QApplication::sendEvent(focused, &menu);
}

void TFrmMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_F5) {
        BtnAktualisierenClick();
        return;
    }
    if (key == Qt::Key_F1) {
        emit helpRequested(kMainWindowHelp);
        return;
    }
    if (!(modifiers & Qt::ControlModifier)) return;
    switch (key) {
        case Qt::Key_I:
            emit infoRequested();
            break;
        case Qt::Key_K:
            if (BtnUnSplit->isEnabled()) BtnUnSplitClick();
            break;
        case Qt::Key_O:
            BtnOptimizeClick();
            break;
        case Qt::Key_P:
            if (BtnVerify->isEnabled()) BtnVerifyClick();
            break;
        case Qt::Key_S:
            if (BtnSplit->isEnabled()) BtnSplitClick();
            break;
        case Qt::Key_X:
            BtnCloseClick();
            break;
        default:
            break;
    }
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // The window sees every key before the focused control, which still gets it.
            if (watched == windowHandle() && !busy_) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
                    OpenContextMenuByKey();
                    return true;
                }
                if (!IsEditingKey(key)) FormKeyDown(key->key(), key->modifiers());
            }
            break;
        case QEvent::FocusOut:
            if (watched == CbxDstSize && LeavesForAnotherControl(event)) CbxDstSizeExit();
            if (watched == CbxDstExt && LeavesForAnotherControl(event)) CbxDstExtExit();
            break;
        case QEvent::MouseButtonDblClick:
            // The second click of a double click selects nothing new.
            if (watched == LstSrc->viewport()) skipNextRelease_ = true;
            break;
        case QEvent::MouseButtonRelease:
            if (watched == LstSrc->viewport()) {
                if (!skipNextRelease_) LbxSrcFileChange();
                skipNextRelease_ = false;
            }
            break;
        case QEvent::KeyRelease:
            // Keys typed while renaming a file in place belong to the editor.
            if (watched == LstSrc && QApplication::focusWidget() == LstSrc &&
                !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                LstSrcKeyUp(*static_cast<QKeyEvent*>(event));
            }
            break;
        case QEvent::ToolTip:
            if (!hints_) return true;
            break;
        case QEvent::ContextMenu:
            // A run in progress is not to be disturbed by renaming or trashing its files.
            if (busy_) return true;
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!keyPreviewInstalled_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        keyPreviewInstalled_ = true;
    }
}

void TFrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The free-space texts come from the language file, not from a translated control.
    if (event->type() == QEvent::LanguageChange && LblSrcDiskFree) {
        ShowFreeSpace(LblSrcDiskFree, TreeSrc->folder());
        ShowFreeSpace(LblDstDiskFree, TreeDst->folder());
    }
}

void TFrmMain::closeEvent(QCloseEvent* event) {
    // A run in progress is stopped first, if the user wants it, and the window closes once it
    // has ended in its defined state.
    if (busy_) {
        event->ignore();
        if (closeAfterRun_) return;
        const Answer answer = prompts_->show(
            MessageKind::Confirmation,
            Message("Ein Vorgang läuft noch. Soll er abgebrochen und Karvelin beendet werden?"),
            Buttons::YesNo);
        if (answer == Answer::Yes && busy_) {
            closeAfterRun_ = true;
            stopRun();
        }
        return;
    }
    if (closeHandler_ && !closeHandler_()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace karvelin
