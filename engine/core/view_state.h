#pragma once
// The engine's library-wide view state: the 3D window and its platform objects, the camera,
// the light, mouse navigation and the two animation clocks. One instance, zero at load
// (the rotations identity); the object list and the scene frame are in EngineState.
#include <cstdint>
#include <memory>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/platform/device.h"
#include "engine/platform/driver_table.h"
#include "engine/platform/frame.h"
#include "engine/platform/light.h"
#include "engine/platform/render_context.h"
#include "engine/platform/viewport.h"

namespace zovrik {

class Window3D;

// The camera: the caller sets target and rotation, mouse navigation owns offset and orbit.
struct CameraState {
    Vector target;
    Rotation rotation;
    Vector offset;
    Rotation orbit;

    // P = target + M(rotation) × offset.
    Vector position() const;
    // C = rotation × orbit.
    Rotation orientation() const { return rotation * orbit; }
};

// A mouse position in client pixels, x rightwards and y downwards.
struct Anchor {
    int x = 0;
    int y = 0;
    friend bool operator==(const Anchor&, const Anchor&) = default;
};

struct NavigationState {
    int mode = 0;          // 0 to 4: what the buttons do
    Real step = 0;         // scale of panning and forward movement
    int lightFollowsCamera = 0;
    int drawOnMove = 0;    // not 0: every handled mouse move draws a frame
    Anchor left;           // last position seen with the left button down; (0, 0) while up
    Anchor right;          // the same for the right button
};

struct ViewState {
    ViewState() = default;
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;
    ~ViewState();

    // The window and the platform objects; none before set-up and after teardown.
    std::unique_ptr<Window3D> window;
    int screenDepth = 0;
    platform::DriverTable drivers;
    std::unique_ptr<platform::RenderContext> root;
    std::unique_ptr<platform::Device> device;
    std::unique_ptr<platform::Viewport> viewport;
    std::shared_ptr<platform::Frame> cameraFrame;  // child of the scene frame
    std::shared_ptr<platform::Frame> lightFrame;   // child of the scene frame, carries the light
    std::shared_ptr<platform::Light> directionalLight;
    std::shared_ptr<platform::Light> ambientLight;

    Real front = 0;
    Real back = 0;
    Real zoom = 0;  // a whole number after every device build; _SetZoom stores it unrounded
    int drawingEnabled = 0;

    Vector lightVector;  // direction of the directional light, engine coordinates
    CameraState camera;
    NavigationState navigation;

    // Last readings of the two clocks, in milliseconds.
    uint32_t realClockLast = 0;      // _Render3D's, from the system's tick count
    uint32_t suppliedClockLast = 0;  // _Render3DatTime's, from its argument

    // The engine made the Qt application itself (the host has none), so it processes the
    // window's events inside _Ceck3D, _Render3D and _Render3DatTime.
    bool ownsApplication = false;
};

// The single instance.
ViewState& viewState();

}  // namespace zovrik
