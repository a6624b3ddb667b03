#pragma once
// The process-wide editor state: the bound engine, the view, the view settings, the shared
// model information, the unsaved-changes flag, and the guard that keeps timers from calling the
// engine while another engine call, a modal dialog or a message box is in progress.
#include <cstdint>
#include <deque>
#include <functional>

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include "editor/engine_binding.h"
#include "editor/model_info.h"

namespace velquist {

// A message for the user: what the engine raised, or what the editor asks or reports.
struct Message {
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers a message in place of a message box (the program's stderr mode and the tests).
using MessageHook = std::function<QMessageBox::StandardButton(const Message&)>;

struct EditorState {
    EngineApi api;
    bool bound = false;
    intptr_t viewWindow = 0;           // 0 when there is no view
    double perspective = 50.0;         // camera distance scale
    int mouseMode = 12;                // flags passed to _SetMouseMode
    ZReal light[3] = {1, 0, 0};        // the light's direction
    ModelInfo model;
    bool modified = false;             // unsaved changes to the figure, poses or motions
    int engineDepth = 0;               // engine calls in progress
    int modalDepth = 0;                // modal dialogs and message boxes open
    int messagesRaised = 0;            // engine messages so far, to tell a call that raised one
    std::deque<Message> pending;       // engine messages waiting for their call to return
    QPointer<QWidget> mainWindow;      // parent of last resort for messages
    MessageHook messageHook;

    // Whether a timer must skip its turn.
    bool busy() const { return engineDepth > 0 || modalDepth > 0; }
};

EditorState& editorState();

// The product title: the main window's and the view window's caption.
QString productTitle();

// One engine call (or a run of them) in progress. When the outermost one ends, the engine's
// messages raised meanwhile are shown.
class EngineCall {
public:
    EngineCall() { ++editorState().engineDepth; }
    ~EngineCall();
    EngineCall(const EngineCall&) = delete;
    EngineCall& operator=(const EngineCall&) = delete;
    const EngineApi& api() const { return editorState().api; }
};

// A modal dialog or message box in progress.
class ModalScope {
public:
    ModalScope() { ++editorState().modalDepth; }
    ~ModalScope() { --editorState().modalDepth; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Shows a modal message box (or hands it to the hook) parented to the active tool window.
QMessageBox::StandardButton showMessage(const Message& message, QWidget* parent = nullptr);

// The editor's own error message: caption "エラー", OK button.
void showError(const QString& text, QWidget* parent = nullptr);

// Sends the engine's messages to the queue; used once the engine is bound.
void installEngineMessageHandler();

// Shows the queued engine messages (stop icon), unless an engine call is still in progress.
void flushEngineMessages();

}  // namespace velquist

class QWindow;
namespace velquist {
// The engine's 3D view window, or null when there is none.
QWindow* findViewWindow();
}  // namespace velquist
