#pragma once
// Inside the X parsing helper: an X file's bytes parsed with Assimp and gathered into one mesh.
#include <string_view>

#include "engine/platform/x_mesh_wire.h"

namespace zovrik::platform {

// Parses bytes as an X file (text, binary or MSZIP-compressed) and gathers every mesh into out:
// - each mesh with the transforms of the frames it sits in applied; under a mirroring frame
//   (negative determinant) the corners of each face are reversed, so faces still show their
//   front on the side their normals point to;
// - normals from the file, or, for a mesh the file gives none, one flat normal per face pointing
//   to its front (the side from which its corners run clockwise);
// - texture coordinates from the file ((0, 0) for a mesh without them);
// - each face coloured with its material's diffuse colour (white when the file has no material),
//   and the texture name of each material in use (a normal map is no texture).
// Faces keep the file's counts, corner counts and order, except that the faces of a mesh with
// several materials come grouped by material (in material order, each group in file order).
// Corners that share a position and texture coordinates share a vertex. Faces of fewer than
// three corners are left out. The frame hierarchy is walked without recursion, so its depth is
// bounded by memory alone.
// False when the bytes are not an X file, are malformed or hold no face. Assimp may abort or
// crash on a hostile file: call this only in the helper process.
bool gatherXFile(std::string_view bytes, XMeshData& out);

}  // namespace zovrik::platform
