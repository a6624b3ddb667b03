#pragma once
// Image export of the 3D view: one image of what the view shows, or a numbered frame sequence
// ("コマ撮り") of the motion chosen in the main window, drawn at exact times, as numbered
// images or one H.264 video. The capture runs
// on the main window's capture timer a moment after the export dialog has closed, so that the
// dialog no longer covers the view.
#include <memory>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace velquist {
namespace media {
class FrameSink;
}

class EditorWindows;

// Most frames a sequence may have: the numbers in the file names have three digits.
inline constexpr int kMaxFrames = 999;

// What the export dialog asked for.
struct ExportRequest {
    QString fileName;       // as typed (a relative name is taken from the current folder)
    bool sequence = false;  // "コマ撮り"
    double interval = 0;    // seconds between frames
    double time = 0;        // total seconds

    // Frames of a sequence: the whole part of time / interval + 0.5.
    int frameCount() const;
};

// A seconds field read the way the dialog reads it: the number at the start of its first 15
// characters (leading blanks skipped), 0 when there is none.
double secondsFromField(const QString& text);

// The name of frame index of a sequence: the chosen name cut before its last '.' and any
// digits directly in front of that dot (looking at the file name only, never at folders),
// then the index in three digits and the suffix. The suffix is the chosen one when it names an
// image format the export writes (bmp, png, jpg, jpeg), else ".bmp".
QString frameFileName(const QString& chosen, int index);

// Whether a sequence under this name is one H.264 video (a name ending in ".mp4", any case)
// rather than numbered image files. The video shows one frame per interval.
bool isVideoName(const QString& fileName);

// The image format written under this name: "png", "jpeg" or, for any other suffix or none,
// "bmp".
QByteArray imageFormatFor(const QString& fileName);

class ImageExport {
public:
    // The one export of the program.
    static ImageExport& instance();

    // The main window's capture timer (25 ms) and the windows whose "動く" and chosen motion
    // the capture uses. Called once by the main window when it is made.
    void attach(QTimer* timer, EditorWindows& windows);

    // Starts the timer; the capture happens on its third tick.
    void start(const ExportRequest& request);

    // Whether an export is waiting for its tick.
    bool pending() const { return pending_; }

    // One tick of the capture timer. Ticks while an engine call, a modal dialog or a message
    // box is in progress do not count.
    void tick();

    // Files written by the last capture, in order.
    const QStringList& written() const { return written_; }

private:
    ImageExport() = default;
    void capture();
    bool captureSingle();
    bool captureSequence();
    // Reads the last drawn frame and writes it; false (after telling the user) on failure.
    bool writeView(const QString& fileName);
    // Reads the last drawn frame into the video, made with the first frame; false (after
    // telling the user) on failure.
    bool writeVideoFrame(std::unique_ptr<media::FrameSink>& video, int index);

    QPointer<QTimer> timer_;
    EditorWindows* windows_ = nullptr;
    ExportRequest request_;
    bool pending_ = false;
    int ticks_ = 0;
    QStringList written_;
};

}  // namespace velquist
