#pragma once
// TRokData: the geometry of one ROK file as read (points, edges, faces, palette), together
// with the working tables that smoothing and mesh building use on it.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/vector.h"
#include "engine/geometry/large_table.h"
#include "engine/geometry/norm_list.h"
#include "engine/geometry/rok_file.h"

namespace zovrik {

// A point's position in stored coordinates. The file's coordinates are read as doubles and
// the length scale is 1, so doubles hold every stored position exactly, in half the room of
// extended reals; it is read as a Vector.
struct PointPosition {
    double x = 0, y = 0, z = 0;
    operator Vector() const { return {x, y, z}; }
};

// One POINT entry. position is in stored coordinates: the file's (x, y, z) as (-z, x, -y).
struct TPoint3D {
    PointPosition position;
    int32_t line = 0;       // line counter at the start of the entry
    int32_t vertex = 0;     // output vertex index in the mesh being built; -1 not yet emitted
    int32_t fillCount = 0;  // normal slots filled so far
    int32_t useCount = 0;   // face corners, over all faces, at this point
    int32_t group = 0;
    int32_t slots = 0;      // first slot of this point's run in TRokData::normalSlots
};

// One LINE0 entry: an edge between two points (0-based indices).
struct TLine {
    int32_t first = 0;
    int32_t second = 0;
    int32_t fourth = 0;  // the entry's fourth integer, kept but unused
    int32_t group = 0;   // the entry's third integer
    int32_t line = 0;
};

// One FACE0 entry: a triangle or quadrilateral bounded by edges.
struct TFace {
    int32_t edgeCount = 0;               // 3 or 4
    std::array<int32_t, 4> edges{};      // 0-based; the fourth is 0 for a triangle
    std::array<int32_t, 4> points{};     // corners in ring order, from the edges
    int32_t color = 0;                   // index into the palette
    int32_t line = 0;
    int32_t group = 0;                   // set by AssignRokGroups
};

// One face corner at a point, as smoothing sees it. The face's normal is kept once per face
// (TRokData::faceNormals), not once per corner: a mesh has about four corners per face and an
// extended-real normal takes 48 bytes.
struct TNormalSlot {
    int32_t face = 0;
    int32_t next = 0;      // point that follows this one in the face's corner ring
    int32_t previous = 0;  // point that precedes it
    int32_t front = -1;    // normal-list entry for the front face at this corner; -1 not yet
    int32_t back = -1;     // entry for the back face
};

using TPoint3DList = LargeTable<TPoint3D>;
using TLineList = LargeTable<TLine>;
using TFaceList = LargeTable<TFace>;

// The default palette size; PALC0 may make the palette larger, never smaller.
inline constexpr int kDefaultPaletteCount = 13;

struct TRokData {
    // Orientation applied when a mesh is built: 1 none, 2 to 24 one of the axis rotations.
    int32_t axis = 1;
    // The file's text, only while ReadRok runs.
    TRokFile reader;
    // Counts set by the counting pass; the tables below have exactly these sizes.
    int32_t pointCount = 0;
    int32_t edgeCount = 0;
    int32_t faceCount = 0;
    int32_t paletteCount = 0;
    // Set by AssignRokGroups.
    int32_t groupCount = 0;
    TPoint3DList points;
    TLineList edges;
    TFaceList faces;
    // Packed colours: red in bits 0-7, green 8-15, blue 16-23.
    std::vector<uint32_t> palette;
    // Smoothing: one run of slots per point, points in index order.
    LargeTable<TNormalSlot> normalSlots;
    // Per face, the unit normal its slots were filled with (stored coordinates).
    LargeTable<Vector> faceNormals;
    int32_t largestUse = 0;
    // Per slot of the point being smoothed: 0 unvisited, +1 visited as is, -1 reversed.
    std::vector<int8_t> marks;
    // Slot numbers in visiting order.
    std::vector<int32_t> chain;
    TNormList normList;
};

// The palette's first 13 colours before PALC0 overwrites any.
extern const std::array<uint32_t, kDefaultPaletteCount> kDefaultPalette;

// Empties everything but the axis code: counts to 0, tables, palette, smoothing tables and
// normal list released, reader reset.
void ResetRokData(TRokData& data);

// Releases the normal slots, face normals and smoothing working tables. The points keep their
// fill counts, but with the slot table gone no corner finds a slot until it is prepared again.
void ReleaseSmoothingTables(TRokData& data);

// Gives every face a group: its first edge's group, or 0 when its edges disagree. Returns
// the group count (the largest point or edge group, at least 0, plus 1) and keeps it in
// data.groupCount.
int AssignRokGroups(TRokData& data);

}  // namespace zovrik
