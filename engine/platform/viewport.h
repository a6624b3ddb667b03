#pragma once
// Viewports: a rectangle of a device showing a scene as seen from a camera frame, with front
// and back clipping distances and a field (half the view's height at the front distance).
#include <memory>

#include "engine/platform/device.h"
#include "engine/platform/frame.h"

namespace zovrik::platform {

class Viewport {
public:
    // A viewport covering width × height pixels of device from (x, y), x rightwards and y
    // downwards, seen from camera. nullptr when the rectangle is empty or leaves the device, or
    // there is no camera. Starts with front 1, back 100 and field 0.5. The device must outlive
    // the viewport.
    static std::unique_ptr<Viewport> create(Device& device, std::shared_ptr<Frame> camera,
                                            int x, int y, int width, int height);
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    // Each false, changing nothing, for a value that is not positive and finite.
    bool setFront(float front);
    bool setBack(float back);
    bool setField(float field);
    float front() const { return front_; }
    float back() const { return back_; }
    float field() const { return field_; }

    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const Frame& camera() const { return *camera_; }
    Device& device() { return device_; }

    // Fills the rectangle with the background of the camera's scene and clears its depth.
    bool clear();
    // Draws the tree under scene into the rectangle. False when the device cannot be drawn on
    // or the view is unusable (for instance a back distance not beyond the front).
    bool render(const Frame& scene);

private:
    Viewport(Device& device, std::shared_ptr<Frame> camera, int x, int y, int width, int height)
        : device_(device), camera_(std::move(camera)), x_(x), y_(y), width_(width),
          height_(height) {}
    bool bindRectangle();

    Device& device_;
    std::shared_ptr<Frame> camera_;
    int x_, y_, width_, height_;
    float front_ = 1.0f;
    float back_ = 100.0f;
    float field_ = 0.5f;
};

}  // namespace zovrik::platform
