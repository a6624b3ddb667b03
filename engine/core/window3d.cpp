/*
 * Turns Qt window events into engine calls in device pixels: logical sizes and mouse positions are
 * multiplied by the device pixel ratio before they reach resizeView and the navigation functions.
 * Activation and focus changes go to the device while one exists. Drags are accepted only when
 * they carry local files, and drops hand those names to collectDroppedFiles. The surface's
 * destruction closes the engine while it runs.
 */
#include "engine/core/window3d.h"

#include <QDropEvent>
#include <QExposeEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QResizeEvent>
#include <QUrl>

#include "engine/core/dropped_files.h"
#include "engine/core/engine_state.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/mouse_navigation.h"
#include "engine/core/view_setup.h"
#include "engine/core/view_state.h"
#include "engine/platform/render_context.h"

namespace zovrik {

Window3D::Window3D(const QString& title) {
    setTitle(title);
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(platform::openGLSurfaceFormat());
}

// At a ratio of 1.5, an 800 × 600 window gives 1200 × 900.
QSize Window3D::clientPixelSize() const { return size() * devicePixelRatio(); }

QPoint Window3D::pixelPosition(const QMouseEvent* event) const {
    const qreal ratio = devicePixelRatio();
    // Rounded, so a logical x of 10.3 at ratio 1.5 becomes 15.
    return {qRound(event->position().x() * ratio), qRound(event->position().y() * ratio)};
}

std::vector<std::string> Window3D::droppedFileNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return names;
}

bool Window3D::event(QEvent* event) {
    ViewState& v = viewState();
    switch (event->type()) {
    case QEvent::PlatformSurface:
        // The window is being destroyed (closed by the user or the host): the engine closes.
        if (static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed &&
            engineState().running())
            closeView();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // A top-level QWindow learns of its activation through focus events.
        if (v.device) {
            v.device->handleActivate(event->type() == QEvent::WindowActivate ||
                                     event->type() == QEvent::FocusIn);
            // The event is consumed only when a device takes it; otherwise Qt's default handling
            // runs.
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag that carries only remote links is not accepted, so it cannot be dropped here.
        if (!droppedFileNames(drag->mimeData()).empty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> names = droppedFileNames(drop->mimeData());
        // Called even when there are no names; the drop counts as handled either way and is
        // accepted only when a name was found.
        collectDroppedFiles(names);
        if (!names.empty()) drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QWindow::event(event);
}

void Window3D::exposeEvent(QExposeEvent*) {
    ViewState& v = viewState();
    if (!v.device) return;
    // The frame is drawn even when the window is not exposed; only the device's paint step depends
    // on exposure.
    if (isExposed()) v.device->handlePaint();
    drawRealTimeFrame();
}

void Window3D::resizeEvent(QResizeEvent* event) {
    // A minimised window without a device is skipped; other zero sizes stop in resizeView.
    if (windowStates().testFlag(Qt::WindowMinimized) && !viewState().device) return;
    const QSize client = event->size() * devicePixelRatio();
    resizeView(client.width(), client.height());
}

void Window3D::mousePressEvent(QMouseEvent* event) {
    const QPoint p = pixelPosition(event);
    // Only the left and right buttons reach navigation.
    if (event->button() == Qt::LeftButton) pressMouseButton(MouseButton::Left, p.x(), p.y());
    if (event->button() == Qt::RightButton) pressMouseButton(MouseButton::Right, p.x(), p.y());
}

void Window3D::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = pixelPosition(event);
    moveMouse(event->buttons().testFlag(Qt::LeftButton), event->buttons().testFlag(Qt::RightButton),
              p.x(), p.y());
}

}  // namespace zovrik
