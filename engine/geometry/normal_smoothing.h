#pragma once
// Crease-angle smoothing of ROK meshes. Every point keeps one normal slot per face corner at
// it; a corner's normal averages the faces met by walking round the point across shared edges,
// in both directions from the corner's face, as long as they lie within the crease angle of
// that face. Faces met with the opposite corner order take part reversed.
#include <cstdint>
#include <span>

#include "engine/base/vector.h"

namespace zovrik {

struct TRokData;

// Counts the face corners at every point (all faces, taking part or not), gives each point
// an empty run in one slot table, makes room for one normal per face and sizes the marks and
// chain tables for the busiest point.
// Returns 1, or 0 when the tables cannot be allocated.
int PrepareNormalSlots(TRokData& data);

// Keeps normal as face's normal and adds one slot for each corner of face (at most as many
// as the point's use count). Does nothing before PrepareNormalSlots.
void FillNormalSlots(TRokData& data, int face, const Vector& normal);

// 1 when an edge is listed by three or more taking-part faces, else 0. takingPart has one
// flag per face.
int HasThreeFaceEdges(const TRokData& data, std::span<const uint8_t> takingPart);

// Drops, in face order, every taking-part face each of whose edges is listed by three or more
// taking-part faces; a dropped face no longer counts for the faces after it. Returns 1 when
// such edges remain among the faces still taking part, else 0.
int RemoveEnclosedFaces(const TRokData& data, std::span<uint8_t> takingPart);

// The normal-list entry for the front face at the corner of face at point, smoothing the
// corner first if no walk has set it yet.
int FrontNormalIndex(TRokData& data, int point, int face, double creaseCosine);

// The entry for the back face at that corner, or 0 when none has been computed.
int BackNormalIndex(const TRokData& data, int point, int face);

// Walks round point from face's corner, adds the averaged normal and its reverse to the
// normal list and returns the front entry; 0 when point has no slot for face. Every corner
// the walks visited gets these entries too, unless a crease stopped a walk or the first walk
// ended on a visited corner other than its start that lies within the crease angle of the
// one before it; then only this corner does, and the others smooth on their own.
int SmoothCorner(TRokData& data, int point, int face, double creaseCosine);

}  // namespace zovrik
