#pragma once
// Procedural mesh objects: a floor plane, optionally tiled with an image, and a sphere,
// optionally wrapped with one. Coordinates are the platform's (left-handed, y up).
#include <string>

#include "engine/base/vector.h"

namespace zovrik {

namespace platform {
class MeshBuilder;
}

// The divisions a sphere may have.
inline constexpr int kMinSphereDivisions = 3;
inline constexpr int kMaxSphereDivisions = 64;

// Adds the plane's one face (front side up) to mesh: the corners (W/2, 0, D/2), (W/2, 0, -D/2),
// (-W/2, 0, -D/2), (-W/2, 0, D/2) with the one normal (0, 1, 0).
void buildPlane(platform::MeshBuilder& mesh, Real width, Real depth);

// Gives the plane flat-wrap texture coordinates so that an image repeats repeatsU times across
// the width and repeatsV times across the depth (counts below 1 count as 1), then sets the
// texture read from textureFile, when it can be read. A zero extent gets a zero scale.
void texturePlane(platform::MeshBuilder& mesh, Real width, Real depth, int repeatsU,
                  int repeatsV, const std::string& textureFile);

// Adds a sphere of the given radius and divisions n (kMinSphereDivisions to kMaxSphereDivisions)
// about the origin to mesh in one step: a bottom pole, n - 2 rings of 2n vertices from the bottom
// up, a top pole, the normals pointing out from the centre, and 2n(n - 1) faces (bottom cap, bands,
// top cap) fronting outwards. False, adding nothing, for divisions outside that range.
bool buildSphere(platform::MeshBuilder& mesh, Real radius, int divisions);

// Wraps the sphere cylindrically about the y axis and sets the texture read from textureFile,
// when it can be read.
void textureSphere(platform::MeshBuilder& mesh, int divisions, const std::string& textureFile);

// Adds the sample cube in the mesh builder's own coordinates: six four-cornered faces of half
// size 0.6, each with one normal, coloured white, red, green, yellow, cyan and magenta in face
// order.
void buildSampleCube(platform::MeshBuilder& mesh);

}  // namespace zovrik
