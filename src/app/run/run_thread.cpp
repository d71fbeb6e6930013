/*
 * Gives each run its own QThread: `start` creates it, and `finish` joins it, deletes it and hands
 * the caught exception to `ended_`.
 */
#include "app/run/run_thread.h"

#include <QThread>

namespace karvelin {

RunThread::RunThread(QObject* parent) : QObject(parent) {}

RunThread::~RunThread() {
    if (thread_) thread_->wait();
    delete thread_;
}

void RunThread::start(std::function<void()> work, std::function<void(std::exception_ptr)> ended) {
    if (thread_) return;
    thrown_ = nullptr;
    ended_ = std::move(ended);
    thread_ = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread function would end the program.
            thrown_ = std::current_exception();
        }
    });
    // Queued to this object's thread: the run's thread has ended when `finish` looks at it.
    connect(thread_, &QThread::finished, this, &RunThread::finish, Qt::QueuedConnection);
    thread_->start();
}

void RunThread::finish() {
    thread_->wait();
    delete thread_;
    // Cleared before `ended` is called, so that `ended` can already start the next run.
    thread_ = nullptr;
    const std::exception_ptr thrown = std::exchange(thrown_, nullptr);
    const auto ended = std::exchange(ended_, nullptr);
    if (ended) ended(thrown);
}

}  // namespace karvelin
