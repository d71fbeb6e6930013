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

// The settings dialog and about box in one. It lives from start-up to the end of the program,
// hidden when not in use, and its controls hold the current value of every option it edits: the
// settings store fills and reads them, the rest of the program reads the options there.
class TFrmInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmInfo(QWidget* parent = nullptr);
    ~TFrmInfo() override;

    // Where the dialog's messages and the folder chooser go; must outlive the dialog.
    void setPrompts(Prompts& prompts);
    // The folder beside the program that holds the language files.
    void setProgramFolder(const QString& folder);

    // Picks the language file by CmbLanguage's index, translates every listed caption and hint
    // of the program and sets the web address of that language.
    void LoadLanguage();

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
};

}  // namespace karvelin
