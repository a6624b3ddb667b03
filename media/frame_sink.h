#pragma once
// Writing rendered frames to disk: a numbered PNG sequence or one H.264 video in an MP4 file.
//
// A sink takes frames exactly as the engine's _CaptureView hands them out (RGB, 3 bytes a
// pixel, rows top first, no padding) together with each frame's number, and owns nothing of
// the caller's memory. Use:
//
//   QString error;
//   auto sink = velquist::media::makeFrameSink(target, width, height, fps, &error);
//   if (!sink) report(error);
//   for (each frame i, in increasing order) if (!sink->write(i, frame)) report(sink->errorString());
//   if (!sink->finish()) report(sink->errorString());
//
// Every failure message is UTF-8 text naming the file concerned. Sinks are used from one thread;
// to encode and write while the next frames are drawn, wrap one in AsyncSink
// (media/async_sink.h). The editor's image export maps its interval to a rate with
// framesPerSecondFromInterval and can name its frames with its own PngSequence::Namer.
#include <memory>

#include <QString>
#include <QStringList>

namespace velquist::media {

// One frame's pixels: width x height RGB triples, top row first, rows packed.
struct RgbFrame {
    const unsigned char* rgb = nullptr;
    int width = 0;
    int height = 0;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;

    // Writes the frame numbered number (the number names the file of a PNG sequence; a video
    // takes the frames in the order given and shows each for one frame interval). Every frame
    // has the size the sink was made for. false on failure, errorString() then says why.
    virtual bool write(int number, const RgbFrame& frame) = 0;

    // Completes the output. A video exists under its name only after finish() succeeded: it
    // is written under a temporary name in the same folder and then renamed, so an interrupted
    // or failed render never replaces a good file with a broken one. false on failure.
    virtual bool finish() = 0;

    // The files written so far (a video: its one file, once finished), in order.
    virtual QStringList written() const = 0;

    // Whether frames are independent files that writeShared may write from several threads
    // at once.
    virtual bool writesInParallel() const { return false; }
    // write() safe to run on several threads at once; a failure's message goes to *error, not
    // to errorString(), which another thread may be reading. Only for writesInParallel() sinks.
    virtual bool writeShared(int number, const RgbFrame& frame, QString* error) {
        (void)number;
        (void)frame;
        *error = QStringLiteral("frames of this sink cannot be written in parallel");
        return false;
    }

    const QString& errorString() const { return error_; }

protected:
    QString error_;
};

enum class SinkKind { PngSequence, Mp4Video };

// Which sink a target name asks for: a name ending in ".mp4" (any case) a video, anything
// else a PNG sequence.
SinkKind sinkKindFor(const QString& target);

// The frame rate of frames taken interval seconds apart (the image export's interval).
double framesPerSecondFromInterval(double interval);

// Makes the sink for target. A video needs a positive, even width and height and a positive
// frame rate (at most 1000); a PNG sequence needs a pattern with one printf-style frame-number
// field such as "frame%04d.png" (see PngSequence). nullptr with *error set when target,
// size or rate cannot be used, or the video cannot be started.
std::unique_ptr<FrameSink> makeFrameSink(const QString& target, int width, int height,
                                         double framesPerSecond, QString* error);

}  // namespace velquist::media
