/*
 * Implements the shared test helpers. Fixture paths resolve against the VELQUIST_TEST_DATA folder,
 * and SceneFolder copies a scene and its mesh into a temporary folder. MessageLog swaps the
 * editor's message hook for one that records and answers each message. editor() starts the windows
 * on its first call, and the engine queries read through editorState().api.
 */
#include "editor_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velquist::test {

QString dataPath(const QString& name) {
    return QDir(QStringLiteral(VELQUIST_TEST_DATA)).filePath(name);
}

SceneFolder::SceneFolder() {
    QDir(dir_.path()).mkpath(QStringLiteral("scenes"));
    // The fixture is copied under the name scene() gives, scenes/scene.p3d, so its mesh copy lands
    // beside it in the same subfolder.
    QFile::copy(dataPath(QStringLiteral("p3d/scene_written.p3d")), scene());
    QFile::copy(dataPath(QStringLiteral("hml/figure.rok")), file(QStringLiteral("scenes/figure.rok")));
}

// The hook in place is saved before this one replaces it, and the destructor puts it back, so logs
// nested in one scope unwind in reverse order.
MessageLog::MessageLog() : previous_(editorState().messageHook) {
    editorState().messageHook = [this](const Message& message) {
        messages.append(message);
        // Scripted answers are used first in, first out; once they run out, the default button
        // answers.
        if (!answers.isEmpty()) return answers.takeFirst();
        return message.defaultButton != QMessageBox::NoButton ? message.defaultButton
                                                              : QMessageBox::Ok;
    };
}

MessageLog::~MessageLog() { editorState().messageHook = previous_; }

QStringList MessageLog::texts() const {
    QStringList list;
    for (const Message& m : messages) list.append(m.text);
    return list;
}

WindowSet& editor() {
    // The lambda runs once, on the first call; the set is never deleted, and qFatal ends the
    // program if start-up or showing the main window fails.
    static WindowSet* windows = [] {
        auto* set = new WindowSet;
        if (!set->start()) qFatal("the editor did not start");
        if (!QTest::qWaitForWindowExposed(set->humanForm())) qFatal("main window not shown");
        return set;
    }();
    return *windows;
}

const EngineApi& engine() { return editorState().api; }

namespace {
template <typename Get>
QList<QByteArray> names(Get get) {
    QList<QByteArray> list;
    char buffer[64] = {};
    // Each call asks for name i of object 0 into the zeroed 64-byte buffer; the first false return
    // ends the list.
    for (int i = 0; get(0, i, buffer); ++i) list.append(QByteArray(buffer));
    return list;
}
}  // namespace

QList<QByteArray> poseNames() { return names(engine().GetHumanPauseListName); }
QList<QByteArray> motionNames() { return names(engine().GetHumanMoveListName); }

int partCount() {
    int parts = 0;
    // Only the part count is asked for; a zero return means object 0 has no figure, and -1 stands
    // for that.
    if (!engine().GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &parts,
                               nullptr))
        return -1;
    return parts;
}

}  // namespace velquist::test
