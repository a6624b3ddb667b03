#pragma once
// What the editor tests share: the editor started against the real engine, with every message
// recorded and answered by the test, fixture paths and scratch folders, and control look-up.
#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "editor/editor_state.h"
#include "editor/human_form.h"
#include "editor/window_set.h"

namespace velquist::test {

// A fixture file in tests/data.
QString dataPath(const QString& name);

// A scratch folder holding a copy of the four-part scene (scene.p3d) beside its mesh
// (figure.rok), in a subfolder "scenes"; removed with the object.
class SceneFolder {
public:
    SceneFolder();
    QString root() const { return dir_.path(); }
    QString scene() const { return dir_.filePath(QStringLiteral("scenes/scene.p3d")); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Records every message the editor shows and answers it: with the next scripted answer when
// there is one, else with the message's default button (OK when it has none). The log made
// before it takes over again when it goes.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    QList<Message> messages;
    QList<QMessageBox::StandardButton> answers;
    QStringList texts() const;

private:
    MessageHook previous_;
};

// The editor started once per test program; its windows live until the program ends.
WindowSet& editor();

// The control named so in a window (its objectName); fails the test when absent.
template <typename T>
T* control(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found) qFatal("no control %s in %s", name, qPrintable(window->objectName()));
    return found;
}

// The engine as the editor bound it.
const EngineApi& engine();

// The names of the poses and motions of object 0, in list order.
QList<QByteArray> poseNames();
QList<QByteArray> motionNames();

// The part count of object 0's figure, or -1 when object 0 is no figure.
int partCount();

}  // namespace velquist::test
