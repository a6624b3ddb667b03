#pragma once
// THMLEditForm: the model structure editor. Turns an imported mesh into a figure: display modes,
// groups of parts, joint marks, standard posture, scale. Its editing handlers come with the
// model editor's own work; what the loaders and refreshes set is here.
#include <QByteArray>
#include <QWidget>

class QCheckBox;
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

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyDisplayMode();

    EditorWindows& windows_;
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    QLineEdit* edit4_ = nullptr;
    QPushButton* button1_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QComboBox* comboBox2_ = nullptr;
    QRadioButton* mode_[5] = {};
    int selectedPart_ = -1;
    int groups_[4] = {-1, -1, -1, -1};
};

}  // namespace velquist
