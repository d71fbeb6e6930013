/*
 * Filters events for the whole application while active and swallows user input meant for one
 * window. setActive installs or removes the filter on qApp, and eventFilter decides for each event
 * whether it passes.
 */
#include "app/main_window/busy_input_guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace karvelin {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

}  // namespace

BusyInputGuard::BusyInputGuard(QWidget& window) : QObject(&window), window_(window) {}

BusyInputGuard::~BusyInputGuard() { setActive(false); }

void BusyInputGuard::setActive(bool active, QWidget* stopButton, std::function<void()> stop) {
    // Set before the early return, so a second call while active swaps the button and the callback
    // without installing the filter again.
    stopButton_ = active ? stopButton : nullptr;
    stop_ = active ? std::move(stop) : nullptr;
    if (active == active_) return;
    active_ = active;
    if (active_) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool BusyInputGuard::eventFilter(QObject* watched, QEvent* event) {
    // The filter on qApp also sees events of QWindow and other non-widget objects; these pass, and
    // the input is caught when it reaches a widget.
    if (!IsUserInput(event->type()) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != &window_) return false;
    if (stopButton_ && widget == stopButton_ && event->type() != QEvent::ContextMenu) return false;
    if (event->type() == QEvent::KeyPress && stop_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        stop_();
    }
    // Escape ends here too, so the focused control does not see it.
    return true;
}

}  // namespace karvelin
