#pragma once
// The engine's 3D window: a top-level QWindow with an OpenGL surface. Its events reach the
// engine on the thread that runs the Qt event loop (the caller's): exposure draws a frame,
// resizing rebuilds the device, activation goes to the device, mouse buttons and moves drive
// navigation, dropped files are collected, and destruction closes the engine.
#include <string>
#include <vector>

#include <QWindow>

class QMimeData;

namespace zovrik {

class Window3D : public QWindow {
public:
    // A window titled title with the engine's OpenGL surface format; not yet created or shown.
    explicit Window3D(const QString& title);

    // The client area's size in device pixels.
    QSize clientPixelSize() const;

    // The local file names a drop carries, in drop order, as file-system bytes.
    static std::vector<std::string> droppedFileNames(const QMimeData* data);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // A mouse event's position in client pixels.
    QPoint pixelPosition(const QMouseEvent* event) const;
};

}  // namespace zovrik
