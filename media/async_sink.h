#pragma once
// Frames written on threads of their own while the caller draws the next ones: one thread,
// or one per processor for sinks whose frames are files of their own (PNG sequences).
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "media/frame_sink.h"

namespace velquist::media {

class AsyncSink final : public FrameSink {
public:
    // Writes through sink (owned) on worker threads; write() copies the frame and returns
    // at once unless queueLimit frames already wait, then it waits for room.
    explicit AsyncSink(std::unique_ptr<FrameSink> sink, int queueLimit = 4);
    // Stops the worker; frames still queued are dropped and the inner sink is destroyed
    // unfinished (a video then leaves no file).
    ~AsyncSink() override;

    // false once a worker failed on an earlier frame; errorString() then says why (of
    // several failed frames, the first one handed over).
    bool write(int number, const RgbFrame& frame) override;
    // Waits until every queued frame is written, then finishes the inner sink.
    bool finish() override;
    // Complete once finish() returned.
    QStringList written() const override;

    // Seconds the workers spent writing (summed over them), and the caller spent waiting for
    // room or for finish.
    double writingSeconds() const;
    double waitingSeconds() const { return waiting_; }

private:
    struct Pending {
        long long order = 0;
        int number = 0;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> rgb;
    };
    void run();

    std::unique_ptr<FrameSink> sink_;
    const size_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    int busy_ = 0;
    long long handedOver_ = 0;
    bool failed_ = false;
    long long failedOrder_ = 0;
    double writing_ = 0;
    double waiting_ = 0;
    std::vector<std::thread> workers_;
};

}  // namespace velquist::media
