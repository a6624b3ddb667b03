#pragma once
// Mouse navigation in the 3D window: the left button turns the camera in place or orbits it
// about the world origin, the right button pans it or moves it forward and rolls it, by the
// navigation mode that _SetMouseMode chooses.
#include "engine/base/vector.h"

namespace zovrik {

enum class MouseButton { Left, Right };

// k(d) = d / H × 24 / zoom: a pixel distance d as a slope of the view, for a device height H.
Real viewSlope(Real pixels, Real deviceHeight, Real zoom);
// a(d) = arctan(k(d)) × 0.5, in radians.
Real viewAngle(Real pixels, Real deviceHeight, Real zoom);

// A button went down at client position (x, y): it becomes that button's anchor.
void pressMouseButton(MouseButton button, int x, int y);

// The mouse moved to client position (x, y) with the given buttons down. Runs the left
// button's handling, then the right's; a button that is up has its anchor reset to (0, 0).
// After each button's handling its anchor becomes (x, y) and, when draw on move is set, a
// frame is drawn. Nothing happens unless the engine runs.
void moveMouse(bool leftDown, bool rightDown, int x, int y);

}  // namespace zovrik
