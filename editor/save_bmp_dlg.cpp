#include "editor/save_bmp_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "editor/controls.h"

namespace velquist {

TSaveBmpDlg::TSaveBmpDlg() {
    setObjectName(QStringLiteral("SaveBmpDlg"));
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(330, 150);

    makeLabel(this, "Label1", QStringLiteral("ファイル名："), 8, 12);
    makeEdit(this, "Edit1", QStringLiteral("ファイル名"), QString(), 80, 8, 208);
    makeSpeedButton(this, "SpeedButton1", 292, 6, QStringLiteral("参照"), Glyph::None,
                    QStringLiteral("..."));
    makeCheck(this, "CheckBox1", QStringLiteral("コマ撮り"), 8, 40, false);
    QLabel* label2 = makeLabel(this, "Label2", QStringLiteral("インターバル"), 24, 68);
    QLineEdit* edit2 = makeEdit(this, "Edit2", QStringLiteral("インターバル"), QStringLiteral("0.1"),
                                104, 64, 60);
    QLabel* label4 = makeLabel(this, "Label4", QStringLiteral("sec"), 168, 68);
    QLabel* label3 = makeLabel(this, "Label3", QStringLiteral("時間："), 24, 96);
    edit3_ = makeEdit(this, "Edit3", QStringLiteral("時間"), QStringLiteral("1.6"), 104, 92, 60);
    QLabel* label5 = makeLabel(this, "Label5", QStringLiteral("sec"), 168, 96);
    for (QWidget* w : {static_cast<QWidget*>(label2), static_cast<QWidget*>(edit2),
                       static_cast<QWidget*>(label4), static_cast<QWidget*>(label3),
                       static_cast<QWidget*>(edit3_), static_cast<QWidget*>(label5)})
        w->setEnabled(false);
    makeButton(this, "OKBtn", QStringLiteral("OK"), 200, 120, 60, 25)->setDefault(true);
    makeButton(this, "CancelBtn", QStringLiteral("ｷｬﾝｾﾙ"), 264, 120, 60, 25);
}

void TSaveBmpDlg::setTimeText(const QString& text) { edit3_->setText(text); }

}  // namespace velquist
