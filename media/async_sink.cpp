/*
 * Runs an inner sink on worker threads behind a bounded queue of copied frames, with one mutex and
 * one condition variable guarding all shared state. write() copies a frame and queues it, each
 * worker in run() pops a frame and writes it with the lock released, and finish() waits for the
 * queue to drain before finishing the inner sink. After the first failure no further frame is
 * written.
 */
#include "media/async_sink.h"

#include <algorithm>
#include <chrono>

#include <QThread>

namespace velquist::media {

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

AsyncSink::AsyncSink(std::unique_ptr<FrameSink> sink, int queueLimit)
    : sink_(std::move(sink)), limit_(static_cast<size_t>(std::max(queueLimit, 1))) {
    // One worker unless the inner sink writes independent files; the floor keeps at least one
    // worker.
    const int count = sink_->writesInParallel() ? std::max(QThread::idealThreadCount(), 1) : 1;
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { run(); });
}

AsyncSink::~AsyncSink() {
    {
        std::lock_guard lock(mutex_);
        // With stopping_ set and the queue cleared, each worker returns at its next wait after
        // finishing any frame it is writing, so join() does not wait for the rest.
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void AsyncSink::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Pending frame = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        // With a single worker the inner sink's own write() and errorString() are used; several
        // workers need writeShared, whose message goes to a local string instead.
        const bool shared = workers_.size() > 1;
        // Unlocked during the write so the caller can queue further frames meanwhile.
        lock.unlock();
        const Clock::time_point start = Clock::now();
        const RgbFrame pixels{frame.rgb.data(), frame.width, frame.height};
        QString why;
        bool ok = false;
        if (shared) {
            ok = sink_->writeShared(frame.number, pixels, &why);
        } else {
            ok = sink_->write(frame.number, pixels);
            if (!ok) why = sink_->errorString();
        }
        const double seconds = since(start);
        lock.lock();
        writing_ += seconds;
        --busy_;
        // Frames in flight on other workers may fail too; the earliest one handed over is the
        // one reported, as it would be by a single worker.
        if (!ok && (!failed_ || frame.order < failedOrder_)) {
            failed_ = true;
            failedOrder_ = frame.order;
            error_ = why;
            // Clearing the queue keeps every frame not yet started from being written.
            queue_.clear();
        }
        changed_.notify_all();
    }
}

bool AsyncSink::write(int number, const RgbFrame& frame) {
    // The copy is made before taking the lock, e.g. 640x480 copies 921600 bytes; order is set once
    // the frame is queued.
    Pending pending{0, number, frame.width, frame.height,
                    std::vector<unsigned char>(frame.rgb, frame.rgb + size_t(frame.width) *
                                                                     size_t(frame.height) * 3)};
    std::unique_lock lock(mutex_);
    const Clock::time_point start = Clock::now();
    // After a failure, the frames still in flight settle first: errorString() then no longer
    // changes.
    changed_.wait(lock, [this] { return failed_ ? busy_ == 0 : queue_.size() < limit_; });
    waiting_ += since(start);
    if (failed_) return false;
    // Orders count up from 0 in hand-over order, which is what the earliest-failure rule compares.
    pending.order = handedOver_++;
    queue_.push_back(std::move(pending));
    changed_.notify_all();
    return true;
}

bool AsyncSink::finish() {
    std::unique_lock lock(mutex_);
    const Clock::time_point start = Clock::now();
    // Only when no worker is busy, so the inner sink is never written and finished at the same
    // time.
    changed_.wait(lock, [this] { return (failed_ || queue_.empty()) && busy_ == 0; });
    waiting_ += since(start);
    if (failed_) return false;
    // The workers are idle and stay so: nothing more is queued.
    if (!sink_->finish()) {
        error_ = sink_->errorString();
        failed_ = true;
        return false;
    }
    return true;
}

QStringList AsyncSink::written() const {
    std::lock_guard lock(mutex_);
    return sink_->written();
}

double AsyncSink::writingSeconds() const {
    std::lock_guard lock(mutex_);
    return writing_;
}

}  // namespace velquist::media
