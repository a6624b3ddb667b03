// libFuzzer target: any bytes as the reply of the X parsing helper, read as the engine reads it.
// The helper has just parsed an untrusted file, so its reply is untrusted too: whatever it holds,
// decoding either refuses it or gives a mesh that encodes back to exactly the same bytes and that
// a mesh builder takes whole. Nothing may crash, read outside the reply or allocate more than the
// reply's own size bears out.
//
// Built by fuzz/CMakeLists.txt; run with `make fuzz-x-reply`.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/mesh_builder.h"
#include "engine/platform/x_mesh_wire.h"

using namespace zovrik::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const std::optional<XMeshData> mesh = decodeXMesh(reply);
    if (!mesh) return 0;
    if (encodeXMesh(*mesh) != reply) std::abort();
    MeshBuilder builder;
    if (!builder.addFaces(mesh->vertices, mesh->normals, mesh->faceData)) std::abort();
    if (builder.faceCount() != static_cast<int>(mesh->faceColors.size())) std::abort();
    if (!builder.setTextureCoordinates(mesh->uvs)) std::abort();
    return 0;
}
