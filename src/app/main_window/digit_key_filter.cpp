#include "app/main_window/digit_key_filter.h"

#include <QKeyEvent>

namespace karvelin {

bool CbxDstSizeKeyPress(QChar key) {
    return key == QChar(8) || key == QChar(13) || (key >= QChar('0') && key <= QChar('9'));
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab, Delete and Esc carry a character in Qt but move the focus, delete or cancel the
    // dialog; they type nothing.
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
        case Qt::Key_Escape:
            return false;
        default:
            break;
    }
    // The field's own editing keys carry a control character; they cut, copy and undo.
    for (const QKeySequence::StandardKey editing :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (key->matches(editing)) return false;
    }
    const QString text = key->text();
    if (text.isEmpty()) return false;
    return !CbxDstSizeKeyPress(text.front());
}

}  // namespace karvelin
