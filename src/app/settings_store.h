#pragma once

#include <QString>
#include <string>

namespace karvelin {

class Prompts;
class TFrmInfo;
class TFrmMain;

// The settings file of a program at `programPath`: "<program path>.INI" beside it when its
// folder is writable, otherwise karvelin.INI in the user's configuration folder.
std::string DefaultSettingsFile(const std::string& programPath);

// Copies the main window's geometry, folders and options and every option of the settings
// dialog between their controls and the settings file. It keeps no values of its own.
class SettingsStore {
public:
    SettingsStore(TFrmMain& main, TFrmInfo& info, Prompts& prompts, std::string settingsFile,
                  QString programFolder);

    // The start-up form reads every key; the dialog form only the dialog's options, ChkBatch
    // and the language. Both end by loading the language.
    void LoadSettings(bool startUp);

    // Writes all keys. A failed write is shown in the error box, the keys after it are not
    // written, and the result is false.
    bool SaveSettings();

private:
    TFrmMain& main_;
    TFrmInfo& info_;
    Prompts& prompts_;
    std::string settingsFile_;
    QString programFolder_;
};

}  // namespace karvelin
