#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace karvelin {

class Prompts;
class QtPrompts;
class TLanguage;
struct Settings;

// The settings dialog and about box in one. It lives from start-up to the end of the program,
// hidden when not in use. It shows the options of a Settings value and hands back the ones the
// user chose; nothing else reads its controls.
class TFrmInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmInfo(QWidget* parent = nullptr);
    ~TFrmInfo() override;

    // Where the dialog's messages and the folder chooser go; must outlive the dialog. By default
    // they are real boxes over the dialog.
    void setPrompts(Prompts& prompts);
    const Prompts& prompts() const { return *prompts_; }
    // The folder beside the program that holds the language files.
    void setProgramFolder(const QString& folder);

    // Shows the dialog's options of `settings`.
    void takeSettings(const Settings& settings);
    // `settings` with the options as the dialog shows them.
    void giveSettings(Settings& settings) const;

    // Picks the language file by its index (0 deutsch, 1 english, any other keeps the language
    // in force), translates every listed caption and hint of the program and sets the web
    // address of that language.
    void LoadLanguage(int index);

    void ChkSendToClick();
    void ChkAutomaticalyClick();
    void BtnSplittFolderClick();
    void BtnKittFolderClick();
    // Turns a media name into its byte count and lists a valid new size.
    void CbxDstSizeExit();
    void CmbLanguageChange();
    void EdtWWWClick();
    void EdtEmailClick();
    // Whether a close with OK may go ahead; shows why not.
    bool FormCloseQuery();

    QTabWidget* PageControl;
    QWidget* TabInfo;
    QLabel* Img;
    QLabel* LblProductName;
    QLabel* LblVersion;
    QLabel* LblMailTo;
    QLineEdit* EdtEmail;
    QLabel* Label10;
    QLineEdit* EdtWWW;
    QLabel* LblLanguage;
    QComboBox* CmbLanguage;

    QWidget* TabSendTo;
    QCheckBox* ChkSendTo;
    QCheckBox* ChkAutomaticaly;
    QRadioButton* RadSplitSrc;
    QRadioButton* RadSplitSel;
    QLineEdit* EdtSplitFolder;
    QToolButton* BtnSplittFolder;
    QLabel* LblSplitSize;
    QComboBox* CbxDstSize;
    QLabel* LblKitt;
    QRadioButton* RadKittSrc;
    QRadioButton* RadKittSel;
    QLineEdit* EdtKittFolder;
    QToolButton* BtnKittFolder;

    QWidget* TabAllgemein;
    QCheckBox* ChkHints;
    QCheckBox* ChkShowSrcDst;
    QCheckBox* ChkGridLines;

    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    TLanguage* Language;

signals:
    void helpRequested(int context);
    // After every LoadLanguage, with the index it was given.
    void languageLoaded(int index);

public slots:
    // Validates a close with OK; on any close the default part size box is tidied first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createInfoTab();
    QWidget* createSendToTab();
    QWidget* createGeneralTab();
    void ChooseFolder(QLineEdit* edit, QRadioButton* chosenFolderButton);

    std::unique_ptr<QtPrompts> ownPrompts_;
    Prompts* prompts_;
    QString programFolder_;
    // The settings taken held a language, or the user has picked one since; otherwise none is
    // handed back, as none was chosen.
    bool languageChosen_ = false;
};

}  // namespace karvelin
