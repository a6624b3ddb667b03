#pragma once
// TRokFile: the in-memory text reader behind every engine file format (ROK, HML, HPS, MOV,
// P3D). The whole file is read once into a buffer of its exact size; characters, tokens,
// lines and numbers are then handed out from that buffer by index, counting lines so that
// messages can name one. Failures are shown to the user at once (zovrik::showError) and the
// caller only sees 1 or 0.
#include <locale.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace zovrik {

// The number conversions of every engine text format: the C library's "%d", "%lf" and "%Lf"
// as scanf takes them in the "C" locale, whatever locale the process has set (the files are
// written in it). Leading white space is skipped and the longest valid number taken; the
// result is the position just past it, or null (value unchanged) when no number starts there.
// text is zero-terminated at end. "%d" values outside 32 bits are no number.
const char* ScanInteger(const char* text, const char* end, std::int32_t& value);
const char* ScanReal(const char* text, const char* end, double& value);
const char* ScanReal(const char* text, const char* end, long double& value);

// The "C" locale, for conversions that must not follow the process locale.
locale_t CLocale();

class TRokFile {
public:
    // GetChar and SkipBlanks at the end of the content.
    static constexpr int kEnd = -1;
    // File names and pushed-back lines hold at most this many bytes plus the terminator.
    static constexpr int kTextCapacity = 512;
    // Token buffer used by ReadInt, ReadReal and SkipTokens.
    static constexpr int kNumberCapacity = 32;

    TRokFile() = default;
    ~TRokFile() { Reset(); }
    TRokFile(const TRokFile&) = delete;
    TRokFile& operator=(const TRokFile&) = delete;

    // Frees the content and empties the name and the pushed-back line: size 0, position 0,
    // line 1, nothing loaded.
    void Reset();

    // Resets, then reads the whole file named by fileName (bytes, passed straight to the
    // system) into memory. Only regular files are read; a name of 512 bytes or more is
    // refused as unopenable rather than cut to some other name. A short read keeps the bytes
    // that arrived (size becomes that count) and still succeeds. Result 1 or 0.
    int Load(const char* fileName);

    // Back to the start for another pass, pushed-back line dropped. Content that starts with
    // byte 0 carries a 128-byte leading block (a MacBinary header), which is skipped; such
    // content shorter than 128 bytes, or nothing loaded, gives 0. An empty file gives 1.
    int Rewind();

    // The next byte 0..255, kEnd at the end of the content, 0 when nothing is loaded. Every
    // LF and every CR handed out counts one line, so CR LF counts two.
    int GetChar() {
        if (position_ < size_) {
            const unsigned char c = content_[position_++];
            line_ += isLineBreak(c);
            return c;
        }
        return loaded_ ? kEnd : 0;
    }

    // Steps back one byte (none at position 0); stepping back over LF or CR uncounts a line.
    void UngetChar() {
        if (position_ > 0) line_ -= isLineBreak(content_[--position_]);
    }

    // Consumes blanks (TAB, LF, CR, space) and returns the first other byte, left unread;
    // kEnd at the end of the content, 0 when nothing is loaded.
    int SkipBlanks() {
        while (position_ < size_) {
            const unsigned char c = content_[position_];
            if (!isBlank(c)) return c;
            ++position_;
            line_ += isLineBreak(c);
        }
        return loaded_ ? kEnd : 0;
    }

    // Reads one blank-separated token into buffer (capacity bytes, terminator included). The
    // blank that ends it is consumed. At the end of the content the token is whatever was
    // taken, possibly empty, and the result is still 1. A token of capacity bytes or more
    // shows "LONG NAME %d" with the line counter and gives 0, the position just past the
    // byte that did not fit. A capacity below 1 gives 0 and writes nothing.
    int ReadToken(char* buffer, int capacity) { return readToken(buffer, capacity) >= 0; }

    // The pushed-back line if one is pending (cut to capacity - 1 bytes), else the rest of
    // the current line from its first non-blank byte, blank lines skipped. The CR or LF that
    // ends it is consumed and not stored; inner and trailing spaces and tabs stay. An empty
    // line comes back only at the end of the content. Too long: "LONG NAME %d" and 0.
    int ReadLine(char* buffer, int capacity);

    // Keeps a copy of text for the next ReadLine. Text of 512 bytes or more (or null) is
    // refused: nothing is stored, a pending line stays, and the result is 0; otherwise 1.
    int PushBackLine(const char* text);

    // A token converted as the C "%d" conversion does (the longest leading integer: 12abc
    // gives 12, 7.5 gives 7). No integer, or one outside 32 bits, shows "整数異常 '%s'" and
    // gives 0 with value unchanged. The token is consumed either way.
    int ReadInt(std::int32_t& value);

    // A token converted as the C "%lf" conversion does, in the "C" locale: sign, decimal or
    // hexadecimal reals with exponent, inf, infinity and nan. No real shows "実数異常 '%s'"
    // and gives 0 with value unchanged.
    int ReadReal(double& value);

    // Reads and drops count tokens of at most 31 bytes; count below 1 does nothing.
    int SkipTokens(int count);

    // The loaded file's name after its last ".", ASCII upper-cased, into out (capacity bytes,
    // terminator included): model.p3d gives P3D. 0 when nothing is loaded, the name has no
    // ".", or the extension does not fit.
    int GetExtension(char* out, int capacity) const;

    bool loaded() const { return loaded_; }
    std::uint32_t size() const { return size_; }
    std::uint32_t position() const { return position_; }
    std::int32_t line() const { return line_; }
    const char* fileName() const { return fileName_; }
    bool hasPushedBackLine() const { return pushedBack_[0] != '\0'; }

    static constexpr bool isBlank(unsigned char c) {
        return c <= 32 && ((kBlankBits >> c) & 1u) != 0;
    }

private:
    static constexpr std::uint64_t kBlankBits =
        (1ull << 9) | (1ull << 10) | (1ull << 13) | (1ull << 32);

    static constexpr int isLineBreak(unsigned char c) { return (c == '\n') | (c == '\r'); }

    // ReadToken's work; the token's length, or -1 on failure.
    int readToken(char* buffer, int capacity) {
        if (capacity < 1) return -1;
        if (!loaded_) return failUnloaded(buffer);
        SkipBlanks();
        const unsigned char* const text = content_.get();
        const std::uint32_t start = position_;
        // The byte at start + room would be the capacity-th one of the token.
        const std::uint64_t room = static_cast<std::uint32_t>(capacity - 1);
        std::uint32_t at = start;
        while (at < size_) {
            const unsigned char c = text[at];
            if (isBlank(c)) {
                copyOut(buffer, start, at);
                position_ = at + 1;
                line_ += isLineBreak(c);
                return static_cast<int>(at - start);
            }
            if (at - start == room) {
                copyOut(buffer, start, at);
                position_ = at + 1;
                return failTooLong();
            }
            ++at;
        }
        copyOut(buffer, start, at);
        position_ = at;
        return static_cast<int>(at - start);
    }

    // Terminated copy of content bytes [from, to); callers ensure it fits.
    void copyOut(char* buffer, std::uint32_t from, std::uint32_t to) const {
        std::memcpy(buffer, content_.get() + from, to - from);
        buffer[to - from] = '\0';
    }
    // Both show "LONG NAME %d" and give -1.
    int failTooLong() const;
    int failUnloaded(char* buffer) const;

    std::unique_ptr<unsigned char[]> content_;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
    std::int32_t line_ = 1;
    bool loaded_ = false;
    char fileName_[kTextCapacity] = {};
    char pushedBack_[kTextCapacity] = {};
};

}  // namespace zovrik
