#pragma once
// What the readers and writers of the model, pose and motion formats (HML, HPS, MOV, P3D)
// share: the numbers of one text line, converted by the text reader's own conversions
// (ScanInteger, ScanReal: the C "%d", "%lf" and "%Lf" in the "C" locale); the "C" locale the
// writers format in; the line reading that refuses binary content; and the bounds that keep
// what a read allocates in proportion to the file.
#include <locale.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/geometry/rok_file.h"

namespace zovrik::scan {

inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline const char* skipSpace(const char* p) {
    while (isSpace(*p)) ++p;
    return p;
}

// One "%d" from a zero-terminated text: false (value and p untouched) when no integer starts
// at p or it does not fit 32 bits; else p moves past it.
inline bool integer(const char*& p, int32_t& value) {
    const char* after = ScanInteger(p, p + std::strlen(p), value);
    if (!after) return false;
    p = after;
    return true;
}

// One "%lf" (T = double) or "%Lf" (T = long double), as integer does.
template <typename T>
inline bool real(const char*& p, T& value) {
    const char* after = ScanReal(p, p + std::strlen(p), value);
    if (!after) return false;
    p = after;
    return true;
}

// Converts up to count reals in a row; returns how many were converted.
template <typename T>
inline int reals(const char* p, T* values, int count) {
    const char* const end = p + std::strlen(p);
    for (int i = 0; i < count; ++i)
        if (!(p = ScanReal(p, end, values[i]))) return i;
    return count;
}

// Converts up to count integers in a row; returns how many were converted.
inline int integers(const char* p, int32_t* values, int count) {
    const char* const end = p + std::strlen(p);
    for (int i = 0; i < count; ++i)
        if (!(p = ScanInteger(p, end, values[i]))) return i;
    return count;
}

// For its scope the calling thread formats numbers in the "C" locale ("0.500000", never
// "0,500000"), whatever locale the process has set; the thread's own locale comes back after.
class CNumberLocale {
public:
    CNumberLocale() : previous_(uselocale(CLocale())) {}
    ~CNumberLocale() { uselocale(previous_); }
    CNumberLocale(const CNumberLocale&) = delete;
    CNumberLocale& operator=(const CNumberLocale&) = delete;

private:
    locale_t previous_;
};

// ReadLine for these formats, which never hold a zero byte: false when the read fails (the
// reader has shown its message) or the line begins with a zero byte (a binary or damaged
// file, which a plain read would take for the end of the content).
inline bool readTextLine(TRokFile& reader, char* line, int capacity) {
    if (!reader.hasPushedBackLine() && reader.loaded() && reader.SkipBlanks() == 0) return false;
    return reader.ReadLine(line, capacity) != 0;
}

// The rotations one read may hold in poses and motion keys, identities included: a rotation
// line takes at least 8 bytes of the file, so content never needs more than a quarter of the
// file size in rotations even where the part count pads every pose twice over; the floor lets
// a small file fill a figure of many parts. A read that would hold more is refused as damaged
// instead of allocating what the file does not describe.
inline constexpr std::uint64_t kRotationFloor = std::uint64_t{1} << 12;
inline std::uint64_t rotationAllowance(const TRokFile& reader) {
    return kRotationFloor + reader.size() / 4;
}

// Destroys the elements after keep (all of them for a null keep) one at a time, so that a long
// chain never recurses through its links, and makes keep the tail: what a failed read had
// appended goes again.
template <typename Element>
void cutAfter(std::unique_ptr<Element>& head, Element*& last, Element* keep) {
    std::unique_ptr<Element> rest = keep ? std::move(keep->next) : std::move(head);
    last = keep;
    while (rest) rest = std::move(rest->next);
}

// Takes back, when it goes out of scope, every element appended to a list after it was made,
// unless keep() was called: a read that fails, or that an exception interrupts, leaves the list
// as it was.
template <typename Element>
class TakeBackAppended {
public:
    TakeBackAppended(std::unique_ptr<Element>& head, Element*& last)
        : head_(head), last_(last), keep_(last) {}
    ~TakeBackAppended() {
        if (!kept_) cutAfter(head_, last_, keep_);
    }
    TakeBackAppended(const TakeBackAppended&) = delete;
    TakeBackAppended& operator=(const TakeBackAppended&) = delete;
    void keep() { kept_ = true; }

private:
    std::unique_ptr<Element>& head_;
    Element*& last_;
    Element* const keep_;
    bool kept_ = false;
};

}  // namespace zovrik::scan
