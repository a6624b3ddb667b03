// The frame writers: PNG sequence names and files, and H.264 videos that appear only whole.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include "media/async_sink.h"
#include "media/frame_sink.h"
#include "media/mp4_writer.h"
#include "media/png_sequence.h"

namespace velquist::media {
namespace {

class Folder {
public:
    Folder() : path_(std::filesystem::temp_directory_path() /
                     ("velquist-media-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    QString operator/(const char* name) const { return QString::fromStdString((path_ / name).string()); }
    size_t count() const {
        return size_t(std::distance(std::filesystem::directory_iterator(path_), {}));
    }

private:
    std::filesystem::path path_;
};

struct PatternCase {
    const char* pattern;
    bool usable;
    int number;
    const char* name;  // the file name of frame number when usable
};

TEST(FramePattern, OneFrameNumberFieldNamesEachFrame) {
    const PatternCase cases[] = {
        {"frame%04d.png", true, 12, "frame0012.png"},
        {"frame%04d.png", true, 123456, "frame123456.png"},
        {"f%d.png", true, 7, "f7.png"},
        {"100%%_%03d.png", true, 5, "100%_005.png"},
        {"/tmp/a%b/%02d.png", false, 0, ""},
        {"frame.png", false, 0, ""},
        {"f%d_%d.png", false, 0, ""},
        {"f%s.png", false, 0, ""},
        {"f%4d.png", false, 0, ""},
        {"f%04x.png", false, 0, ""},
        {"f%", false, 0, ""},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(isFramePattern(pattern), c.usable);
        if (c.usable) {
            EXPECT_EQ(framePatternNamer(pattern)(c.number), QString::fromUtf8(c.name));
        }
    }
}

TEST(FrameSinkKind, VideoOnlyForMp4Names) {
    EXPECT_EQ(sinkKindFor(QStringLiteral("a/walk.mp4")), SinkKind::Mp4Video);
    EXPECT_EQ(sinkKindFor(QStringLiteral("WALK.MP4")), SinkKind::Mp4Video);
    EXPECT_EQ(sinkKindFor(QStringLiteral("walk%04d.png")), SinkKind::PngSequence);
    EXPECT_EQ(sinkKindFor(QStringLiteral("mp4/walk%04d.png")), SinkKind::PngSequence);
    EXPECT_DOUBLE_EQ(framesPerSecondFromInterval(0.1), 10.0);
    EXPECT_DOUBLE_EQ(framesPerSecondFromInterval(0.04), 25.0);
    EXPECT_EQ(framesPerSecondFromInterval(0), 0.0);
}

// A frame of w x h whose every pixel is (r, g, b).
std::vector<unsigned char> plain(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> rgb;
    for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

TEST(PngSequence, WritesEachFrameUnderItsNumber) {
    Folder folder;
    QString error;
    auto sink = makeFrameSink(folder / "f%03d.png", 4, 3, 10, &error);
    ASSERT_TRUE(sink) << error.toStdString();
    std::vector<unsigned char> red = plain(4, 3, 255, 0, 0);
    red[3 * 5 + 2] = 200;  // one pixel (1, 1) with some blue: rows must not be flipped or shifted
    ASSERT_TRUE(sink->write(40, {red.data(), 4, 3}));
    ASSERT_TRUE(sink->finish());
    EXPECT_EQ(sink->written(), QStringList{folder / "f040.png"});
    const QImage image(folder / "f040.png");
    ASSERT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 200));
    EXPECT_EQ(image.pixel(3, 2), qRgb(255, 0, 0));
}

TEST(PngSequence, UnwritableFolderIsReportedWithTheName) {
    Folder folder;
    PngSequence sink(framePatternNamer(folder / "missing/f%d.png"));
    const std::vector<unsigned char> rgb = plain(2, 2, 0, 0, 0);
    EXPECT_FALSE(sink.write(1, {rgb.data(), 2, 2}));
    EXPECT_TRUE(sink.errorString().contains(QStringLiteral("missing/f1.png")));
    EXPECT_EQ(folder.count(), 0u);
}

TEST(Mp4Writer, RefusesSizesAndRatesItCannotEncode) {
    ASSERT_TRUE(Mp4Writer::h264EncoderAvailable());
    Folder folder;
    struct Case {
        int width, height;
        double fps;
    };
    for (const Case& c : {Case{15, 10, 25}, Case{16, 9, 25}, Case{0, 10, 25}, Case{16, 10, 0},
                          Case{16, 10, -5}, Case{16, 10, 5000}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.fps);
        QString error;
        EXPECT_FALSE(Mp4Writer::open(folder / "v.mp4", c.width, c.height, c.fps, &error));
        EXPECT_TRUE(error.contains(folder / "v.mp4"));
    }
    EXPECT_EQ(folder.count(), 0u);
}

// A video that was not finished leaves neither itself nor its temporary file, and an
// earlier video of that name stays as it was.
TEST(Mp4Writer, AppearsOnlyWhenFinished) {
    Folder folder;
    const QString path = folder / "v.mp4";
    const std::vector<unsigned char> grey = plain(16, 10, 128, 128, 128);
    QString error;
    {
        auto video = Mp4Writer::open(path, 16, 10, 25, &error);
        ASSERT_TRUE(video) << error.toStdString();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(video->write(i, {grey.data(), 16, 10}));
        EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_TRUE(video->finish()) << video->errorString().toStdString();
        EXPECT_EQ(video->written(), QStringList{path});
    }
    std::ifstream finished(path.toStdString(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(finished), {}};
    ASSERT_GT(bytes.size(), 0u);
    {
        auto interrupted = Mp4Writer::open(path, 16, 10, 25, &error);
        ASSERT_TRUE(interrupted);
        ASSERT_TRUE(interrupted->write(0, {grey.data(), 16, 10}));
        // A frame of the wrong size is refused.
        EXPECT_FALSE(interrupted->write(1, {grey.data(), 10, 16}));
    }
    std::ifstream kept(path.toStdString(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), bytes);
    EXPECT_EQ(folder.count(), 1u);
}

// Frames handed to the writer thread land as they would written directly, in order, even when
// the caller reuses its buffer at once; a failure reaches the caller and stops the writer.
TEST(AsyncSink, WritesCopiesInOrderAndReportsFailure) {
    Folder folder;
    AsyncSink sink(std::make_unique<PngSequence>(framePatternNamer(folder / "f%02d.png")), 2);
    std::vector<unsigned char> rgb(4 * 2 * 3);
    for (int i = 0; i < 6; ++i) {
        std::fill(rgb.begin(), rgb.end(), static_cast<unsigned char>(40 * i));
        ASSERT_TRUE(sink.write(i, {rgb.data(), 4, 2}));
    }
    std::fill(rgb.begin(), rgb.end(), 0);
    ASSERT_TRUE(sink.finish());
    ASSERT_EQ(sink.written().size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sink.written()[i], folder / QString::asprintf("f%02d.png", i).toUtf8().constData());
        const int v = 40 * i;
        EXPECT_EQ(QImage(sink.written()[i]).pixel(3, 1), qRgb(v, v, v));
    }

    AsyncSink failing(std::make_unique<PngSequence>(framePatternNamer(folder / "no/f%d.png")));
    bool refused = false;
    // The first write may be queued before the worker fails; a later one or finish refuses.
    for (int i = 0; i < 10 && !refused; ++i) refused = !failing.write(i, {rgb.data(), 4, 2});
    if (!refused) refused = !failing.finish();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(failing.errorString().contains(QStringLiteral("no/f0.png")));
}

// The fast PNG setting still compresses: a smooth frame takes far less than its raw pixels.
TEST(PngSequence, FramesAreCompressed) {
    Folder folder;
    PngSequence sink(framePatternNamer(folder / "c%d.png"));
    std::vector<unsigned char> rgb(320 * 240 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i / 3 / 320);
    ASSERT_TRUE(sink.write(0, {rgb.data(), 320, 240}));
    const QImage back(folder / "c0.png");
    EXPECT_EQ(back.pixel(5, 100), qRgb(100, 100, 100));
    EXPECT_LT(QFileInfo(folder / "c0.png").size(), qint64(rgb.size() / 20));
}

// PNG frames are written by several workers at once: written() still lists them in frame
// order, and when frames from 5 on fail, possibly several at the same time, the failure
// reported is frame 5's, with frames 0 to 4 written.
TEST(AsyncSink, ParallelPngFailureNamesTheFirstFailedFrame) {
    Folder folder;
    const PngSequence::Namer good = framePatternNamer(folder / "f%02d.png");
    const PngSequence::Namer bad = framePatternNamer(folder / "no/f%02d.png");
    auto png = std::make_unique<PngSequence>(
        [&](int number) { return number < 5 ? good(number) : bad(number); });
    ASSERT_TRUE(png->writesInParallel());
    AsyncSink sink(std::move(png), 8);
    std::vector<unsigned char> rgb(64 * 48 * 3, 90);
    bool refused = false;
    for (int i = 0; i < 40 && !refused; ++i) refused = !sink.write(i, {rgb.data(), 64, 48});
    if (!refused) refused = !sink.finish();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(sink.errorString().contains(QStringLiteral("no/f05.png")))
        << sink.errorString().toStdString();
    QStringList expected;
    for (int i = 0; i < 5; ++i) expected.append(good(i));
    EXPECT_EQ(sink.written(), expected);
}

}  // namespace
}  // namespace velquist::media
