#pragma once
// THMLEditForm: the model structure editor. Turns an imported mesh into a figure: display modes,
// groups of parts, joint marks, standard posture, scale. Every edit is recorded in the edit
// history as a model snapshot.
#include <QByteArray>
#include <QWidget>

class QCheckBox;
class QContextMenuEvent;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velquist {

class EditorWindows;

class THMLEditForm : public QWidget {
    Q_OBJECT
public:
    explicit THMLEditForm(EditorWindows& windows);

    // After a refresh found a figure: its name and scale, the structure button enabled.
    void showModelStatus(const QByteArray& name, double scale);
    void setStructureEditable(bool on);
    // Refills the part selector, keeping the shown part when it still exists.
    void setPartNames(const QList<QByteArray>& names);
    // The whole figure in its initial pose, the part resolved, the group selector refilled.
    void showWholeFigure();
    // After a ROK import: the path (unless empty), part "腰", display as imported.
    void showImported(const QByteArray& path);
    // Forgets the figure.
    void clearModel();

    // The part named in the part selector, its groups shown; -1 when none matches.
    void ResolvePart();
    int selectedPart() const { return selectedPart_; }

    // The checked display mode (0 as imported, 1 group, 2 part, 3 initial pose, 4 standard
    // posture), and checking one and showing the figure so.
    int displayMode() const;
    void setDisplayMode(int mode);
    // After a structure change: every mesh taken down and put up again in this mode.
    void resetDisplay(int mode);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyDisplayMode();
    // The call of the checked display mode, without drawing.
    void showInMode();
    int groupNumber() const;
    void groupChosen();
    void partChosen();
    void addToGroup();
    void removeFromGroup();
    // Gives the selected part these four groups as one recorded edit named text, then draws.
    void setPartGroups(const QString& text, const int (&groups)[4]);
    void turnPart(int axis, int sign);
    void moveJointMark(int axis, int sign);
    void markChecked(QCheckBox* clicked);
    void scaleEdited();
    void SymmetricPass(int part);
    // The joint mark of the part when "間接マーク" is checked, else none.
    void showJointMark(int part);
    double stepFactor() const;
    QString partLabel() const;

    EditorWindows& windows_;
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    QLineEdit* edit4_ = nullptr;
    QPushButton* button1_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QComboBox* comboBox2_ = nullptr;
    QRadioButton* mode_[5] = {};
    QRadioButton* step_[3] = {};
    QCheckBox* symmetric_ = nullptr;
    QCheckBox* jointMark_ = nullptr;
    QCheckBox* scaleMark_ = nullptr;
    bool scaleTyped_ = false;  // the user changed the scale field since it was last taken
    int selectedPart_ = -1;
    int groups_[4] = {-1, -1, -1, -1};
};

}  // namespace velquist
