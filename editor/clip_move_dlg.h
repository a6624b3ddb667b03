#pragma once
// TClipMoveDlg: pastes a motion from the clipboard over the selected motion or as a new one,
// optionally resampled to another number of divisions. When shown it takes its own copy of the
// clipboard motion and notes the selected motion; OK checks both again, so a clipboard or a
// motion list that changed meanwhile is never pasted half-way.
#include <QByteArray>
#include <QDialog>

#include "editor/clipboard_texts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace velquist {

class EditorWindows;
class TMoveEditForm;

class TClipMoveDlg : public QDialog {
    Q_OBJECT
public:
    TClipMoveDlg(EditorWindows& windows, TMoveEditForm& motionEditor);

    // Takes the clipboard motion last read and the selected motion, and sets the controls.
    void FormShow();
    // Enables the controls by the choices and writes the resampling captions.
    void updateControls();
    void OKBtnClick();

    // The copy the dialog works on.
    const ClipboardBuffer& pastedMotion() const { return motion_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Notes the motion selected in the motion editor and sets the controls for it.
    void takeTarget();
    int newDivisions() const;

    EditorWindows& windows_;
    TMoveEditForm& motionEditor_;
    QRadioButton* replace_ = nullptr;
    QRadioButton* add_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QComboBox* comboBox1_ = nullptr;
    QRadioButton* radioButton3_ = nullptr;
    QRadioButton* radioButton4_ = nullptr;
    ClipboardBuffer motion_;
    QByteArray target_;   // the motion selected when shown
    int targetKeys_ = 0;  // its key count then
};

}  // namespace velquist
