/*
 * Owns every editor window and dialog, creates them in start, and wires them together. Requests
 * between them are routed through the main window THumanForm. refreshFromEngine re-reads the
 * figure, part, pose and motion names from the engine after loading, structure changes and undo or
 * redo. The event filter handles Space for play and file drops on any window, and asks about
 * unsaved work when the view is closed. start must run first, because most of the other methods
 * use the window pointers unchecked.
 */
#include "editor/window_set.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QWindow>

#include "editor/chage_mov_name_dlg.h"
#include "editor/clip_move_dlg.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/help_window.h"
#include "editor/hml_edit_form.h"
#include "editor/human_form.h"
#include "editor/info_dlg.h"
#include "editor/move_edit_form.h"
#include "editor/ms_form.h"
#include "editor/new_move_dlg.h"
#include "editor/pause_edit_form.h"
#include "editor/rok_load_dlg.h"
#include "editor/save_bmp_dlg.h"

namespace velquist {

WindowSet::WindowSet() = default;

WindowSet::~WindowSet() {
    // The application-wide filter goes first, so no event reaches this object while the windows
    // are being deleted.
    qApp->removeEventFilter(this);
    // The main window goes last: the others may still ask it for its state while closing.
    for (QWidget* window : windows())
        if (window != humanForm_) delete window;
    delete humanForm_;
}

QList<QWidget*> WindowSet::windows() const {
    // Null members are skipped, so after a failed start only the windows made so far are listed,
    // and deleted.
    QList<QWidget*> list;
    for (QWidget* w : std::initializer_list<QWidget*>{
             humanForm_, hmlEditForm_, pauseEditForm_, moveEditForm_, newMoveDlg_, saveBmpDlg_,
             infoDlg_, msForm_, rokLoadDlg_, chageMovNameDlg_, clipMoveDlg_})
        if (w) list.append(w);
    return list;
}

bool WindowSet::start(const QByteArray& startFile, bool play) {
    humanForm_ = new THumanForm(*this);
    // If the main window fails to set up, start stops with only that window created; the
    // destructor still deletes it.
    if (!humanForm_->formCreate()) return false;
    hmlEditForm_ = new THMLEditForm(*this);
    pauseEditForm_ = new TPauseEditForm(*this);
    moveEditForm_ = new TMoveEditForm(*this);
    newMoveDlg_ = new TNewMoveDlg(*this, *moveEditForm_);
    saveBmpDlg_ = new TSaveBmpDlg();
    infoDlg_ = new TInfoDlg();
    msForm_ = new TMSForm(*this);
    // The model editor's display mode is read before the refresh and restored after it, because
    // the refresh shows the whole figure.
    connect(msForm_, &TMSForm::structureChanged, this, [this] {
        const int mode = hmlEditForm_->displayMode();
        refreshFromEngine();
        hmlEditForm_->resetDisplay(mode);
    });
    rokLoadDlg_ = new TRokLoadDlg(*this);
    chageMovNameDlg_ = new TChageMovNameDlg();
    // The rename dialog reaches the motion editor only through this callback.
    chageMovNameDlg_->setMotionRename(
        [this](const QByteArray& name) { return moveEditForm_->renameMotion(name); });
    clipMoveDlg_ = new TClipMoveDlg(*this, *moveEditForm_);
    // Each window accepts drops, sends its events through eventFilter and gets the undo and redo
    // shortcuts.
    for (QWidget* window : windows()) {
        window->setAcceptDrops(true);
        window->installEventFilter(this);
        installHistoryShortcuts(*window);
    }
    // Runs after each undo or redo has restored the engine, so every window re-reads it.
    setAfterRestore([this] { showRestoredState(); });
    // The application-wide filter sees key presses in every widget, so Space works wherever the
    // focus is; the view is a QWindow, not a widget, so it gets its own filter for its close
    // event.
    qApp->installEventFilter(this);
    if (QWindow* view = findViewWindow()) view->installEventFilter(this);

    humanForm_->setStartFile(startFile, play);
    placeWindows();
    keepAboveView();
    if (QWindow* view = findViewWindow()) view->raise();
    // The main window is shown, raised and activated last, so it ends up in front of the view
    // while the editors stay hidden.
    humanForm_->show();
    humanForm_->raise();
    humanForm_->activateWindow();
    return true;
}

// The editors open in a row beside the main window, along the top of the screen where they
// cover little of the view; the dialogs open centred.
void WindowSet::placeWindows() {
    // The primary screen's available area, which leaves out the task bar.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // All three editors share one position, 200 pixels right of the area's left edge; showEditor
    // keeps only one of them open at a time.
    for (QWidget* editor : {static_cast<QWidget*>(hmlEditForm_), static_cast<QWidget*>(pauseEditForm_),
                            static_cast<QWidget*>(moveEditForm_)})
        editor->move(area.x() + 200, area.y());
    for (QWidget* dialog : windows()) {
        if (dialog == humanForm_ || dialog == hmlEditForm_ || dialog == pauseEditForm_ ||
            dialog == moveEditForm_)
            continue;
        // For example, the 330×150 export dialog on a 1920×1040 area at 0,0: the centre is
        // 959,519, so the dialog goes to 794,444.
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
}

// The tool windows belong to the view, so the window manager keeps them above it.
void WindowSet::keepAboveView() {
    QWindow* view = findViewWindow();
    if (!view) return;
    for (QWidget* window : windows()) {
        // winId() forces the native window to exist, so windowHandle() has a window to attach even
        // before the widget is first shown.
        window->winId();
        if (QWindow* handle = window->windowHandle()) handle->setTransientParent(view);
    }
}

void WindowSet::refreshFromEngine() {
    EditorState& state = editorState();
    // The motion editor's change guard is saved here and put back at the end, so the whole refresh
    // runs with it off.
    const bool guard = moveEditForm_->changeGuard();
    moveEditForm_->setChangeGuard(false);

    humanForm_->fillMotionNames();

    // Engine names arrive in 64-byte buffers; qstrnlen stops at the buffer's end even if a name
    // has no terminator.
    char name[64] = {};
    double scale = 0;
    bool hasFigure;
    {
        EngineCall call;
        // A nonzero result means figure 0 exists; only its name and scale are wanted.
        hasFigure = call.api().GetHMLStatus(0, name, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &scale) != 0;
    }
    if (hasFigure) {
        hmlEditForm_->showModelStatus(QByteArray(name, int(qstrnlen(name, sizeof name))), scale);
        bool read;
        {
            EngineCall call;
            // Whether the model read succeeds decides if the structure can be edited; the part
            // names are taken from the model either way.
            read = state.model.reload(call.api());
        }
        hmlEditForm_->setStructureEditable(read);
        const QList<QByteArray> parts = state.model.partNames();
        hmlEditForm_->setPartNames(parts);
        pauseEditForm_->setPartNames(parts);
        moveEditForm_->setPartNames(parts);
        hmlEditForm_->showWholeFigure();
    } else {
        // Without a figure the model is cleared and both part selectors get empty lists.
        state.model.clear();
        hmlEditForm_->clearModel();
        pauseEditForm_->setPartNames({});
        moveEditForm_->setPartNames({});
    }

    // Collects names by index until the getter returns false, all within one engine call. The
    // first byte is cleared between calls, so a getter that writes nothing does not repeat the
    // previous name.
    auto listNames = [](auto getName) {
        QList<QByteArray> names;
        EngineCall call;
        char buffer[64] = {};
        for (int i = 0; getName(call.api(), i, buffer); ++i) {
            names.append(QByteArray(buffer, int(qstrnlen(buffer, sizeof buffer))));
            buffer[0] = 0;
        }
        return names;
    };
    pauseEditForm_->setPoseNames(listNames(
        [](const EngineApi& e, int i, char* b) { return e.GetHumanPauseListName(0, i, b); }));
    moveEditForm_->setMotionNames(listNames(
        [](const EngineApi& e, int i, char* b) { return e.GetHumanMoveListName(0, i, b); }));

    {
        EngineCall call;
        // Cycle and period belong to the motion selected after the names were refilled above.
        const QByteArray motion = moveEditForm_->motionName();
        moveEditForm_->showCycle(call.api().GetHumanMoveListCycle(0, motion.constData()));
        // The period is shown as plain number text; for example, 1.6 becomes "1.6".
        moveEditForm_->setPeriodText(
            QString::number(double(call.api().GetHumanMoveListPeriod(0, motion.constData()))));
    }
    moveEditForm_->setChangeGuard(guard);
    // An open structure grid shows the figure now loaded, or goes when there is none.
    if (msForm_->isVisible()) {
        // A grid with no parts to show is hidden instead of being emptied.
        if (state.model.count > 0) msForm_->fillFromModel();
        else msForm_->hide();
    }
}

// After an undo or redo: every window re-reads the engine, and the open editor shows the figure
// as it did before (the model editor in its display mode, the others their pose or key).
void WindowSet::showRestoredState() {
    // Read before the refresh, which shows the whole figure, so the mode can be put back
    // afterwards.
    const int mode = hmlEditForm_->displayMode();
    refreshFromEngine();
    // An undo or redo counts as unsaved change.
    markModified();
    // The pose editor comes before the motion editor here; with neither open, the model editor's
    // mode is restored.
    if (pauseEditForm_->isVisible()) pauseEditForm_->ShowPose();
    else if (moveEditForm_->isVisible()) moveEditForm_->ShowFrame();
    else hmlEditForm_->setDisplayMode(mode);
}

void WindowSet::resetView() { humanForm_->ResetView(); }

void WindowSet::openFileByType(const QByteArray& path, bool bringDialogToFront) {
    humanForm_->OpenFileByType(path, bringDialogToFront);
}

bool WindowSet::importRokFile(const QByteArray& path, bool optimise, bool removeFaces,
                              bool smoothing, double angle) {
    // The discard question comes before the import; declining it leaves everything as it was and
    // returns false.
    if (!humanForm_->confirmDiscard()) return false;
    return humanForm_->ImportRokFile(path, optimise, removeFaces, smoothing, angle);
}

bool WindowSet::confirmDiscard() { return humanForm_->confirmDiscard(); }
void WindowSet::markModified() { humanForm_->setModified(true); }

QWidget* WindowSet::editorWindow(Editor editor) const {
    switch (editor) {
    case Editor::Model: return hmlEditForm_;
    case Editor::Pose: return pauseEditForm_;
    case Editor::Motion: return moveEditForm_;
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

void WindowSet::present(QWidget* window) {
    // A hidden window appears, and a shown one comes to the front and takes the focus.
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowSet::showEditor(Editor editor) {
    // The other two editors are hidden before this one is presented.
    for (Editor other : {Editor::Model, Editor::Pose, Editor::Motion})
        if (other != editor) editorWindow(other)->hide();
    present(editorWindow(editor));
}

void WindowSet::hideEditor(Editor editor) { editorWindow(editor)->hide(); }

void WindowSet::showDialog(Dialog dialog) {
    switch (dialog) {
    case Dialog::Info: present(infoDlg_); break;
    case Dialog::SaveBmp: present(saveBmpDlg_); break;
    case Dialog::ModelStructure: present(msForm_); break;
    case Dialog::NewMove: present(newMoveDlg_); break;
    case Dialog::ChangeName: present(chageMovNameDlg_); break;
    case Dialog::ClipMove: present(clipMoveDlg_); break;
    }
}

void WindowSet::showRokImport(const QByteArray& path, bool bringToFront) {
    // The path is set before showing; without bringToFront the dialog is shown but neither raised
    // nor activated.
    rokLoadDlg_->setPath(path);
    rokLoadDlg_->show();
    if (bringToFront) {
        rokLoadDlg_->raise();
        rokLoadDlg_->activateWindow();
    }
}

void WindowSet::showImportedModel(const QByteArray& path) { hmlEditForm_->showImported(path); }
void WindowSet::showSelectedPose() { pauseEditForm_->ShowPose(); }
void WindowSet::showSelectedFrame() { moveEditForm_->ShowFrame(); }
bool WindowSet::isPlaying() const { return humanForm_->isPlaying(); }
void WindowSet::setPlaying(bool on) { humanForm_->setPlaying(on); }
QByteArray WindowSet::playedMotion() const { return humanForm_->playedMotion(); }
void WindowSet::setExportTime(const QString& seconds) { saveBmpDlg_->setTimeText(seconds); }
void WindowSet::setMotionEditMode() {
    // This forwarder checks its pointer, so it may be called before start creates the motion
    // editor.
    if (moveEditForm_) moveEditForm_->setEditMode();
}
ModelInfo& WindowSet::modelInfo() { return editorState().model; }
void WindowSet::viewGone() { humanForm_->close(); }

void WindowSet::showHelp() { showManual(humanForm_); }

namespace {
// Whether a key typed into this widget is text for it.
bool takesText(QWidget* widget) {
    // Line edits, spin boxes, item views and editable combos take Space as input, so the filter
    // leaves the key to them.
    if (!widget) return false;
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
        qobject_cast<QAbstractItemView*>(widget))
        return true;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->isEditable();
    return false;
}
}  // namespace

bool WindowSet::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Space toggles "動く" in every editor window, except while typing text.
        auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Space counts; with any modifier held, the key is passed on.
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) break;
        QWidget* focus = QApplication::focusWidget();
        // The focus must lie inside one of these windows; a Space in any other top-level window is
        // left alone.
        if (!focus || takesText(focus) || !windows().contains(focus->window())) break;
        // The play box is found by its object name on the main window. click(), unlike setting the
        // state, also emits the box's signals. The key is consumed even if the box is not found.
        if (auto* play = humanForm_->findChild<QCheckBox*>(QStringLiteral("CheckBox1")))
            play->click();
        return true;
    }
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Any drag carrying URLs is accepted on a widget so that the drop follows; the URLs are
        // only checked on drop.
        if (watched->isWidgetType() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        // A file dropped on any editor window opens as if dropped on the view.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!watched->isWidgetType()) break;
        // Only the first local file is opened; non-file URLs are skipped, and any files after the
        // first are ignored.
        for (const QUrl& url : drop->mimeData()->urls()) {
            if (!url.isLocalFile()) continue;
            drop->acceptProposedAction();
            // false: a dialog that opening the file may show is not brought to the front.
            openFileByType(QFile::encodeName(url.toLocalFile()), false);
            return true;
        }
        break;
    }
    case QEvent::Close:
        // The user closing the view: unsaved work is offered for saving first.
        if (watched == findViewWindow() && !humanForm_->confirmDiscard()) {
            event->ignore();
            return true;
        }
        break;
    default: break;
    }
    // Every other event goes on to normal handling.
    return QObject::eventFilter(watched, event);
}

}  // namespace velquist
