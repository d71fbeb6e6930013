#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QDropEvent;
class QWidget;

namespace karvelin {

// Files and folders dropped on the main window. A file becomes the source: its folder in the
// source tree, the file in the list, so a descriptor or a part picks its set for joining. A
// folder dropped on the target side becomes the target folder, one dropped anywhere else the
// source folder. Whatever was dragged stays where it is.
class DropTarget : public QObject {
public:
    struct Hooks {
        std::function<bool()> accepting;  // false while nothing may be chosen (a run is busy)
        std::function<void(const QString& file)> selectSource;
        std::function<void(const QString& folder)> chooseSourceFolder;
        std::function<void(const QString& folder)> chooseTargetFolder;
    };

    // Watches `window`; a folder dropped on one of `targetSide` (or inside one) is the target.
    DropTarget(QWidget& window, std::vector<QWidget*> targetSide, Hooks hooks);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first dropped entry that is on this machine's file system; empty when there is none.
    static QString DroppedPath(const QDropEvent& event);
    bool onTargetSide(const QDropEvent& event) const;

    QWidget& window_;
    std::vector<QWidget*> targetSide_;
    Hooks hooks_;
};

}  // namespace karvelin
