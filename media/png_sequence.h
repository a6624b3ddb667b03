#pragma once
// A numbered sequence of PNG files, one per frame, encoded with libpng (no row filter, zlib's
// fastest level: frames of flat shading compress well without per-row filter choice).
#include <functional>
#include <map>
#include <mutex>

#include "media/frame_sink.h"

namespace velquist::media {

class PngSequence final : public FrameSink {
public:
    // The file name of each frame number, e.g. from framePatternNamer.
    using Namer = std::function<QString(int number)>;

    explicit PngSequence(Namer nameOf) : nameOf_(std::move(nameOf)) {}

    // Each file is replaced only once its whole image was written. Frames are compressed
    // at zlib's fastest level: ordinary PNGs, about a third larger than at the default one.
    bool write(int number, const RgbFrame& frame) override;
    bool finish() override { return true; }
    // In frame-number order, also when frames were written in parallel.
    QStringList written() const override;

    bool writesInParallel() const override { return true; }
    bool writeShared(int number, const RgbFrame& frame, QString* error) override;

private:
    Namer nameOf_;
    mutable std::mutex mutex_;
    std::map<int, QString> written_;
};

// Whether pattern holds exactly one frame-number field ("%d", or "%0Nd" with N from 1 to 9);
// "%%" stands for a literal '%', any other '%' makes the pattern unusable.
bool isFramePattern(const QString& pattern);

// Names frames by a pattern that isFramePattern accepts: frame%04d.png gives frame0012.png
// for frame 12.
PngSequence::Namer framePatternNamer(const QString& pattern);

}  // namespace velquist::media
