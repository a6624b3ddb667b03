#pragma once
// A display for drawing on machines without one. The engine draws offscreen, but Qt on this
// platform reaches OpenGL (Mesa) only through an X server: without DISPLAY the tool starts a
// private Xvfb of its own, which ends with the tool.
#include <sys/types.h>

#include <QString>

namespace velquist::cli {

class HeadlessDisplay {
public:
    HeadlessDisplay() = default;
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;
    // Stops the private server, if one was started.
    ~HeadlessDisplay();

    // Uses DISPLAY when it is set; otherwise starts Xvfb and sets DISPLAY to it. false with
    // *error when no server could be started.
    bool ensure(QString* error);

    // Whether this object started a server.
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

}  // namespace velquist::cli
