/*
 * Builds the main window and the settings dialog, wires their signals together and carries out the
 * file named on the command line. The constructor loads the settings before anything is visible;
 * the main window's first Show event then queues FormShow, which selects the file and passes the
 * outcome to HandleCommandLineFile. From there a split or join may start, with a callback that
 * closes the window once the run has ended. The options are read straight from the dialog's
 * controls, so a cancelled dialog has to load them again.
 */
#include "app/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <system_error>

#include "app/core_path.h"
#include "app/frm_info.h"
#include "app/frm_main.h"
#include "app/help.h"
#include "app/language.h"
#include "app/qt_prompts.h"
#include "app/settings_store.h"
#include "app/shell_integration.h"
#include "app/version.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/prompts.h"

namespace karvelin {

StartupOptions ProcessStartupOptions() {
    StartupOptions options;
    options.arguments = QCoreApplication::arguments().mid(1);
    options.programFolder = QCoreApplication::applicationDirPath();
    options.settingsFile = DefaultSettingsFile(ToCorePath(QCoreApplication::applicationFilePath()));
    return options;
}

// Members are initialised in the order of their declaration: options_ first, then ownPrompts_,
// then prompts_, which may point into it. That order in the class must stay. Prompts passed in
// through the options are not owned here.
Program::Program(StartupOptions options)
    : options_(std::move(options)),
      ownPrompts_(options_.prompts ? nullptr : std::make_unique<QtPrompts>()),
      prompts_(options_.prompts ? options_.prompts : ownPrompts_.get()) {
    QApplication::setApplicationName(QStringLiteral("Karvelin"));
    frmMain_ = std::make_unique<TFrmMain>();
    if (ownPrompts_) ownPrompts_->setParent(frmMain_.get());
    frmMain_->setPrompts(*prompts_);
    if (options_.drives) frmMain_->setDrives(*options_.drives);
    // Needs prompts_ and the main window in place, since it connects to the one and hands the
    // other on.
    FormCreate();
}

Program::~Program() = default;

void Program::FormCreate() {
    frmInfo_ = std::make_unique<TFrmInfo>();
    frmInfo_->setPrompts(*prompts_);
    frmInfo_->setProgramFolder(options_.programFolder);
    frmInfo_->LblVersion->setText(
        frmInfo_->LblVersion->text().replace(QStringLiteral("%s"), QLatin1String(kVersion)));
    frmInfo_->Img->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    // Connected before the settings are loaded, so an address that the load puts into the field
    // already reaches the main window.
    connect(frmInfo_->EdtWWW, &QLineEdit::textChanged, frmMain_.get(), &TFrmMain::setWebAddress);
    connect(frmMain_.get(), &TFrmMain::infoRequested, this, &Program::BtnInfoClick);
    connect(frmInfo_.get(), &QDialog::finished, this, &Program::FrmInfoClosed);
    connect(frmMain_.get(), &TFrmMain::helpRequested, this,
            [this](int context) { ShowHelp(frmMain_.get(), context, options_.programFolder); });
    connect(frmInfo_.get(), &TFrmInfo::helpRequested, this,
            [this](int context) { ShowHelp(frmInfo_.get(), context, options_.programFolder); });
    connect(frmMain_.get(), &TFrmMain::newsRequested, this, [this] {
        ShowNews(*prompts_, frmInfo_->EdtWWW->text().toStdString(), options_.programFolder);
    });
    // The lists name the set members in the language chosen.
    connect(frmInfo_->Language, &TLanguage::OnAfterTranslation, frmMain_.get(),
            &TFrmMain::LanguageChanged);
    frmMain_->setCloseHandler([this] { return FormClose(); });
    frmMain_->installEventFilter(this);

    settings_ = std::make_unique<SettingsStore>(*frmMain_, *frmInfo_, *prompts_,
                                                options_.settingsFile, options_.programFolder);
    settings_->LoadSettings(true);
    // textChanged stays silent when the loaded address equals the text already in the field, so
    // the address is handed over once more explicitly.
    frmMain_->setWebAddress(frmInfo_->EdtWWW->text());
    ApplyDisplayOptions();
}

void Program::show() { frmMain_->show(); }

// A window can get several Show events, for instance when it is restored after being minimised;
// shown_ lets only the first one start the command line. The event is passed on, not swallowed.
bool Program::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frmMain_.get() && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        // Handled from the event loop, so the questions of a command come over a shown window.
        QMetaObject::invokeMethod(this, &Program::FormShow, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void Program::FormShow() {
    // value(0) yields an empty string when there are no arguments, so no length check is needed.
    const QString argument = options_.arguments.value(0);
    const QFileInfo file(argument);
    if (argument.isEmpty() || !file.isFile()) {
        RefreshFolders();
        return;
    }
    const QString path = file.absoluteFilePath();
    frmMain_->selectSourceFile(path,
                               [this, path](bool found) { HandleCommandLineFile(path, found); });
}

// The order of the cases matters. A descriptor counts as automatic even with ChkAutomaticaly off,
// so "a.KVL" is joined in either setting, and a message appears if the list lacks it. Only then
// does a disabled size box mark a part file, and only what remains can be split.
void Program::HandleCommandLineFile(const QString& path, bool found) {
    const bool descriptor = SameNameIgnoringCase(ExtensionOf(ToCorePath(path)), ".kvl");
    const bool automatic = descriptor || frmInfo_->ChkAutomaticaly->isChecked();
    auto* partSize = frmMain_->findChild<QComboBox*>(QStringLiteral("CbxDstSize"));
    if (!found) {
        // The folder is shown; the user can pick the file there.
        if (automatic) {
            prompts_->show(
                MessageKind::Information,
                Message("Die Datei %s ist in der Dateiliste nicht zu finden.", {ToCorePath(path)}),
                Buttons::Ok);
        }
    } else if (descriptor) {
        JoinAtOnce();
        return;
    } else if (!partSize->isEnabled()) {
        // A part file puts the window into join mode, ready to join from here.
        if (automatic) {
            prompts_->show(
                MessageKind::Information,
                Message("Die Datei %s ist eine Teildatei und wird nicht automatisch gesplittet.",
                        {ToCorePath(path)}),
                Buttons::Ok);
        }
    } else if (automatic) {
        SplitAutomatically();
        return;
    } else {
        partSize->setFocus();
    }
    // Reached by the cases that start no run; the two automatic ones have returned before.
    RefreshFolders();
}

void Program::SplitAutomatically() {
    auto* partSize = frmMain_->findChild<QComboBox*>(QStringLiteral("CbxDstSize"));
    // The dialog has a CbxDstSize of its own that holds the default; the main window's box of the
    // same name receives it.
    const QString defaultSize = frmInfo_->CbxDstSize->currentText();
    partSize->setEditText(defaultSize);
    partSize->setFocus();
    // Setting the text in code does not leave the field, so the exit handlers are called by hand.
    frmMain_->CbxDstSizeExit();
    frmMain_->CbxDstCountExit();
    if (frmInfo_->RadSplitSrc->isChecked()) {
        MainRadio("RadSameDir").setChecked(true);
    } else {
        MainRadio("RadOtherDir").setChecked(true);
        if (!SelectCreatedTargetFolder(frmInfo_->EdtSplitFolder->text())) return;
    }
    // The parts get exactly the default size, not the one recomputed from the count.
    partSize->setEditText(defaultSize);
    frmMain_->CbxDstSizeExit();
    frmMain_->BtnSplitClick([this](bool ended) { CloseAfterAutomaticRun(ended); });
}

// Borrows the target choice of the main window for this one run and puts the earlier choice back,
// whether the run takes place or the folder cannot be made.
void Program::JoinAtOnce() {
    QRadioButton& sameDir = MainRadio("RadSameDir");
    QRadioButton& otherDir = MainRadio("RadOtherDir");
    const bool wasSameDir = sameDir.isChecked();
    // The captures refer to the buttons themselves, not to local variables, so the copy held by
    // the callback still works after this function has returned.
    const auto restoreTargetChoice = [&sameDir, &otherDir, wasSameDir] {
        (wasSameDir ? sameDir : otherDir).setChecked(true);
    };
    sameDir.setChecked(true);
    if (frmInfo_->ChkSendTo->isChecked() && frmInfo_->RadKittSel->isChecked()) {
        otherDir.setChecked(true);
        if (!SelectCreatedTargetFolder(frmInfo_->EdtKittFolder->text())) {
            restoreTargetChoice();
            return;
        }
    }
    // The choice is restored before closing, because closing saves the settings.
    frmMain_->BtnUnSplitClick([this, restoreTargetChoice](bool ended) {
        restoreTargetChoice();
        CloseAfterAutomaticRun(ended);
    });
}

void Program::CloseAfterAutomaticRun(bool ended) {
    // After an error the window stays open.
    if (!ended) return;
    frmMain_->BtnCloseClick();
    RefreshFolders();
}

bool Program::SelectCreatedTargetFolder(const QString& folder) {
    if (folder.isEmpty()) {
        prompts_->show(MessageKind::Error, "Das Verzeichnis kann nicht erstellt werden",
                       Buttons::Ok);
        return false;
    }
    // A folder that already exists makes create_directories return false without an error, so the
    // error code is tested and not the result.
    std::error_code error;
    std::filesystem::create_directories(ToCorePath(folder), error);
    if (error) {
        prompts_->show(MessageKind::Error, FileError(ToCorePath(folder), error.message()).what(),
                       Buttons::Ok);
        return false;
    }
    frmMain_->setTargetFolder(folder);
    return true;
}

void Program::RefreshFolders() {
    frmMain_->TreeDstChange();
    frmMain_->TreeSrcChange();
}

// If saving fails, the first close is refused and the second goes through. closeRefusedOnce_ is
// not reset, so there is one refusal per run of the program.
bool Program::FormClose() {
    if (settings_->SaveSettings()) return true;
    // The error has been shown; a user who closes again must be able to quit all the same.
    if (closeRefusedOnce_) return true;
    closeRefusedOnce_ = true;
    return false;
}

// show() returns at once; the outcome arrives later in FrmInfoClosed. The modality is set first
// because it has no effect on a window already visible.
void Program::BtnInfoClick() {
    frmInfo_->setWindowModality(Qt::ApplicationModal);
    frmInfo_->show();
    frmInfo_->raise();
    frmInfo_->activateWindow();
}

void Program::FrmInfoClosed(int result) {
    if (result != QDialog::Accepted) {
        settings_->LoadSettings(false);
        return;
    }
    // If saving fails, the shell integration, language and display options stay as they were.
    if (!settings_->SaveSettings()) return;
    UpdateShellIntegration(frmInfo_->ChkSendTo->isChecked());
    frmInfo_->LoadLanguage();
    ApplyDisplayOptions();
}

void Program::ApplyDisplayOptions() {
    frmMain_->applyDisplayOptions(frmInfo_->ChkHints->isChecked(),
                                  frmInfo_->ChkShowSrcDst->isChecked(),
                                  frmInfo_->ChkGridLines->isChecked());
}

// The name must be the object name of a radio button in the main window; findChild returns null
// for any other, and the result is dereferenced.
QRadioButton& Program::MainRadio(const char* name) {
    return *frmMain_->findChild<QRadioButton*>(QLatin1String(name));
}

}  // namespace karvelin
