#pragma once
// The engine's library-wide state: one instance, made at library load and destroyed at
// unload (which destroys every object still loaded, head first).
#include <memory>
#include <string>

#include "engine/core/objects.h"
#include "engine/platform/frame.h"

namespace zovrik {

// Files dropped on the 3D window, waiting for the caller.
struct DropBuffer {
    bool waiting = false;
    std::string names;  // separated by line feeds
};

class EngineState {
    // Declared before the objects so that the objects (whose frames hang in the scene) are
    // destroyed first.
    std::shared_ptr<platform::Frame> scene_;

public:
    int initialised = 0;   // 1 once a 3D window (or offscreen view) is set up; never cleared
    int windowClosed = 0;  // 1 once the 3D window is destroyed; never cleared
    DropBuffer drop;

    // The root of everything drawn. Made on first use, so loaders work before any window.
    platform::Frame& scene();

    TObjects objects;

    bool running() const { return initialised == 1 && windowClosed == 0; }

    // _Ceck3D's answer: 0 not running, 2 dropped files waiting, else 1.
    int lifeState() const { return !running() ? 0 : drop.waiting ? 2 : 1; }
};

// The single instance.
EngineState& engineState();

}  // namespace zovrik
