#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace karvelin {

// While a run is busy, the user's input to one window is dropped: clicks, keys, wheel, drops,
// shortcuts and context menus; only the Stop button takes it, and Escape stops. Painting, moving
// and resizing go on, and other windows (the run's own questions among them) take input as usual.
class BusyInputGuard : public QObject {
    Q_OBJECT

public:
    explicit BusyInputGuard(QWidget& window);
    ~BusyInputGuard() override;

    // `stopButton` keeps its input while active; Escape calls `stop`.
    void setActive(bool active, QWidget* stopButton = nullptr, std::function<void()> stop = {});
    bool active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    bool active_ = false;
    QWidget* stopButton_ = nullptr;
    std::function<void()> stop_;
};

}  // namespace karvelin
