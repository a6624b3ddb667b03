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

#include "engine/core/text_encoding.h"
#include "engine/platform/message_box.h"

namespace zovrik {
namespace {

// Bytes before a leading block marked by a first byte 0 (a MacBinary header).
constexpr std::uint32_t kLeadingBlockSize = 128;

// The numbers in files are written in the "C" locale whatever the user's locale is (Qt
// applications adopt the environment's locale at start).
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
// The conversions skip leading white space; a token can still hold VT and FF.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when s starts with lowerWord, ignoring ASCII case.
bool startsWithWord(const char* s, const char* lowerWord) {
    for (; *lowerWord; ++s, ++lowerWord)
        if ((*s | 0x20) != *lowerWord) return false;
    return true;
}

// "%d": optional sign and decimal digits, the rest of the token ignored. Out-of-range values
// fail instead of wrapping as the C library does.
bool scanInt(const char* s, std::int32_t& value) {
    while (isCSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (!isDigit(*s)) return false;
    constexpr std::int64_t kMagnitudeLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; isDigit(*s); ++s) {
        magnitude = magnitude * 10 + (*s - '0');
        if (magnitude > kMagnitudeLimit) return false;
    }
    if (!negative && magnitude == kMagnitudeLimit) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// "%lf" as the C library's scanf takes it: the longest leading real, where a started "0x"
// without a hex digit or ".", and a started "infinity" cut short, are no real at all.
bool scanReal(const char* s, const char* end, double& value) {
    while (isCSpace(*s)) ++s;
    const char* const withSign = s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    const char first = *s;
    if ((first | 0x20) == 'i') {
        if (!startsWithWord(s, "inf")) return false;
        if ((s[3] | 0x20) == 'i' && !startsWithWord(s + 3, "inity")) return false;
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if ((first | 0x20) == 'n') {
        if (!startsWithWord(s, "nan")) return false;
        value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
        return true;
    }
    if (first == '0' && (s[1] | 0x20) == 'x') {
        if (!isHexDigit(s[2]) && s[2] != '.') return false;
        value = strtod_l(withSign, nullptr, cLocale());
        return true;
    }
    if (!isDigit(first) && !(first == '.' && isDigit(s[1]))) return false;
    // Decimal: from_chars rounds exactly as strtod does, without its locale look-ups.
    double magnitude = 0;
    const auto error = std::from_chars(s, end, magnitude).ec;
    if (error == std::errc()) {
        value = negative ? -magnitude : magnitude;
        return true;
    }
    if (error != std::errc::result_out_of_range) return false;
    // Overflow and underflow give strtod's infinity or tiny result, as scanf does.
    value = strtod_l(withSign, nullptr, cLocale());
    return true;
}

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
    if (scanInt(token, value)) return 1;
    showError("整数異常 '%s'", displayText(token).c_str());
    return 0;
}

int TRokFile::ReadReal(double& value) {
    char token[kNumberCapacity];
    const int length = readToken(token, kNumberCapacity);
    if (length < 0) return 0;
    if (scanReal(token, token + length, value)) return 1;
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
