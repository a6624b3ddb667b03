#pragma once
// glTF 2.0 export of a human figure (.glb, or .gltf with its .bin beside it), written through
// tinygltf. One node per part, hinged at its joint (interchange_skeleton.h), holding the
// part's meshes with one primitive per face colour (a material each); the standard pose is the
// rest pose; every motion that can be played becomes one animation (a rotation channel per
// part, a translation channel per root part) sampled so that the players' interpolation stays
// within 0.02° of the engine's curve; every named pose becomes a one-key animation. Names are
// UTF-8 and unique within the file.
#include <string>

#include "engine/human/human_model.h"

namespace zovrik {

// How close the exported rotation curves follow the engine's, in degrees, and the roots'
// translations, in model units.
inline constexpr double kGltfRotationTolerance = 0.02;
inline constexpr double kGltfTranslationTolerance = 1e-5;

enum class GltfResult { kWritten, kNothingToExport, kCannotWrite };

// Writes the figure to path: binary glTF unless path ends in ".gltf" (any case), in which case
// the buffer goes to the same name with ".bin" in place of ".gltf". Each file replaces its old
// version only when it is complete. kNothingToExport sets problem (a message for the user);
// kCannotWrite names the file in failedFile. The figure is not changed.
GltfResult WriteGLTF(const TZidezeza3Z& figure, const char* path, std::string& problem,
                     std::string& failedFile);

}  // namespace zovrik
