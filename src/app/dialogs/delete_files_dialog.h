#pragma once

#include <QDialog>
#include <QFileSystemWatcher>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace karvelin {

class Prompts;

// The question before the next disk of a split: lists everything in the target folder and, on
// Yes, deletes it, sparing the files the running split still needs.
class TFrmDeleteFiles : public QDialog {
    Q_OBJECT

public:
    // The deletion's own confirmation and its failures go to `prompts`.
    explicit TFrmDeleteFiles(Prompts& prompts, QWidget* parent = nullptr);

    // Points the list at `folder`. `keep` names files that stay: they are listed as kept, and
    // so is a folder that holds one.
    void setFolder(const std::string& folder, const std::vector<std::string>& keep = {});
    // The folder named in the question, remembered when the dialog was shown.
    const std::string& folderPath() const { return folderPath_; }

    void BtnAktualisierenClick();
    void BtnYesClick();

    QLabel* Img;
    QLabel* LblConfirmation;
    QToolButton* BtnAktualisieren;
    QTreeWidget* ShellList;
    QPushButton* BtnYes;
    QPushButton* BtnNo;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    // The widths that show the question's path in one line and every column whole.
    int questionWidth() const;
    int listedWidth() const;
    void fillList();
    void deleteListedEntries();

    Prompts& prompts_;
    std::string listFolder_;
    std::vector<std::string> keep_;
    std::string folderPath_;
    QFileSystemWatcher watcher_;
};

}  // namespace karvelin
