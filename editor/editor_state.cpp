/*
 * Holds the one editor state and the path engine messages take to the user. The handler queues
 * each message. They are shown one at a time once no engine call is in progress: when the
 * outermost EngineCall ends or, for messages raised outside any call, from a queued event.
 * showMessage opens each as a modal box under a ModalScope, or hands it to the hook.
 * findViewWindow maps the view's native handle back to its Qt window.
 */
#include "editor/editor_state.h"
#include "editor/ui_text.h"

#include <QApplication>

namespace velquist {

// A function-local static, so the state is built on first use and every caller shares it.
EditorState& editorState() {
    static EditorState state;
    return state;
}

QString productTitle() { return QStringLiteral("Velquist"); }

EngineCall::~EngineCall() {
    // Only the outermost call's end shows the queued messages; nested calls just step the depth
    // down.
    if (--editorState().engineDepth == 0) flushEngineMessages();
}

QMessageBox::StandardButton showMessage(const Message& message, QWidget* parent) {
    EditorState& state = editorState();
    // Counts as modal even when the hook answers, so timers skip their turn until the message is
    // done.
    ModalScope modal;
    if (state.messageHook) return state.messageHook(message);
    // The parent falls back from the one given to the active window, then to the main window.
    if (!parent) parent = QApplication::activeWindow();
    if (!parent) parent = state.mainWindow;
    QMessageBox box(message.icon, message.caption, message.text, message.buttons, parent);
    if (message.defaultButton != QMessageBox::NoButton) box.setDefaultButton(message.defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void showError(const QString& text, QWidget* parent) {
    showMessage({QMessageBox::Warning, uiText("エラー"), text}, parent);
}

namespace {
void queueEngineMessage(const char* caption, const char* text, void*) {
    EditorState& state = editorState();
    ++state.messagesRaised;
    state.pending.push_back({QMessageBox::Critical, QString::fromUtf8(caption ? caption : ""),
                             QString::fromUtf8(text ? text : "")});
    // A message raised outside any editor call (a drop handled by the engine's window) is shown
    // once the event that raised it has been handled.
    if (state.engineDepth == 0)
        QMetaObject::invokeMethod(qApp, [] { flushEngineMessages(); }, Qt::QueuedConnection);
}
}  // namespace

void installEngineMessageHandler() {
    const EngineApi& api = editorState().api;
    if (api.SetMessageHandler) api.SetMessageHandler(&queueEngineMessage, nullptr);
}

void flushEngineMessages() {
    EditorState& state = editorState();
    // Depth is checked on each turn because a message box runs an event loop in which an engine
    // call may start; the rest then waits for that call to end.
    while (state.engineDepth == 0 && !state.pending.empty()) {
        const Message message = state.pending.front();
        state.pending.pop_front();
        showMessage(message);
    }
}

}  // namespace velquist

#include <QGuiApplication>
#include <QWindow>

namespace velquist {
QWindow* findViewWindow() {
    const intptr_t handle = editorState().viewWindow;
    if (!handle) return nullptr;
    // Only windows that already have a native window are compared, since winId() would create one
    // for the others.
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && intptr_t(window->winId()) == handle) return window;
    return nullptr;
}
}  // namespace velquist
