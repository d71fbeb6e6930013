#pragma once

#include <QObject>
#include <exception>
#include <functional>

class QThread;

namespace karvelin {

// Runs one split or join at a time off the UI thread. Progress and the end reach the UI thread
// as queued signals, so the window paints, moves and resizes while the bytes are copied.
class RunThread : public QObject {
    Q_OBJECT

public:
    explicit RunThread(QObject* parent = nullptr);
    // Waits for a run still going; its files would be left half written otherwise.
    ~RunThread() override;

    bool running() const { return thread_ != nullptr; }

    // Starts `work` on a thread of its own; `ended` follows on the UI thread with what `work`
    // threw (null when it returned). Nothing happens while a run is going.
    void start(std::function<void()> work, std::function<void(std::exception_ptr)> ended);

    // Called from the run: part `part` of `partCount` is begun.
    void reportProgress(int part, int partCount) { emit progress(part, partCount); }
    // Called from the run: `done` of `total` bytes are through.
    void reportBytes(qint64 done, qint64 total) { emit bytes(done, total); }

signals:
    void progress(int part, int partCount);
    void bytes(qint64 done, qint64 total);

private:
    void finish();

    QThread* thread_ = nullptr;
    std::exception_ptr thrown_;
    std::function<void(std::exception_ptr)> ended_;
};

}  // namespace karvelin
