#pragma once
// TPauseEditForm: the pose editor. Picks a named pose and a part and shows the pose on the
// figure; its editing handlers come with the pose editor's own work.
#include <QByteArray>
#include <QWidget>

class QComboBox;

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

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    EditorWindows& windows_;
    QComboBox* comboBox1_ = nullptr;
    QComboBox* comboBox2_ = nullptr;
    int selectedPart_ = 0;
};

}  // namespace velquist
