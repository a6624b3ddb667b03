// Image export: the names of numbered frames, the dialog's refusals, sequences drawn at exact
// motion times in every export of a session, single images in the format their name asks for,
// a write failure that stops the sequence, and a sequence written as one H.264 video (whole, or
// nothing when cancelled). The export runs through the real dialog, the main
// window's capture timer and the real engine's view.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "editor/application.h"
#include "editor/human_form.h"
#include "editor/image_export.h"
#include "editor/model_info.h"
#include "editor/save_bmp_dlg.h"
#include "editor_fixture.h"

using namespace velquist;
using velquist::test::control;
using velquist::test::editor;
using velquist::test::engine;

namespace {

// Resolves the sample scene from this source file's own folder, two levels up and then into
// samples, so the result does not depend on the current directory at run time.
QString sampleScene() {
    return QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                QStringLiteral("/../../samples"))
        .absoluteFilePath(QStringLiteral("figure.p3d"));
}

// The last frame the engine drew, as the view shows it.
QImage lastDrawnFrame() {
    // A first call with no buffer and size 0 only asks for the view's size. The buffer then holds
    // 3 bytes per pixel, with the product taken in size_t. An empty image comes back when the view
    // has no area or the second capture fails.
    int width = 0, height = 0;
    engine().CaptureView(nullptr, 0, &width, &height);
    if (width <= 0 || height <= 0) return {};
    std::vector<uchar> rgb(size_t(width) * size_t(height) * 3);
    if (!engine().CaptureView(rgb.data(), int(rgb.size()), &width, &height)) return {};
    // copy() is needed because the QImage only wraps the vector's memory, which is freed when the
    // function returns.
    return QImage(rgb.data(), width, height, 3 * width, QImage::Format_RGB888).copy();
}

QSize viewSize() {
    // Asks only for the size, with the same buffer-free call lastDrawnFrame makes first.
    int width = 0, height = 0;
    engine().CaptureView(nullptr, 0, &width, &height);
    return {width, height};
}

// Share of pixels in which some channel differs by more than a few steps.
double differingShare(const QImage& a, const QImage& b) {
    // Both images go to RGB888 so each pixel is three bytes in either scan line. Images of
    // different sizes count as wholly different (share 1).
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size()) return 1;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int col = 0; col < x.width(); ++col) {
            for (int c = 0; c < 3; ++c) {
                // A pixel is counted once, however many of its channels differ by more than 8;
                // break stops at its first such channel.
                if (std::abs(p[3 * col + c] - q[3 * col + c]) > 8) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // For example, 20 counted pixels in a 100×100 image give 20 / 10000 = 0.002.
    return double(differing) / (double(x.width()) * x.height());
}

// The first bytes of a file, used to check a format's signature; empty when the file cannot be
// opened.
QByteArray fileStart(const QString& path, int bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(bytes);
}

// frames counts every decoded frame; width and height come from the last one decoded, and
// framesPerSecond from the stream's average rate.
struct DecodedVideo {
    int frames = 0;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
    bool h264 = false;
};

// Decodes every frame of the video's first video stream with FFmpeg's libraries.
DecodedVideo decode(const QString& path) {
    // When the file cannot be opened, every field keeps its zero or false default.
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return video;
    // Reading the stream info fills in codec parameters and the frame rate before a stream is
    // chosen.
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    // Picks the best video stream and also sets codec to its decoder; a negative index means there
    // is none.
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream >= 0 && codec) {
        video.h264 = codec->id == AV_CODEC_ID_H264;
        video.framesPerSecond = av_q2d(format->streams[stream]->avg_frame_rate);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Drains every frame the decoder has ready; it is called after each packet and again after
        // the flush.
        auto receive = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++video.frames;
                video.width = frame->width;
                video.height = frame->height;
            }
        };
        // Packets of other streams are dropped. av_packet_unref frees each packet so the same
        // AVPacket can be read into again.
        while (av_read_frame(format, packet) == 0) {
            if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            receive();
        }
        // A null packet flushes the decoder, so frames it still holds back are counted too.
        avcodec_send_packet(decoder, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
    // The input is closed whether or not a video stream was found.
    avformat_close_input(&format);
    return video;
}

}  // namespace

// The slots run in declaration order on one editor and one scratch folder. Later slots rely on
// initTestCase having loaded the 16-part sample scene, whose walk also set the dialog's time
// field.
class ImageExportTest : public QObject {
    Q_OBJECT

    QTemporaryDir scratch_;

    // A path inside the temporary folder, which is removed together with the test object.
    QString scratch(const QString& name) const { return scratch_.filePath(name); }

    // Fills the export dialog and presses OK; true once the capture has run (or none is due).
    bool exportThroughDialog(const QString& name, bool sequence, const QString& interval = {},
                             const QString& time = {}) {
        // A null interval or time leaves that field as it is, but an empty string clears it. After
        // OK the helper waits up to 60 s for the export to have nothing pending and returns false
        // on a timeout. A refused request leaves nothing pending, so it returns at once.
        TSaveBmpDlg* dialog = editor().saveBmpDlg();
        editor().showDialog(EditorWindows::Dialog::SaveBmp);
        control<QLineEdit>(dialog, "Edit1")->setText(name);
        control<QCheckBox>(dialog, "CheckBox1")->setChecked(sequence);
        if (!interval.isNull()) control<QLineEdit>(dialog, "Edit2")->setText(interval);
        if (!time.isNull()) control<QLineEdit>(dialog, "Edit3")->setText(time);
        QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        return QTest::qWaitFor([] { return !ImageExport::instance().pending(); }, 60000);
    }

    // Clicks the main window's play box, and only when it differs from on, so that box's own
    // handlers start or stop the walk.
    void setPlaying(bool on) {
        auto* play = control<QCheckBox>(editor().humanForm(), "CheckBox1");
        if (play->isChecked() != on) play->click();
    }

private Q_SLOTS:
    // The view window must exist before the scene loads. The MessageLog catches any message the
    // load shows, so no box waits for a user.
    void initTestCase() {
        prepareApplication();
        editor();
        QVERIFY(scratch_.isValid());
        QVERIFY(editorState().viewWindow != 0);
        velquist::test::MessageLog log;
        QVERIFY(editor().humanForm()->LoadSceneFile(QFile::encodeName(sampleScene())));
        QCOMPARE(editor().modelInfo().count, 16);
    }

    // The rows show the rule: trailing digits of the name are dropped and the index is appended as
    // three zero-padded digits. An image suffix is kept in its case, any other becomes .bmp, and
    // dots or digits in folders are left alone. For example, /out/walk12.bmp with 0 gives walk +
    // 000 + .bmp.
    void frameNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("digits before the dot dropped") << "/out/walk12.bmp" << 0 << "/out/walk000.bmp";
        QTest::newRow("plain name") << "/out/walk.bmp" << 15 << "/out/walk015.bmp";
        QTest::newRow("three digits") << "walk.bmp" << 999 << "walk999.bmp";
        QTest::newRow("no dot") << "/out/shot" << 1 << "/out/shot001.bmp";
        QTest::newRow("dotted folder, no dot in the name") << "/out/v1.2/shot" << 0
                                                           << "/out/v1.2/shot000.bmp";
        QTest::newRow("digits in the folder kept") << "/out/take2/walk3.bmp" << 4
                                                   << "/out/take2/walk004.bmp";
        QTest::newRow("dotted folder and name") << "/out/a.b/walk7.png" << 3 << "/out/a.b/walk003.png";
        QTest::newRow("suffix case kept") << "clip.JPG" << 2 << "clip002.JPG";
        QTest::newRow("jpeg") << "clip.jpeg" << 2 << "clip002.jpeg";
        QTest::newRow("not an image suffix") << "notes.txt" << 0 << "notes000.bmp";
        QTest::newRow("dot first in the name") << "/out/.bmp" << 0 << "/out/.bmp000.bmp";
        QTest::newRow("digits only") << "/out/12.bmp" << 5 << "/out/005.bmp";
    }
    void frameNames() {
        QFETCH(QString, chosen);
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(frameFileName(chosen, index), name);
    }

    // The suffix is matched in any case, and jpg and jpeg both give jpeg. A missing or other
    // suffix gives bmp, and a dot in a folder name is not a suffix.
    void imageFormats_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp");
        QTest::newRow("png, any case") << "a.PNG" << QByteArray("png");
        QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg");
        QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg");
        QTest::newRow("none") << "/out/a" << QByteArray("bmp");
        QTest::newRow("dotted folder only") << "/out/x.png/a" << QByteArray("bmp");
        QTest::newRow("other") << "a.txt" << QByteArray("bmp");
    }
    void imageFormats() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QCOMPARE(imageFormatFor(name), format);
    }

    // The rows agree with rounding time ÷ interval to the nearest whole number: 1.0 / 0.3 = 3.33
    // gives 3, 1.0 / 0.4 = 2.5 gives 3 and 0.4 / 1.0 gives 0. The last row, 1e18 frames, comes
    // back as 1000000000.
    void frameCounts_data() {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("frames");
        QTest::newRow("0.1 over 1.6") << 0.1 << 1.6 << 16;
        QTest::newRow("0.3 over 1.0") << 0.3 << 1.0 << 3;
        QTest::newRow("0.4 over 1.0") << 0.4 << 1.0 << 3;
        QTest::newRow("less than half a frame") << 1.0 << 0.4 << 0;
        QTest::newRow("far too many") << 1e-12 << 1e6 << 1000000000;
    }
    void frameCounts() {
        QFETCH(double, interval);
        QFETCH(double, time);
        QFETCH(int, frames);
        ExportRequest request;
        request.interval = interval;
        request.time = time;
        QCOMPARE(request.frameCount(), frames);
    }

    // Leading blanks are skipped, reading stops at the first character that is not part of a
    // number, and text with no number gives 0. As the last row shows, only the field's first
    // characters are read.
    void secondsFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("plain") << "0.1" << 0.1;
        QTest::newRow("leading blanks, trailing text") << "  1.6sec" << 1.6;
        QTest::newRow("plus sign") << "+2" << 2.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("first 15 characters only") << "0.1234567890123456" << 0.12345678901234;
    }
    void secondsFields() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        QCOMPARE(secondsFromField(text), seconds);
    }

    // The loaded scene's walk lasts 1.2 s: the main window put that into the time field.
    void dialogFieldsFollowTheSequenceBox() {
        // All six fields must be enabled exactly while the sequence box is checked, after each of
        // three clicks. The box is unchecked at the end.
        TSaveBmpDlg* dialog = editor().saveBmpDlg();
        QCOMPARE(control<QLineEdit>(dialog, "Edit3")->text(), QStringLiteral("1.2"));
        auto* sequence = control<QCheckBox>(dialog, "CheckBox1");
        const char* fields[] = {"Edit2", "Edit3", "Label2", "Label3", "Label4", "Label5"};
        for (int click = 0; click < 3; ++click) {
            sequence->click();
            for (const char* name : fields)
                QCOMPARE(control<QWidget>(dialog, name)->isEnabled(), sequence->isChecked());
        }
        sequence->setChecked(false);
    }

    // Time 0 and a negative interval get the same refusal as text that is no number. 1 over 0.4
    // gives 0 frames and 0.001 over 1.0 gives 1000, both outside 1 to 999. An MP4 name is refused
    // for a single image.
    void refusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("message");
        const QString noName = QStringLiteral("ファイル名を入力して下さい");
        const QString noTimes = QStringLiteral("『インターバル』『時間』を入力して下さい");
        const QString frames = QStringLiteral("コマ数（時間÷インターバル）は1から999までにして下さい。");
        QTest::newRow("no name") << "" << false << "0.1" << "1.6" << noName;
        QTest::newRow("no name, sequence") << "" << true << "0.1" << "1.6" << noName;
        QTest::newRow("interval not a number") << "x.bmp" << true << "abc" << "1.6" << noTimes;
        QTest::newRow("time 0") << "x.bmp" << true << "0.1" << "0" << noTimes;
        QTest::newRow("negative interval") << "x.bmp" << true << "-0.1" << "1.6" << noTimes;
        QTest::newRow("no frame") << "x.bmp" << true << "1" << "0.4" << frames;
        QTest::newRow("1000 frames") << "x.bmp" << true << "0.001" << "1.0" << frames;
        QTest::newRow("video, one image") << "x.MP4" << false << "0.1" << "1.6"
                                          << QStringLiteral("動画（MP4）はコマ撮りで書き出して下さい。");
    }
    void refusals() {
        QFETCH(QString, name);
        QFETCH(bool, sequence);
        QFETCH(QString, interval);
        QFETCH(QString, time);
        QFETCH(QString, message);
        velquist::test::MessageLog log;
        // An empty name is passed as it is, so the field stays empty instead of becoming a path
        // inside the scratch folder.
        QVERIFY(exportThroughDialog(name.isEmpty() ? name : scratch(name), sequence, interval,
                                    time));
        TSaveBmpDlg* dialog = editor().saveBmpDlg();
        // Exactly one message is expected. After it the dialog stays open, nothing is pending and
        // no file exists; the dialog is then hidden for the next row.
        QCOMPARE(log.texts(), QStringList{message});
        QCOMPARE(log.messages.first().caption, QStringLiteral("エラー"));
        QVERIFY(dialog->isVisible());
        QVERIFY(!ImageExport::instance().pending());
        QVERIFY(QDir(scratch_.path()).entryList(QDir::Files).isEmpty());
        dialog->hide();
    }

    // Two exports of the same sequence in one session, the walk playing in between, give the
    // same frames; each frame shows the walk at its own time (interval 0.15 s hits its 8 keys),
    // and the walk plays on afterwards.
    void sequenceShowsTheMotionAtExactTimesInEveryExport() {
        velquist::test::MessageLog log;
        // second.d puts a dot in the folder, and walk7 has a trailing digit to drop. The walk
        // plays before and between the exports, yet both exports must match pixel for pixel.
        QDir(scratch_.path()).mkpath(QStringLiteral("first"));
        QDir(scratch_.path()).mkpath(QStringLiteral("second.d"));
        setPlaying(true);
        QTest::qWait(300);

        QVERIFY(exportThroughDialog(scratch(QStringLiteral("first/walk.bmp")), true,
                                    QStringLiteral("0.15"), QStringLiteral("1.2")));
        // The export leaves the walk playing.
        QVERIFY(control<QCheckBox>(editor().humanForm(), "CheckBox1")->isChecked());
        const QStringList first = ImageExport::instance().written();
        QTest::qWait(400);  // the walk plays on, the engine's clocks move on
        QVERIFY(exportThroughDialog(scratch(QStringLiteral("second.d/walk7.bmp")), true,
                                    QStringLiteral("0.15"), QStringLiteral("1.2")));
        const QStringList second = ImageExport::instance().written();
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));

        // 1.2 / 0.15 gives 8 frames, numbered 000 to 007, and no frame 008 is written.
        QCOMPARE(first.size(), 8);
        QCOMPARE(second.size(), 8);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(first[i], scratch(QStringLiteral("first/walk%1.bmp").arg(i, 3, 10, QLatin1Char('0'))));
            QCOMPARE(second[i],
                     scratch(QStringLiteral("second.d/walk%1.bmp").arg(i, 3, 10, QLatin1Char('0'))));
        }
        QVERIFY(!QFileInfo::exists(scratch(QStringLiteral("first/walk008.bmp"))));

        std::vector<QImage> frames;
        for (int i = 0; i < 8; ++i) {
            const QImage a(first[i]);
            const QImage b(second[i]);
            // Each frame is a BMP of the view's size and is identical in both exports.
            QCOMPARE(fileStart(first[i], 2), QByteArray("BM"));
            QCOMPARE(a.size(), viewSize());
            QVERIFY2(a == b, qPrintable(QStringLiteral("frame %1 differs between exports").arg(i)));
            frames.push_back(a);
        }
        // Frames 0 and 2 must differ in more than 0.1% of pixels. This keeps identical, motionless
        // frames from passing the comparisons above.
        QVERIFY(differingShare(frames[0], frames[2]) > 0.001);  // the figure moves

        // Key k of the walk shown still must look like frame k.
        setPlaying(false);
        // With the walk stopped, key k's pose is read into pose (4 values per part) and root (3
        // values), applied and drawn. Frame k, taken at k × 0.15 s, must differ from that drawing
        // in under 0.2% of pixels.
        const QByteArray walk = editor().playedMotion();
        const int parts = editor().modelInfo().count;
        std::vector<ZReal> pose(4 * size_t(parts));
        ZReal root[3];
        for (int key : {0, 3, 6}) {
            QVERIFY(engine().getPauseVectorHML(0, walk.constData(), key, parts, pose.data(), root));
            engine().PauseVector(0, parts, pose.data(), root[0], root[1], root[2]);
            engine().Render3D();
            const double share = differingShare(lastDrawnFrame(), frames[size_t(key)]);
            QVERIFY2(share < 0.002, qPrintable(QStringLiteral("key %1: %2").arg(key).arg(share)));
        }
    }

    // The expected starts are the standard BMP, PNG and JPEG signatures. A missing or other suffix
    // gives BMP.
    void singleImageInTheFormatOfItsName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("bmp") << "view.bmp" << QByteArray("BM");
        QTest::newRow("png") << "view.png" << QByteArray("\x89PNG");
        QTest::newRow("jpeg") << "view.jpg" << QByteArray("\xFF\xD8\xFF");
        QTest::newRow("no suffix") << "view" << QByteArray("BM");
        QTest::newRow("other suffix") << "view.txt" << QByteArray("BM");
    }
    void singleImageInTheFormatOfItsName() {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        velquist::test::MessageLog log;
        setPlaying(false);
        QVERIFY(exportThroughDialog(scratch(name), false));
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
        // A single image writes just the chosen name, with no frame number. JPEG is checked only
        // for its signature and size, since it is lossy.
        QCOMPARE(ImageExport::instance().written(), QStringList{scratch(name)});
        QCOMPARE(fileStart(scratch(name), start.size()), start);
        QImage image;
        QVERIFY(image.load(scratch(name)));
        QCOMPARE(image.size(), viewSize());
        // Lossless formats hold exactly what the view shows.
        if (start == "BM" || start.startsWith("\x89PNG"))
            QCOMPARE(image.convertToFormat(QImage::Format_RGB888), lastDrawnFrame());
    }

    void writeFailureIsReportedAndStopsTheSequence() {
        velquist::test::MessageLog log;
        // The missing folder is never created. The first frame, shot000.bmp, fails and is the only
        // one reported, and written() stays empty.
        const QString missing = scratch(QStringLiteral("missing/shot.bmp"));
        QVERIFY(exportThroughDialog(missing, true, QStringLiteral("0.1"), QStringLiteral("1.6")));
        QCOMPARE(log.texts(), QStringList{QStringLiteral("ファイル：%1に書き込めません。")
                                              .arg(scratch(QStringLiteral("missing/shot000.bmp")))});
        QVERIFY(ImageExport::instance().written().isEmpty());

        log.messages.clear();
        // The same name as a single image is reported under the name itself, without a number.
        QVERIFY(exportThroughDialog(missing, false));
        QCOMPARE(log.texts(), QStringList{QStringLiteral("ファイル：%1に書き込めません。").arg(missing)});
    }

    // A sequence named *.mp4 is one H.264 video with a frame per interval, in the view's size
    // cut to even numbers; cancelled part way, it leaves no file behind.
    void sequenceAsVideo() {
        // Expects 8 frames at 1 / 0.15 ≈ 6.67 per second. The size is rounded down to even numbers
        // by & ~1, so a 641-pixel width becomes 640.
        velquist::test::MessageLog log;
        setPlaying(false);
        QDir(scratch_.path()).mkpath(QStringLiteral("video"));
        const QString name = scratch(QStringLiteral("video/walk.mp4"));
        QVERIFY(exportThroughDialog(name, true, QStringLiteral("0.15"), QStringLiteral("1.2")));
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
        QCOMPARE(ImageExport::instance().written(), QStringList{name});
        QCOMPARE(QDir(scratch(QStringLiteral("video"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("walk.mp4")});
        const DecodedVideo video = decode(name);
        QVERIFY(video.h264);
        QCOMPARE(video.frames, 8);
        QCOMPARE(video.width, viewSize().width() & ~1);
        QCOMPARE(video.height, viewSize().height() & ~1);
        QVERIFY2(std::abs(video.framesPerSecond - 1 / 0.15) < 0.01,
                 qPrintable(QString::number(video.framesPerSecond)));

        // 999 frames: the progress dialog shows before they are done.
        const QString cancelled = scratch(QStringLiteral("video/cancelled.mp4"));
        // Every 50 ms the timer looks for a progress dialog as the modal widget and cancels it.
        // 9.99 / 0.01 gives 999 frames, the most allowed, so the dialog appears before the export
        // ends.
        bool cancelSeen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                cancelSeen = true;
                progress->cancel();
            }
        });
        poll.start(50);
        QVERIFY(exportThroughDialog(cancelled, true, QStringLiteral("0.01"), QStringLiteral("9.99")));
        poll.stop();
        // After the cancel there is no message and nothing in written(), and walk.mp4 is still the
        // only file in the folder.
        QVERIFY(cancelSeen);
        QVERIFY(log.messages.isEmpty());
        QVERIFY(ImageExport::instance().written().isEmpty());
        QCOMPARE(QDir(scratch(QStringLiteral("video"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("walk.mp4")});
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order.
QTEST_MAIN(ImageExportTest)
#include "test_image_export.moc"
