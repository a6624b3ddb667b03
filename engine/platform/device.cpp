/*
 * Keeps a framebuffer with a colour and a depth renderbuffer of the device's size on the root's
 * context, and can copy it to a window. create checks the size and the window's surface, then
 * builds and checks the framebuffer. bindForDrawing comes before drawing; update or handlePaint
 * then blits the colour buffer to the window. capture reads the same buffer back, flipping the
 * rows and dropping alpha, and works only once frameDrawn has been called.
 */
#include "engine/platform/device.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QWindow>

#include "engine/platform/render_context.h"

namespace zovrik::platform {

std::unique_ptr<Device> Device::create(RenderContext& root, QWindow* window, int width,
                                       int height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (window && (window->surfaceType() != QSurface::OpenGLSurface || !window->handle()))
        return nullptr;
    // The size limit is a query on the context, so the context must be current before it.
    if (!root.makeCurrent()) return nullptr;
    auto& gl = root.gl();
    GLint maxSize = 0;
    gl.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) return nullptr;

    while (gl.glGetError() != GL_NO_ERROR) {
    }  // errors left by others are not this device's

    // From here on, an early nullptr return destroys the device, and its destructor deletes
    // whatever names were already generated.
    std::unique_ptr<Device> device(new Device(root, window, width, height));
    gl.glGenFramebuffers(1, &device->framebuffer_);
    gl.glGenRenderbuffers(1, &device->colorBuffer_);
    gl.glGenRenderbuffers(1, &device->depthBuffer_);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, device->colorBuffer_);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, device->depthBuffer_);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, device->framebuffer_);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                 device->colorBuffer_);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 device->depthBuffer_);
    // Completeness is read while the device framebuffer is still bound. The default framebuffer is
    // rebound whatever the outcome, so a failed device leaves the context as it found it.
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, root.context().defaultFramebufferObject());
    // Any error raised since the drain at the start, such as storage the implementation refused,
    // also fails creation.
    if (!complete || gl.glGetError() != GL_NO_ERROR) return nullptr;
    return device;
}

Device::~Device() {
    // The hidden surface, not the window: the window may be on its way out.
    if (!root_.makeCurrent()) return;
    auto& gl = root_.gl();
    if (framebuffer_) gl.glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_) gl.glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) gl.glDeleteRenderbuffers(1, &depthBuffer_);
}

bool Device::setQuality(const Quality& quality) {
    quality_ = quality;
    return true;
}

bool Device::setShades(int shades) {
    if (shades < 0) return false;
    shades_ = shades;
    return true;
}

bool Device::bindForDrawing() {
    // A window device draws on the window's surface, so showing the frame needs no switch.
    QSurface* surface = window_ && window_->handle() ? window_ : nullptr;
    if (!root_.makeCurrent(surface)) return false;
    root_.gl().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool Device::present() {
    // With no window, a hidden window or no context on it, there is nothing to show, and the call
    // still reports success.
    if (!window_ || !window_->isExposed() || !root_.makeCurrent(window_)) return true;
    auto& gl = root_.gl();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, root_.context().defaultFramebufferObject());
    // The window may be larger or smaller than the device for a moment while resizing.
    const qreal ratio = window_->devicePixelRatio();
    const int windowHeight = static_cast<int>(window_->height() * ratio);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // The frame's top row stays at the window's top edge.
    const int top = windowHeight - height_;
    gl.glBlitFramebuffer(0, 0, width_, height_, 0, top, width_, top + height_,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    root_.context().swapBuffers(window_);
    return true;
}

bool Device::update() {
    if (!window_) {
        if (!root_.makeCurrent()) return false;
        root_.gl().glFlush();
        return true;
    }
    return present();
}

// Before the first frame the framebuffer holds nothing worth showing, so the window is left alone.
bool Device::handlePaint() { return hasFrame_ ? present() : true; }

bool Device::handleActivate(bool active) {
    active_ = active;
    return true;
}

bool Device::capture(std::vector<uint8_t>& rgb) {
    // The frame is built in a local buffer and moved in only on success, so rgb is unchanged when
    // the call fails.
    std::vector<uint8_t> frame(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
    if (!capture(frame.data(), frame.size())) return false;
    rgb = std::move(frame);
    return true;
}

bool Device::capture(uint8_t* rgb, size_t capacity) {
    const auto pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (!rgb || capacity < pixels * 3 || !hasFrame_ || !root_.makeCurrent()) return false;
    auto& gl = root_.gl();
    // RGBA is the framebuffer's own layout: read back as it is stored, without OpenGL
    // repacking every pixel; dropping alpha costs less here.
    rgba_.resize(pixels * 4);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Alignment 4 with 4-byte pixels packs rows without padding, so source row y starts at y ×
    // width × 4.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    gl.glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, root_.context().defaultFramebufferObject());
    if (gl.glGetError() != GL_NO_ERROR) return false;
    // OpenGL's rows run bottom up.
    const auto width = static_cast<size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        // Output row y takes source row height − 1 − y; with height 3, output row 0 comes from row
        // 2.
        const uint8_t* from = rgba_.data() + static_cast<size_t>(height_ - 1 - y) * width * 4;
        uint8_t* to = rgb + static_cast<size_t>(y) * width * 3;
        for (size_t x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return true;
}

}  // namespace zovrik::platform
