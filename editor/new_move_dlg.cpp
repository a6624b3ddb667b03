/*
 * Takes a new motion's name, period and number of divisions. OK checks them in that order, shows a
 * message for the first that fails and keeps the dialog open. When all three pass, OK adds the
 * motion through addMotionNamed as one recorded edit. It then refreshes the editor from the
 * engine, selects the new motion and its key 0 in the motion editor, and hides. The motion
 * editor's change guard is off while the list changes underneath it.
 */
#include "editor/new_move_dlg.h"

#include <cmath>
#include <locale>
#include <sstream>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/controls.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/move_edit_form.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {
namespace {
// The number a text starts with, read as "%lf" / "%d" read it whatever the process's locale.
template <typename T>
bool scanNumber(const QString& text, T* value) {
    // Only the leading number counts. "1.5s" reads 1.5, "abc" fails, and for an integer type "2.5"
    // reads 2.
    std::istringstream in(text.trimmed().toStdString());
    // The classic locale keeps the decimal point a dot even where the user's locale uses a comma.
    in.imbue(std::locale::classic());
    return bool(in >> *value);
}
}  // namespace

TNewMoveDlg::TNewMoveDlg(EditorWindows& windows, TMoveEditForm& motionEditor)
    : windows_(windows), motionEditor_(motionEditor) {
    setObjectName(QStringLiteral("NewMoveDlg"));
    setWindowTitle(uiText("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(280, 130);

    makeLabel(this, "Label1", uiText("『動き』名："), 8, 12);
    edit1_ = makeEdit(this, "Edit1", uiText("『動き』名"), QString(), 96, 8, 176);
    makeLabel(this, "Label2", uiText("周期："), 8, 40);
    edit2_ = makeEdit(this, "Edit2", uiText("周期"), QStringLiteral("1.0"), 96, 36, 60);
    makeLabel(this, "Label4", uiText("秒"), 160, 40);
    makeLabel(this, "Label3", uiText("分割数："), 8, 68);
    comboBox1_ = makeCombo(this, "ComboBox1", uiText("分割数"), 96, 64, 60, true);
    // The list offers powers of two. The box is editable, though, so any typed count within
    // kMinDivisions..kMaxDivisions is taken too.
    comboBox1_->addItems({"2", "4", "8", "16", "32"});
    // Index 1 preselects 4 divisions.
    comboBox1_->setCurrentIndex(1);
    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 116, 98, 75, 25);
    ok->setDefault(true);
    QPushButton* cancel = makeButton(this, "CancelBtn", uiText("ｷｬﾝｾﾙ"), 197, 98, 75, 25);
    connect(ok, &QPushButton::clicked, this, &TNewMoveDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewMoveDlg::OKBtnClick() {
    // No value means a character that Shift-JIS cannot hold. An empty name is checked separately
    // to give its own message.
    const std::optional<QByteArray> name = toSjis(edit1_->text());
    if (!name) {
        showError(uiText("『動き』名にShift-JISで書けない文字があります"), this);
        return;
    }
    if (name->isEmpty()) {
        showError(uiText("『動き』名を入力して下さい"), this);
        return;
    }
    double period = 0;
    // The period must be finite and above zero. !(period > 0) also refuses NaN, and "0" or "-1"
    // fail here.
    if (!scanNumber(edit2_->text().left(63), &period) || !std::isfinite(period) || !(period > 0)) {
        showError(uiText("周期値異常"), this);
        return;
    }
    // Read as long long so the range check runs before the count is narrowed to int for the
    // engine.
    long long divisions = 0;
    if (!scanNumber(comboBox1_->currentText(), &divisions) || divisions < kMinDivisions ||
        divisions > kMaxDivisions) {
        showError(uiText("繰り返し値異常"), this);
        return;
    }
    // Without a loaded figure nothing is added and no message is shown.
    if (!windows_.modelInfo().hasPose()) return;

    const bool guard = motionEditor_.changeGuard();
    // The guard is off so the motion editor's fields do not react while the engine's list changes.
    // It is restored on failure and switched back on after the new motion is shown.
    motionEditor_.setChangeGuard(false);
    RecordedEdit edit(QStringLiteral("add motion %1").arg(fromSjis(*name)),
                      [] { return snapshotLists(0); });
    QString problem;
    {
        EngineCall call;
        problem = addMotionNamed(call.api(), *name, int(divisions), period);
    }
    if (!problem.isEmpty()) {
        motionEditor_.setChangeGuard(guard);
        showError(problem, this);
        return;
    }
    edit.commit();
    windows_.markModified();
    // The refresh must come first, so that the new name is in the motion list before it is
    // selected.
    windows_.refreshFromEngine();
    motionEditor_.selectMotion(*name);
    motionEditor_.selectKey(0);
    motionEditor_.showSelectedMotion();
    motionEditor_.setChangeGuard(true);
    hide();
}

}  // namespace velquist
