#include "engine/geometry/rok_file.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>

#include "engine/base/text_encoding.h"
#include "engine/platform/message_box.h"

namespace zovrik {
namespace {

// Bytes before a leading block marked by a first byte 0 (a MacBinary header).
constexpr std::uint32_t kLeadingBlockSize = 128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
// The conversions skip leading white space; a token can still hold VT and FF.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when s starts with lowerWord, ignoring ASCII case; never reads past end.
bool startsWithWord(const char* s, const char* end, const char* lowerWord) {
    for (; *lowerWord; ++s, ++lowerWord)
        if (s == end || (*s | 0x20) != *lowerWord) return false;
    return true;
}

long double strtoReal(const char* s, char** end, long double) { return strtold_l(s, end, CLocale()); }
double strtoReal(const char* s, char** end, double) { return strtod_l(s, end, CLocale()); }

// Powers of ten that are exact in an 80-bit real (5^27 < 2^64).
constexpr int kExactPowers = 27;
const long double kPowersOfTen[kExactPowers + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The files' own "%f" numbers (at most 19 digits, no exponent) into an 80-bit real without
// the cost of the general conversion: integer and power of ten are both exact, so their
// quotient is the correctly rounded value. Null when the text is some other form.
const char* plainDecimal(const char* s, const char* end, bool negative, long double& value) {
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    const char* q = s;
    for (; q != end && isDigit(*q); ++q, ++digits) mantissa = mantissa * 10 + (*q - '0');
    if (q != end && *q == '.')
        for (++q; q != end && isDigit(*q); ++q, ++digits, ++fraction)
            mantissa = mantissa * 10 + (*q - '0');
    if (digits == 0 || digits > 19 || fraction > kExactPowers) return nullptr;
    if (q != end && (*q | 0x20) == 'e') return nullptr;
    const long double magnitude = static_cast<long double>(mantissa) / kPowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return q;
}

// "%lf" and "%Lf" as the C library's scanf takes them: the longest leading real, where a
// started "0x" without a hex digit or ".", and a started "infinity" cut short, are no real
// at all.
template <typename T>
const char* scanRealAs(const char* s, const char* end, T& value) {
    while (s != end && isCSpace(*s)) ++s;
    const char* const withSign = s;
    bool negative = false;
    if (s != end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    if (s == end) return nullptr;
    const char first = *s;
    const char second = s + 1 != end ? s[1] : '\0';
    if ((first | 0x20) == 'i') {
        if (!startsWithWord(s, end, "inf")) return nullptr;
        const char* after = s + 3;
        if (after != end && (*after | 0x20) == 'i') {
            if (!startsWithWord(after, end, "inity")) return nullptr;
            after += 5;
        }
        value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return after;
    }
    if ((first | 0x20) == 'n') {
        if (!startsWithWord(s, end, "nan")) return nullptr;
        // scanf takes "nan" alone: a following "(chars)" is left unread.
        const char* after = s + 3;
        value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
        return after;
    }
    if (first == '0' && (second | 0x20) == 'x') {
        const char third = s + 2 < end ? s[2] : '\0';
        if (!isHexDigit(third) && third != '.') return nullptr;
        // The conversion stops at the terminator the callers' texts carry.
        char* stop = nullptr;
        value = strtoReal(withSign, &stop, T{});
        return stop;
    }
    if (!isDigit(first) && !(first == '.' && isDigit(second))) return nullptr;
    if constexpr (std::is_same_v<T, long double>) {
        if (const char* after = plainDecimal(s, end, negative, value)) return after;
    }
    // Decimal: from_chars rounds exactly as strtod does, without its locale look-ups.
    T magnitude = 0;
    const auto [after, error] = std::from_chars(s, end, magnitude);
    if (error == std::errc()) {
        value = negative ? -magnitude : magnitude;
        return after;
    }
    if (error != std::errc::result_out_of_range) return nullptr;
    // Overflow and underflow give strtod's infinity or tiny result, as scanf does.
    char* stop = nullptr;
    value = strtoReal(withSign, &stop, T{});
    return stop;
}

}  // namespace

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

const char* ScanInteger(const char* text, const char* end, std::int32_t& value) {
    const char* s = text;
    while (s != end && isCSpace(*s)) ++s;
    bool negative = false;
    if (s != end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    if (s == end || !isDigit(*s)) return nullptr;
    // Out-of-range values fail instead of wrapping as the C library does.
    constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; s != end && isDigit(*s); ++s) {
        magnitude = magnitude * 10 + (*s - '0');
        if (magnitude > kMagnitudeLimit) return nullptr;
    }
    if (!negative && magnitude == kMagnitudeLimit) return nullptr;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return s;
}

const char* ScanReal(const char* text, const char* end, double& value) {
    return scanRealAs(text, end, value);
}

const char* ScanReal(const char* text, const char* end, long double& value) {
    return scanRealAs(text, end, value);
}

namespace {

// Closes the file on every way out of Load.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() { ::close(fd_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int fd_;
};

}  // namespace

void TRokFile::Reset() {
    content_.reset();
    size_ = 0;
    position_ = 0;
    line_ = 1;
    loaded_ = false;
    fileName_[0] = '\0';
    pushedBack_[0] = '\0';
}

int TRokFile::Load(const char* fileName) {
    const char* name = fileName ? fileName : "";
    const auto failOpen = [&] {
        showError("ファイル：%sがオープンできません。", displayText(name).c_str());
        Reset();
        return 0;
    };
    // A longer name is not cut to fit: the cut name could open some other file.
    const std::size_t nameLength = strnlen(name, kTextCapacity);
    if (nameLength >= static_cast<std::size_t>(kTextCapacity)) return failOpen();
    // Copied before Reset so that Load(fileName()) reloads the same file.
    char kept[kTextCapacity];
    std::memcpy(kept, name, nameLength + 1);
    Reset();
    std::memcpy(fileName_, kept, nameLength + 1);
    name = fileName_;

    // Non-blocking so that naming a FIFO cannot hang the open; it is refused just below.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return failOpen();
    FileCloser closer(fd);
    struct stat status {};
    // Directories open on this system but cannot be read; devices have no size.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return failOpen();
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // Sizes and positions are 32-bit, so a larger file cannot be held.
    const long long fileSize = status.st_size;
    std::unique_ptr<unsigned char[]> content;
    if (fileSize <= static_cast<long long>(std::numeric_limits<std::uint32_t>::max()))
        content.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(fileSize)]);
    if (!content) {
        showError("メモリが%lldバイト取得できません。", fileSize);
        Reset();
        return 0;
    }

    // One read normally; the system hands out at most about 2 GiB per call, and an
    // interrupted call is repeated.
    const auto size = static_cast<std::size_t>(fileSize);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, content.get() + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            showError("ファイルがロードできません。");
            Reset();
            return 0;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // The file shrank or reported more than it holds: keep what arrived.
    if (got < size) showError("len: %lld len2: %lld", fileSize, static_cast<long long>(got));

    content_ = std::move(content);
    size_ = static_cast<std::uint32_t>(got);
    loaded_ = true;
    return 1;
}

int TRokFile::Rewind() {
    position_ = 0;
    line_ = 1;
    pushedBack_[0] = '\0';
    if (!loaded_) return 0;
    if (size_ == 0 || content_[0] != 0) return 1;
    if (size_ < kLeadingBlockSize) return 0;
    position_ = kLeadingBlockSize;
    return 1;
}

int TRokFile::ReadLine(char* buffer, int capacity) {
    if (capacity < 1) return 0;
    if (pushedBack_[0] != '\0') {
        const std::size_t length =
            strnlen(pushedBack_, static_cast<std::size_t>(capacity - 1));
        std::memcpy(buffer, pushedBack_, length);
        buffer[length] = '\0';
        pushedBack_[0] = '\0';
        return 1;
    }
    if (!loaded_) {
        failUnloaded(buffer);
        return 0;
    }
    SkipBlanks();
    const unsigned char* const text = content_.get();
    const std::uint32_t start = position_;
    const std::uint64_t room = static_cast<std::uint32_t>(capacity - 1);
    std::uint32_t at = start;
    while (at < size_) {
        const unsigned char c = text[at];
        if (c == '\n' || c == '\r') {
            copyOut(buffer, start, at);
            position_ = at + 1;
            ++line_;
            return 1;
        }
        if (at - start == room) {
            copyOut(buffer, start, at);
            position_ = at + 1;
            failTooLong();
            return 0;
        }
        ++at;
    }
    copyOut(buffer, start, at);
    position_ = at;
    return 1;
}

int TRokFile::PushBackLine(const char* text) {
    if (!text) return 0;
    const std::size_t length = strnlen(text, kTextCapacity);
    if (length >= static_cast<std::size_t>(kTextCapacity)) return 0;
    std::memmove(pushedBack_, text, length + 1);
    return 1;
}

int TRokFile::ReadInt(std::int32_t& value) {
    char token[kNumberCapacity];
    if (readToken(token, kNumberCapacity) < 0) return 0;
    if (ScanInteger(token, token + std::strlen(token), value)) return 1;
    showError("整数異常 '%s'", displayText(token).c_str());
    return 0;
}

int TRokFile::ReadReal(double& value) {
    char token[kNumberCapacity];
    const int length = readToken(token, kNumberCapacity);
    if (length < 0) return 0;
    if (ScanReal(token, token + length, value)) return 1;
    showError("実数異常 '%s'", displayText(token).c_str());
    return 0;
}

int TRokFile::SkipTokens(int count) {
    char scratch[kNumberCapacity];
    for (int i = 0; i < count; ++i)
        if (readToken(scratch, kNumberCapacity) < 0) return 0;
    return 1;
}

int TRokFile::GetExtension(char* out, int capacity) const {
    if (capacity < 1) return 0;
    out[0] = '\0';
    if (!loaded_ || fileName_[0] == '\0') return 0;
    const char* const dot = std::strrchr(fileName_, '.');
    if (!dot) return 0;
    const std::size_t length = std::strlen(dot + 1);
    if (length >= static_cast<std::size_t>(capacity)) return 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = dot[1 + i];
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[length] = '\0';
    return 1;
}

int TRokFile::failTooLong() const {
    showError("LONG NAME %d", line_);
    return -1;
}

// With nothing loaded GetChar hands out 0 bytes without end; they never end a token or a
// line, so it overflows the buffer's capacity.
int TRokFile::failUnloaded(char* buffer) const {
    buffer[0] = '\0';
    return failTooLong();
}

}  // namespace zovrik
