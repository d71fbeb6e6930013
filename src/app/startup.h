#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QRadioButton;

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
    // Where the language files lie and what the folder trees show without settings.
    QString programFolder;
    std::string settingsFile;
    // Real message boxes and this machine's drives when not given.
    Prompts* prompts = nullptr;
    const Drives* drives = nullptr;
};

// The options a start takes from this process: its arguments, the folder of the resolved
// executable and the settings file that belongs to it.
StartupOptions ProcessStartupOptions();

// The running program: the main window, the one settings dialog that lives beside it until the
// end, the settings store and the file named on the command line.
class Program : public QObject {
    Q_OBJECT

public:
    // Creates both windows, loads the settings and the language and applies the display
    // options; nothing is shown yet.
    explicit Program(StartupOptions options);
    ~Program() override;

    TFrmMain& FrmMain() { return *frmMain_; }
    TFrmInfo& FrmInfo() { return *frmInfo_; }
    SettingsStore& Settings() { return *settings_; }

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

    void HandleCommandLineFile(const QString& path, bool found);
    // The automatic commands; the window closes once the run is over. When a folder cannot be
    // made, or an error ends the run, it stays open.
    void SplitAutomatically();
    void JoinAtOnce();
    void CloseAfterAutomaticRun(bool ended);
    // Creates `folder` with its parents and selects it in TreeDst; false after showing why not.
    bool SelectCreatedTargetFolder(const QString& folder);
    void RefreshFolders();

    QRadioButton& MainRadio(const char* name);

    StartupOptions options_;
    std::unique_ptr<QtPrompts> ownPrompts_;
    Prompts* prompts_;
    std::unique_ptr<TFrmInfo> frmInfo_;
    std::unique_ptr<TFrmMain> frmMain_;
    std::unique_ptr<SettingsStore> settings_;
    bool shown_ = false;
    bool closeRefusedOnce_ = false;
};

}  // namespace karvelin
