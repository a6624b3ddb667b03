#pragma once
// Reading X mesh files (text, binary and MSZIP-compressed) into a mesh builder. The files are in
// the platform's own left-handed convention, so their coordinates, normals, texture coordinates
// and corner order reach the mesh builder unchanged.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zovrik::platform {

class MeshBuilder;

// What a load found besides the geometry.
struct XFileLoadInfo {
    // The texture files named by the materials of the loaded faces, resolved with
    // resolveXTextureFile, one entry per material in the order the faces use them; names that
    // match no file are left out.
    std::vector<std::string> textureFiles;
    // The one set on the mesh builder (the first of textureFiles that could be read as an
    // image); empty when none could.
    std::string texture;
};

// Appends every mesh of the X file to mesh in one step:
// - each mesh with the transforms of the frames it sits in applied; under a mirroring frame
//   (negative determinant) the corners of each face are reversed, so faces still show their
//   front on the side their normals point to;
// - normals from the file, or, for a mesh the file gives none, one flat normal per face pointing
//   to its front (the side from which its corners run clockwise);
// - texture coordinates from the file ((0, 0) for a mesh without them);
// - each face coloured with its material's diffuse colour (white when the file has no material);
// - one texture: the first material's texture file that can be read (see XFileLoadInfo); a
//   normal map is no texture.
// Faces keep the file's counts, corner counts and order, except that the faces of a mesh with
// several materials come grouped by material (in material order, each group in file order).
// Corners that share a position and texture coordinates share a vertex. Faces of fewer than
// three corners are left out.
// The file is parsed by the helper program zovrik3d-xparse in a process of its own, which limits
// its own memory (2 GB) and processor time (20 s), so that a file that crashes, hangs or floods
// the parser costs only that process. The engine waits for it and takes its reply within the
// limits below, killing it beyond them, and checks the reply as untrusted input before anything
// reaches mesh.
// False, leaving the mesh as it was, when the file cannot be read, is not an X file, is
// malformed or holds no face, when the helper fails, crashes, runs out of a limit or sends a
// malformed reply, and when the helper cannot be found or started.
bool loadXFile(MeshBuilder& mesh, const std::string& fileName, XFileLoadInfo* info = nullptr);

// How long loadXFile waits for the helper, and how large a reply it takes from it.
struct XParseLimits {
    std::chrono::milliseconds wait{30'000};
    // A mesh of 800,000 faces takes about 50 MB; a reply ten times that is no mesh.
    size_t replyBytes = size_t{512} << 20;
};
bool loadXFile(MeshBuilder& mesh, const std::string& fileName, XFileLoadInfo* info,
               const XParseLimits& limits);

// The file that a texture name inside the X file xFileName stands for: the name taken relative
// to the X file's folder (or as it stands when it is an absolute path here; backslashes count as
// folder separators), else the name's base name (after the last / or \) in the X file's folder,
// else a file of that base name in that folder differing only in letter case. Empty when none
// exists.
std::string resolveXTextureFile(const std::string& xFileName, const std::string& textureName);

// The helper program loadXFile starts: the file named by the environment variable
// ZOVRIK_X_PARSER when it is set and not empty; else zovrik3d-xparse in the folder of the
// library holding the engine, when it is there; else in the folder of the running program.
std::string xParserProgram();

}  // namespace zovrik::platform
