#pragma once
// Mesh construction from ROK data: every used point becomes one vertex, every face a front
// and a back face (opposite normals, so the mesh shows from both sides), handed to the mesh
// builder in one AddFaces call and coloured from the palette. Normals are one per face (flat)
// or smoothed across edges up to a crease angle.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/vector.h"
#include "engine/geometry/rok_data.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/vec3f.h"

namespace zovrik {

// One flag per group number: a face takes part when its group's flag is not 0. Groups outside
// the table do not take part.
using GroupMask = std::span<const uint8_t>;

// Reads fileName (ReadRok) and builds it into mesh: smoothed when smoothing is set and
// creaseCosine is not exactly 0.0, else flat. A failing smoothed build shows "makeFlatPlane
// Error", a failing flat build "makeSmoothPlane Error". data is empty afterwards in every case.
// optimise shares equal normals; removeFaces drops faces enclosed by three-face edges.
int BuildRokMesh(TRokData& data, const char* fileName, platform::MeshBuilder& mesh,
                 bool optimise, bool removeFaces, bool smoothing, double creaseCosine);

// The same choice and messages for the faces of the groups in groupMask of data already read
// (with AssignRokGroups). data stays for the next group on success and is emptied on failure.
int BuildRokGroupMesh(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
                      bool removeFaces, bool smoothing, double creaseCosine, GroupMask groupMask);

// One normal per face. With groupMask only the faces of the chosen groups. 1, or 0 when data
// has no faces or points or the tables cannot be allocated.
int BuildFlatMesh(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
                  std::optional<GroupMask> groupMask = std::nullopt);

// Smoothed normals per corner (crease at creaseCosine). Without groupMask, edges left shared
// by three or more faces are reported to the user ("1線に3面以上の面が集まっています。...")
// and the build still succeeds. 1, or 0 as BuildFlatMesh; unobtainable tables show
// "Can not get New".
int BuildSmoothMesh(TRokData& data, platform::MeshBuilder& mesh, bool optimise,
                    bool removeFaces, double creaseCosine,
                    std::optional<GroupMask> groupMask = std::nullopt);

// The unit normal of face in stored coordinates: the cross product of the diagonals of a
// quadrilateral, or of the first two sides of a triangle. false for a face index outside the
// table, a face without a usable corner ring, and a degenerate face (zero or non-finite
// length).
bool RokFaceNormal(const TRokData& data, int face, Vector& normal);

// Rotates an output triple in place by an axis code: 2 to 24 are the 23 rotations that map
// the coordinate axes onto each other; any other code leaves it alone.
void OrientVector(int axis, platform::Vec3f& v);

}  // namespace zovrik
