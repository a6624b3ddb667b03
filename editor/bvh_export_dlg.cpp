/*
 * Builds a fixed-size dialog with widgets at fixed pixel positions: a motion list and a
 * frames-per-second spin box. After accept, the caller reads motion() and framesPerSecond(). OK is
 * the default button, so Enter accepts. The motion comes back as the combo box's name bytes,
 * matching the Shift-JIS names it was filled with.
 */
#include "editor/bvh_export_dlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "editor/controls.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {

TBvhExportDlg::TBvhExportDlg(const QList<QByteArray>& motions, const QByteArray& selected,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("BvhExportDlg"));
    setWindowTitle(uiText("BVHファイル（動作）"));
    setFixedSize(280, 100);

    makeLabel(this, "Label1", uiText("『動き』名："), 8, 12);
    motionBox_ = makeCombo(this, "ComboBox1", uiText("『動き』名"), 112, 8, 160, false);
    setComboNames(motionBox_, motions);
    // Only an exact byte match is selected; otherwise the combo keeps whatever setComboNames left
    // current.
    if (motions.contains(selected)) setComboName(motionBox_, selected);

    makeLabel(this, "Label2", uiText("コマ数／秒："), 8, 40);
    rateBox_ = new QSpinBox(this);
    rateBox_->setObjectName(QStringLiteral("RateBox"));
    rateBox_->setAccessibleName(uiText("コマ数／秒"));
    // The spin box's range alone keeps the rate from 1 to 1000, and framesPerSecond reads it
    // unchanged.
    rateBox_->setRange(kMinRate, kMaxRate);
    rateBox_->setValue(kDefaultRate);
    rateBox_->setGeometry(112, 36, 72, 21);

    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 116, 68, 75, 25);
    ok->setDefault(true);
    QPushButton* cancel = makeButton(this, "CancelBtn", uiText("ｷｬﾝｾﾙ"), 197, 68, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QByteArray TBvhExportDlg::motion() const { return comboNameBytes(motionBox_); }

int TBvhExportDlg::framesPerSecond() const { return rateBox_->value(); }

}  // namespace velquist
