/*
 * Turns drops on one window into calls of the owner's hooks. The filter answers drag events by
 * whether a usable path is there and choices are allowed, then on the drop picks one hook by file
 * or folder and by the side it landed on. The hooks are called without a test, so all four must be
 * set.
 */
#include "app/main_window/drop_target.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace karvelin {

DropTarget::DropTarget(QWidget& window, std::vector<QWidget*> targetSide, Hooks hooks)
    : QObject(&window),
      window_(window),
      targetSide_(std::move(targetSide)),
      hooks_(std::move(hooks)) {
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
}

QString DropTarget::DroppedPath(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasUrls()) return QString();
    // Web links and paths that no longer exist are passed over, and further entries after the
    // first match are ignored.
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        QString path = QDir::cleanPath(url.toLocalFile());
        if (QFileInfo::exists(path)) return path;
    }
    return QString();
}

bool DropTarget::onTargetSide(const QDropEvent& event) const {
    // childAt gives null over bare window area, which then counts as the source side.
    const QWidget* under = window_.childAt(event.position().toPoint());
    return under && std::any_of(targetSide_.begin(), targetSide_.end(), [under](QWidget* side) {
               return side == under || side->isAncestorOf(under);
           });
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt derives the drag enter and drag move events from QDropEvent, so this cast holds
            // for both.
            auto* drag = static_cast<QDropEvent*>(event);
            if (hooks_.accepting() && !DroppedPath(*drag).isEmpty()) {
                // Copy: a source that was asked to move would delete what it dragged here.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DroppedPath(*drop);
            // Asked again because a run may have begun or the file may have gone since the last
            // drag event.
            if (!hooks_.accepting() || path.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // Files are sorted out first, so the side matters only for folders.
            if (!QFileInfo(path).isDir()) {
                hooks_.selectSource(path);
            } else if (onTargetSide(*drop)) {
                hooks_.chooseTargetFolder(path);
            } else {
                hooks_.chooseSourceFolder(path);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace karvelin
