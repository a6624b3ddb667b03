#pragma once
// The retained-mode root of drawing: one OpenGL 3.3 core context, a hidden surface to make it
// current on when no window is at hand, and the renderer whose GPU buffers live in it. Devices
// are built and rebuilt on it (a resize makes a new device), so meshes uploaded once stay
// resident across device rebuilds.
#include <memory>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

class QOpenGLFunctions_3_3_Core;

namespace zovrik::platform {

class GlRenderer;

// The format of every context and window surface the engine makes: OpenGL 3.3 core, depth
// buffer, no wait for the vertical retrace (the caller paces the frames).
QSurfaceFormat openGLSurfaceFormat();
// True when a context's actual format is OpenGL 3.3 or newer with the core profile.
bool hasRequiredVersion(const QSurfaceFormat& format);

class RenderContext {
public:
    // A new root, or nullptr when no OpenGL 3.3 core context can be made or the renderer's
    // shaders do not build. Needs a Qt GUI application.
    static std::unique_ptr<RenderContext> create();
    // Releases every GPU object, with the context current.
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Makes the context current on surface, or on the hidden surface for nullptr.
    bool makeCurrent(QSurface* surface = nullptr);

    QOpenGLContext& context() { return *context_; }
    QOpenGLFunctions_3_3_Core& gl() { return *gl_; }
    GlRenderer& renderer() { return *renderer_; }

    // Texture colour and shade settings of the platform; recorded, since the renderer draws
    // textures in full colour. 0 means the platform's default.
    void setDefaultTextureColors(int colors) { textureColors_ = colors; }
    void setDefaultTextureShades(int shades) { textureShades_ = shades; }
    int defaultTextureColors() const { return textureColors_; }
    int defaultTextureShades() const { return textureShades_; }

private:
    RenderContext() = default;

    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    QOpenGLFunctions_3_3_Core* gl_ = nullptr;  // owned by the context
    std::unique_ptr<GlRenderer> renderer_;
    int textureColors_ = 0;
    int textureShades_ = 0;
};

}  // namespace zovrik::platform
