#pragma once

#include <QObject>

class QWidget;

namespace karvelin {

// While a run is busy, the user's input to one window is dropped: clicks, keys, wheel, drops,
// shortcuts and context menus. Painting, moving and resizing go on, and other windows (the
// run's own questions among them) take input as usual.
class BusyInputGuard : public QObject {
    Q_OBJECT

public:
    explicit BusyInputGuard(QWidget& window);
    ~BusyInputGuard() override;

    void setActive(bool active);
    bool active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    bool active_ = false;
};

}  // namespace karvelin
