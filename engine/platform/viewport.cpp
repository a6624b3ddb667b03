/*
 * A viewport is a validated rectangle of a device. clear and render each bind the rectangle first,
 * which fails when the device cannot be bound, then draw and report the frame to the device. The
 * setters only check that a value is positive and finite. How front relates to back is left to the
 * renderer.
 */
#include "engine/platform/viewport.h"

#include <cmath>

#include <QOpenGLFunctions_3_3_Core>

#include "engine/platform/gl_renderer.h"
#include "engine/platform/render_context.h"

namespace zovrik::platform {

namespace {
// NaN and infinities fail isfinite; zero and negatives fail the comparison.
bool usable(float v) { return std::isfinite(v) && v > 0.0f; }
}  // namespace

std::unique_ptr<Viewport> Viewport::create(Device& device, std::shared_ptr<Frame> camera, int x,
                                           int y, int width, int height) {
    // Written as subtractions so no x + width sum is formed. With a device 640 wide and width 200,
    // x may be 0 to 440.
    if (!camera || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        x > device.width() - width || y > device.height() - height)
        return nullptr;
    return std::unique_ptr<Viewport>(new Viewport(device, std::move(camera), x, y, width, height));
}

bool Viewport::setFront(float front) {
    if (!usable(front)) return false;
    front_ = front;
    return true;
}

bool Viewport::setBack(float back) {
    if (!usable(back)) return false;
    back_ = back;
    return true;
}

bool Viewport::setField(float field) {
    if (!usable(field)) return false;
    field_ = field;
    return true;
}

bool Viewport::bindRectangle() {
    if (!device_.bindForDrawing()) return false;
    auto& gl = device_.root().gl();
    // OpenGL counts rows from the bottom.
    const int bottom = device_.height() - y_ - height_;
    gl.glViewport(x_, bottom, width_, height_);
    // The scissor rectangle matters only while the scissor test is on, which clear() turns on; it
    // keeps glClear inside the rectangle.
    gl.glScissor(x_, bottom, width_, height_);
    return true;
}

bool Viewport::clear() {
    if (!bindRectangle()) return false;
    auto& gl = device_.root().gl();
    const ColorRGB background = camera_->sceneBackground();
    gl.glEnable(GL_SCISSOR_TEST);
    // glClear leaves depth unchanged while depth writes are masked off, so they are turned on
    // first.
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(background.r, background.g, background.b, 1.0f);
    gl.glClearDepth(1.0);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glDisable(GL_SCISSOR_TEST);
    device_.frameDrawn();
    return true;
}

bool Viewport::render(const Frame& scene) {
    if (!bindRectangle()) return false;
    ViewSetup view;
    view.camera = camera_.get();
    view.front = front_;
    view.back = back_;
    view.field = field_;
    // For example, 320 × 240 gives 1.333. create guarantees a positive height.
    view.aspect = static_cast<float>(width_) / static_cast<float>(height_);
    // frameDrawn is reported only when the renderer succeeds.
    if (!device_.root().renderer().render(scene, view)) return false;
    device_.frameDrawn();
    return true;
}

}  // namespace zovrik::platform
