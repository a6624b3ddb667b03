#pragma once
// Writing a mesh builder as a binary X file (header "xof 0302bin 0032", 32-bit floats).
#include <string>

namespace zovrik::platform {

class MeshBuilder;

// The file's bytes: the templates the file uses, then one Mesh with all vertices and faces,
// MeshNormals, MeshTextureCoords (one pair per vertex) and a MeshMaterialList. Each run of
// consecutive faces of one colour gets its own Material (the colour, alpha 1, no specular or
// emissive light), so a reader that groups faces by material still finds them in their order;
// with a texture loaded from a file every Material names its file (TextureFilename).
std::string encodeXFile(const MeshBuilder& mesh);

// Writes encodeXFile(mesh) to fileName. The bytes go to a new file in the same folder, which is
// renamed over fileName only when all of them were written and flushed to disk; on any failure
// the temporary file is removed and whatever stood at fileName is left as it was. True on
// success.
bool saveXFile(const MeshBuilder& mesh, const std::string& fileName);

}  // namespace zovrik::platform
