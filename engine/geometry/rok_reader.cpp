#include "engine/geometry/rok_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/base/text_encoding.h"
#include "engine/platform/message_box.h"

namespace zovrik {
namespace {

// Keywords and numbers are tokens of at most 31 bytes.
constexpr int kTokenCapacity = TRokFile::kNumberCapacity;
// Stored coordinates are the file's times this factor. Being 1, it keeps them doubles.
constexpr double kLengthScale = 1.0;
// The largest group number a file may use. Groups become the parts of a figure, at most four
// to a part, so real files number a few dozen; the cap leaves room for sparse numbering while
// the tables a figure keeps per group number (a mesh slot and flags each, about 1 MB at the
// cap) stay small. A file above it is corrupt: it would otherwise make a figure hold tables
// for every group number up to one given in a 150-byte file.
constexpr int64_t kLargestGroup = 65'535;

// Drops count tokens (none when count is below 1). Once the content has run out every
// further token reads as empty and succeeds, so a huge count from a file ends there at once.
bool skipTokens(TRokFile& reader, int64_t count) {
    char scratch[kTokenCapacity];
    for (int64_t i = 0; i < count; ++i) {
        if (reader.position() >= reader.size()) return true;
        if (!reader.ReadToken(scratch, kTokenCapacity)) return false;
    }
    return true;
}

// Whether a group token holds a number above kLargestGroup, read as "%d" reads it (the
// longest leading integer). A token that holds no 32-bit integer is left to the storing pass,
// which reports it.
bool groupTooLarge(const char* token) {
    const char* p = token;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<int32_t>::max()) return false;
    }
    return !negative && value > kLargestGroup;
}

// From a 1-based number in the file to a 0-based index inside a table of count records.
int32_t clampIndex(int32_t number, int32_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{number} - 1, 0, count - 1));
}

// One pass over the sections of the file: the counting pass checks the structure and counts
// the entries, the storing pass reads them into the tables the counts sized.
class RokPass {
public:
    RokPass(TRokData& data, bool storing) : data_(data), reader_(data.reader), storing_(storing) {}

    bool run() {
        if (!reader_.Rewind()) return false;
        bool trailer = false;
        char keyword[kTokenCapacity];
        for (;;) {
            if (reader_.position() >= reader_.size()) return true;
            if (!reader_.ReadToken(keyword, kTokenCapacity)) return false;
            // Only blanks were left after the last section: the file is complete.
            if (keyword[0] == '\0') return true;
            bool ok = true;
            if (!trailer) {
                if (is(keyword, "ROKU4"))
                    ok = skipTokens(reader_, 14);
                else if (is(keyword, "POINT"))
                    ok = readPoints();
                else if (is(keyword, "LINE0"))
                    ok = readEdges();
                else if (is(keyword, "FACE0"))
                    ok = readFaces();
                else if (is(keyword, "END00"))
                    trailer = true;
                else
                    return unknownKeyword(keyword);
            } else {
                if (is(keyword, "PALC0"))
                    ok = readPalette();
                else if (is(keyword, "BAKC0"))
                    ok = skipBackground();
                else if (is(keyword, "LIT00"))
                    ok = readLights();
                else if (is(keyword, "VIEW0"))
                    ok = skipTokens(reader_, 5);
                else if (is(keyword, "LINE2"))
                    return true;
                else
                    return unknownKeyword(keyword);
            }
            if (!ok) return false;
        }
    }

private:
    static bool is(const char* token, const char* keyword) { return std::strcmp(token, keyword) == 0; }

    static bool unknownKeyword(const char* token) {
        showError("コマンド誤記 '%s'", displayText(token).c_str());
        return false;
    }

    // Entries start with a digit; anything else ends the list and is read as a keyword, and
    // the end of the text ends the whole read.
    bool atEntry() {
        const int c = reader_.SkipBlanks();
        return c >= '0' && c <= '9';
    }

    bool readInt(int32_t& value) { return reader_.ReadInt(value) != 0; }

    // The counting pass's look at a group field: a group number above the cap fails the pass.
    bool checkGroup() {
        char token[kTokenCapacity];
        if (reader_.position() >= reader_.size()) return true;
        if (!reader_.ReadToken(token, kTokenCapacity)) return false;
        if (!groupTooLarge(token)) return true;
        showError("グループ番号異常 '%s'", displayText(token).c_str());
        return false;
    }

    bool readPoints() {
        while (atEntry()) {
            const int32_t line = reader_.line();
            int32_t number = 0;
            if (!readInt(number)) return false;
            if (!storing_) {
                int32_t flag = 0;
                if (number != int64_t{data_.pointCount} + 1) {
                    showError("ポイント数異常");
                    return false;
                }
                if (!checkGroup() || !skipTokens(reader_, 2) || !readInt(flag) ||
                    !skipTokens(reader_, 3))
                    return false;
                ++data_.pointCount;
                continue;
            }
            int32_t group = 0;
            int32_t flag = 0;
            if (!readInt(group) || !skipTokens(reader_, 2) || !readInt(flag)) return false;
            if (number < 1 || number > data_.pointCount) return false;
            if (flag == 0) {
                if (!skipTokens(reader_, 3)) return false;
                continue;
            }
            // A coordinate that is not a real has been shown and counts as 0.
            double x = 0, y = 0, z = 0;
            reader_.ReadReal(x);
            reader_.ReadReal(y);
            reader_.ReadReal(z);
            TPoint3D& p = data_.points[number - 1];
            p.position = PointPosition{-z * kLengthScale, x * kLengthScale, -y * kLengthScale};
            p.line = line;
            p.vertex = -1;
            p.fillCount = 0;
            p.useCount = 0;
            p.group = group;
        }
        return true;
    }

    bool readEdges() {
        while (atEntry()) {
            const int32_t line = reader_.line();
            int32_t a = 0, b = 0, c = 0, d = 0;
            if (!storing_) {
                if (!readInt(a) || !readInt(b) || !checkGroup() || !readInt(d)) return false;
                ++data_.edgeCount;
                continue;
            }
            if (!readInt(a) || !readInt(b) || !readInt(c) || !readInt(d)) return false;
            if (edgesStored_ >= data_.edgeCount) return false;
            TLine& e = data_.edges[edgesStored_++];
            e.first = clampIndex(a, data_.pointCount);
            e.second = clampIndex(b, data_.pointCount);
            e.fourth = d;
            e.group = c;
            e.line = line;
        }
        return true;
    }

    bool readFaces() {
        while (atEntry()) {
            const int32_t line = reader_.line();
            int32_t n = 0, color = 0, number = 0;
            if (!readInt(n) || !readInt(color) || !readInt(number)) return false;
            // Only triangles and quadrilaterals have room in a face record.
            const bool numbered = storing_ ? number >= 1 && number <= data_.faceCount
                                           : number == int64_t{data_.faceCount} + 1;
            if (!numbered || n < 3 || n > 4) {
                if (!storing_) showError("面数異常");
                return false;
            }
            std::array<int32_t, 4> edges{};
            for (int j = 0; j < n; ++j)
                if (!readInt(edges[j])) return false;
            if (!storing_) {
                ++data_.faceCount;
                continue;
            }
            TFace& f = data_.faces[number - 1];
            f.edgeCount = n;
            for (int j = 0; j < 4; ++j) f.edges[j] = j < n ? clampIndex(edges[j], data_.edgeCount) : 0;
            f.color = color;
            f.line = line;
        }
        return true;
    }

    bool readPalette() {
        int32_t count = 0;
        if (!readInt(count) || !skipTokens(reader_, 1)) return false;
        if (!storing_) {
            // Entries that begin after the end of the text cannot be read by the storing pass
            // either, so they get no palette room: a count from the file never allocates more
            // than the file holds.
            int32_t present = 0;
            for (int32_t i = 0; i < count; ++i) {
                if (reader_.position() >= reader_.size()) break;
                if (!skipTokens(reader_, 7)) return false;
                ++present;
            }
            data_.paletteCount = std::min(count, present);
            return skipTokens(reader_, 1);
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t red = 0, green = 0, blue = 0;
            if (!readInt(red) || !readInt(green) || !readInt(blue) || !skipTokens(reader_, 4))
                return false;
            // An earlier, longer PALC0 section may name entries past the final palette.
            if (i < static_cast<int64_t>(data_.palette.size()))
                data_.palette[i] = (uint32_t(red) & 255) | ((uint32_t(green) & 255) << 8) |
                                   ((uint32_t(blue) & 255) << 16);
        }
        return skipTokens(reader_, 1);
    }

    bool skipBackground() {
        int32_t count = 0;
        return readInt(count) && skipTokens(reader_, 4 * int64_t{count} + 2);
    }

    bool readLights() {
        int32_t count = 0;
        if (!readInt(count) || !skipTokens(reader_, 1)) return false;
        if (!storing_) {
            if (!skipTokens(reader_, 4 * int64_t{count})) return false;
        } else {
            for (int32_t i = 0; i < count; ++i) {
                double value = 0;
                for (int k = 0; k < 3; ++k)
                    if (!reader_.ReadReal(value)) return false;
                if (!skipTokens(reader_, 1)) return false;
            }
        }
        return skipTokens(reader_, 1);
    }

    TRokData& data_;
    TRokFile& reader_;
    const bool storing_;
    int32_t edgesStored_ = 0;
};

// Creates the tables the counting pass sized, with the default palette in front.
bool allocateTables(TRokData& data) {
    if (data.pointCount == 0 || data.edgeCount == 0 || data.faceCount == 0) return false;
    try {
        data.points.assign(static_cast<size_t>(data.pointCount), TPoint3D{});
        data.edges.assign(static_cast<size_t>(data.edgeCount), TLine{});
        data.faces.assign(static_cast<size_t>(data.faceCount), TFace{});
        data.paletteCount = std::max(data.paletteCount, kDefaultPaletteCount);
        data.palette.assign(static_cast<size_t>(data.paletteCount), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::copy(kDefaultPalette.begin(), kDefaultPalette.end(), data.palette.begin());
    return true;
}

// Each corner is the end of its edge that the following edge does not share.
bool assignCorners(TRokData& data) {
    const int32_t edgeCount = static_cast<int32_t>(data.edges.size());
    for (TFace& f : data.faces) {
        const int n = f.edgeCount;
        if (n < 3 || n > 4) return false;
        for (int j = 0; j < n; ++j) {
            const int32_t here = f.edges[j];
            const int32_t next = f.edges[(j + 1) % n];
            if (here < 0 || here >= edgeCount || next < 0 || next >= edgeCount) return false;
            const TLine& e = data.edges[here];
            const TLine& following = data.edges[next];
            f.points[j] = e.first != following.first && e.first != following.second ? e.first
                                                                                     : e.second;
        }
    }
    return true;
}

}  // namespace

int ReadRok(TRokData& data, const char* fileName) {
    ResetRokData(data);
    if (!data.reader.Load(fileName)) {
        ResetRokData(data);
        return 0;
    }
    if (!RokPass(data, false).run()) {
        showError("Load Error at %d", data.reader.line());
        ResetRokData(data);
        return 0;
    }
    if (!allocateTables(data) || !RokPass(data, true).run()) {
        showError("Step2 Error");
        ResetRokData(data);
        return 0;
    }
    data.reader.Reset();
    if (!assignCorners(data)) {
        showError("Step3 Error");
        ResetRokData(data);
        return 0;
    }
    return 1;
}

}  // namespace zovrik
