#include "editor/new_move_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/controls.h"

namespace velquist {

TNewMoveDlg::TNewMoveDlg() {
    setObjectName(QStringLiteral("NewMoveDlg"));
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(280, 130);

    makeLabel(this, "Label1", QStringLiteral("『動き』名："), 8, 12);
    makeEdit(this, "Edit1", QStringLiteral("『動き』名"), QString(), 96, 8, 176);
    makeLabel(this, "Label2", QStringLiteral("周期："), 8, 40);
    makeEdit(this, "Edit2", QStringLiteral("周期"), QStringLiteral("1.0"), 96, 36, 60);
    makeLabel(this, "Label4", QStringLiteral("秒"), 160, 40);
    makeLabel(this, "Label3", QStringLiteral("分割数："), 8, 68);
    QComboBox* divisions = makeCombo(this, "ComboBox1", QStringLiteral("分割数"), 96, 64, 60, true);
    divisions->addItems({"2", "4", "8", "16", "32"});
    divisions->setCurrentIndex(1);
    makeButton(this, "OKBtn", QStringLiteral("OK"), 116, 98, 75, 25)->setDefault(true);
    makeButton(this, "CancelBtn", QStringLiteral("ｷｬﾝｾﾙ"), 197, 98, 75, 25);
}

}  // namespace velquist
