/*
 * Builds the engine's one OpenGL 3.3 core context and tears it down. create goes step by step:
 * context, actual-format check, hidden surface, making it current, the 3.3 function table, then
 * the renderer. Any failing step returns nullptr. makeCurrent serves both create and the
 * destructor.
 */
#include "engine/platform/render_context.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

#include "engine/platform/gl_renderer.h"

namespace zovrik::platform {

// Swap interval 0 turns off waiting for the vertical retrace; the 8-bit red, green and blue sizes
// and 24-bit depth are minimums the context is asked for.
QSurfaceFormat openGLSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setSwapInterval(0);
    return format;
}

bool hasRequiredVersion(const QSurfaceFormat& format) {
    return format.renderableType() == QSurfaceFormat::OpenGL &&
           format.version() >= qMakePair(3, 3) && format.profile() == QSurfaceFormat::CoreProfile;
}

std::unique_ptr<RenderContext> RenderContext::create() {
    std::unique_ptr<RenderContext> root(new RenderContext);
    root->context_ = std::make_unique<QOpenGLContext>();
    root->context_->setFormat(openGLSurfaceFormat());
    // A driver may create a context older than requested, so the actual format is checked, not
    // only the result of create().
    if (!root->context_->create() || !hasRequiredVersion(root->context_->format())) return nullptr;
    root->surface_ = std::make_unique<QOffscreenSurface>();
    // The surface takes the context's actual format, not the requested one, so the two are
    // compatible.
    root->surface_->setFormat(root->context_->format());
    root->surface_->create();
    if (!root->surface_->isValid() || !root->makeCurrent()) return nullptr;
    root->gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(root->context_.get());
    if (!root->gl_ || !root->gl_->initializeOpenGLFunctions()) return nullptr;
    root->renderer_ = std::make_unique<GlRenderer>(*root->gl_);
    if (!root->renderer_->initialise()) {
        // The half-set-up renderer is dropped while the context is still current, so the
        // destructor finds no renderer to release.
        root->renderer_.reset();
        return nullptr;
    }
    return root;
}

RenderContext::~RenderContext() {
    // GPU objects go while their context is current; without it they are only forgotten (the
    // context takes them along when it goes).
    if (renderer_ && !makeCurrent()) renderer_->abandonResources();
    // Reset while the context is current (when makeCurrent succeeded), and before doneCurrent.
    renderer_.reset();
    if (context_) context_->doneCurrent();
}

bool RenderContext::makeCurrent(QSurface* surface) {
    if (!context_) return false;
    if (!surface) surface = surface_.get();
    // Already current on the same surface: skips a redundant switch.
    if (QOpenGLContext::currentContext() == context_.get() && context_->surface() == surface)
        return true;
    return context_->makeCurrent(surface);
}

}  // namespace zovrik::platform
