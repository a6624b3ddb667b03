/*
 * Holds the default palette and the three operations on TRokData: emptying it, releasing only the
 * smoothing tables, and grouping faces. ResetRokData calls ReleaseSmoothingTables, so both empty
 * the smoothing tables the same way. AssignRokGroups works on points, edges and faces already
 * read. Faces take their group from their edges, while the group count comes from points and edges
 * only.
 */
#include "engine/geometry/rok_data.h"

#include <algorithm>
#include <limits>

namespace zovrik {
namespace {
// Red lands in bits 0-7, green in 8-15 and blue in 16-23, so (255, 18, 18) gives 0x1212FF.
constexpr uint32_t packColor(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}
}  // namespace

const std::array<uint32_t, kDefaultPaletteCount> kDefaultPalette = {
    packColor(233, 233, 233), packColor(144, 255, 255), packColor(144, 144, 255),
    packColor(255, 174, 174), packColor(144, 255, 144), packColor(255, 255, 91),
    packColor(255, 232, 217), packColor(198, 93, 53),   packColor(255, 255, 255),
    packColor(0, 0, 0),       packColor(231, 187, 150), packColor(255, 18, 18),
    packColor(248, 248, 248),
};

void ResetRokData(TRokData& data) {
    data.pointCount = data.edgeCount = data.faceCount = 0;
    data.paletteCount = 0;
    data.groupCount = 0;
    data.largestUse = 0;
    // Swaps with empty tables hand the memory back.
    TPoint3DList().swap(data.points);
    TLineList().swap(data.edges);
    TFaceList().swap(data.faces);
    std::vector<uint32_t>().swap(data.palette);
    ReleaseSmoothingTables(data);
    data.normList.Clear();
    data.reader.Reset();
}

void ReleaseSmoothingTables(TRokData& data) {
    LargeTable<TNormalSlot>().swap(data.normalSlots);
    LargeTable<Vector>().swap(data.faceNormals);
    std::vector<int8_t>().swap(data.marks);
    std::vector<int32_t>().swap(data.chain);
    data.largestUse = 0;
}

int AssignRokGroups(TRokData& data) {
    int64_t largest = 0;
    // Negative groups leave largest at 0, so the count is at least 1.
    for (const TPoint3D& p : data.points) largest = std::max<int64_t>(largest, p.group);
    for (const TLine& e : data.edges) largest = std::max<int64_t>(largest, e.group);

    const int edgeCount = static_cast<int>(data.edges.size());
    for (TFace& f : data.faces) {
        // The clamp keeps a bad edge count from reading past the four-entry edge array. An edge
        // index outside the edge table counts as group 0.
        const int n = std::clamp(f.edgeCount, 0, 4);
        auto groupOf = [&](int32_t edge) {
            return edge >= 0 && edge < edgeCount ? data.edges[edge].group : 0;
        };
        const int32_t first = n > 0 ? groupOf(f.edges[0]) : 0;
        f.group = first;
        for (int j = 1; j < n; ++j)
            if (groupOf(f.edges[j]) != first) f.group = 0;
    }
    // A group number of INT32_MAX in a file must not overflow the count.
    data.groupCount =
        static_cast<int32_t>(std::min<int64_t>(largest + 1, std::numeric_limits<int32_t>::max()));
    return data.groupCount;
}

}  // namespace zovrik
