#pragma once
// Mesh objects in the engine's object list: finding one, and the procedural ones (plane,
// sphere, sample cube) made in a new frame at the scene's origin.
#include <memory>

#include "engine/base/vector.h"
#include "engine/core/objects.h"
#include "engine/platform/mesh_builder.h"

namespace zovrik {

// The mesh object at index, or null when there is none or it is no mesh object.
TObjectElement* meshObject(int object);

// Appends a new mesh object for mesh, in a new frame at the scene's origin; its index.
int appendMeshObject(std::shared_ptr<platform::MeshBuilder> mesh);

// A new white plane object (see buildPlane, texturePlane; an empty or null texture name gives
// no texture). No object limit; returns the new index.
int makePlaneObject(Real width, Real depth, int repeatsU, int repeatsV, const char* textureFile);

// A new white sphere object (see buildSphere, textureSphere). -1, adding nothing, for divisions
// outside kMinSphereDivisions to kMaxSphereDivisions or when 10 or more objects are loaded.
int makeSphereObject(Real radius, int divisions, const char* textureFile);

// A new sample cube object (see buildSampleCube); its index.
int makeSampleObject();

}  // namespace zovrik
