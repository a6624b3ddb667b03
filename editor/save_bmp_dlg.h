#pragma once
// TSaveBmpDlg: asks for the file and, for a frame sequence ("コマ撮り"), the interval and the
// total time, then hands the export to the capture timer. Images are BMP, PNG or JPEG by their
// name; a sequence named *.mp4 becomes one H.264 video.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace velquist {

class TSaveBmpDlg : public QDialog {
    Q_OBJECT
public:
    TSaveBmpDlg();

    // The total time field (seconds as text): the played motion's period by default.
    void setTimeText(const QString& text);

    // Checks the fields, brings the view to the front, closes and starts the export; with a
    // missing name, unusable times, a frame count outside 1..999 or a video name without
    // "コマ撮り" it says so and stays open.
    void OKBtnClick();

private:
    void browse();
    void sequenceToggled(bool on);

    QLineEdit* edit1_;
    QToolButton* speedButton1_;
    QCheckBox* checkBox1_;
    QLabel* label2_;
    QLineEdit* edit2_;
    QLabel* label4_;
    QLabel* label3_;
    QLineEdit* edit3_;
    QLabel* label5_;
};

}  // namespace velquist
