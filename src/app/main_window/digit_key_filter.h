#pragma once

#include <QObject>

class QChar;

namespace karvelin {

// The count boxes take digits, Backspace and Enter as typed characters; every other character is
// dropped before it reaches the box.
bool CbxDstSizeKeyPress(QChar key);

// Installs that rule on a box as an event filter. Keys that type nothing (arrows, Delete, Tab),
// the field's editing keys (cut, copy, paste, undo) and the window's own shortcuts are left
// alone.
class DigitKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace karvelin
