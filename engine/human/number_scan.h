#pragma once
// Scanning the numbers of one text line the way the C "%d", "%lf" and "%Lf" conversions do,
// without the cost of sscanf: pose and model files hold hundreds of thousands of "%f"
// numbers. A conversion skips leading white space and takes the longest valid number; a line
// that holds fewer numbers than asked for converts the ones in front and reports how many.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace zovrik::scan {

inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline const char* skipSpace(const char* p) {
    while (isSpace(*p)) ++p;
    return p;
}

// One "%d": false (value untouched) when no integer starts here or it does not fit 32 bits.
inline bool integer(const char*& p, int32_t& value) {
    const char* s = skipSpace(p);
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    p = end;
    return true;
}

namespace detail {
template <typename T>
struct RealTraits;
template <>
struct RealTraits<double> {
    // Integers up to 2^53 and powers of ten up to 1e22 are exact in a double, so their
    // quotient is the correctly rounded value, the same strtod gives.
    static constexpr uint64_t kExactMantissa = 1ull << 53;
    static constexpr int kExactPowers = 22;
    static double slow(const char* s, char** end) { return std::strtod(s, end); }
};
template <>
struct RealTraits<long double> {
    // An 80-bit real holds 64-bit integers and powers of ten up to 1e27 exactly.
    static constexpr uint64_t kExactMantissa = ~0ull;
    static constexpr int kExactPowers = 27;
    static long double slow(const char* s, char** end) { return std::strtold(s, end); }
};

template <typename T>
inline const T* powersOfTen() {
    static const T table[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                              1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                              1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L,
                              1e24L, 1e25L, 1e26L, 1e27L};
    return table;
}
}  // namespace detail

// One "%lf" (T = double) or "%Lf" (T = long double): false (value untouched) when no real
// starts here. Plain decimals such as the files' "%f" numbers are converted directly; every
// other form (exponents, hexadecimal, inf, nan, long digit strings) goes to strtod/strtold.
template <typename T>
inline bool real(const char*& p, T& value) {
    using Traits = detail::RealTraits<T>;
    const char* s = skipSpace(p);
    const char* q = s;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool exact = true;
    for (; *q >= '0' && *q <= '9'; ++q, ++digits) {
        if (digits >= 19) exact = false;
        mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
    }
    if (*q == '.') {
        for (++q; *q >= '0' && *q <= '9'; ++q, ++digits, ++fraction) {
            if (digits >= 19) exact = false;
            mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
        }
    }
    const char next = *q;
    const bool more = next == 'e' || next == 'E' || next == 'x' || next == 'X' || next == 'n' ||
                      next == 'N' || next == 'i' || next == 'I';
    if (digits > 0 && exact && !more && mantissa <= Traits::kExactMantissa &&
        fraction <= Traits::kExactPowers) {
        const T magnitude = static_cast<T>(mantissa) / detail::powersOfTen<T>()[fraction];
        value = negative ? -magnitude : magnitude;
        p = q;
        return true;
    }
    char* end = nullptr;
    const T v = Traits::slow(s, &end);
    if (end == s) return false;
    value = v;
    p = end;
    return true;
}

// Converts up to count reals in a row; returns how many were converted.
template <typename T>
inline int reals(const char* p, T* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!real(p, values[i])) return i;
    return count;
}

// Converts up to count integers in a row; returns how many were converted.
inline int integers(const char* p, int32_t* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!integer(p, values[i])) return i;
    return count;
}

}  // namespace zovrik::scan
