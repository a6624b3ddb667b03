#pragma once
// TChageMovNameDlg: the name dialog shared by the pose and motion editors. A process-wide mode,
// set by the button that opens it, says what OK does: add a pose, rename a pose or rename a
// motion. The editors hand it their actions; the dialog checks the name is not empty, runs the
// action, and stays open with its mode when the action reports a problem.
#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLineEdit;

namespace velquist {

class TChageMovNameDlg : public QDialog {
    Q_OBJECT
public:
    enum Mode { None = 0, NewPose = 1, RenamePose = 2, RenameMotion = 3 };
    // Takes the new name (Shift-JIS, at most 63 bytes, not empty); returns what went wrong for
    // the user, or an empty text when it was done.
    using Action = std::function<QString(const QByteArray& newName)>;

    TChageMovNameDlg();

    static void setMode(int mode);
    static int mode();

    // The editors' actions, process-wide like the mode (each editor hands over its own).
    static void setPoseAdd(Action add);
    static void setPoseRename(Action rename);
    static void setMotionRename(Action rename);

    // OK: the new name's checks and the mode's action; the dialog closes unless it showed a
    // message. Cancel: mode back to none, closed.
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* edit1_ = nullptr;
};

}  // namespace velquist
