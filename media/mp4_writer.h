#pragma once
// One H.264 video in an MP4 file, encoded with FFmpeg's libraries (libavcodec's H.264 encoder,
// libx264 on Debian), frames converted from RGB to YUV 4:2:0 with libswscale.
#include <memory>

#include "media/frame_sink.h"

namespace velquist::media {

class Mp4Writer final : public FrameSink {
public:
    // Starts a video of width x height (positive, even) at framesPerSecond frames a second.
    // nullptr with *error set when the size or rate cannot be used, no H.264 encoder is
    // available or the temporary file cannot be created.
    static std::unique_ptr<Mp4Writer> open(const QString& path, int width, int height,
                                           double framesPerSecond, QString* error);
    // Without a successful finish() the temporary file is removed and nothing else changes.
    ~Mp4Writer() override;

    bool write(int number, const RgbFrame& frame) override;
    bool finish() override;
    QStringList written() const override;

    // Whether this machine's libavcodec has an H.264 encoder.
    static bool h264EncoderAvailable();

private:
    struct Codec;
    explicit Mp4Writer(const QString& path);
    bool drain(bool flushing);

    QString path_;
    QString temporaryPath_;
    std::unique_ptr<Codec> codec_;
    long long framesWritten_ = 0;
    bool finished_ = false;
};

}  // namespace velquist::media
