#include "media/png_sequence.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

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
    const QImage image(frame.rgb, frame.width, frame.height, 3 * frame.width,
                       QImage::Format_RGB888);
    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(name);
    QImageWriter writer(&file, "png");
    // 20 on Qt's scale of 0 to 100 is zlib's fastest compressing level, several times faster
    // than the default; lower values store the pixels uncompressed.
    writer.setCompression(20);
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !writer.write(image) ||
        !file.commit()) {
        const QString why = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                          : file.errorString();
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
