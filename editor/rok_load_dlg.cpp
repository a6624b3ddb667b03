/*
 * Builds the fixed-size import dialog: the ROK file, three import switches and the crease angle.
 * On OK it checks the angle before handing everything to the window set's importRokFile. The
 * smoothing box enables or disables the angle label and field. Cancel only hides the dialog, so
 * the fields keep their values for the next opening.
 */
#include "editor/rok_load_dlg.h"

#include <cmath>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/ui_text.h"

namespace velquist {

TRokLoadDlg::TRokLoadDlg(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("RokLoadDlg"));
    setWindowTitle(uiText("ﾀﾞｲｱﾛｸﾞ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(313, 214);

    edit1_ = makeEdit(this, "Edit1", uiText("ROKファイル"), QStringLiteral("Edit1"), 8, 8,
                      297);
    checkBox1_ = makeCheck(this, "CheckBox1", uiText("最適化（ロード時間は遅いが描画は速い）"),
                           8, 40, false);
    checkBox2_ = makeCheck(this, "CheckBox2", uiText("三面稜線に囲まれた面を消す"), 8, 64,
                           true);
    checkBox3_ = makeCheck(this, "CheckBox3", uiText("スムージングを行う"), 8, 88, true);
    label1_ = makeLabel(this, "Label1", uiText("スムージングを行う稜線の角度"), 24, 116);
    edit2_ = makeEdit(this, "Edit2", uiText("スムージングを行う稜線の角度"),
                      QStringLiteral("90.0"), 24, 136, 80);
    // Only changes of the smoothing box reach this; the box starts checked, and Qt widgets start
    // enabled, so the angle field starts usable without a first call.
    connect(checkBox3_, &QCheckBox::toggled, this, [this](bool on) {
        label1_->setEnabled(on);
        edit2_->setEnabled(on);
    });
    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 140, 176, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TRokLoadDlg::OKBtnClick);
    QPushButton* cancel = makeButton(this, "CancelBtn", uiText("ｷｬﾝｾﾙ"), 226, 176, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

void TRokLoadDlg::setPath(const QByteArray& path) { edit1_->setText(QFile::decodeName(path)); }

void TRokLoadDlg::OKBtnClick() {
    bool number = false;
    // QLocale::c() reads the angle with a dot as the decimal separator, whatever the user's locale
    // is.
    const double angle = QLocale::c().toDouble(edit2_->text().trimmed(), &number);
    // The isfinite test refuses any infinite or NaN value the parse may return; the bounds are
    // inclusive, so 0 and 180 both pass.
    if (!number || !std::isfinite(angle) || angle < 0 || angle > 180) {
        showError(uiText("角度には0から180までの数を入力して下さい"), this);
        return;
    }
    // Hidden before importing, because importRokFile first asks whether unsaved work may be
    // discarded, and that question should not appear behind this dialog.
    hide();
    // QFile::encodeName turns the shown path back into file-system bytes, the reverse of the
    // decodeName in setPath.
    windows_.importRokFile(QFile::encodeName(edit1_->text()), checkBox1_->isChecked(),
                           checkBox2_->isChecked(), checkBox3_->isChecked(), angle);
}

}  // namespace velquist
