#pragma once
// Devices: what a viewport draws into. A device is a framebuffer of its own size on the
// root's OpenGL context; a window device also shows each finished frame in its window. The
// last drawn frame stays in the framebuffer, so it can be read back (image export, tests).
#include <cstdint>
#include <memory>
#include <vector>

class QWindow;

namespace zovrik::platform {

class RenderContext;

// How faces are drawn. The renderer draws Gouraud-shaded, lit, solid faces; the quality is
// recorded as set.
struct Quality {
    enum class Shading { Flat, Gouraud } shading = Shading::Gouraud;
    bool lightsOn = true;
    enum class Fill { Points, Wireframe, Solid } fill = Fill::Solid;

    friend bool operator==(const Quality&, const Quality&) = default;
};

class Device {
public:
    // A device of width × height pixels drawing with root; with a window, frames are shown in
    // it (the window must have an OpenGL surface). nullptr when a size is not positive, exceeds
    // what the OpenGL implementation can draw, or the framebuffer cannot be made.
    static std::unique_ptr<Device> create(RenderContext& root, QWindow* window, int width,
                                          int height);
    // Deletes the framebuffer; the root must still exist.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    QWindow* window() const { return window_; }
    RenderContext& root() { return root_; }

    bool setQuality(const Quality& quality);
    const Quality& quality() const { return quality_; }
    // Shades per colour; recorded (the framebuffer has full colour).
    bool setShades(int shades);
    int shades() const { return shades_; }

    // Makes the context current and binds the framebuffer for drawing.
    bool bindForDrawing();
    // Marks the framebuffer as holding a drawn frame.
    void frameDrawn() { hasFrame_ = true; }

    // Ends a frame: shows it in the window when there is one and it is exposed; for an
    // offscreen device, hands the commands to the GPU.
    bool update();
    // Shows the last frame again in the window (its contents were lost).
    bool handlePaint();
    // The window became active or inactive.
    bool handleActivate(bool active);
    bool active() const { return active_; }

    // Whether a frame has been drawn since the device was made.
    bool hasFrame() const { return hasFrame_; }
    // The last drawn frame, top row first, 3 bytes (R, G, B) a pixel; false without a frame.
    bool capture(std::vector<uint8_t>& rgb);
    // The same into rgb, which holds capacity bytes; false also when the frame does not fit.
    bool capture(uint8_t* rgb, size_t capacity);

private:
    Device(RenderContext& root, QWindow* window, int width, int height)
        : root_(root), window_(window), width_(width), height_(height) {}
    bool present();

    RenderContext& root_;
    QWindow* window_;
    int width_, height_;
    unsigned framebuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    // The framebuffer's own pixels as read back, kept between captures.
    std::vector<uint8_t> rgba_;
    Quality quality_;
    int shades_ = 0;
    bool hasFrame_ = false;
    bool active_ = false;
};

}  // namespace zovrik::platform
