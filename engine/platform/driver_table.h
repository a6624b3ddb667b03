#pragma once
// The rendering drivers the engine may draw with: one entry per usable OpenGL implementation
// that the platform offers, with a score and a choice that prefers hardware.
#include <array>
#include <string>
#include <vector>

namespace zovrik::platform {

// What the platform reports about one OpenGL implementation.
struct DriverDescription {
    std::string vendor;    // GL_VENDOR
    std::string renderer;  // GL_RENDERER
    std::string version;   // GL_VERSION
    bool hardware = false;      // false for a software rasteriser (llvmpipe, softpipe, ...)
    bool includesMono = false;  // the colour model offers a mono (ramp) mode
    bool monoOnly = false;      // the colour model is exactly mono
    std::vector<int> depths;    // screen depths (bits per pixel) it renders at
};

// One recorded driver.
struct DriverEntry {
    int identifier = 0;
    std::array<char, 50> name{};  // the renderer's name, cut to 49 bytes and terminated
    int score = 0;                // 2 for hardware, +1 without mono; -1 once it failed
    DriverDescription description;
};

// Up to five usable drivers in the order they were offered, and the current choice.
class DriverTable {
public:
    static constexpr int kMaxDrivers = 5;

    // Offers the next driver of an enumeration. It is recorded when it renders at the screen
    // depth (1, 2, 4, 8, 16, 24 and 32 are the depths recognised), and becomes current when it
    // is the first, or hardware replacing software, or, among drivers of one kind, exactly mono
    // replacing a driver that is not. False once the table is full: enumeration stops.
    bool offer(const DriverDescription& driver, int screenDepth);

    int count() const { return static_cast<int>(entries_.size()); }
    const DriverEntry& entry(int index) const { return entries_[static_cast<size_t>(index)]; }
    // The current driver's index, or -1 while none is chosen.
    int current() const { return current_; }
    void setCurrent(int index) { current_ = index; }

    // Marks a driver whose device could not be made (score -1).
    void markFailed(int index);

    // Empties the table.
    void clear();

private:
    std::vector<DriverEntry> entries_;
    int current_ = -1;
};

// Whether a screen depth is one the drivers are described for.
bool isRecognisedDepth(int depth);

// Asks the platform for its OpenGL implementations: Qt reaches one, the one its OpenGL
// context uses; it is listed when it gives an OpenGL 3.3 core context. Needs a Qt GUI
// application. Empty when no such context can be made.
std::vector<DriverDescription> enumerateOpenGLDrivers();

}  // namespace zovrik::platform
