// velquist-cli render: frames that join across ranges byte for byte, renders without a
// display, and videos that FFmpeg's libraries read back frame by frame.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "tests/cli/cli_process.h"

namespace velquist::test {
namespace {

const std::string kScene = sample("figure.p3d");

std::vector<std::string> renderWalk(const std::string& output, const std::string& frames = "") {
    std::vector<std::string> args{"render", kScene, "--motion", "歩く", "--fps", "24",
                                  "--size", "96x72", "-o", output};
    if (!frames.empty()) args.insert(args.end(), {"--frames", frames});
    return args;
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The walk's period is 1.2 s: at 24 frames a second one period is frames 0 to 28.
TEST(CliRender, RangesJoinIntoTheWholeRenderByteForByte) {
    Scratch whole("whole"), pieces("pieces");
    ASSERT_EQ(runCli(renderWalk(whole / "walk%04d.png")).status, 0);
    // Split unevenly, the later range first, as machines of a farm may finish.
    ASSERT_EQ(runCli(renderWalk(pieces / "walk%04d.png", "11-28")).status, 0);
    ASSERT_EQ(runCli(renderWalk(pieces / "walk%04d.png", "0-10")).status, 0);

    const auto expected = filesIn(whole.path());
    ASSERT_EQ(expected.size(), 29u);
    EXPECT_EQ(expected.front().filename(), "walk0000.png");
    EXPECT_EQ(expected.back().filename(), "walk0028.png");
    const auto joined = filesIn(pieces.path());
    ASSERT_EQ(joined.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].filename());
        EXPECT_EQ(joined[i].filename(), expected[i].filename());
        EXPECT_EQ(readWhole(joined[i]), readWhole(expected[i]));
    }
    // The walk moves: neighbouring frames differ.
    EXPECT_NE(readWhole(expected[0]), readWhole(expected[6]));
}

// Frames past the period go on with the repeating walk: frame 144 (6 s, five periods on)
// shows what frame 0 shows, frame 36 (1.5 s) does not.
TEST(CliRender, FramesPastThePeriodRepeatTheMotion) {
    Scratch dir("repeat");
    ASSERT_EQ(runCli(renderWalk(dir / "f%d.png", "0-0")).status, 0);
    ASSERT_EQ(runCli(renderWalk(dir / "f%d.png", "36-36")).status, 0);
    ASSERT_EQ(runCli(renderWalk(dir / "f%d.png", "144-144")).status, 0);
    EXPECT_EQ(readWhole(dir / "f144.png"), readWhole(dir / "f0.png"));
    EXPECT_NE(readWhole(dir / "f36.png"), readWhole(dir / "f0.png"));
}

// Without DISPLAY the tool starts its own X server and draws the same pictures.
TEST(CliRender, WithoutDisplayDrawsTheSameFrames) {
    Scratch shown("shown"), headless("headless");
    ASSERT_EQ(runCli(renderWalk(shown / "f%04d.png", "3-4")).status, 0);
    const CliResult r = runCli(renderWalk(headless / "f%04d.png", "3-4"), /*unsetDisplay=*/true);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"f0003.png", "f0004.png"}) {
        SCOPED_TRACE(name);
        const std::string frame = readWhole(shown / name);
        EXPECT_FALSE(frame.empty());
        EXPECT_EQ(readWhole(headless / name), frame);
    }
}

struct DecodedVideo {
    int frames = 0;
    int width = 0;
    int height = 0;
    bool h264 = false;
};

// Decodes every frame of the video's first video stream.
DecodedVideo decode(const std::string& path) {
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return video;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream >= 0 && codec) {
        video.h264 = codec->id == AV_CODEC_ID_H264;
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto receive = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                ++video.frames;
                video.width = frame->width;
                video.height = frame->height;
            }
        };
        while (av_read_frame(format, packet) == 0) {
            if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            receive();
        }
        avcodec_send_packet(decoder, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&format);
    return video;
}

TEST(CliRender, VideoHoldsEveryFrameOfTheRange) {
    Scratch dir("video");
    struct Case {
        const char* frames;
        int count;
    };
    for (const Case& c : {Case{"", 29}, Case{"5-14", 10}}) {
        SCOPED_TRACE(c.frames);
        const std::string file = dir / "walk.mp4";
        const CliResult r = runCli(renderWalk(file, c.frames));
        ASSERT_EQ(r.status, 0) << r.err;
        const DecodedVideo video = decode(file);
        EXPECT_TRUE(video.h264);
        EXPECT_EQ(video.frames, c.count);
        EXPECT_EQ(video.width, 96);
        EXPECT_EQ(video.height, 72);
        // Only the finished video is left: no temporary file beside it.
        EXPECT_EQ(filesIn(dir.path()).size(), 1u);
    }
}

}  // namespace
}  // namespace velquist::test
