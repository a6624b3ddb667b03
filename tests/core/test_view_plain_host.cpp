// A host without a Qt application (a plain C program): the engine makes the application
// itself and delivers its window's events inside _Ceck3D, _Render3D and _Render3DatTime.
// The test program always has a Qt application, so the host is this same program started
// again with ZOVRIK_PLAIN_HOST set: it plays the host before main() makes the application.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include "engine/core/zovrik3d.h"

extern char** environ;

namespace {

QWindow* windowWithId(intptr_t id) {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (static_cast<intptr_t>(w->winId()) == id) return w;
    return nullptr;
}

void postDrop(QWindow* window, const char* file) {
    static QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QCoreApplication::postEvent(window, new QDropEvent(QPointF(5, 5), Qt::CopyAction, &data,
                                                       Qt::NoButton, Qt::NoModifier));
}

// The host's side. Each failure has its own exit code.
int actAsPlainHost() {
    if (QCoreApplication::instance()) return 10;
    const intptr_t id = _Init3DWindow(0, nullptr, "zovrik plain host", 30, 30, 200, 150, 0.1L,
                                      5000, 50);
    if (id == 0) return 11;
    QWindow* window = windowWithId(id);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !window) return 12;

    postDrop(window, "/data/one.rok");
    if (_Ceck3D() != 2) return 13;
    char buffer[2048];
    if (_GetDropFileName(buffer, sizeof buffer) != 1 || std::strcmp(buffer, "/data/one.rok") != 0)
        return 14;
    postDrop(window, "/data/two.rok");
    if (_Render3D() != 2) return 15;
    _GetDropFileName(buffer, sizeof buffer);
    postDrop(window, "/data/three.rok");
    if (_Render3DatTime(0.5L) != 2) return 16;
    _GetDropFileName(buffer, sizeof buffer);

    // Closing arrives the same way, and ends the engine.
    QCoreApplication::postEvent(window, new QCloseEvent);
    if (_Render3D() != 0) return 17;
    if (_Ceck3D() != 0) return 18;
    return 0;
}

// Runs before main() in the child, while there is no Qt application yet. The child ends
// with exit(), as a plain host would, so the engine's state is destroyed at exit as well.
const bool kRanAsHost = [] {
    if (!std::getenv("ZOVRIK_PLAIN_HOST")) return false;
    std::exit(actAsPlainHost());
}();

TEST(PlainHost, EngineDeliversItsWindowEventsItself) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("ZOVRIK_PLAIN_HOST=1");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the host crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see actAsPlainHost for the step that failed";
    EXPECT_FALSE(kRanAsHost);
}

}  // namespace
