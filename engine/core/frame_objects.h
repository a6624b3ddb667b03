#pragma once
// The per-object step of a drawn frame: placing each object's frame in the scene, and for
// human models advancing the motion that plays.
#include <cstdint>

#include "engine/base/vector.h"
#include "engine/core/objects.h"
#include "engine/platform/frame.h"

namespace zovrik {

// Where an object is drawn: its position, or with a placement scale other than exactly 1.0,
// P + scale × (position − P), sliding it along the line of sight from the camera at P.
Vector placementPosition(const TObjectElement& object, const Vector& cameraPosition);

// A mesh object: its frame (when it has one) goes to its placement position and orientation,
// relative to scene.
void placeMeshObject(TObjectElement& object, const Vector& cameraPosition, platform::Frame& scene);

// The frame that carries a human model as a whole: the model's root frame.
platform::Frame* humanRootFrame(TObjectElement& object);

// A human model: while it moves, its play time advances by elapsedMs × speed × 0.001 seconds
// and the motion player's pose at that time is shown with its root; then its root frame is
// placed like a mesh object's frame.
void advanceHumanObject(TObjectElement& object, uint32_t elapsedMs, const Vector& cameraPosition,
                        platform::Frame& scene);

}  // namespace zovrik
