#include "media/png_sequence.h"

#include <csetjmp>

#include <QSaveFile>
#include <png.h>

namespace velquist::media {

namespace {

// Where the one frame-number field of a pattern is: its start, length and digit width
// (0 for plain "%d"). length 0 when the pattern has no usable field.
struct Field {
    int start = 0;
    int length = 0;
    int width = 0;
};

Field findField(const QString& pattern, bool* usable) {
    Field field;
    int fields = 0;
    *usable = true;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != QLatin1Char('%')) continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('%')) {
            ++i;
            continue;
        }
        // %d or %0Nd with one digit N from 1 to 9.
        int j = i + 1;
        int width = 0;
        if (j + 1 < pattern.size() && pattern[j] == QLatin1Char('0') &&
            pattern[j + 1] >= QLatin1Char('1') && pattern[j + 1] <= QLatin1Char('9')) {
            width = pattern[j + 1].digitValue();
            j += 2;
        }
        if (j >= pattern.size() || pattern[j] != QLatin1Char('d')) {
            *usable = false;
            return {};
        }
        field = {i, j + 1 - i, width};
        ++fields;
        i = j;
    }
    if (fields != 1) *usable = false;
    return field;
}

QString unescapePercent(QString text) { return text.replace(QLatin1String("%%"), QLatin1String("%")); }

// Encodes frame as a PNG into file through libpng: no row filter and zlib's fastest level.
// Choosing a filter for every row (what a general image writer does) costs more than the
// drawing of a frame, and frames of flat shading compress well without it. Returns false with
// why filled in.
bool encodePng(const RgbFrame& frame, QSaveFile& file, QString* why) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        *why = QStringLiteral("out of memory");
        return false;
    }
    // libpng reports its errors by a long jump back here; nothing with a destructor lives
    // between this point and the calls that may jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (why->isEmpty()) *why = QStringLiteral("PNG encoding failed");
        return false;
    }
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* out = static_cast<QSaveFile*>(png_get_io_ptr(p));
            if (out->write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
                png_error(p, "write failed");
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(frame.width), png_uint_32(frame.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, const_cast<png_bytep>(frame.rgb + size_t(y) * 3 * size_t(frame.width)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool isFramePattern(const QString& pattern) {
    bool usable = false;
    findField(pattern, &usable);
    return usable;
}

PngSequence::Namer framePatternNamer(const QString& pattern) {
    bool usable = false;
    const Field field = findField(pattern, &usable);
    const QString before = unescapePercent(pattern.left(field.start));
    const QString after = unescapePercent(pattern.mid(field.start + field.length));
    const int width = field.width;
    return [before, after, width](int number) {
        return before + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')) + after;
    };
}

bool PngSequence::write(int number, const RgbFrame& frame) {
    QString why;
    if (writeShared(number, frame, &why)) return true;
    error_ = why;
    return false;
}

bool PngSequence::writeShared(int number, const RgbFrame& frame, QString* error) {
    const QString name = nameOf_(number);
    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(name);
    QString why;
    if (!frame.rgb || frame.width <= 0 || frame.height <= 0 || !file.open(QIODevice::WriteOnly) ||
        !encodePng(frame, file, &why) || !file.commit()) {
        if (why.isEmpty() || file.error() != QFileDevice::NoError) why = file.errorString();
        *error = QStringLiteral("%1: cannot write the frame (%2)").arg(name, why);
        return false;
    }
    std::lock_guard lock(mutex_);
    written_[number] = name;
    return true;
}

QStringList PngSequence::written() const {
    std::lock_guard lock(mutex_);
    QStringList names;
    names.reserve(static_cast<qsizetype>(written_.size()));
    for (const auto& [number, name] : written_) names.append(name);
    return names;
}

}  // namespace velquist::media
