#pragma once
// TMoveEditForm: the motion editor. Picks a motion, a key and a part and shows the key on the
// figure; its timer is the editor's heartbeat, which draws (animating while "動く" is checked),
// notices a closed view and opens files dropped on the view. Its editing handlers come with the
// motion editor's own work.
#include <QByteArray>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QTimer;
class QToolButton;

namespace velquist {

class EditorWindows;

class TMoveEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TMoveEditForm(EditorWindows& windows);

    void setMotionNames(const QList<QByteArray>& names);
    // Refills the part selector, keeping the shown part when it still exists.
    void setPartNames(const QList<QByteArray>& names);
    QByteArray motionName() const;
    // The key track bar for a motion of this many keys (0..0 and "0/0" for none).
    void showCycle(int keys);
    void setPeriodText(const QString& text);
    // While the change guard is off the motion, key and period fields react to nothing.
    bool changeGuard() const { return guard_; }
    void setChangeGuard(bool on) { guard_ = on; }
    // The still-frame button down.
    void setEditMode();
    // Reads the selected key into the shared pose and shows it.
    void ShowFrame();

    // One turn of the heartbeat (the timer's slot).
    void heartbeat();
    QTimer* heartbeatTimer() const { return timer1_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    EditorWindows& windows_;
    QComboBox* comboBox1_ = nullptr;
    QComboBox* comboBox2_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLabel* label3_ = nullptr;
    QSlider* trackBar1_ = nullptr;
    QToolButton* editMode_ = nullptr;
    QTimer* timer1_ = nullptr;
    bool guard_ = true;
    int selectedPart_ = 0;
};

}  // namespace velquist
