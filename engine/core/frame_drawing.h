#pragma once
// Drawing one frame: motions advance by the clock, every object, the camera and the light are
// placed, and the scene is drawn.
#include <cstdint>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"

namespace zovrik {

// The system's millisecond tick count (monotonic), as an unsigned 32-bit number that wraps.
uint32_t tickCount();

// A supplied time in seconds as milliseconds: the whole part of seconds × 1000 + 0.5, taken
// modulo 2^32 (a time that is not finite counts as 0).
uint32_t millisecondsOf(Real seconds);

// The rotation turning +x onto the light vector. The vector is first normalised in place when
// longer than 0.001, else set to (1, 0, 0).
Rotation lightRotation(Vector& lightVector);

// One frame at clock reading now, against that clock's last reading (renewed here). The
// result is the engine's life state: 0 when not running (nothing happens then), 2 while
// dropped files wait, else 1, also when drawing itself failed.
int drawFrame(uint32_t now, uint32_t& lastReading);

// A frame on the real-time clock without processing window events: what painting, resizing
// and mouse moves draw.
int drawRealTimeFrame();

}  // namespace zovrik
