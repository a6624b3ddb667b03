/*
 * Encodes RGB frames as H.264 into an MP4 file through libavcodec, libswscale and libavformat.
 * open() checks size and rate, sets up encoder, converter and muxer, and writes the header into a
 * temporary file beside the target. Each write() converts one frame to YUV 4:2:0, sends it to the
 * encoder and passes every packet ready to the muxer through drain(); finish() flushes the
 * encoder, writes the trailer, closes the file and renames it to the target. A writer destroyed
 * before finishing removes its temporary file.
 */
#include "media/mp4_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace velquist::media {

namespace {

const AVCodec* findH264Encoder() {
    // libx264 by name first: another H.264 encoder (a hardware one) may need a device.
    if (const AVCodec* codec = avcodec_find_encoder_by_name("libx264")) return codec;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

// Turns a libav error code into text for the failure messages.
QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace

// Owns every libav object of one video; the destructor frees each one whether or not it was ever
// allocated, so a writer failing halfway through open() can be destroyed.
struct Mp4Writer::Codec {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;

    ~Codec() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

bool Mp4Writer::h264EncoderAvailable() { return findH264Encoder() != nullptr; }

// The temporary name is the target plus ".part", e.g. "out.mp4" is written as "out.mp4.part".
Mp4Writer::Mp4Writer(const QString& path)
    : path_(path), temporaryPath_(path + QStringLiteral(".part")), codec_(std::make_unique<Codec>()) {}

Mp4Writer::~Mp4Writer() {
    if (finished_) return;
    // The file must be closed before it can be removed.
    codec_.reset();  // closes the file before it goes
    QFile::remove(temporaryPath_);
}

std::unique_ptr<Mp4Writer> Mp4Writer::open(const QString& path, int width, int height,
                                           double framesPerSecond, QString* error) {
    // When open() fails, the half-built writer goes out of scope with it, and its destructor
    // removes any temporary file already made.
    auto fail = [&](const QString& why) -> std::unique_ptr<Mp4Writer> {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return nullptr;
    };
    // YUV 4:2:0 stores colour at half resolution in both directions, hence even sizes only.
    if (width <= 0 || height <= 0 || width % 2 || height % 2)
        return fail(QStringLiteral("an H.264 video needs an even width and height, not %1x%2")
                        .arg(width)
                        .arg(height));
    // Written as a negation so NaN is refused too.
    if (!(framesPerSecond > 0 && framesPerSecond <= 1000))
        return fail(QStringLiteral("frame rate %1 out of range (above 0, at most 1000)")
                        .arg(framesPerSecond));
    const AVCodec* h264 = findH264Encoder();
    if (!h264) return fail(QStringLiteral("this machine's libavcodec has no H.264 encoder"));
    // The encoder's own statistics would drown a progress line.
    av_log_set_level(AV_LOG_ERROR);

    std::unique_ptr<Mp4Writer> writer(new Mp4Writer(path));
    Codec& c = *writer->codec_;
    const QByteArray temporary = QFile::encodeName(writer->temporaryPath_);
    if (avformat_alloc_output_context2(&c.format, nullptr, "mp4", temporary.constData()) < 0)
        return fail(QStringLiteral("cannot start an MP4 file"));
    c.stream = avformat_new_stream(c.format, nullptr);
    c.encoder = avcodec_alloc_context3(h264);
    c.frame = av_frame_alloc();
    c.packet = av_packet_alloc();
    if (!c.stream || !c.encoder || !c.frame || !c.packet)
        return fail(QStringLiteral("out of memory"));

    // Rates such as 29.97 become an exact fraction; whole rates stay whole.
    const AVRational rate = av_d2q(framesPerSecond, 1001000);
    c.encoder->width = width;
    c.encoder->height = height;
    c.encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is one frame long, e.g. 1/25 for 25 frames per second, so a frame's timestamp
    // is simply its index.
    c.encoder->time_base = av_inv_q(rate);
    c.encoder->framerate = rate;
    // A keyframe every two seconds, e.g. 50 frames at 25 per second; rates below 0.5 round to 0
    // and get a keyframe every frame.
    c.encoder->gop_size = std::max(1, int(std::lround(framesPerSecond)) * 2);
    // MP4 asks for codec headers once in the file rather than in the stream.
    if (c.format->oformat->flags & AVFMT_GLOBALHEADER)
        c.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Fast presets keep encoding a small share of a render; quality 20 is visually clean.
    av_opt_set(c.encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(c.encoder->priv_data, "crf", "20", 0);
    // The option results above are not checked, so an encoder without them opens with its own
    // defaults.
    int result = avcodec_open2(c.encoder, h264, nullptr);
    if (result < 0) return fail(QStringLiteral("cannot open the H.264 encoder (%1)").arg(avError(result)));
    // Copied after opening, so the stream gets the encoder's final parameters including any global
    // header.
    avcodec_parameters_from_context(c.stream->codecpar, c.encoder);
    c.stream->time_base = c.encoder->time_base;
    c.stream->avg_frame_rate = rate;

    c.frame->format = AV_PIX_FMT_YUV420P;
    c.frame->width = width;
    c.frame->height = height;
    // One frame buffer serves every write.
    if (av_frame_get_buffer(c.frame, 0) < 0) return fail(QStringLiteral("out of memory"));
    // Only the pixel format changes; input and output sizes are the same.
    c.scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                              SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!c.scaler) return fail(QStringLiteral("cannot convert RGB frames to YUV"));

    // The file is created only once everything else has been set up.
    result = avio_open(&c.format->pb, temporary.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(QStringLiteral("cannot create %1 (%2)").arg(writer->temporaryPath_, avError(result)));
    result = avformat_write_header(c.format, nullptr);
    if (result < 0) return fail(QStringLiteral("cannot write the MP4 header (%1)").arg(avError(result)));
    // Marks the writer as usable; write() and finish() refuse without it.
    c.headerWritten = true;
    return writer;
}

// Moves every packet the encoder has ready into the file. EAGAIN means it needs more input; while
// flushing, EOF means it is empty.
bool Mp4Writer::drain(bool flushing) {
    Codec& c = *codec_;
    for (;;) {
        const int result = avcodec_receive_packet(c.encoder, c.packet);
        if (result == AVERROR(EAGAIN) || (flushing && result == AVERROR_EOF)) return true;
        if (result < 0) {
            error_ = QStringLiteral("%1: H.264 encoding failed (%2)").arg(path_, avError(result));
            return false;
        }
        // The muxer may have chosen its own stream time base when writing the header, so
        // timestamps are converted from the encoder's.
        av_packet_rescale_ts(c.packet, c.encoder->time_base, c.stream->time_base);
        c.packet->stream_index = c.stream->index;
        const int written = av_interleaved_write_frame(c.format, c.packet);
        // Releases the packet's data so the same packet can be received into again.
        av_packet_unref(c.packet);
        if (written < 0) {
            error_ = QStringLiteral("%1: cannot write the video (%2)").arg(temporaryPath_, avError(written));
            return false;
        }
    }
}

bool Mp4Writer::write(int number, const RgbFrame& frame) {
    (void)number;  // a video counts its frames itself
    Codec& c = *codec_;
    if (finished_ || !c.headerWritten) {
        error_ = QStringLiteral("%1: the video is already finished").arg(path_);
        return false;
    }
    if (!frame.rgb || frame.width != c.encoder->width || frame.height != c.encoder->height) {
        error_ = QStringLiteral("%1: a frame of %2x%3 in a video of %4x%5")
                     .arg(path_)
                     .arg(frame.width)
                     .arg(frame.height)
                     .arg(c.encoder->width)
                     .arg(c.encoder->height);
        return false;
    }
    // The encoder may still hold the previous frame's buffer.
    if (av_frame_make_writable(c.frame) < 0) {
        error_ = QStringLiteral("%1: out of memory").arg(path_);
        return false;
    }
    const uint8_t* source[1] = {frame.rgb};
    // Packed RGB rows, e.g. 1280 pixels wide gives 3840 bytes a row.
    const int sourceStride[1] = {3 * frame.width};
    sws_scale(c.scaler, source, sourceStride, 0, frame.height, c.frame->data, c.frame->linesize);
    // Frame n shows at n frame intervals, whatever number the caller gave.
    c.frame->pts = framesWritten_++;
    const int result = avcodec_send_frame(c.encoder, c.frame);
    if (result < 0) {
        error_ = QStringLiteral("%1: H.264 encoding failed (%2)").arg(path_, avError(result));
        return false;
    }
    return drain(false);
}

bool Mp4Writer::finish() {
    if (finished_) return true;
    Codec& c = *codec_;
    if (!c.headerWritten) return false;
    // A null frame puts the encoder in flush mode; draining then collects the frames it still held
    // back.
    if (avcodec_send_frame(c.encoder, nullptr) < 0 || !drain(true)) return false;
    const int trailer = av_write_trailer(c.format);
    // The file is closed before the rename so every byte is on disk under the temporary name.
    const int closed = avio_closep(&c.format->pb);
    if (trailer < 0 || closed < 0) {
        error_ = QStringLiteral("%1: cannot complete the video (%2)")
                     .arg(temporaryPath_, avError(trailer < 0 ? trailer : closed));
        return false;
    }
    const QByteArray from = QFile::encodeName(temporaryPath_);
    const QByteArray to = QFile::encodeName(path_);
    // The target name appears only once the video is complete.
    if (std::rename(from.constData(), to.constData()) != 0) {
        error_ = QStringLiteral("%1: cannot put the finished video in place").arg(path_);
        return false;
    }
    // Keeps the destructor from removing the file; a second finish() returns true and write()
    // refuses.
    finished_ = true;
    return true;
}

// Empty until finish() succeeded, since before that the target name does not exist.
QStringList Mp4Writer::written() const { return finished_ ? QStringList{path_} : QStringList{}; }

}  // namespace velquist::media
