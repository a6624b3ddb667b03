#pragma once
// TPauseEditForm: the pose editor. Picks a named pose and a part, turns the part about the three
// axes in coarse, fine or very fine steps (mirrored onto its partner with "左右対称"), moves
// the root, resets a part or the root, mirrors the pose left for right, copies and pastes it
// through the clipboard, and adds, renames and deletes poses through the name dialog. Every
// change is written to the engine's named pose and recorded in the session's history.
#include <QByteArray>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace velquist {

class EditorWindows;

class TPauseEditForm : public QWidget {
    Q_OBJECT
public:
    explicit TPauseEditForm(EditorWindows& windows);

    void setPoseNames(const QList<QByteArray>& names);
    // Refills the part selector, keeping the shown part when it still exists.
    void setPartNames(const QList<QByteArray>& names);
    QByteArray poseName() const;
    int selectedPart() const { return selectedPart_; }

    // Reads the selected pose into the shared pose and shows it; draws in any case.
    void ShowPose();

    // The step factor of the radio buttons: 1, 0.1 ("微") or 0.01 ("微細").
    double stepFactor() const;
    // Turns the selected part about one axis (0 x, 1 y, 2 z) by the step, in the sign's
    // direction, with the symmetric pass: what the six turn buttons do.
    void turnPart(int axis, int sign);
    // Moves the root along one axis by the step: what the six root buttons do.
    void moveRoot(int axis, int sign);
    void SpeedButton7Click();   // the part at rest
    void SpeedButton16Click();  // the root at the origin
    void SpeedButton13Click();  // mirror
    void SpeedButton1Click();   // copy
    void SpeedButton2Click();   // paste
    void BitBtn1Click();        // add (name dialog)
    void BitBtn2Click();        // rename (name dialog)
    void Button1Click();        // delete

    // The name dialog's actions: what went wrong for the user, or an empty text when done.
    QString addPose(const QByteArray& name);
    QString renamePose(const QByteArray& newName);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a turn: the partner mirrored, or a part on the mirror plane kept on it.
    void ApplySymmetry();
    // Reads the selected pose into the shared pose; false when there is no figure or no pose.
    bool readPose();
    // Stores the shared pose under the selected name and shows it; draws in any case.
    bool storeAndShow();
    QString partName(int part) const;
    QList<QByteArray> poseList() const;

    EditorWindows& windows_;
    QComboBox* comboBox1_ = nullptr;
    QComboBox* comboBox2_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QRadioButton* radioButton7_ = nullptr;
    QRadioButton* radioButton8_ = nullptr;
    int selectedPart_ = 0;
    double rotationStep_;            // radians
    double translationStep_ = 0.1;
    // Counts presses of the turn and root buttons: one held button is one history entry.
    int press_ = 0;
};

}  // namespace velquist
