#pragma once

#include <QString>
#include <QTreeView>

class QFileSystemModel;

namespace karvelin {

// A folder-only tree over the file system: hidden folders shown, changes on disk followed.
class FolderTree : public QTreeView {
    Q_OBJECT

public:
    enum class Drops { Refused, Accepted };

    explicit FolderTree(Drops drops, QWidget* parent = nullptr);

    // The selected folder's path; empty when none is selected.
    QString folder() const;
    // Selects `path`, or its nearest existing parent when it is gone; empty selects nothing.
    void setFolder(const QString& path);

    // Reads the whole tree from disk again; the selected folder stays selected.
    void refresh();

    // Creates "Neuer Ordner" (made unique) under the selected folder, selects it and opens its
    // name for editing. The system's text when it cannot be created.
    QString createNewFolder();

signals:
    void folderChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void attachNewModel();
    void scrollToFolderWhileLoading();

    QFileSystemModel* model_ = nullptr;
    bool writable_;
    bool quiet_ = false;
    // The folder set from outside is kept in view while its parents are read, until the user
    // moves around in the tree himself.
    bool keepFolderInView_ = false;
};

}  // namespace karvelin
