#pragma once
// What one editor window may ask of the others. Windows never reach into each other's widgets;
// they call this interface, which the window set implements.
#include <QByteArray>
#include <QString>

namespace velquist {

struct ModelInfo;

class EditorWindows {
public:
    enum class Editor { Model, Pose, Motion };
    enum class Dialog { Info, SaveBmp, ModelStructure, NewMove, ChangeName, ClipMove };

    virtual ~EditorWindows() = default;

    // Re-reads the motions, the figure's structure, the poses and the selected motion's keys
    // and period into every window (after each load or structural change).
    virtual void refreshFromEngine() = 0;
    // Puts the camera, the figure's orientation and the mouse navigation back to their start.
    virtual void resetView() = 0;
    // Opens a file by its type; a ROK file opens the import dialog, brought to the front when
    // asked.
    virtual void openFileByType(const QByteArray& path, bool bringDialogToFront) = 0;
    // Imports a ROK file as a new figure with the default skeleton; false when it failed (the
    // previous figure then stays).
    virtual bool importRokFile(const QByteArray& path, bool optimise, bool removeFaces,
                               bool smoothing, double angle) = 0;
    // Asks to save unsaved changes; false when the user cancels.
    virtual bool confirmDiscard() = 0;
    // Records an edit not yet saved.
    virtual void markModified() = 0;

    // Shows one editor (to the front) and hides the other two.
    virtual void showEditor(Editor editor) = 0;
    virtual void hideEditor(Editor editor) = 0;
    virtual void showDialog(Dialog dialog) = 0;
    // The ROK import dialog for this file.
    virtual void showRokImport(const QByteArray& path, bool bringToFront) = 0;
    // The model editor after a ROK import: the file's path (unless empty), part "腰", display as
    // imported.
    virtual void showImportedModel(const QByteArray& path) = 0;
    // The pose editor's selected pose and the motion editor's selected key, shown on the figure.
    virtual void showSelectedPose() = 0;
    virtual void showSelectedFrame() = 0;

    // The main window's "動く": whether the heartbeat animates, and setting it without running
    // its click handler.
    virtual bool isPlaying() const = 0;
    virtual void setPlaying(bool on) = 0;
    // The motion chosen for playing in the main window (Shift-JIS bytes).
    virtual QByteArray playedMotion() const = 0;
    // The image export dialog's total time field.
    virtual void setExportTime(const QString& seconds) = 0;
    // The motion editor back in edit mode (its still-frame button down).
    virtual void setMotionEditMode() = 0;

    // The shared figure information.
    virtual ModelInfo& modelInfo() = 0;
    // The view is gone: the program ends by closing the main window.
    virtual void viewGone() = 0;
    // Opens the manual (the help button and F1).
    virtual void showHelp() = 0;
};

}  // namespace velquist
