#include "cli/headless_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace velquist::cli {

namespace {
// How long the server may take to come up.
constexpr int kStartTimeoutMs = 15000;
}  // namespace

HeadlessDisplay::~HeadlessDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

bool HeadlessDisplay::ensure(QString* error) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *error = QStringLiteral("cannot start Xvfb (no pipe)");
        return false;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        *error = QStringLiteral("cannot start Xvfb (fork failed)");
        return false;
    }
    if (pid == 0) {
        // The server must not outlive the tool, however the tool ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        close(pipeFds[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        // The picture lives in the engine's offscreen framebuffer: the screen can be tiny.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
               "64x64x24", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    pid_ = pid;

    // Xvfb writes the display number it chose, then a line feed, once it accepts clients.
    std::string number;
    pollfd waitFor{pipeFds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&waitFor, 1, kStartTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    const size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        *error = QStringLiteral("no display, and Xvfb could not be started (is it installed?)");
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
        return false;
    }
    setenv("DISPLAY", (":" + number.substr(0, end)).c_str(), 1);
    return true;
}

}  // namespace velquist::cli
