#pragma once

#include <QObject>

class QWidget;

namespace karvelin {

// Names the controls of `window` that show no text of their own for screen readers: picture
// buttons, lists, trees and the progress bar by their tooltip, without the shortcut in brackets
// ("Karvelin beenden [Strg+X]" names the button "Karvelin beenden"); a box or a check box without
// caption by the label that stands for it (its buddy). Kept in step when a language changes the
// texts.
class HintNames : public QObject {
public:
    explicit HintNames(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameAll();
    void name(QWidget* control);

    QWidget& window_;
};

}  // namespace karvelin
