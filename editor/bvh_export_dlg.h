#pragma once
// TBvhExportDlg: asks which motion a BVH export writes and at how many frames per second.
#include <QByteArray>
#include <QDialog>
#include <QList>

class QComboBox;
class QSpinBox;

namespace velquist {

class TBvhExportDlg : public QDialog {
    Q_OBJECT
public:
    // The figure's motions to choose from (Shift-JIS names), with selected shown first when it
    // is one of them.
    TBvhExportDlg(const QList<QByteArray>& motions, const QByteArray& selected,
                  QWidget* parent = nullptr);

    QByteArray motion() const;
    int framesPerSecond() const;

    // Frames per second offered at first, and the range the engine writes.
    static constexpr int kDefaultRate = 30;
    static constexpr int kMinRate = 1;
    static constexpr int kMaxRate = 1000;

private:
    QComboBox* motionBox_;
    QSpinBox* rateBox_;
};

}  // namespace velquist
