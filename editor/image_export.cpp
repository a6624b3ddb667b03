/*
 * Turns an ExportRequest into image or video files. start keeps the request under an absolute name
 * and starts the timer; tick waits out busy ticks and two more, then capture stops playback and
 * draws either the single view or every frame of the chosen motion. Each drawn frame is read back
 * through the engine's CaptureView, which is first called with a null buffer to learn the size.
 * The frame is then written by QImageWriter, in the format its suffix names, or into a video sink
 * made with the first frame. written_ collects the files of the last capture.
 */
#include "editor/image_export.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QProgressDialog>

#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/ui_text.h"
#include "media/async_sink.h"
#include "media/frame_sink.h"

namespace velquist {

// Rounded to the nearest whole frame: time 2 and interval 0.3 give 6.67 + 0.5 = 7.17, so 7 frames.
// Time 0 with interval 0 gives NaN and so 0, while a positive time with interval 0 gives infinity
// and hits the cap.
int ExportRequest::frameCount() const {
    const double frames = time / interval + 0.5;
    if (!(frames >= 0)) return 0;  // also NaN
    // Far beyond any allowed count; keeps the conversion defined.
    if (frames > 1e9) return 1000000000;
    return static_cast<int>(frames);
}

// Past the first 15 characters nothing is read. from_chars accepts a leading '-' but not '+', so
// one plus is skipped by hand. It stops at the first character that is not part of a number:
// "1.5s" gives 1.5 and "abc" gives 0.
double secondsFromField(const QString& text) {
    const QByteArray bytes = text.left(15).toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    if (begin != end && *begin == '+') ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() ? value : 0;
}

namespace {
// Suffixes (lower case) of the formats the export writes.
QByteArray formatOfSuffix(const QString& suffix) {
    const QString s = suffix.toLower();
    if (s == QLatin1String("png")) return "png";
    if (s == QLatin1String("jpg") || s == QLatin1String("jpeg")) return "jpeg";
    if (s == QLatin1String("bmp")) return "bmp";
    return {};
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

// Example: "/out/run.1/shot12.png" with index 5 cuts "12" and gives "/out/run.1/shot005.png".
// "clip.gif" gives "clip005.bmp", and "frames" with no dot gives "frames005.bmp".
QString frameFileName(const QString& chosen, int index) {
    // Only the file name counts: a dot or digits in a folder's name must not cut the path.
    const int nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    const int dot = chosen.lastIndexOf(QLatin1Char('.'));
    QString base = chosen;
    QString suffix = QStringLiteral(".bmp");
    if (dot > nameStart) {
        int cut = dot;
        while (cut > nameStart && isAsciiDigit(chosen[cut - 1])) --cut;
        base = chosen.left(cut);
        if (!formatOfSuffix(chosen.mid(dot + 1)).isEmpty()) suffix = chosen.mid(dot);
    }
    return base + QString::asprintf("%03d", index) + suffix;
}

bool isVideoName(const QString& fileName) {
    return media::sinkKindFor(fileName) == media::SinkKind::Mp4Video;
}

// A dot that is missing, or that lies only in a folder name, leaves dot before nameStart, so the
// format is bmp.
QByteArray imageFormatFor(const QString& fileName) {
    const int nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart) return "bmp";
    const QByteArray format = formatOfSuffix(fileName.mid(dot + 1));
    return format.isEmpty() ? QByteArray("bmp") : format;
}

ImageExport& ImageExport::instance() {
    static ImageExport exporter;
    return exporter;
}

void ImageExport::attach(QTimer* timer, EditorWindows& windows) {
    timer_ = timer;
    windows_ = &windows;
    // The timer is the connection's context, so the lambda stops once the timer is destroyed;
    // timer_, a QPointer, then reads null.
    QObject::connect(timer, &QTimer::timeout, timer, [this] { tick(); });
}

void ImageExport::start(const ExportRequest& request) {
    request_ = request;
    // Made absolute now, so a later change of the current folder does not move the output.
    request_.fileName = QDir::current().absoluteFilePath(request.fileName);
    pending_ = true;
    ticks_ = 0;
    if (timer_) timer_->start();
}

void ImageExport::tick() {
    if (!pending_) {
        if (timer_) timer_->stop();
        return;
    }
    // A busy tick returns before the counter moves, so it does not count toward the wait.
    if (editorState().busy()) return;
    // Ticks 0 and 1 return, so the capture runs on the third tick that is not busy.
    if (ticks_++ < 2) return;
    ticks_ = 0;
    // Cleared and stopped before the capture, because a sequence's progress dialog runs the event
    // loop while frames are drawn.
    pending_ = false;
    if (timer_) timer_->stop();
    capture();
}

void ImageExport::capture() {
    // Cleared first, so a capture that returns early reports no files.
    written_.clear();
    EditorState& state = editorState();
    if (!state.bound || !state.viewWindow || !windows_) return;
    const bool wasPlaying = windows_->isPlaying();
    windows_->setPlaying(false);
    const bool viewStays = request_.sequence ? captureSequence() : captureSingle();
    // False means the view window is gone, and then playback is not turned back on.
    if (!viewStays) return;
    if (wasPlaying) {
        // The motion was stopped for the capture; it plays on from its start.
        windows_->setPlaying(true);
        EngineCall call;
        call.api().SetCommadName(0, windows_->playedMotion().constData());
    }
}

bool ImageExport::captureSingle() {
    EngineCall call;
    // Render3D returning 0 is taken as the loss of the view: the state forgets the window, the
    // windows are told, and no file is written.
    if (call.api().Render3D() == 0) {
        editorState().viewWindow = 0;
        windows_->viewGone();
        return false;
    }
    writeView(request_.fileName);
    return true;
}

bool ImageExport::captureSequence() {
    const int frames = request_.frameCount();
    // Returning true here draws nothing and leaves the view in place.
    if (frames < 1 || frames > kMaxFrames) return true;  // the dialog refuses these
    const QByteArray motion = windows_->playedMotion();
    const int parts = windows_->modelInfo().count;
    // Four values per part; a negative part count gives an empty buffer.
    std::vector<ZReal> pose(4 * static_cast<size_t>(std::max(parts, 0)));
    ZReal root[3] = {0, 0, 0};

    EngineCall call;
    const EngineApi& e = call.api();
    // The motion is taken up and held still: each frame then shows it at exactly its own time,
    // whatever clock readings earlier frames or exports left behind.
    e.SetCommadName(0, motion.constData());
    e.StopMove(0);

    QProgressDialog progress(uiText("コマ撮り：%1コマ").arg(frames),
                             uiText("中止"), 0, frames, editorState().mainWindow);
    progress.setWindowTitle(productTitle());
    progress.setWindowModality(Qt::ApplicationModal);
    // The dialog shows only when the export runs longer than 500 ms.
    progress.setMinimumDuration(500);
    ModalScope modal;
    const bool toVideo = isVideoName(request_.fileName);
    std::unique_ptr<media::FrameSink> video;
    // Starts true only for a video and turns false on any failed write or cancel, so finish runs
    // only after every frame has gone in.
    bool videoComplete = toVideo;
    for (int i = 0; i < frames; ++i) {
        const double t = i * request_.interval;
        // A pose is set only when the model has parts and the engine returns one for time t;
        // otherwise the figure is drawn as it stands.
        if (parts > 0 && e.GetPauseVectorHMLatTime(0, t, motion.constData(), parts, pose.data(),
                                                   root))
            e.PauseVector(0, parts, pose.data(), root[0], root[1], root[2]);
        // Drawn and read back at once: nothing may draw in between.
        if (e.Render3DatTime(t) == 0) {
            editorState().viewWindow = 0;
            windows_->viewGone();
            return false;
        }
        // The first failed write ends the loop. Image files already written stay listed in
        // written_.
        if (toVideo ? !writeVideoFrame(video, i)
                    : !writeView(frameFileName(request_.fileName, i))) {
            videoComplete = false;
            break;
        }
        progress.setValue(i + 1);
        if (progress.wasCanceled()) {
            // A cancelled video is dropped whole: an unfinished one leaves no file.
            videoComplete = false;
            break;
        }
    }
    if (video && videoComplete) {
        if (video->finish()) written_ = video->written();
        else
            showError(uiText("ファイル：%1に書き込めません。")
                          .arg(QDir::toNativeSeparators(request_.fileName)));
    }
    // True even after a failed write, because the view still exists.
    return true;
}

bool ImageExport::writeVideoFrame(std::unique_ptr<media::FrameSink>& video, int index) {
    const EngineApi& e = editorState().api;
    int width = 0, height = 0;
    // If CaptureView is absent, width stays 0 and rgb stays empty, and the || below then never
    // calls it.
    if (e.CaptureView) e.CaptureView(nullptr, 0, &width, &height);
    std::vector<uchar> rgb;
    if (width > 0 && height > 0) rgb.resize(size_t(width) * size_t(height) * 3);
    if (rgb.empty() || !e.CaptureView(rgb.data(), int(rgb.size()), &width, &height)) {
        showError(uiText("3D表示の画像を読み取れません。"));
        return false;
    }
    // H.264 needs an even width and height: an odd last column or row is left out.
    const int evenWidth = width & ~1;
    const int evenHeight = height & ~1;
    // Example: width 5 and height 3 give 4 and 2. Row 0 is already in place, and row 1 moves its
    // first 12 bytes from offset 15 to offset 12, leaving rows packed at 3 * evenWidth. Each
    // target lies before its source, so a forward copy is correct.
    if (evenWidth != width)
        for (int row = 1; row < evenHeight; ++row)
            std::copy_n(rgb.begin() + 3 * ptrdiff_t(row) * width, 3 * evenWidth,
                        rgb.begin() + 3 * ptrdiff_t(row) * evenWidth);
    const auto cannotWrite = [&] {
        showError(uiText("ファイル：%1に書き込めません。")
                      .arg(QDir::toNativeSeparators(request_.fileName)));
        return false;
    };
    // The sink is sized by the first frame's even width and height.
    if (!video) {
        QString error;
        auto sink = media::makeFrameSink(request_.fileName, evenWidth, evenHeight,
                                         media::framesPerSecondFromInterval(request_.interval),
                                         &error);
        if (!sink) return cannotWrite();
        // Encoded on a thread of its own while the next frames are drawn.
        video = std::make_unique<media::AsyncSink>(std::move(sink));
    }
    if (!video->write(index, {rgb.data(), evenWidth, evenHeight})) return cannotWrite();
    return true;
}

bool ImageExport::writeView(const QString& fileName) {
    const EngineApi& e = editorState().api;
    int width = 0, height = 0;
    if (e.CaptureView) e.CaptureView(nullptr, 0, &width, &height);
    std::vector<uchar> rgb;
    if (width > 0 && height > 0) rgb.resize(size_t(width) * size_t(height) * 3);
    if (rgb.empty() || !e.CaptureView(rgb.data(), int(rgb.size()), &width, &height)) {
        showError(uiText("3D表示の画像を読み取れません。"));
        return false;
    }
    // This QImage uses rgb's memory without copying it, so rgb must outlive the write. Its rows
    // are 3 * width bytes, with no padding.
    const QImage image(rgb.data(), width, height, 3 * width, QImage::Format_RGB888);
    // The format comes from the suffix, not from the writer's own guess: "shot.gif" gets BMP data.
    QImageWriter writer(fileName, imageFormatFor(fileName));
    if (!writer.write(image)) {
        showError(uiText("ファイル：%1に書き込めません。").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    written_.append(fileName);
    return true;
}

}  // namespace velquist
