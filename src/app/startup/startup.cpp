#include "app/startup/startup.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <system_error>

#include "app/core_path.h"
#include "app/desktop/help.h"
#include "app/desktop/settings_store.h"
#include "app/desktop/shell_integration.h"
#include "app/dialogs/frm_info.h"
#include "app/dialogs/qt_prompts.h"
#include "app/language/language.h"
#include "app/main_window/frm_main.h"
#include "app/version.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "settings/settings_file.h"
#include "split/split_plan.h"

namespace karvelin {

StartupOptions ProcessStartupOptions() {
    StartupOptions options;
    options.arguments = QCoreApplication::arguments().mid(1);
    options.programFolder = QCoreApplication::applicationDirPath();
    options.startFolder = QDir::homePath();
    options.settingsFile = DefaultSettingsFile(ToCorePath(QCoreApplication::applicationFilePath()));
    return options;
}

Program::Program(StartupOptions options)
    : options_(std::move(options)),
      ownPrompts_(options_.prompts ? nullptr : std::make_unique<QtPrompts>()),
      prompts_(options_.prompts ? options_.prompts : ownPrompts_.get()) {
    QApplication::setApplicationName(QStringLiteral("Karvelin"));
    frmMain_ = std::make_unique<TFrmMain>();
    if (ownPrompts_) ownPrompts_->setParent(frmMain_.get());
    frmMain_->setPrompts(*prompts_);
    if (options_.drives) frmMain_->setDrives(*options_.drives);
    FormCreate();
}

Program::~Program() = default;

void Program::FormCreate() {
    frmInfo_ = std::make_unique<TFrmInfo>();
    // Without given prompts the dialog keeps its own boxes, centred over it.
    if (options_.prompts) frmInfo_->setPrompts(*prompts_);
    frmInfo_->setProgramFolder(options_.programFolder);
    frmInfo_->LblVersion->setText(
        frmInfo_->LblVersion->text().replace(QStringLiteral("%s"), QLatin1String(kVersion)));
    frmInfo_->Img->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    connect(frmInfo_.get(), &TFrmInfo::languageLoaded, this, [this](int index) {
        helpLanguage_ = LanguageFromIndex(index);
        frmMain_->setLanguage(helpLanguage_);
    });
    connect(frmMain_.get(), &TFrmMain::infoRequested, this, &Program::BtnInfoClick);
    connect(frmInfo_.get(), &QDialog::finished, this, &Program::FrmInfoClosed);
    const auto showHelp = [this](QWidget* parent, int context) {
        ShowHelp(parent, context, helpLanguage_, options_.programFolder);
    };
    connect(frmMain_.get(), &TFrmMain::helpRequested, this,
            [this, showHelp](int context) { showHelp(frmMain_.get(), context); });
    connect(frmInfo_.get(), &TFrmInfo::helpRequested, this,
            [this, showHelp](int context) { showHelp(frmInfo_.get(), context); });
    connect(frmMain_.get(), &TFrmMain::newsRequested, this, [this] {
        ShowNews(*prompts_, frmInfo_->EdtWWW->text().toStdString(), options_.programFolder);
    });
    // The lists name the set members in the language chosen.
    connect(frmInfo_->Language, &TLanguage::OnAfterTranslation, frmMain_.get(),
            &TFrmMain::LanguageChanged);
    frmMain_->setCloseHandler([this] { return FormClose(); });
    frmMain_->installEventFilter(this);

    store_ = std::make_unique<SettingsStore>(*prompts_, options_.settingsFile,
                                             ToCorePath(options_.startFolder));
    settings_ = store_->load();
    frmMain_->takeSettings(settings_, SettingsReading::StartUp);
    frmInfo_->takeSettings(settings_);
    frmInfo_->LoadLanguage(settings_.language.value_or(kDefaultLanguage));
    ApplyDisplayOptions();
}

Settings Program::CurrentSettings() const {
    Settings current = settings_;
    frmMain_->giveSettings(current);
    return current;
}

void Program::show() { frmMain_->show(); }

bool Program::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frmMain_.get() && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        // Handled from the event loop, so the questions of a command come over a shown window.
        QMetaObject::invokeMethod(this, &Program::FormShow, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void Program::FormShow() {
    const QString argument = options_.arguments.value(0);
    const QFileInfo file(argument);
    std::optional<std::string> path;
    if (!argument.isEmpty() && file.isFile()) path = ToCorePath(file.absoluteFilePath());
    const StartupCommand command = DecideStartup(path, settings_);
    if (command.kind == StartupCommand::Kind::Wait) {
        RefreshFolders();
        return;
    }
    frmMain_->selectSourceFile(FromCorePath(command.file),
                               [this, command](bool found) { RunStartupCommand(command, found); });
}

void Program::RunStartupCommand(const StartupCommand& command, bool found) {
    using Kind = StartupCommand::Kind;
    const bool waits = command.kind == Kind::SelectToSplit || command.kind == Kind::SelectToJoin;
    if (!found) {
        // The folder is shown; the user can pick the file there.
        if (!waits) {
            prompts_->show(
                MessageKind::Information,
                Message("Die Datei %s ist in der Dateiliste nicht zu finden.", {command.file}),
                Buttons::Ok);
        }
        RefreshFolders();
        return;
    }
    switch (command.kind) {
        case Kind::Wait:
        case Kind::SelectToJoin:
            RefreshFolders();
            return;
        case Kind::SelectToSplit:
            // The refresh passes through the disabled controls, so the focus comes after it.
            RefreshFolders();
            frmMain_->focusPartSize();
            return;
        case Kind::Refuse:
            prompts_->show(command.messageKind, command.message, Buttons::Ok);
            if (command.messageKind != MessageKind::Error) RefreshFolders();
            return;
        case Kind::Split:
        case Kind::Join:
            break;
    }
    std::optional<QString> target;
    if (command.target) {
        if (!MakeFolder(*command.target)) return;
        target = FromCorePath(*command.target);
    }
    const auto finished = [this](bool ended) { CloseAfterCommand(ended); };
    if (command.kind == Kind::Split) {
        // The default part size is a preset name or a size: read once, it travels as bytes.
        frmMain_->StartSplit(ReadPartSize(command.partSize).bytes, target, finished);
    } else {
        frmMain_->StartJoin(target, finished);
    }
}

bool Program::MakeFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    prompts_->show(MessageKind::Error, FileError::FromCode(folder, error).what(), Buttons::Ok);
    return false;
}

void Program::CloseAfterCommand(bool ended) {
    // After an unexpected error the program stays open with the error shown.
    if (!ended) return;
    frmMain_->BtnCloseClick();
    // A closed window is not read again: the selection would be weighed, and its errors shown,
    // a second time behind it. Only a window kept open by unsaved settings is.
    if (frmMain_->isVisible()) RefreshFolders();
}

void Program::RefreshFolders() {
    frmMain_->TreeDstChange();
    frmMain_->TreeSrcChange();
}

bool Program::FormClose() {
    settings_ = CurrentSettings();
    if (store_->save(settings_)) return true;
    // The error has been shown; a user who closes again must be able to quit all the same.
    if (closeRefusedOnce_) return true;
    closeRefusedOnce_ = true;
    return false;
}

void Program::BtnInfoClick() {
    frmInfo_->takeSettings(settings_);
    frmInfo_->setWindowModality(Qt::ApplicationModal);
    frmInfo_->show();
    frmInfo_->raise();
    frmInfo_->activateWindow();
}

void Program::FrmInfoClosed(int result) {
    if (result != QDialog::Accepted) {
        // Everything tried in the dialog, a language too, and the batch-file switch go back to
        // what the file holds.
        settings_ = WithStoredSettings(CurrentSettings(), store_->load(), SettingsReading::Options);
        frmMain_->takeSettings(settings_, SettingsReading::Options);
        frmInfo_->takeSettings(settings_);
        frmInfo_->LoadLanguage(settings_.language.value_or(kDefaultLanguage));
        return;
    }
    settings_ = CurrentSettings();
    frmInfo_->giveSettings(settings_);
    if (!store_->save(settings_)) return;
    UpdateShellIntegration(settings_.sendTo);
    frmInfo_->LoadLanguage(settings_.language.value_or(kDefaultLanguage));
    ApplyDisplayOptions();
}

void Program::ApplyDisplayOptions() {
    frmMain_->applyDisplayOptions(settings_.hints, settings_.showSrcDst, settings_.gridLines);
}

}  // namespace karvelin
