#pragma once
// The session's one history of edits, on Qt's undo framework. Every edit a user makes in the
// editor windows is recorded as a command holding the engine state the edit changes, read
// before and after it through the engine's exports; undo writes the state before back, redo
// the state after. Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, and each editor window's
// context menu names the edit ("Undo: turn 右上腕").
#include <cstddef>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

class QMenu;
class QUndoStack;
class QWidget;

namespace velquist {

// A piece of the figure's state, read when made and written back through the engine later.
class Snapshot {
public:
    virtual ~Snapshot() = default;
    // Writes the state back (engine calls inside an EngineCall).
    virtual void restore() const = 0;
    // The memory the snapshot holds, counted against the history's budget.
    virtual std::size_t bytes() const = 0;
    // Whether it holds the same state as other (an edit that changed nothing is not recorded).
    virtual bool sameAs(const Snapshot& other) const = 0;
    // Trims this snapshot and after (the same piece read after the edit) to what differs
    // between them, so an entry keeps only what its edit changed; restoring a trimmed snapshot
    // writes those values over the state it finds, which undo and redo guarantee is the state
    // the other one describes. Kinds that cannot be trimmed stay whole (the default).
    virtual void keepOnlyDifferences(Snapshot& after) { (void)after; }
    // What the snapshot holds (kind, names, parts), for telling whether two consecutive entries
    // with the same merge key can become one; empty leaves it to the merge key alone.
    virtual QByteArray piece() const { return {}; }
};

// The kinds of snapshot the editors take of the figure object (names are Shift-JIS bytes).
// The figure's displayed pose: every part's rotation and the root position.
std::unique_ptr<Snapshot> snapshotShownPose(int object);
// One named pose of the pose list.
std::unique_ptr<Snapshot> snapshotPose(int object, const QByteArray& pose);
// One key of a motion.
std::unique_ptr<Snapshot> snapshotKey(int object, const QByteArray& motion, int key);
// One whole motion: its keys, period and repeat flag.
std::unique_ptr<Snapshot> snapshotMotion(int object, const QByteArray& motion);
// Both lists whole: every pose and motion with its name, place and content (adding, renaming,
// deleting and pasting poses and motions).
std::unique_ptr<Snapshot> snapshotLists(int object);
// The model: skeleton, part names and partners, sides, joints, standard posture, groups and
// scale, and both lists (a structure change resizes them).
std::unique_ptr<Snapshot> snapshotModel(int object);

// One user edit being made. Made just before the change with the capture that reads what the
// edit touches (called again for the state after); commit() once the change succeeded records
// it under text. An edit that is never committed, or that changed nothing, leaves no entry.
//   RecordedEdit edit(tr("turn %1").arg(partName), [=] { return snapshotShownPose(object); });
//   ... engine calls ...
//   edit.commit();
// mergeKey: consecutive commits with the same non-empty key (one part turned step after step
// with a spin box held down) become one entry, so holding a button does not flood the history.
class RecordedEdit {
public:
    using Capture = std::function<std::unique_ptr<Snapshot>()>;
    RecordedEdit(QString text, Capture capture, QString mergeKey = {});
    ~RecordedEdit();
    RecordedEdit(const RecordedEdit&) = delete;
    RecordedEdit& operator=(const RecordedEdit&) = delete;
    void commit();

private:
    QString text_;
    Capture capture_;
    QString mergeKey_;
    std::unique_ptr<Snapshot> before_;
};

// The history itself (one per session).
QUndoStack& editHistory();
// Forgets every entry: after loading or importing another figure, whose state the entries no
// longer describe.
void clearEditHistory();
// What runs after an undo or redo wrote state back: the windows show the engine's state again
// (the window set sets this to its refresh).
void setAfterRestore(std::function<void()> refresh);
// Adds the undo and redo entries (named for the edits) to a window's context menu.
void addHistoryActions(QMenu& menu);
// Installs Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on a window.
void installHistoryShortcuts(QWidget& window);
// The memory the entries hold (their snapshots, texts and commands), for the history's budget.
std::size_t editHistoryBytes();

}  // namespace velquist
