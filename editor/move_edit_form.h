#pragma once
// TMoveEditForm: the motion editor. Picks a motion, a key and a part and shows the key on the
// figure; turns parts and moves the root at that key (the engine writes the mirrored turn into
// the key half a cycle later when "左右対称" is checked), mirrors a key, plays the motion, edits
// its period and repeat flag, copies a key or the whole motion to the clipboard and pastes
// them back, and adds, renames and deletes motions. Every edit is recorded in the session's
// history. Its timer is the editor's heartbeat, which draws (animating while "動く" is
// checked), notices a closed view and opens files dropped on the view.
#include <vector>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "engine/core/zovrik3d.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTimer;
class QToolButton;

namespace velquist {

class EditorWindows;
struct EngineApi;

// Whether a motion or pose name can be stored: 1 to 63 Shift-JIS bytes, not starting with a
// blank, no line break, not an end line. An empty text when it can, else why not.
QString listNameProblem(const QByteArray& name);

// Appends a motion of keys rest keys and the period to object 0's motion list under name. The
// engine adds every motion as "新規のポーズ" first; a user's motion of that name is moved out of
// the way meanwhile, so it is never the one renamed, and a failed step takes back the steps
// before it. An empty text on success, else the message saying why nothing was added.
QString addMotionNamed(const EngineApi& api, const QByteArray& name, int keys, ZReal period);

class TMoveEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TMoveEditForm(EditorWindows& windows);

    void setMotionNames(const QList<QByteArray>& names);
    // Refills the part selector, keeping the shown part when it still exists.
    void setPartNames(const QList<QByteArray>& names);
    QByteArray motionName() const;
    // Shows the motion of that name as selected (fields set by code: nothing is written).
    void selectMotion(const QByteArray& name);
    int selectedPart() const { return selectedPart_; }
    int frame() const;
    // Puts the track bar on this key (set by code: nothing is shown yet).
    void selectKey(int key);
    // The key track bar for a motion of this many keys (0..0 and "0/0" for none).
    void showCycle(int keys);
    void setPeriodText(const QString& text);
    void setRepeatChecked(bool on);
    // While the change guard is off the motion, key and period fields react to nothing.
    bool changeGuard() const { return guard_; }
    void setChangeGuard(bool on) { guard_ = on; }
    // The still-frame button down.
    void setEditMode();

    // Reads the selected key into the shared pose and shows it.
    void ShowFrame();
    // Edit mode, and "動く" unchecked (which stops the playing motion).
    void GoStill();
    // The track bar's range from the selected motion's key count, and the key text.
    void ShowFramePosition();
    // The selected motion's period and repeat flag into their fields, its keys into the track
    // bar, the key shown; with the guard off meanwhile.
    void showSelectedMotion();

    // Renames the selected motion (the name dialog's motion mode). An empty text on success,
    // else the message saying why nothing changed.
    QString renameMotion(const QByteArray& newName);

    // One turn of the heartbeat (the timer's slot).
    void heartbeat();
    QTimer* heartbeatTimer() const { return timer1_; }

signals:
    // The paste button found a motion on the clipboard: the paste dialog takes it from here.
    void motionPasteAsked();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double stepFactor() const;
    void turnPart(int axis, int sign);
    void resetPart();
    void moveRoot(int axis, int sign);
    void resetRoot();
    void mirrorFrame();
    // Writes a whole key (4 rotation components a part, the root at x, y, z) as one recorded
    // edit named text, then shows the still frame.
    void writeKey(const QString& text, const QByteArray& name, int key,
                  const std::vector<ZReal>& pose, ZReal x, ZReal y, ZReal z);
    void copyFrame();
    void copyMotion();
    void paste();
    void playClicked();
    void stillClicked();
    void motionChosen();
    void frameChosen();
    void periodEdited();
    void repeatClicked(bool checked);
    void axesClicked(bool checked);
    void newMotionClicked();
    void renameClicked();
    void deleteClicked();
    void stepFrame(int by);
    QString partLabel() const;

    EditorWindows& windows_;
    QComboBox* comboBox1_ = nullptr;
    QComboBox* comboBox2_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* checkBox3_ = nullptr;
    QCheckBox* checkBox4_ = nullptr;
    QLabel* label3_ = nullptr;
    QSlider* trackBar1_ = nullptr;
    QRadioButton* fine_ = nullptr;
    QRadioButton* veryFine_ = nullptr;
    QToolButton* editMode_ = nullptr;
    QToolButton* playMode_ = nullptr;
    QTimer* timer1_ = nullptr;
    bool guard_ = true;
    int selectedPart_ = 0;
    double rotationStep_;        // radians
    double rootStep_ = 0.05;
};

}  // namespace velquist
