/*
 * Builds and keeps the list of OpenGL drivers. enumerateOpenGLDrivers probes the one
 * implementation Qt's context reaches and describes it. DriverTable::offer takes such descriptions
 * one at a time, scores them and moves the current choice toward hardware. A renderer counts as
 * software by substrings of its name.
 */
#include "engine/platform/driver_table.h"

#include <algorithm>
#include <cstring>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "engine/platform/render_context.h"

namespace zovrik::platform {

namespace {

// Renderer names of Mesa's and other software rasterisers.
bool isSoftwareRenderer(const std::string& renderer) {
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "SWR",
                                            "Software Rasterizer", "Microsoft Basic Render"};
    // Matching is a case-sensitive substring search, so any renderer name containing one of these
    // counts as software.
    return std::any_of(std::begin(kSoftware), std::end(kSoftware), [&](const char* name) {
        return renderer.find(name) != std::string::npos;
    });
}

std::string glString(QOpenGLFunctions& gl, GLenum name) {
    const auto* text = reinterpret_cast<const char*>(gl.glGetString(name));
    // glGetString can return null. That becomes an empty name, which no software pattern matches,
    // so it counts as hardware.
    return text ? text : "";
}

}  // namespace

bool isRecognisedDepth(int depth) {
    switch (depth) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

bool DriverTable::offer(const DriverDescription& driver, int screenDepth) {
    if (count() >= kMaxDrivers) return false;
    const bool renders = isRecognisedDepth(screenDepth) &&
                         std::find(driver.depths.begin(), driver.depths.end(), screenDepth) !=
                             driver.depths.end();
    if (renders) {
        DriverEntry e;
        e.identifier = count();
        // At most 49 bytes are copied. The array starts zeroed, so the last byte stays the
        // terminator.
        std::strncpy(e.name.data(), driver.renderer.c_str(), e.name.size() - 1);
        // Example: hardware without mono scores 3, and software with mono scores 0.
        e.score = (driver.hardware ? 2 : 0) + (driver.includesMono ? 0 : 1);
        e.description = driver;
        entries_.push_back(std::move(e));
        const int added = count() - 1;
        if (current_ < 0) {
            current_ = added;
        } else {
            const DriverDescription& now = entries_[static_cast<size_t>(current_)].description;
            if (driver.hardware && !now.hardware)
                current_ = added;
            else if (driver.hardware == now.hardware && driver.monoOnly && !now.monoOnly)
                current_ = added;
        }
    }
    // A driver skipped for its depth still returns true unless the table is full. The offer that
    // fills the fifth slot returns false.
    return count() < kMaxDrivers;
}

void DriverTable::markFailed(int index) {
    if (index >= 0 && index < count()) entries_[static_cast<size_t>(index)].score = -1;
}

void DriverTable::clear() {
    entries_.clear();
    current_ = -1;
}

std::vector<DriverDescription> enumerateOpenGLDrivers() {
    QOpenGLContext context;
    context.setFormat(openGLSurfaceFormat());
    // Each early return gives an empty list; at most one description is ever returned.
    if (!context.create() || !hasRequiredVersion(context.format())) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {};

    QOpenGLFunctions* gl = context.functions();
    DriverDescription d;
    d.vendor = glString(*gl, GL_VENDOR);
    d.renderer = glString(*gl, GL_RENDERER);
    d.version = glString(*gl, GL_VERSION);
    d.hardware = !isSoftwareRenderer(d.renderer);
    // OpenGL draws in RGB only: no mono colour model.
    d.includesMono = false;
    d.monoOnly = false;
    d.depths = {16, 24, 32};
    context.doneCurrent();
    return {d};
}

}  // namespace zovrik::platform
