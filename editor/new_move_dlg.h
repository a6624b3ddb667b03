#pragma once
// TNewMoveDlg: a new motion's name, period and number of divisions. OK adds the motion (after
// checking the three fields; the dialog stays open with a message when one is wrong), selects it
// in the motion editor and shows its first key.
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace velquist {

class EditorWindows;
class TMoveEditForm;

class TNewMoveDlg : public QDialog {
    Q_OBJECT
public:
    TNewMoveDlg(EditorWindows& windows, TMoveEditForm& motionEditor);

    // The smallest and largest number of divisions a new motion may have.
    static constexpr int kMinDivisions = 2;
    static constexpr int kMaxDivisions = 10000;

    void OKBtnClick();

private:
    EditorWindows& windows_;
    TMoveEditForm& motionEditor_;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
};

}  // namespace velquist
