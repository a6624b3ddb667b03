#pragma once
// Setting the view up (window or offscreen), building device and viewport, resizing and
// teardown, and the Qt application the view needs.
#include "engine/base/vector.h"

namespace zovrik {

// Makes sure a Qt GUI application exists: the host's, or one the engine makes when the host
// has none (the engine then owns it and processes window events itself). False when the host
// has a non-GUI application, or there is no display to connect to.
bool ensureGuiApplication();

// Processes pending window events when the engine owns the Qt application; does nothing when
// the host runs its own event loop, or while events are already being processed.
void processEngineEvents();

// The viewport's field for a front distance and zoom: front × 24 / zoom.
Real viewField(Real front, Real zoom);

// Sets up the view once the window exists (none for an offscreen view) and the screen depth is
// known: drivers, the root, the camera frame, device and viewport of width × height with the
// zoom truncated to a whole number, and the lights. On failure everything made is released and
// the result is false; the engine stays not set up.
bool setUpView(int width, int height, Real front, Real back, Real zoom);

// Builds device and viewport for the current driver (falling back to the others by score),
// with the given front and back distances and whole-number zoom, and the quality and shades
// for the screen depth. False, leaving neither, when no driver gives a device.
bool buildDeviceAndViewport(int width, int height, Real front, Real back, Real wholeZoom);

// The window's client area changed to width × height pixels: rebuilds device and viewport when
// the size really changed and draws a frame.
void resizeView(int width, int height);

// Releases lights, frames, viewport, device and root; drawing stops.
void tearDownView();

// The window is being destroyed: the engine counts as closed from now on.
void closeView();

}  // namespace zovrik
