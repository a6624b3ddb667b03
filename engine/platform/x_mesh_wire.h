#pragma once
// The mesh that the X parsing helper sends back to the engine, and its byte form on the pipe.
// The engine reads the reply as hostile input: the helper has just parsed an untrusted file and
// may have been steered by it, so nothing in the reply is believed before it is checked.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/vec3f.h"

namespace zovrik::platform {

// One X file's faces, ready for MeshBuilder::addFaces.
struct XMeshData {
    std::vector<Vec3f> vertices;
    std::vector<Vec2f> uvs;  // one pair per vertex
    std::vector<Vec3f> normals;
    // For each face its corner count and that many (vertex, normal) index pairs, then a final 0.
    std::vector<int32_t> faceData;
    std::vector<ColorRGB> faceColors;  // one per face
    // The texture name of each material the faces use, in the order they first use it; empty for
    // a material without one.
    std::vector<std::string> textureNames;
};

// The reply's bytes: "ZXM1", five 32-bit counts (vertices, normals, faceData entries, faces,
// texture names), then the vertices, texture coordinates, normals, faceData and face colours as
// 32-bit values, then each texture name as its 32-bit length and its bytes. Native byte order:
// both ends run on the same machine.
std::string encodeXMesh(const XMeshData& mesh);

// The mesh held by bytes, or nothing when they are not exactly one well-formed reply: every
// count covered by the bytes received (no table is sized before its bytes are there), every
// number finite, every face of at least three corners with indices inside the tables, the face
// data ending in its final 0, one colour per face, at least one face, no byte left over.
std::optional<XMeshData> decodeXMesh(std::string_view bytes);

}  // namespace zovrik::platform
