#pragma once
// TRokLoadDlg: asks how a ROK mesh is imported (optimising, enclosed faces, smoothing and its
// crease angle) and then imports it as a new figure.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velquist {

class EditorWindows;

class TRokLoadDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRokLoadDlg(EditorWindows& windows);

    // The file to import (file-system bytes).
    void setPath(const QByteArray& path);

    // Checks the angle (a number from 0 to 180), closes and imports; an angle out of bounds
    // keeps the dialog open with a message.
    void OKBtnClick();

private:
    EditorWindows& windows_;
    QLineEdit* edit1_;
    QCheckBox* checkBox1_;
    QCheckBox* checkBox2_;
    QCheckBox* checkBox3_;
    QLabel* label1_;
    QLineEdit* edit2_;
};

}  // namespace velquist
