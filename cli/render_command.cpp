// velquist-cli render: the frames of a motion drawn offscreen, as PNG files or one MP4 video.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/headless_display.h"
#include "engine/core/zovrik3d.h"
#include "media/async_sink.h"
#include "media/frame_sink.h"
#include "media/png_sequence.h"

namespace velquist::cli {

// Printed to standard output on --help before any other option is checked; the limits it states
// are those that parseSize, parseRange and the fps check in runRender enforce.
const char kRenderHelp[] =
    "Usage: velquist-cli render SCENE.p3d --motion NAME --fps N --size WxH [--frames A-B]\n"
    "                           -o PATTERN [--timings]\n"
    "\n"
    "Draws the motion NAME of the scene's figure, as the editor's view shows it at start,\n"
    "frame by frame: frame i shows the motion exactly i/N seconds after its start.\n"
    "  --fps N        frames a second (a number above 0, at most 1000)\n"
    "  --size WxH     picture size in pixels (1 to 8192 each; even for MP4)\n"
    "  --frames A-B   frames A to B, both included, with their own numbers (default: one\n"
    "                 period, frames 0 to period x N - 1, rounded). Ranges rendered apart,\n"
    "                 on any machines, give the same files as one render of the whole.\n"
    "  -o PATTERN     PNG files named by a pattern with one frame-number field, such as\n"
    "                 frame%04d.png, or one H.264 video when PATTERN ends in .mp4 (the\n"
    "                 range's frames, from the video's start)\n"
    "  --timings      after the render, one line on standard error: the seconds of the whole\n"
    "                 render and those spent evaluating the motion, drawing, reading pixels\n"
    "                 back and waiting for the file writer, which encodes and writes on\n"
    "                 threads of its own meanwhile (their busy seconds: encode); each frame's\n"
    "                 drawing is then waited for, so that its time counts as drawing\n"
    "A progress line is shown when standard error is a terminal.\n"
    "\n"
    "Drawing needs OpenGL 3.3 (Mesa's software renderer will do) through an X display: when\n"
    "DISPLAY is not set, the tool starts a private virtual X server (Xvfb) for itself and\n"
    "stops it when it ends. No window is shown.\n"
    "\n"
    "Exit status: 0 success, 1 a file cannot be read or written or drawing fails, 2 bad\n"
    "usage.\n";

namespace {

using Clock = std::chrono::steady_clock;

// Seconds the drawing thread spent in each stage of a render.
struct Timings {
    // Computing and applying the pose for each frame's time.
    double evaluate = 0;
    // _Render3DatTime, plus the glFinish wait when timings are asked for.
    double draw = 0;
    // Reading each frame's pixels back with _CaptureView.
    double capture = 0;
    double queue = 0;  // handing frames to the writer, waiting when it lags behind
};

// Returns the seconds since mark and moves mark to now, so successive calls split one stretch of
// time into stages with no gap or overlap between them.
double secondsSince(Clock::time_point& mark) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
}

// Only digits, a lower-case x, then digits match, at most four digits each: "1920x1080" gives 1920
// and 1080, while "1920X1080", " 64x64" and "0x10" all fail.
bool parseSize(const QString& text, int* width, int* height) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return false;
    *width = match.captured(1).toInt();
    *height = match.captured(2).toInt();
    return *width >= 1 && *width <= 8192 && *height >= 1 && *height <= 8192;
}

// Nine digits at most keeps toInt within int range; "10-20" gives 10 and 20, "20-10" fails, and a
// negative start cannot be written because the dash only separates.
bool parseRange(const QString& text, int* first, int* last) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})-(\\d{1,9})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return false;
    *first = match.captured(1).toInt();
    *last = match.captured(2).toInt();
    return *first <= *last;
}

// The view the editor starts with: camera 5 units behind the origin, the figure turned to
// face it a little from the side, zoom 50.
void setStartView() {
    // a and b are unit quaternions with the scalar first; each first component is sqrt(1 - s²) for
    // its single other component s, which makes each unit length.
    const ZReal a[4] = {std::sqrt(1 - 0.8L * 0.8L), 0, 0, 0.8L};
    const ZReal b[4] = {std::sqrt(1 - 0.05L * 0.05L), 0, -0.05L, 0};
    // w, x, y and z form the Hamilton product b·a, the turn a followed by b, and as a product of
    // unit quaternions it stays unit length.
    const ZReal w = b[0] * a[0] - b[1] * a[1] - b[2] * a[2] - b[3] * a[3];
    const ZReal x = b[0] * a[1] + b[1] * a[0] + b[2] * a[3] - b[3] * a[2];
    const ZReal y = b[0] * a[2] - b[1] * a[3] + b[2] * a[0] + b[3] * a[1];
    const ZReal z = b[0] * a[3] + b[1] * a[2] - b[2] * a[1] + b[3] * a[0];
    _SetCamera(-5, 0, 0, 1, 0, 0, 0);
    _SetObjectPA(0, 0, 0, 0, w, x, y, z);
    _SetMouseMode(0, 10.0L);
    _SetMouseMode(12, 10.0L);
    _SetZoom(50);
}

}  // namespace

// Checks every option before touching the display or the engine, then sets up drawing, loads the
// scene, fixes the frame range and runs one loop that evaluates, draws, reads back and queues each
// frame; every failure after parsing returns kBadInput.
int runRender(const QStringList& arguments) {
    const QString command = QStringLiteral("render");
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({QStringLiteral("motion"), QString(), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("fps"), QString(), QStringLiteral("N")});
    parser.addOption({QStringLiteral("size"), QString(), QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("frames"), QString(), QStringLiteral("A-B")});
    parser.addOption({QStringLiteral("o"), QString(), QStringLiteral("PATTERN")});
    parser.addOption({QStringLiteral("timings"), QString()});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
    if (!parser.parse(QStringList{command} + arguments)) return usageError(command, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(kRenderHelp, stdout);
        return kSuccess;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) return usageError(command, QStringLiteral("render takes one SCENE.p3d"));
    const QString scene = files[0];
    if (fileTypeOf(scene) != FileType::P3D)
        return usageError(command, QStringLiteral("%1: the scene must be a P3D file").arg(scene));
    // These four options must all be given; --frames and --timings may be left out.
    for (const char* required : {"motion", "fps", "size", "o"})
        if (!parser.isSet(QLatin1String(required)))
            return usageError(command, QStringLiteral("--%1 is needed").arg(QLatin1String(required)));
    bool ok = false;
    const double fps = parser.value(QStringLiteral("fps")).toDouble(&ok);
    // Written as a negated conjunction, the check also refuses NaN, which fails every comparison.
    if (!ok || !(fps > 0 && fps <= 1000))
        return usageError(command, QStringLiteral("--fps takes a number above 0, at most 1000"));
    int width = 0, height = 0;
    if (!parseSize(parser.value(QStringLiteral("size")), &width, &height))
        return usageError(command, QStringLiteral("--size takes WxH, each from 1 to 8192"));
    // last = -1 matters only while --frames is absent; it is replaced once the motion's period is
    // known.
    int first = 0, last = -1;
    const bool ranged = parser.isSet(QStringLiteral("frames"));
    if (ranged && !parseRange(parser.value(QStringLiteral("frames")), &first, &last))
        return usageError(command, QStringLiteral("--frames takes A-B with 0 <= A <= B"));
    // Made absolute so that changes to the current folder later in the run do not move the output.
    const QString output = QFileInfo(parser.value(QStringLiteral("o"))).absoluteFilePath();
    const bool video = media::sinkKindFor(output) == media::SinkKind::Mp4Video;
    // MP4 output needs an even width and height: 641x480 is refused for a video but accepted for
    // PNG files.
    if (video && (width % 2 || height % 2))
        return usageError(command, QStringLiteral("an MP4 video needs an even width and height"));
    // PNG output needs both a frame-number field and the .png suffix in any letter case; any other
    // output is a usage error.
    if (!video && (!media::isFramePattern(output) ||
                   !output.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)))
        return usageError(command, QStringLiteral("-o takes a .mp4 file or a .png pattern with "
                                                  "one frame-number field such as frame%04d.png"));

    // display lives until runRender returns, so a private Xvfb it starts keeps running through the
    // render and is stopped by its destructor on every return path.
    HeadlessDisplay display;
    QString displayError;
    if (!display.ensure(&displayError)) {
        report(QString(), displayError);
        return kBadInput;
    }
    // Drawing happens offscreen: no window needs a window system's attention.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    EngineMessages messages;
    messages.setSubject(scene);
    // Comes after ensure and the platform setting, because the OpenGL context is reached through
    // that X display.
    if (!_InitOffscreen(width, height, 0.1L, 5000.0L, 50.0L)) {
        report(QString(), QStringLiteral("cannot set up offscreen drawing (OpenGL 3.3 is needed)"));
        return kBadInput;
    }
    const int object = loadFigure(scene, FileType::P3D);
    if (object < 0) return kBadInput;
    const QString motionText = parser.value(QStringLiteral("motion"));
    const QByteArray motion = findMotion(object, motionText);
    // An empty result means no match; the message then lists every motion in the scene, converted
    // from Shift-JIS, or "none".
    if (motion.isEmpty()) {
        QStringList known;
        for (const QByteArray& name : motionNames(object)) known.append(fromShiftJis(name));
        report(scene, QStringLiteral("no motion named %1 (the scene has: %2)")
                          .arg(motionText, known.isEmpty() ? QStringLiteral("none")
                                                           : known.join(QStringLiteral(", "))));
        return kBadInput;
    }
    const double period = double(_GetHumanMoveListPeriod(object, motion.constData()));
    // The negated test also stops a NaN period, so the default range below is never computed from
    // one.
    if (!(period > 0)) {
        report(scene, QStringLiteral("the motion %1 cannot be played (no keys, or a period not "
                                     "above 0)")
                          .arg(motionText));
        return kBadInput;
    }
    if (!ranged) {
        // One period, counted the way the image export counts its frames.
        first = 0;
        // Rounded to the nearest frame with at least one: a 2.5 s period at 30 fps gives 75
        // frames, 0 to 74, and a 0.01 s period at 24 fps rounds to 0, is raised to 1, and renders
        // frame 0 alone.
        last = std::max(1, static_cast<int>(period * fps + 0.5)) - 1;
    }
    int parts = 0;
    // Only the part count is wanted here; every other output pointer is passed as null.
    _GetHMLStatus(object, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &parts, nullptr);

    QString sinkError;
    std::unique_ptr<media::FrameSink> writer =
        media::makeFrameSink(output, width, height, fps, &sinkError);
    // When no writer could be made, sinkError holds the reason that is reported.
    if (!writer) {
        report(QString(), sinkError);
        return kBadInput;
    }
    // Encoding and writing overlap with drawing the next frames.
    auto sink = std::make_unique<media::AsyncSink>(std::move(writer));

    setStartView();
    // The motion is taken up and held still: every frame then shows it at exactly its own
    // time, whatever frames came before, so any range gives the same pictures.
    _SetCommadName(object, motion.constData());
    _StopMove(object);

    // Four values per part, and room for one part even when the figure has none; root receives
    // three values.
    std::vector<ZReal> pose(4 * static_cast<size_t>(std::max(parts, 1)));
    ZReal root[3] = {0, 0, 0};
    // Three bytes per pixel: a 640x480 frame takes 921600 bytes, and this size is also the limit
    // handed to _CaptureView.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Progress is written only when standard error is a terminal, so redirected output collects no
    // carriage-return lines.
    const bool progress = isatty(STDERR_FILENO);
    const bool timed = parser.isSet(QStringLiteral("timings"));
    const int total = last - first + 1;
    Timings timings;
    const Clock::time_point started = Clock::now();
    Clock::time_point mark = started;
    // Each frame's time comes from its own number: frame 45 at 30 fps is drawn at t = 1.5 s
    // whether the range starts at 0 or at 40.
    for (int i = first; i <= last; ++i) {
        const double t = double(i) / fps;
        // A pose is applied only when the figure has parts and the engine computed one for time t;
        // otherwise none is applied for this frame.
        if (parts > 0 &&
            _GetPauseVectorHMLatTime(object, t, motion.constData(), parts, pose.data(), root))
            _PauseVector(object, parts, pose.data(), root[0], root[1], root[2]);
        timings.evaluate += secondsSince(mark);
        _Render3DatTime(t);
        // The offscreen device only hands the drawing over; Mesa's software renderer
        // rasterises when the pixels are read. Timed, the drawing is waited for here, so that
        // its time counts as drawing rather than as reading back.
        if (timed)
            if (QOpenGLContext* context = QOpenGLContext::currentContext())
                context->functions()->glFinish();
        timings.draw += secondsSince(mark);
        // w and h come from the captured picture and travel to the sink with the buffer.
        int w = 0, h = 0;
        if (!_CaptureView(rgb.data(), static_cast<int>(rgb.size()), &w, &h)) {
            report(scene, QStringLiteral("frame %1 could not be read back").arg(i));
            return kBadInput;
        }
        timings.capture += secondsSince(mark);
        // The frame's own number i goes with the pixels, and write may return before the frame has
        // been encoded.
        if (!sink->write(i, {rgb.data(), w, h})) {
            report(QString(), sink->errorString());
            return kBadInput;
        }
        timings.queue += secondsSince(mark);
        if (progress)
            std::fprintf(stderr, "\rframe %d (%d of %d)", i, i - first + 1, total);
    }
    // finish waits for every queued frame; its time is added to the waiting figure, and an error
    // that only shows up now still fails the render.
    if (!sink->finish()) {
        report(QString(), sink->errorString());
        return kBadInput;
    }
    timings.queue += secondsSince(mark);
    if (progress) std::fputs("\n", stderr);
    if (timed) {
        // all runs from the loop's start to after finish, while writingSeconds counts the writer's
        // busy time on its own threads, which overlaps the other stages.
        const double all = std::chrono::duration<double>(Clock::now() - started).count();
        std::fprintf(stderr,
                     "timings: frames %d seconds %.6f evaluate %.6f draw %.6f capture %.6f "
                     "wait %.6f encode %.6f\n",
                     total, all, timings.evaluate, timings.draw, timings.capture, timings.queue,
                     sink->writingSeconds());
    }
    return kSuccess;
}

}  // namespace velquist::cli
