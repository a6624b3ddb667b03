/*
 * Edits the named poses of object 0 one at a time. A pose and a part are picked in combo boxes,
 * and the pose is shown on the figure. Most edits read the pose from the engine into ModelInfo's
 * shared pose and root buffers, change them, write them back and redraw. Only then do they commit
 * their RecordedEdit and mark the file modified, so a failing engine step leaves no history entry.
 * The name dialog calls back into addPose and renamePose through callbacks set in the constructor.
 * Held turn and move buttons repeat, and the event filter's press count lets a whole hold share
 * one history entry.
 */
#include "editor/pause_edit_form.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>

#include "editor/chage_mov_name_dlg.h"
#include "editor/clipboard_texts.h"
#include "editor/controls.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {

namespace {
// The name the engine gives a pose it has just appended, as its Shift-JIS bytes.
const QByteArray& newPoseName() {
    // An empty array if the text cannot be encoded.
    static const QByteArray name = toSjis(QStringLiteral("新規のポーズ")).value_or(QByteArray());
    return name;
}

constexpr double kPi = 3.14159265358979323846;
}  // namespace

TPauseEditForm::TPauseEditForm(EditorWindows& windows)
    : windows_(windows), rotationStep_(10 * kPi / 180) {
    setObjectName(QStringLiteral("PauseEditForm"));
    setWindowTitle(QStringLiteral("PauseEditForm"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setFixedSize(490, 84);

    QPushButton* add = makeButton(this, "BitBtn1", uiText("新規追加"), 8, 8, 75);
    connect(add, &QPushButton::clicked, this, &TPauseEditForm::BitBtn1Click);
    comboBox1_ = makeCombo(this, "ComboBox1", uiText("ポーズ名"), 88, 8, 145, true);
    connect(comboBox1_, &QComboBox::activated, this, [this] { ShowPose(); });
    QPushButton* rename = makeButton(this, "BitBtn2", uiText("名称変更"), 240, 8, 75);
    connect(rename, &QPushButton::clicked, this, &TPauseEditForm::BitBtn2Click);
    QPushButton* remove = makeButton(this, "Button1", uiText("削除"), 8, 32, 75);
    connect(remove, &QPushButton::clicked, this, &TPauseEditForm::Button1Click);
    connect(makeSpeedButton(this, "SpeedButton1", 88, 32, uiText("現状ポーズのコピー"),
                            Glyph::Copy),
            &QToolButton::clicked, this, &TPauseEditForm::SpeedButton1Click);
    connect(makeSpeedButton(this, "SpeedButton2", 120, 32, uiText("張り付け"),
                            Glyph::Paste),
            &QToolButton::clicked, this, &TPauseEditForm::SpeedButton2Click);
    connect(makeSpeedButton(this, "SpeedButton13", 152, 32, uiText("左右逆転"),
                            Glyph::Mirror),
            &QToolButton::clicked, this, &TPauseEditForm::SpeedButton13Click);
    comboBox2_ = makeCombo(this, "ComboBox2", uiText("パーツ名"), 192, 34, 65, true);
    // Picking an item or typing a name both select the part.
    auto selectPart = [this] {
        // Names are cut to 31 bytes, the part name limit, before lookup. The index is only
        // range-checked where it is used.
        selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
    };
    connect(comboBox2_, &QComboBox::activated, this, selectPart);
    connect(comboBox2_, &QComboBox::editTextChanged, this, selectPart);
    checkBox1_ = makeCheck(this, "CheckBox1", uiText("左右対称"), 240, 60, false);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(uiText("刻み"));
    panel->setGeometry(88, 58, 150, 24);
    makeRadio(panel, "RadioButton6", uiText("粗"), 0, 2, true);
    // The coarse button is not kept: stepFactor falls back to 1 whenever neither of the other two
    // is checked.
    radioButton7_ = makeRadio(panel, "RadioButton7", uiText("微"), 44, 2, false);
    radioButton8_ = makeRadio(panel, "RadioButton8", uiText("微細"), 88, 2, false);

    enum Kind { Turn, Move, PartRest, RootOrigin };
    struct Button {
        const char* name;
        int x, y, width;
        const char* hint;
        Glyph glyph;
        const char* caption;
        Kind kind;
        int axis, sign;
    };
    // axis is 0, 1 or 2 for x, y or z, and sign is the direction of the step. The two reset
    // buttons carry "0" as their caption instead of a glyph.
    const Button buttons[] = {
        {"SpeedButton4", 336, 0, 25, QT_TRID_NOOP("パーツをZ軸の周りに＋回す"), Glyph::TurnLeft, "", Turn, 2, +1},
        {"SpeedButton5", 360, 0, 25, QT_TRID_NOOP("パーツをZ軸の周りに−回す"), Glyph::TurnRight, "", Turn, 2, -1},
        {"SpeedButton6", 320, 24, 25, QT_TRID_NOOP("パーツをX軸の周りに−回す"), Glyph::TurnAnticlockwise, "", Turn, 0, -1},
        {"SpeedButton7", 344, 24, 33, QT_TRID_NOOP("パーツの回転を元に戻す"), Glyph::None, "0", PartRest, 0, 0},
        {"SpeedButton8", 376, 24, 25, QT_TRID_NOOP("パーツをY軸の周りに＋回す"), Glyph::TurnUp, "", Turn, 1, +1},
        {"SpeedButton9", 336, 48, 25, QT_TRID_NOOP("パーツをX軸の周りに＋回す"), Glyph::TurnClockwise, "", Turn, 0, +1},
        {"SpeedButton10", 360, 48, 25, QT_TRID_NOOP("パーツをY軸の周りに−回す"), Glyph::TurnDown, "", Turn, 1, -1},
        {"SpeedButton15", 408, 8, 25, QT_TRID_NOOP("ルートをY−方向へ"), Glyph::Left, "", Move, 1, -1},
        {"SpeedButton14", 432, 0, 25, QT_TRID_NOOP("ルートをZ＋方向へ"), Glyph::Up, "", Move, 2, +1},
        {"SpeedButton17", 456, 8, 25, QT_TRID_NOOP("ルートをX−方向へ"), Glyph::Up, "", Move, 0, -1},
        {"SpeedButton18", 408, 32, 25, QT_TRID_NOOP("ルートをX＋方向へ"), Glyph::Down, "", Move, 0, +1},
        {"SpeedButton16", 432, 24, 25, QT_TRID_NOOP("ルートを原点に戻す"), Glyph::None, "0", RootOrigin, 0, 0},
        {"SpeedButton19", 456, 32, 25, QT_TRID_NOOP("ルートをY＋方向へ"), Glyph::Right, "", Move, 1, +1},
        {"SpeedButton20", 432, 48, 25, QT_TRID_NOOP("ルートをZ−方向へ"), Glyph::Down, "", Move, 2, -1},
    };
    for (const Button& b : buttons) {
        QToolButton* button = makeSpeedButton(this, b.name, b.x, b.y, uiText(b.hint),
                                              b.glyph, QString::fromUtf8(b.caption), b.width);
        // Copied out so the lambdas capture plain ints by value, not the table entry.
        const int axis = b.axis, sign = b.sign;
        switch (b.kind) {
        case Turn:
        case Move:
            // Held down, a button repeats its step; the whole hold is one history entry.
            button->setAutoRepeat(true);
            // The filter sees each press on the button and advances press_, so that a new hold
            // gets a new history key.
            button->installEventFilter(this);
            if (b.kind == Turn)
                connect(button, &QToolButton::clicked, this, [=, this] { turnPart(axis, sign); });
            else
                connect(button, &QToolButton::clicked, this, [=, this] { moveRoot(axis, sign); });
            break;
        case PartRest:
            connect(button, &QToolButton::clicked, this, &TPauseEditForm::SpeedButton7Click);
            break;
        case RootOrigin:
            connect(button, &QToolButton::clicked, this, &TPauseEditForm::SpeedButton16Click);
            break;
        }
    }

    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TPauseEditForm::SpeedButton1Click);
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, &TPauseEditForm::SpeedButton2Click);
    installHistoryShortcuts(*this);
    // The name dialog's pose modes reach this form only through these two callbacks.
    TChageMovNameDlg::setPoseAdd([this](const QByteArray& name) { return addPose(name); });
    TChageMovNameDlg::setPoseRename([this](const QByteArray& name) { return renamePose(name); });
}

void TPauseEditForm::setPoseNames(const QList<QByteArray>& names) {
    setComboNames(comboBox1_, names);
}

void TPauseEditForm::setPartNames(const QList<QByteArray>& names) {
    const QByteArray shown = comboNameBytes(comboBox2_);
    setComboNames(comboBox2_, names);
    // The shown part stays selected only while the new list still has it.
    if (!shown.isEmpty() && names.contains(shown)) setComboName(comboBox2_, shown);
    selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
}

// Pose names are cut to 63 bytes, which fits the 64-byte buffers used to read the names back.
QByteArray TPauseEditForm::poseName() const { return comboNameBytes(comboBox1_).left(63); }

double TPauseEditForm::stepFactor() const {
    if (radioButton7_->isChecked()) return 0.1;
    if (radioButton8_->isChecked()) return 0.01;
    return 1;
}

QString TPauseEditForm::partName(int part) const {
    const QList<QByteArray> names = windows_.modelInfo().partNames();
    return part >= 0 && part < names.size() ? fromSjis(names[part]) : QString();
}

// Asks for names by index until the engine refuses one. qstrnlen stops at the buffer's end if no
// terminator was written.
QList<QByteArray> TPauseEditForm::poseList() const {
    QList<QByteArray> names;
    EngineCall call;
    char buffer[64];
    for (int i = 0; call.api().GetHumanPauseListName(0, i, buffer); ++i)
        names.append(QByteArray(buffer, static_cast<int>(qstrnlen(buffer, sizeof buffer))));
    return names;
}

void TPauseEditForm::ShowPose() {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const QByteArray name = poseName();
    EngineCall call;
    const EngineApi& e = call.api();
    // The figure is only posed when the read succeeded, but it is drawn either way.
    if (e.getHumanPause(0, name.constData(), model.count, model.pose.data(), model.root))
        e.PauseVector(0, model.count, model.pose.data(), model.root[0], model.root[1],
                      model.root[2]);
    e.Render3D();
}

// Reloads the selected pose into the shared buffers, so that every edit starts from the stored
// pose rather than from what is on screen.
bool TPauseEditForm::readPose() {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return false;
    EngineCall call;
    return call.api().getHumanPause(0, poseName().constData(), model.count, model.pose.data(),
                                    model.root) != 0;
}

// Writes the shared buffers under the selected name and poses the figure only if the engine took
// them. It always redraws and reports whether the write succeeded.
bool TPauseEditForm::storeAndShow() {
    ModelInfo& model = windows_.modelInfo();
    EngineCall call;
    const EngineApi& e = call.api();
    const bool stored = e.SetHumanPause(0, poseName().constData(), model.count, model.pose.data(),
                                        model.root[0], model.root[1], model.root[2]) != 0;
    if (stored)
        e.PauseVector(0, model.count, model.pose.data(), model.root[0], model.root[1],
                      model.root[2]);
    e.Render3D();
    return stored;
}

void TPauseEditForm::turnPart(int axis, int sign) {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const QByteArray name = poseName();
    const int part = selectedPart_;
    if (part < 0 || part >= model.count) return;
    // A turn by θ about an axis is the quaternion (cos θ/2, sin θ/2 along that axis). For example,
    // the coarse step about z with sign +1 gives half = 5°, so q ≈ (0.9962, 0, 0, 0.0872).
    const double half = rotationStep_ * stepFactor() / 2;
    ZReal q[4] = {std::cos(half), 0, 0, 0};
    // Components 1..3 are x, y and z, so the axis picks the slot.
    q[1 + axis] = sign * std::sin(half);
    // The third argument is a key built from the press count, the part and the pose name in hex.
    // Repeats of one hold give the same key, so the hold forms one entry. The hex form keeps the
    // Shift-JIS bytes printable.
    RecordedEdit edit(tr("turn %1").arg(partName(part)), [name] { return snapshotPose(0, name); },
                      QStringLiteral("pose turn %1 %2 %3").arg(press_).arg(part)
                          .arg(QString::fromLatin1(name.toHex())));
    {
        EngineCall call;
        // The engine turns the stored pose itself. If it refuses, nothing else happens and the
        // edit is not committed.
        if (!call.api().rotPartABSHumanPauseList(0, name.constData(), part, q[0], q[1], q[2],
                                                 q[3]))
            return;
    }
    ApplySymmetry();
    ShowPose();
    edit.commit();
    windows_.markModified();
}

void TPauseEditForm::ApplySymmetry() {
    // No drawing here: ShowPose draws the turned pose once the partner has followed, so a
    // turn costs one frame, not three.
    ModelInfo& model = windows_.modelInfo();
    // readPose reloads the pose the engine has just turned, so the partner copies the new
    // rotation.
    if (!checkBox1_->isChecked() || !readPose()) return;
    const int p = selectedPart_;
    if (p < 0 || p >= model.count) return;
    const int m = model.partner[p];
    ZReal* q = &model.pose[4 * p];
    if (m < 0) {
        // On the mirror plane a part may only turn about the left/right axis. A half turn about
        // another axis leaves a zero quaternion, which normalises to rest.
        q[1] = q[3] = 0;
        normaliseQuaternion(q);
    } else {
        ZReal* r = &model.pose[4 * m];
        // The partner gets the mirror image: the x and z components are negated and w and y are
        // kept. Example: (0.9962, 0, 0, 0.0872) becomes (0.9962, 0, 0, -0.0872).
        r[0] = q[0];
        r[1] = -q[1];
        r[2] = q[2];
        r[3] = -q[3];
    }
    EngineCall call;
    // Stored without drawing. The caller's ShowPose draws afterwards.
    call.api().SetHumanPause(0, poseName().constData(), model.count, model.pose.data(),
                             model.root[0], model.root[1], model.root[2]);
}

void TPauseEditForm::moveRoot(int axis, int sign) {
    ModelInfo& model = windows_.modelInfo();
    const QByteArray name = poseName();
    RecordedEdit edit(tr("move root"), [name] { return snapshotPose(0, name); },
                      QStringLiteral("pose root %1 %2").arg(press_)
                          .arg(QString::fromLatin1(name.toHex())));
    // The edit's snapshot is set up before the pose is read, and the root is changed only after a
    // successful read.
    if (!readPose()) return;
    // One step moves the root by translationStep_ times the fine or very fine factor along the
    // chosen axis.
    model.root[axis] += sign * translationStep_ * stepFactor();
    if (checkBox1_->isChecked()) model.root[1] = 0;  // a symmetric figure stays on its plane
    if (!storeAndShow()) return;
    edit.commit();
    windows_.markModified();
}

void TPauseEditForm::SpeedButton16Click() {
    ModelInfo& model = windows_.modelInfo();
    const QByteArray name = poseName();
    RecordedEdit edit(tr("reset root"), [name] { return snapshotPose(0, name); });
    if (!readPose()) return;
    // The root goes back to the origin; the parts' turns are kept.
    model.root[0] = model.root[1] = model.root[2] = 0;
    if (!storeAndShow()) return;
    edit.commit();
    windows_.markModified();
}

void TPauseEditForm::SpeedButton7Click() {
    ModelInfo& model = windows_.modelInfo();
    const QByteArray name = poseName();
    const int part = selectedPart_;
    if (!model.hasPose() || part < 0 || part >= model.count) return;
    RecordedEdit edit(tr("reset %1").arg(partName(part)), [name] { return snapshotPose(0, name); });
    if (!readPose()) return;
    ZReal* q = &model.pose[4 * part];
    // The identity quaternion (1, 0, 0, 0), meaning no turn.
    q[0] = 1;
    q[1] = q[2] = q[3] = 0;
    if (!storeAndShow()) return;
    edit.commit();
    windows_.markModified();
}

void TPauseEditForm::SpeedButton13Click() {
    ModelInfo& model = windows_.modelInfo();
    const QByteArray name = poseName();
    RecordedEdit edit(tr("mirror %1").arg(fromSjis(name)), [name] { return snapshotPose(0, name); });
    if (!readPose()) return;
    // The mirror reflects across the left/right plane: the root's y is negated, and each part
    // takes its partner's rotation with x and z negated.
    model.root[1] = -model.root[1];
    // The copy is needed because parts are overwritten in place. Without it, if parts 1 and 2 are
    // partners, part 2 would read part 1's new value and end up with its own old rotation.
    const std::vector<ZReal> copy = model.pose;
    for (int i = 0; i < model.count; ++i) {
        const int m = model.partner[i];
        // A part without a partner, or with one out of range, mirrors its own rotation.
        const ZReal* from = &copy[4 * (m >= 0 && m < model.count ? m : i)];
        ZReal* to = &model.pose[4 * i];
        to[0] = from[0];
        to[1] = -from[1];
        to[2] = from[2];
        to[3] = -from[3];
    }
    if (!storeAndShow()) return;
    edit.commit();
    windows_.markModified();
}

void TPauseEditForm::SpeedButton1Click() {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    // Local buffers, so copying reads the stored pose without touching the shared one.
    std::vector<ZReal> pose(model.pose.size());
    ZReal root[3] = {0, 0, 0};
    {
        EngineCall call;
        if (!call.api().getHumanPause(0, poseName().constData(), model.count, pose.data(), root))
            return;
    }
    WritePoseText(model.count, root, pose.data());
}

void TPauseEditForm::SpeedButton2Click() {
    ModelInfo& model = windows_.modelInfo();
    const QByteArray name = poseName();
    if (!model.hasPose() || name.isEmpty()) return;
    if (ReadClipboard() != ClipboardBuffer::Pose) return;  // a motion or no usable text
    std::vector<ZReal> pose(model.pose.size());
    ZReal root[3];
    // The clipboard is parsed into local buffers first. The shared pose is replaced only once a
    // whole pose has been read.
    if (!TakePose(model.count, pose.data(), root)) return;
    RecordedEdit edit(tr("paste pose %1").arg(fromSjis(name)),
                      [name] { return snapshotPose(0, name); });
    model.pose = pose;
    std::copy(root, root + 3, model.root);
    if (!storeAndShow()) return;
    edit.commit();
    windows_.markModified();
}

void TPauseEditForm::BitBtn1Click() {
    // The mode must be set before the dialog opens, because it decides which callback the dialog's
    // OK calls.
    TChageMovNameDlg::setMode(TChageMovNameDlg::NewPose);
    windows_.showDialog(EditorWindows::Dialog::ChangeName);
}

void TPauseEditForm::BitBtn2Click() {
    // With no pose named there is nothing to rename, so the dialog does not open.
    if (poseName().isEmpty()) return;
    TChageMovNameDlg::setMode(TChageMovNameDlg::RenamePose);
    windows_.showDialog(EditorWindows::Dialog::ChangeName);
}

void TPauseEditForm::Button1Click() {
    const QByteArray name = poseName();
    if (name.isEmpty()) {
        showError(uiText("『ポーズ』名を入力して下さい"), this);
        return;
    }
    // No question: the history takes a deletion back.
    RecordedEdit edit(tr("delete pose %1").arg(fromSjis(name)), [] { return snapshotLists(0); });
    {
        EngineCall call;
        if (!call.api().DeleteHumanPauseListName(0, name.constData())) return;
    }
    // The refresh drops the deleted name from the list, and ShowPose then shows whatever pose the
    // combo box now holds.
    windows_.refreshFromEngine();
    ShowPose();
    edit.commit();
    windows_.markModified();
}

QString TPauseEditForm::addPose(const QByteArray& name) {
    const QList<QByteArray> before = poseList();
    // Duplicates are refused before the engine is touched.
    if (before.contains(name))
        return tr("『ポーズ』「%1」はすでにあります。別の名前を入力して下さい").arg(fromSjis(name));
    const QByteArray& temporary = newPoseName();
    // The engine appends its new pose under a fixed name and renames look names up from the
    // start: a pose of the user's with that name is moved aside meanwhile, so that only the
    // appended pose is ever renamed or taken back.
    const int userTemporaries = static_cast<int>(before.count(temporary));
    // With two user poses under the engine's fixed name, only one could be moved aside, so the
    // append could not be told apart from the other. Nothing is added in that case.
    if (userTemporaries > 1)
        return tr("「%1」という名前の『ポーズ』が複数あるため追加できません。先に名前を変更して下さい")
            .arg(fromSjis(temporary));
    QByteArray aside;
    if (userTemporaries == 1 && name != temporary) {
        // Tries the fixed name with "~1", "~2" and so on. If "~1" is already taken, "~2" is used.
        for (int i = 1; aside.isEmpty() || before.contains(aside); ++i)
            aside = temporary + "~" + QByteArray::number(i);
    }
    RecordedEdit edit(tr("add pose %1").arg(fromSjis(name)), [] { return snapshotLists(0); });
    QString problem;
    {
        EngineCall call;
        const EngineApi& e = call.api();
        if (!aside.isEmpty() &&
            !e.ChangeHumanPauseListName(0, temporary.constData(), aside.constData()))
            return tr("『ポーズ』を追加できませんでした");
        // The result is judged by comparing the name lists below, not by this call.
        e.addNewHumanPauseList(0);
        QList<QByteArray> after;
        char buffer[64];
        for (int i = 0; e.GetHumanPauseListName(0, i, buffer); ++i)
            after.append(QByteArray(buffer, static_cast<int>(qstrnlen(buffer, sizeof buffer))));
        // The append counts only if the list grew by exactly one and the last name is the fixed
        // one.
        const bool appended = after.size() == before.size() + 1 && after.last() == temporary;
        if (!appended) {
            problem = tr("『ポーズ』を追加できませんでした");
        } else if (name != temporary &&
                   !e.ChangeHumanPauseListName(0, temporary.constData(), name.constData())) {
            // The name was refused: the appended pose goes again.
            e.DeleteHumanPauseListName(0, temporary.constData());
            problem = tr("『ポーズ』名「%1」は使えません").arg(fromSjis(name));
        }
        // The pose that was moved aside gets its name back whatever happened above.
        if (!aside.isEmpty()) e.ChangeHumanPauseListName(0, aside.constData(), temporary.constData());
    }
    // Refreshed on failure too, since the engine's list may have changed along the way.
    windows_.refreshFromEngine();
    if (!problem.isEmpty()) return problem;
    setComboName(comboBox1_, name);
    ShowPose();
    edit.commit();
    windows_.markModified();
    return {};
}

QString TPauseEditForm::renamePose(const QByteArray& newName) {
    const QByteArray old = poseName();
    if (old.isEmpty()) return uiText("新しい『動き』名を入力して下さい");
    // Keeping the same name is a success with nothing to do.
    if (newName == old) return {};
    if (poseList().contains(newName))
        return tr("『ポーズ』「%1」はすでにあります。別の名前を入力して下さい").arg(fromSjis(newName));
    RecordedEdit edit(tr("rename pose %1").arg(fromSjis(old)), [] { return snapshotLists(0); });
    {
        EngineCall call;
        if (!call.api().ChangeHumanPauseListName(0, old.constData(), newName.constData()))
            return tr("『ポーズ』名を「%1」に変更できませんでした").arg(fromSjis(newName));
    }
    windows_.refreshFromEngine();
    setComboName(comboBox1_, newName);
    ShowPose();
    edit.commit();
    windows_.markModified();
    return {};
}

void TPauseEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing this editor hides the model editor.
    windows_.hideEditor(EditorWindows::Editor::Model);
}

void TPauseEditForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only activation counts. Losing focus does nothing.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // Playback stops and the motion editor goes to edit mode, so the pose shown next is not
    // overdrawn by a playing motion.
    windows_.setPlaying(false);
    windows_.setMotionEditMode();
    ShowPose();
}

void TPauseEditForm::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    addHistoryActions(menu);
    menu.exec(event->globalPos());
}

// Installed on the turn and move buttons. The auto-repeat clicks of a held button are not presses,
// so press_ stays the same through the hold.
bool TPauseEditForm::eventFilter(QObject* watched, QEvent* event) {
    // A new press (not a repeat of a held one) starts a new history entry.
    if (event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()))
        ++press_;
    return QWidget::eventFilter(watched, event);
}

}  // namespace velquist
