/*
 * Writes poses and motions as CR LF text in the C locale, and parses such text back into a
 * ClipboardBuffer. Parsing checks counts, finite values and the number of lines left before it
 * allocates. Writing builds the whole text first, then sets it on the system clipboard. Reading
 * clears the shared buffer, parses into a separate one and moves it in only on full success, so a
 * bad text leaves kind Nothing. TakePose and TakeFrame then fit one stored frame to the caller's
 * part count.
 */
#include "editor/clipboard_texts.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace velquist {

namespace {

locale_t cLocale() {
    // Created once, on first use, and never freed; every formatting and scanning call shares it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Formats in the "C" locale for its scope (a Qt program adopts the environment's locale, whose
// decimal comma would make the text unreadable elsewhere).
class CFormatting {
public:
    // uselocale affects only the calling thread, and the destructor restores the previous locale,
    // so scopes may nest.
    CFormatting() : previous_(uselocale(cLocale())) {}
    ~CFormatting() { uselocale(previous_); }
    CFormatting(const CFormatting&) = delete;
    CFormatting& operator=(const CFormatting&) = delete;

private:
    locale_t previous_;
};

void appendReals(QByteArray& text, const ZReal* values, int count) {
    char number[64];
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        // %Lf gives six decimals; snprintf returns the length the whole number needs, even when it
        // did not fit.
        const int length = std::snprintf(number, sizeof number, "%Lf", values[i]);
        if (length < static_cast<int>(sizeof number)) {
            text.append(number, length);
        } else {  // a huge value: its full digits
            // For example, 1e80 needs 88 characters, so this buffer holds 89 with the terminator,
            // and 88 bytes are appended.
            QByteArray wide(length + 1, '\0');
            std::snprintf(wide.data(), wide.size(), "%Lf", values[i]);
            text.append(wide.constData(), length);
        }
    }
    text += "\r\n";
}

void appendLine(QByteArray& text, const QByteArray& line) {
    text += line;
    text += "\r\n";
}

// The text's lines, one at a time: a line ends at CR, LF, CR LF, LF CR or the end of the text.
class Lines {
public:
    explicit Lines(const QByteArray& text) : text_(text) {}

    // The next line, false when the text is used up.
    bool next(QByteArray& line) {
        const qsizetype size = text_.size();
        if (at_ >= size) return false;
        qsizetype end = at_;
        while (end < size && text_[end] != '\r' && text_[end] != '\n') ++end;
        line = text_.mid(at_, end - at_);
        at_ = end;
        if (at_ < size) {
            const char first = text_[at_++];
            // A second break character joins the first only when it differs: CR LF and LF CR are
            // one break, while "a", LF, LF, "b" gives "a", an empty line and "b".
            if (at_ < size && (text_[at_] == '\r' || text_[at_] == '\n') && text_[at_] != first)
                ++at_;
        }
        return true;
    }

    // An upper bound on the lines left (every break counted as its own line).
    qsizetype remainingAtMost() const {
        // Each CR and LF counts as a line, plus one for the last, so a CR LF pair counts twice;
        // the result never falls below the real number of lines left.
        qsizetype lines = 0;
        for (qsizetype i = at_; i < text_.size(); ++i)
            if (text_[i] == '\r' || text_[i] == '\n') ++lines;
        return lines + 1;
    }

private:
    const QByteArray& text_;
    qsizetype at_ = 0;
};

// "%d": leading blanks, a sign and digits; false when none or out of range.
bool scanInteger(const QByteArray& line, int& value) {
    const char* begin = line.constData();
    char* end = nullptr;
    errno = 0;
    // strtoll_l skips leading blanks and stops at the first non-digit; the long long result is
    // then range-checked, so "70000000000" is refused.
    const long long scanned = strtoll_l(begin, &end, 10, cLocale());
    if (end == begin || errno == ERANGE || scanned < INT_MIN || scanned > INT_MAX) return false;
    value = static_cast<int>(scanned);
    return true;
}

enum class Scan { Ok, Short, NonFinite };

// Up to count "%Lf" values in a row; those that do not scan keep their values. A value that
// scans as infinite or not a number makes the line unusable.
Scan scanReals(const QByteArray& line, ZReal* values, int count) {
    const char* p = line.constData();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // Each value starts where the last one ended, and strtold_l skips blanks, so spaces or
        // tabs may separate the values.
        const ZReal value = strtold_l(p, &end, cLocale());
        if (end == p) return Scan::Short;
        // Text such as "inf" or "nan", or an overflow to infinity, is refused here.
        if (!std::isfinite(value)) return Scan::NonFinite;
        values[i] = value;
        p = end;
    }
    return Scan::Ok;
}

void setRest(ZReal* q) {
    q[0] = 1;
    q[1] = q[2] = q[3] = 0;
}

bool parsePose(Lines& lines, ClipboardBuffer& buffer) {
    QByteArray line;
    int parts = 0;
    if (!lines.next(line)) return false;  // "CopyData", whatever it holds
    if (!lines.next(line) || !scanInteger(line, parts)) return false;
    if (parts <= 0 || parts > kMaxClipboardParts) return false;
    buffer.parts = parts;
    buffer.frames = 1;
    buffer.roots.assign(3, 0);
    buffer.quaternions.resize(4 * static_cast<std::size_t>(parts));
    for (int i = 0; i < parts; ++i) setRest(&buffer.quaternions[4 * i]);
    if (!lines.next(line)) return false;
    // A short root line keeps its zeros; only an infinite or NaN value refuses the text.
    if (scanReals(line, buffer.roots.data(), 3) == Scan::NonFinite) return false;
    // The quaternion lines may stop early: the parts after them stay at rest.
    for (int i = 0; i < parts && lines.next(line); ++i) {
        ZReal* q = &buffer.quaternions[4 * i];
        if (scanReals(line, q, 4) == Scan::NonFinite) return false;
        normaliseQuaternion(q);
    }
    return true;
}

bool parseMotion(Lines& lines, ClipboardBuffer& buffer) {
    QByteArray line;
    int parts = 0, frames = 0;
    if (!lines.next(line)) return false;  // "CopyData"
    if (!lines.next(line) || !scanInteger(line, parts)) return false;
    if (!lines.next(line) || !scanInteger(line, frames)) return false;
    if (parts <= 0 || parts > kMaxClipboardParts || frames <= 0 || frames > kMaxClipboardFrames)
        return false;
    if (!lines.next(line)) return false;
    // Anything but exactly TRUE, lower case included, reads as no repeat.
    const bool repeat = line == "TRUE";
    if (!lines.next(line)) return false;
    ZReal period = 0;
    // The period must scan; !(period > 0) also refuses NaN.
    if (scanReals(line, &period, 1) != Scan::Ok || !(period > 0)) return false;
    // Every frame needs a root line and a line per part: a text shorter than that is refused
    // before anything is allocated for it.
    const std::int64_t needed = static_cast<std::int64_t>(frames) * (1 + std::int64_t{parts});
    if (needed > lines.remainingAtMost()) return false;

    buffer.parts = parts;
    buffer.frames = frames;
    buffer.period = period;
    buffer.repeat = repeat;
    buffer.roots.assign(3 * static_cast<std::size_t>(frames), 0);
    buffer.quaternions.resize(4 * static_cast<std::size_t>(frames) * parts);
    for (std::size_t i = 0; i < buffer.quaternions.size(); i += 4) setRest(&buffer.quaternions[i]);
    for (int f = 0; f < frames; ++f) {
        if (!lines.next(line)) return false;
        if (scanReals(line, &buffer.roots[3 * f], 3) == Scan::NonFinite) return false;
        for (int i = 0; i < parts; ++i) {
            if (!lines.next(line)) return false;
            ZReal* q = &buffer.quaternions[4 * (static_cast<std::size_t>(f) * parts + i)];
            if (scanReals(line, q, 4) == Scan::NonFinite) return false;
            normaliseQuaternion(q);
        }
    }
    return true;
}

// Fits frame data of the buffer to n parts.
void fitFrame(const ClipboardBuffer& buffer, int frame, int n, ZReal* pose, ZReal* root) {
    const ZReal* r = buffer.root(frame);
    std::copy(r, r + 3, root);
    // A 20-part buffer fitted to 15 parts copies 15 quaternions; fitted to 25 parts, it copies 20
    // and sets parts 20 to 24 to rest.
    const int taken = std::min(n, buffer.parts);
    const ZReal* q = buffer.frame(frame);
    // A negative n copies nothing.
    std::copy(q, q + 4 * static_cast<std::size_t>(std::max(taken, 0)), pose);
    for (int i = std::max(taken, 0); i < n; ++i) setRest(pose + 4 * i);
}

}  // namespace

ClipboardBuffer& clipboardBuffer() {
    static ClipboardBuffer buffer;
    return buffer;
}

void normaliseQuaternion(ZReal* q) {
    // !(w >= 0) also catches a NaN w; q and -q give the same rotation, so the flip keeps the pose.
    if (!(q[0] >= 0))
        for (int i = 0; i < 4; ++i) q[i] = -q[i];
    const ZReal length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A zero, NaN or infinite length becomes the identity instead of dividing.
    if (!(length > 0) || !std::isfinite(length)) {
        setRest(q);
        return;
    }
    for (int i = 0; i < 4; ++i) q[i] /= length;
}

QByteArray poseText(int parts, const ZReal* root, const ZReal* quaternions) {
    CFormatting c;
    QByteArray text;
    appendLine(text, "HPS002");
    appendLine(text, "CopyData");
    appendLine(text, QByteArray::number(parts));
    appendReals(text, root, 3);
    for (int i = 0; i < parts; ++i) appendReals(text, quaternions + 4 * i, 4);
    return text;
}

QByteArray motionText(int parts, int frames, ZReal period, bool repeat, const ZReal* roots,
                      const ZReal* quaternions) {
    CFormatting c;
    QByteArray text;
    appendLine(text, "MOV002");
    appendLine(text, "CopyData");
    appendLine(text, QByteArray::number(parts));
    appendLine(text, QByteArray::number(frames));
    appendLine(text, repeat ? "TRUE" : "FALSE");
    appendReals(text, &period, 1);
    for (int f = 0; f < frames; ++f) {
        appendReals(text, roots + 3 * f, 3);
        for (int i = 0; i < parts; ++i)
            appendReals(text, quaternions + 4 * (static_cast<std::size_t>(f) * parts + i), 4);
    }
    return text;
}

int parseClipboardText(const QByteArray& text, ClipboardBuffer& buffer) {
    // The output is cleared first, so every failure returns Nothing with an empty buffer.
    buffer = ClipboardBuffer();
    Lines lines(text);
    QByteArray first;
    if (!lines.next(first)) return ClipboardBuffer::Nothing;
    ClipboardBuffer parsed;
    int kind = ClipboardBuffer::Nothing;
    // The header must match exactly; trailing blanks make the text unusable.
    if (first == "HPS002" && parsePose(lines, parsed)) kind = ClipboardBuffer::Pose;
    else if (first == "MOV002" && parseMotion(lines, parsed)) kind = ClipboardBuffer::Motion;
    if (kind != ClipboardBuffer::Nothing) {
        buffer = std::move(parsed);
        buffer.kind = kind;
    }
    return kind;
}

void WritePoseText(int parts, const ZReal* root, const ZReal* quaternions) {
    // The text holds only ASCII, so the Latin-1 conversion keeps every byte.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(poseText(parts, root, quaternions)));
}

void WriteMotionText(int parts, int frames, ZReal period, bool repeat, const ZReal* roots,
                     const ZReal* quaternions) {
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(motionText(parts, frames, period, repeat, roots, quaternions)));
}

int ReadClipboard() {
    ClipboardBuffer& buffer = clipboardBuffer();
    buffer = ClipboardBuffer();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return ClipboardBuffer::Nothing;
    // The clipboard's text is re-encoded as UTF-8 bytes for the byte-level parser.
    return parseClipboardText(data->text().toUtf8(), buffer);
}

bool TakePose(int n, ZReal* pose, ZReal* root) {
    const ClipboardBuffer& buffer = clipboardBuffer();
    if (buffer.kind != ClipboardBuffer::Pose) return false;
    fitFrame(buffer, 0, n, pose, root);
    return true;
}

bool TakeFrame(int i, int n, ZReal* pose, ZReal* root) {
    return TakeFrame(clipboardBuffer(), i, n, pose, root);
}

bool TakeFrame(const ClipboardBuffer& buffer, int i, int n, ZReal* pose, ZReal* root) {
    // A frame past the end, or a negative one, writes nothing.
    if (buffer.kind != ClipboardBuffer::Motion || i < 0 || i >= buffer.frames) return false;
    fitFrame(buffer, i, n, pose, root);
    return true;
}

}  // namespace velquist
