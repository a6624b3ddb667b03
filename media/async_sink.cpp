#include "media/async_sink.h"

#include <algorithm>
#include <chrono>

namespace velquist::media {

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

AsyncSink::AsyncSink(std::unique_ptr<FrameSink> sink, int queueLimit)
    : sink_(std::move(sink)), limit_(static_cast<size_t>(std::max(queueLimit, 1))) {
    worker_ = std::thread([this] { run(); });
}

AsyncSink::~AsyncSink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    worker_.join();
}

void AsyncSink::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Pending frame = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        const Clock::time_point start = Clock::now();
        const bool ok = sink_->write(frame.number, {frame.rgb.data(), frame.width, frame.height});
        const double seconds = since(start);
        lock.lock();
        writing_ += seconds;
        busy_ = false;
        if (!ok && !failed_) {
            failed_ = true;
            error_ = sink_->errorString();
            queue_.clear();
        }
        changed_.notify_all();
    }
}

bool AsyncSink::write(int number, const RgbFrame& frame) {
    Pending pending{number, frame.width, frame.height,
                    std::vector<unsigned char>(frame.rgb, frame.rgb + size_t(frame.width) *
                                                                     size_t(frame.height) * 3)};
    std::unique_lock lock(mutex_);
    const Clock::time_point start = Clock::now();
    changed_.wait(lock, [this] { return failed_ || queue_.size() < limit_; });
    waiting_ += since(start);
    if (failed_) return false;
    queue_.push_back(std::move(pending));
    changed_.notify_all();
    return true;
}

bool AsyncSink::finish() {
    std::unique_lock lock(mutex_);
    const Clock::time_point start = Clock::now();
    changed_.wait(lock, [this] { return failed_ || (queue_.empty() && !busy_); });
    waiting_ += since(start);
    if (failed_) return false;
    // The worker is idle and stays so: nothing more is queued.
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
