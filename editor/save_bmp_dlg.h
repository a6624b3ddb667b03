#pragma once
// TSaveBmpDlg: image export of the view, one image or a frame sequence of the played motion.
// Its export handlers come with the image export's own work; the time field is kept here.
#include <QDialog>

class QLineEdit;

namespace velquist {

class TSaveBmpDlg : public QDialog {
    Q_OBJECT
public:
    TSaveBmpDlg();

    // The total time field (seconds as text).
    void setTimeText(const QString& text);

private:
    QLineEdit* edit3_;
};

}  // namespace velquist
