#include "editor/clip_move_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/controls.h"

namespace velquist {

TClipMoveDlg::TClipMoveDlg() {
    setObjectName(QStringLiteral("ClipMoveDlg"));
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 250);

    makeRadio(this, "RadioButton1", QStringLiteral("現在の動きと置き換える"), 8, 8, true);
    makeRadio(this, "RadioButton2", QStringLiteral("新規追加"), 8, 30, false);
    makeLabel(this, "Label1", QStringLiteral("『動き』名："), 24, 56);
    makeEdit(this, "Edit1", QStringLiteral("『動き』名"), QString(), 112, 52, 200);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(QStringLiteral("分割数の変更"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 80, 344, 130);
    // The new-motion radio group is separate from the resampling pair inside the panel.
    makeCheck(panel, "CheckBox1", QStringLiteral("分割数の変更"), 8, 6, false);
    makeLabel(panel, "Label2", QStringLiteral("現状の分割数"), 16, 32);
    makeLabel(panel, "Label3", QStringLiteral("4"), 120, 32);
    makeLabel(panel, "Label4", QStringLiteral("新しい分割数"), 16, 58);
    QComboBox* divisions = makeCombo(panel, "ComboBox1", QStringLiteral("新しい分割数"), 120, 54,
                                     60, true);
    divisions->addItems({"2", "4", "8", "16", "32"});
    makeRadio(panel, "RadioButton3", QStringLiteral("同じパターンを1回繰り返す"), 16, 82, true);
    makeRadio(panel, "RadioButton4", QStringLiteral("一回のパターンを1倍細かく補間し分割する"), 16,
              104, false);
    makeButton(this, "OKBtn", QStringLiteral("OK"), 196, 218, 75, 25)->setDefault(true);
    makeButton(this, "CancelBtn", QStringLiteral("ｷｬﾝｾﾙ"), 277, 218, 75, 25);
}

}  // namespace velquist
