#include "editor/chage_mov_name_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/controls.h"

namespace velquist {

TChageMovNameDlg::TChageMovNameDlg() {
    setObjectName(QStringLiteral("ChageMovNameDlg"));
    setWindowTitle(QStringLiteral("ﾀﾞｲｱﾛｸﾞ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(280, 80);

    makeLabel(this, "Label1", QStringLiteral("新しい名前："), 8, 12);
    makeEdit(this, "Edit1", QStringLiteral("新しい名前"), QString(), 96, 8, 176);
    makeButton(this, "OKBtn", QStringLiteral("OK"), 116, 46, 75, 25)->setDefault(true);
    makeButton(this, "CancelBtn", QStringLiteral("ｷｬﾝｾﾙ"), 197, 46, 75, 25);
}

}  // namespace velquist
