#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "app/startup/startup_command.h"
#include "lang/language_choice.h"
#include "settings/settings.h"

namespace karvelin {

class Drives;
class Prompts;
class QtPrompts;
class SettingsStore;
class TFrmInfo;
class TFrmMain;

// What a start of the program depends on; tests put their own folders and fakes here.
struct StartupOptions {
    // The command line after the program name; only the first argument counts.
    QStringList arguments;
    // Where the language files lie.
    QString programFolder;
    // What the folder trees show without settings: the user's home folder.
    QString startFolder;
    std::string settingsFile;
    // Real message boxes and this machine's drives when not given.
    Prompts* prompts = nullptr;
    const Drives* drives = nullptr;
};

// The options a start takes from this process: its arguments, the folder of the resolved
// executable and the settings file that belongs to it.
StartupOptions ProcessStartupOptions();

// The running program: the main window, the one settings dialog that lives beside it until the
// end, the settings in force and the file named on the command line.
class Program : public QObject {
    Q_OBJECT

public:
    // Creates both windows, loads the settings and the language and applies the display
    // options; nothing is shown yet.
    explicit Program(StartupOptions options);
    ~Program() override;

    TFrmMain& FrmMain() { return *frmMain_; }
    TFrmInfo& FrmInfo() { return *frmInfo_; }
    // The settings in force, with the main window's present state.
    Settings CurrentSettings() const;

    // Shows the main window; its first showing handles the command line.
    void show();

    // Runs the settings dialog; OK saves and applies its options, Cancel reloads them.
    void BtnInfoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormClose();
    void FrmInfoClosed(int result);
    void ApplyDisplayOptions();

    void RunStartupCommand(const StartupCommand& command, bool found);
    // Makes the target folder of a start-up command with its parents; false after showing why not.
    bool MakeFolder(const std::string& folder);
    void CloseAfterCommand(bool ended);
    void RefreshFolders();

    StartupOptions options_;
    std::unique_ptr<QtPrompts> ownPrompts_;
    Prompts* prompts_;
    std::unique_ptr<TFrmInfo> frmInfo_;
    std::unique_ptr<TFrmMain> frmMain_;
    std::unique_ptr<SettingsStore> store_;
    Settings settings_;
    // The language in force, also while the dialog tries one; the help follows it.
    Language helpLanguage_ = Language::German;
    bool shown_ = false;
    bool closeRefusedOnce_ = false;
};

}  // namespace karvelin
