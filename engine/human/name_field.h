#pragma once
// Fixed-size Shift-JIS name fields (part names, pose names, the ROK file name). A name that is
// longer than its field is cut on a whole character, never through a double-byte one.
#include <cstddef>
#include <cstring>
#include <string_view>

namespace zovrik {

// Capacities with the terminator.
inline constexpr int kPartNameCapacity = 32;
inline constexpr int kPoseNameCapacity = 64;
inline constexpr int kRokNameCapacity = 64;

// True for the first byte of a Shift-JIS double-byte character.
inline bool isShiftJisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// How many leading bytes of text fit in maxBytes without splitting a double-byte character.
inline size_t shiftJisFitLength(std::string_view text, size_t maxBytes) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t step =
            isShiftJisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
        if (at + step > maxBytes) break;
        at += step;
    }
    return at;
}

// Copies text into field (capacity bytes with the terminator), cut on a whole character.
inline void copyName(char* field, size_t capacity, std::string_view text) {
    const size_t n = shiftJisFitLength(text, capacity - 1);
    if (n > 0) std::memcpy(field, text.data(), n);  // an empty view may have no data at all
    field[n] = '\0';
}

template <size_t N>
inline void copyName(char (&field)[N], std::string_view text) {
    copyName(field, N, text);
}

// Base name: the part after the last '/' or '\'.
inline std::string_view baseName(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace zovrik
