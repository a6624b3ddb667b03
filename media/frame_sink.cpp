/*
 * Chooses a frame sink from the target name: a name ending in .mp4 goes to Mp4Writer::open, any
 * other name must be a frame pattern for a PngSequence.
 */
#include "media/frame_sink.h"

#include <cmath>

#include "media/mp4_writer.h"
#include "media/png_sequence.h"

namespace velquist::media {

SinkKind sinkKindFor(const QString& target) {
    return target.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ? SinkKind::Mp4Video
                                                                        : SinkKind::PngSequence;
}

// An interval of 0.04 seconds gives 25 frames per second; zero, negative, infinite or NaN
// intervals give 0, which a video refuses.
double framesPerSecondFromInterval(double interval) {
    return interval > 0 && std::isfinite(interval) ? 1.0 / interval : 0.0;
}

std::unique_ptr<FrameSink> makeFrameSink(const QString& target, int width, int height,
                                         double framesPerSecond, QString* error) {
    if (sinkKindFor(target) == SinkKind::Mp4Video)
        return Mp4Writer::open(target, width, height, framesPerSecond, error);
    // Checked here, so a bad pattern fails before any frame is written.
    if (!isFramePattern(target)) {
        if (error)
            *error = QStringLiteral("%1: not a frame pattern (one frame-number field such as "
                                    "%04d is needed)")
                         .arg(target);
        return nullptr;
    }
    return std::make_unique<PngSequence>(framePatternNamer(target));
}

}  // namespace velquist::media
