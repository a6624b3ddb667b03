/*
 * Shows a fixed-size name dialog and, on OK, turns the typed text into a Shift-JIS name of at most
 * 63 bytes, then hands it to the action stored for the current mode. The mode and the actions live
 * in function-local statics, so every instance shares them. setMode is expected before the dialog
 * is shown, and OK or Cancel resets the mode to None. An action's non-empty return shows that text
 * as an error and keeps the dialog open with its mode.
 */
#include "editor/chage_mov_name_dlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {

namespace {
// A function-local static, created on first use and shared by every dialog; it starts at None.
int& processMode() {
    static int mode = TChageMovNameDlg::None;
    return mode;
}

// The action of each mode, by mode.
TChageMovNameDlg::Action& actionOf(int mode) {
    // Any mode outside 0..3 falls back to slot 0 (None), which none of the setters here fill, so
    // OK with such a mode only closes the dialog.
    static TChageMovNameDlg::Action actions[4];
    return actions[mode >= 0 && mode < 4 ? mode : 0];
}
}  // namespace

TChageMovNameDlg::TChageMovNameDlg() {
    setObjectName(QStringLiteral("ChageMovNameDlg"));
    setWindowTitle(uiText("ﾀﾞｲｱﾛｸﾞ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(280, 80);

    makeLabel(this, "Label1", uiText("新しい名前："), 8, 12);
    edit1_ = makeEdit(this, "Edit1", uiText("新しい名前"), QString(), 96, 8, 176);
    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 116, 46, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TChageMovNameDlg::OKBtnClick);
    QPushButton* cancel = makeButton(this, "CancelBtn", uiText("ｷｬﾝｾﾙ"), 197, 46, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &TChageMovNameDlg::CancelBtnClick);
}

void TChageMovNameDlg::setMode(int mode) { processMode() = mode; }
void TChageMovNameDlg::setPoseAdd(Action add) { actionOf(NewPose) = std::move(add); }
void TChageMovNameDlg::setPoseRename(Action rename) { actionOf(RenamePose) = std::move(rename); }
void TChageMovNameDlg::setMotionRename(Action rename) {
    actionOf(RenameMotion) = std::move(rename);
}
int TChageMovNameDlg::mode() { return processMode(); }

void TChageMovNameDlg::OKBtnClick() {
    // At most 63 bytes, cut between characters; a name with a character Shift-JIS cannot hold
    // reads as empty: it could not be stored.
    QByteArray name;
    const QString text = edit1_->text();
    for (int i = 0; i < text.size();) {
        // A surrogate pair is converted as one character; a lone high surrogate at the end is
        // taken alone.
        const int length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::optional<QByteArray> bytes = toSjis(text.mid(i, length));
        // One unconvertible character empties the whole name, so the empty-name message below
        // covers it too.
        if (!bytes) {
            name.clear();
            break;
        }
        // Stops before a character that would pass 63 bytes: 62 bytes so far plus a 2-byte
        // character gives 64, so the name ends at 62 bytes and no character is split.
        if (name.size() + bytes->size() > 63) break;
        name += *bytes;
        i += length;
    }
    if (name.isEmpty()) {
        showError(uiText("新しい『動き』名を入力して下さい"), this);
        return;
    }
    const Action& action = actionOf(mode());
    // With no mode, or no action handed over for it, OK only closes.
    if (mode() != None && action) {
        const QString problem = action(name);
        if (!problem.isEmpty()) {
            showError(problem, this);
            return;
        }
    }
    // The mode is reset only on success, so a reported problem leaves the same action ready for
    // another try.
    setMode(None);
    hide();
}

void TChageMovNameDlg::CancelBtnClick() {
    setMode(None);
    hide();
}

void TChageMovNameDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit1_->setFocus();
    // Selecting the whole text lets typing replace the previous name at once.
    edit1_->selectAll();
}

// Enter is OK and Escape is Cancel, without QDialog's own accept and reject, which would close
// the dialog past the checks.
void TChageMovNameDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CancelBtnClick();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OKBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace velquist
