/*
 * Converts between CP932 and UTF-8 through iconv and checks whether bytes are valid UTF-8.
 * displayText uses isValidUtf8 to decide whether bytes need cp932ToUtf8 at all. Both conversion
 * directions share convert and differ only in the target, the source and the replacement inserted
 * for each character that cannot be converted.
 */
#include "engine/base/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace zovrik {
namespace {

// Converts with glibc iconv. Characters that cannot be converted are replaced by
// `replacement` (already in the target encoding) and the conversion goes on.
size_t utf8SequenceLength(unsigned char lead) {
    // The length of the UTF-8 sequence a lead byte starts, read from its high bits: 0xC3 gives 2
    // and 0xE3 gives 3. Continuation bytes and invalid leads count as 1, so a skip always moves
    // forward.
    return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
}

std::string convert(std::string_view in, const char* to, const char* from, std::string_view replacement) {
    const bool sourceIsUtf8 = std::string_view(from) == "UTF-8";
    std::string out;
    iconv_t cd = iconv_open(to, from);
    // When iconv cannot open the pair, the input comes back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    out.reserve(in.size() * 3 / 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // The buffer is appended after every call, whatever the result, so output produced before
        // an error or a full buffer is kept.
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means the buffer filled; src has already moved past what was converted,
            // so the loop simply goes on.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (truncated sequence): replace one character and go on.
            out.append(replacement);
            // From UTF-8 the whole bad sequence is skipped; from CP932 only one byte is skipped,
            // and the next byte is tried as a new character.
            size_t skip = sourceIsUtf8 ? utf8SequenceLength(static_cast<unsigned char>(*src)) : 1;
            // A truncated sequence at the end is skipped entirely, which ends the loop.
            if (skip > srcLeft) skip = srcLeft;
            src += skip;
            srcLeft -= skip;
            // Returns the converter to its initial state so that the bad input leaves nothing
            // behind for the rest.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string cp932ToUtf8(std::string_view bytes) { return convert(bytes, "UTF-8", "CP932", "\xEF\xBF\xBD"); }

std::string utf8ToCp932(std::string_view text) { return convert(text, "CP932", "UTF-8", "?"); }

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        // Each sequence is decoded to its code point so that overlong forms can be caught: C0 80
        // decodes to 0 with length 2, which is below 0x80, so the result is false.
        if ((c >> 5) == 6) { len = 2; cp = c & 0x1F; }
        else if ((c >> 4) == 14) { len = 3; cp = c & 0x0F; }
        else if ((c >> 3) == 30) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > bytes.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

std::string displayText(std::string_view bytes) {
    // Valid UTF-8 is returned untouched, and plain ASCII passes either way.
    return isValidUtf8(bytes) ? std::string(bytes) : cp932ToUtf8(bytes);
}

}  // namespace zovrik
