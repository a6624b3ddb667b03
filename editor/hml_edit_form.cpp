/*
 * Builds and drives the model structure window. Its controls act on engine object 0 through
 * short-lived EngineCall scopes and usually end with a Render3D redraw. Most actions start with
 * ResolvePart, which looks up the part named in the part combo, copies its four group slots into
 * groups_ and shows them, and leaves selectedPart_ at -1 when the engine has no such part. Group
 * changes, turns and joint-mark moves stop there when the part is -1. Each edit that changes the
 * model is wrapped in a RecordedEdit fed by a model snapshot and committed after the engine call.
 * The display-mode radio buttons choose which pose or filter call showInMode makes before drawing.
 */
#include "editor/hml_edit_form.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "editor/controls.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {

// Every control sits at a fixed pixel position in a fixed-size window. The first display mode and
// the coarse step start checked. The structure button starts disabled until showModelStatus or
// setStructureEditable enables it.
THMLEditForm::THMLEditForm(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("HMLEditForm"));
    setWindowTitle(QStringLiteral("HML Edit"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(627, 140);

    edit2_ = makeEdit(this, "Edit2", uiText("モデル名"), QString(), 112, 0, 481);
    auto* box = new QGroupBox(uiText("表示モード"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setAccessibleName(box->title());
    box->setGeometry(4, 4, 104, 124);
    const char* names[5] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                            "RadioButton5"};
    const QString captions[5] = {uiText("Rokのまま"), uiText("グループ"),
                                 uiText("パーツ"), uiText("全体(初期）"),
                                 uiText("標準姿勢")};
    for (int i = 0; i < 5; ++i) {
        mode_[i] = makeRadio(box, names[i], captions[i], 8, 20 + 20 * i, i == 0);
        connect(mode_[i], &QRadioButton::clicked, this, [this] { ApplyDisplayMode(); });
    }

    button1_ = makeButton(this, "Button1", uiText("モデル構造の変更"), 112, 24, 150);
    button1_->setEnabled(false);
    connect(button1_, &QPushButton::clicked, this,
            [this] { windows_.showDialog(EditorWindows::Dialog::ModelStructure); });
    makeLabel(this, "Label1", uiText("グループ番号"), 112, 58);
    // Only groups that carry a mesh can be chosen: the list is refilled from the engine.
    comboBox1_ = makeCombo(this, "ComboBox1", uiText("グループ番号"), 190, 54, 70, false);
    // Entries 0 to 10 stay listed until showWholeFigure refills the list from the engine.
    for (int i = 0; i <= 10; ++i) comboBox1_->addItem(QString::number(i));
    comboBox1_->setCurrentIndex(0);
    // activated fires only on a user choice, so refilling the list from code does not call
    // groupChosen.
    connect(comboBox1_, &QComboBox::activated, this, [this] { groupChosen(); });
    connect(makeSpeedButton(this, "SpeedButton6", 200, 80,
                            uiText("パーツをグループから外す"), Glyph::Left),
            &QToolButton::clicked, this, [this] { removeFromGroup(); });
    connect(makeSpeedButton(this, "SpeedButton5", 232, 80,
                            uiText("パーツをグループに加える"), Glyph::Right),
            &QToolButton::clicked, this, [this] { addToGroup(); });
    makeLabel(this, "Label2", uiText("『パーツ』"), 112, 88);
    comboBox2_ = makeCombo(this, "ComboBox2", uiText("パーツ名"), 112, 110, 70, true);
    connect(comboBox2_, &QComboBox::activated, this, [this] { partChosen(); });
    // Return in the editable part combo resolves a typed name the same way a pick from the list
    // does.
    connect(comboBox2_->lineEdit(), &QLineEdit::returnPressed, this, [this] { partChosen(); });
    edit3_ = makeEdit(this, "Edit3", uiText("パーツのグループ"), QString(), 186, 110, 89);
    edit3_->setReadOnly(true);

    symmetric_ = makeCheck(this, "CheckBox1", uiText("左右対称"), 284, 24, true);
    jointMark_ = makeCheck(this, "CheckBox3", uiText("間接マーク"), 284, 44, false);
    // markChecked keeps the joint-mark and scale-mark check boxes from both being on.
    connect(jointMark_, &QCheckBox::clicked, this, [this] { markChecked(jointMark_); });
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(uiText("刻み"));
    panel->setGeometry(284, 64, 120, 24);
    step_[0] = makeRadio(panel, "RadioButton6", uiText("粗"), 0, 2, true);
    step_[1] = makeRadio(panel, "RadioButton7", uiText("微"), 40, 2, false);
    step_[2] = makeRadio(panel, "RadioButton8", uiText("微細"), 76, 2, false);
    scaleMark_ = makeCheck(this, "CheckBox4", uiText("スケールマーク"), 284, 90, false);
    connect(scaleMark_, &QCheckBox::clicked, this, [this] { markChecked(scaleMark_); });
    edit4_ = makeEdit(this, "Edit4", uiText("モデルのスケール"), QString(), 392, 110, 57);
    // Only what the user types is taken, once the field is left or Return is pressed; text set
    // by the refreshes is not.
    connect(edit4_, &QLineEdit::textEdited, this, [this] { scaleTyped_ = true; });
    connect(edit4_, &QLineEdit::editingFinished, this, [this] { scaleEdited(); });

    // axis 0 x, 1 y, 2 z; joint buttons move the mark, turn buttons turn the part.
    struct Button {
        const char* name;
        int x, y;
        const char* hint;
        Glyph glyph;
        bool turn;
        int axis, sign;
    };
    // The hints are only marked for translation here; uiText translates each one when its button
    // is made in the loop below.
    const Button buttons[] = {
        {"SpeedButton11", 440, 56, QT_TRID_NOOP("間接マークをY−方向へ"), Glyph::Left, false, 1, -1},
        {"SpeedButton12", 440, 80, QT_TRID_NOOP("間接マークをX＋方向へ"), Glyph::Down, false, 0, +1},
        {"SpeedButton9", 464, 48, QT_TRID_NOOP("間接マークをZ＋方向へ"), Glyph::Up, false, 2, +1},
        {"SpeedButton10", 464, 88, QT_TRID_NOOP("間接マークをZ−方向へ"), Glyph::Down, false, 2, -1},
        {"SpeedButton13", 488, 56, QT_TRID_NOOP("間接マークをX−方向へ"), Glyph::Up, false, 0, -1},
        {"SpeedButton14", 488, 80, QT_TRID_NOOP("間接マークをY＋方向へ"), Glyph::Right, false, 1, +1},
        {"SpeedButton15", 536, 72, QT_TRID_NOOP("パーツをX軸の周りに−回す"), Glyph::TurnAnticlockwise, true, 0, -1},
        {"SpeedButton16", 552, 48, QT_TRID_NOOP("パーツをZ軸の周りに＋回す"), Glyph::TurnLeft, true, 2, +1},
        {"SpeedButton17", 576, 48, QT_TRID_NOOP("パーツをZ軸の周りに−回す"), Glyph::TurnRight, true, 2, -1},
        {"SpeedButton18", 592, 72, QT_TRID_NOOP("パーツをY軸の周りに＋回す"), Glyph::TurnUp, true, 1, +1},
        {"SpeedButton19", 552, 96, QT_TRID_NOOP("パーツをX軸の周りに＋回す"), Glyph::TurnClockwise, true, 0, +1},
        {"SpeedButton20", 576, 96, QT_TRID_NOOP("パーツをY軸の周りに−回す"), Glyph::TurnDown, true, 1, -1},
    };
    for (const Button& b : buttons) {
        QToolButton* button =
            makeSpeedButton(this, b.name, b.x, b.y, uiText(b.hint), b.glyph);
        // b is captured by value because the array is local to the constructor and is gone once it
        // returns.
        connect(button, &QToolButton::clicked, this, [this, b] {
            if (b.turn) turnPart(b.axis, b.sign);
            else moveJointMark(b.axis, b.sign);
        });
    }
}

// setText does not emit textEdited, so clearing scaleTyped_ stops a refreshed scale from being
// taken as a user edit when the field is left.
void THMLEditForm::showModelStatus(const QByteArray& name, double scale) {
    button1_->setEnabled(true);
    edit2_->setText(fromSjis(name));
    edit4_->setText(QString::number(scale));
    scaleTyped_ = false;
}

void THMLEditForm::setStructureEditable(bool on) { button1_->setEnabled(on); }

void THMLEditForm::setPartNames(const QList<QByteArray>& names) {
    // The shown name is read before setComboNames replaces the list. It is put back only if the
    // new list still has it.
    const QByteArray shown = comboNameBytes(comboBox2_);
    setComboNames(comboBox2_, names);
    if (!shown.isEmpty() && names.contains(shown)) setComboName(comboBox2_, shown);
}

void THMLEditForm::showWholeFigure() {
    // Mode 3 is checked to match the InitPause call below, without a draw.
    mode_[3]->setChecked(true);
    {
        EngineCall call;
        call.api().InitPause(0);
    }
    // ResolvePart opens its own EngineCall, so the first call is closed before it runs.
    ResolvePart();
    QStringList numbers;
    EngineCall call;
    const int groups = call.api().GetnGroup(0);
    // Only groups for which CheckGroup is nonzero are offered. For example, with 6 groups where 2
    // and 4 fail the check, the list is 0 1 3 5.
    for (int i = 0; i < groups; ++i)
        if (call.api().CheckGroup(0, i)) numbers.append(QString::number(i));
    const QSignalBlocker block(comboBox1_);
    comboBox1_->clear();
    comboBox1_->addItems(numbers);
    // An empty list leaves index -1, and addToGroup and removeFromGroup then return early.
    // groupNumber reads the empty text as 0.
    comboBox1_->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
}

void THMLEditForm::showImported(const QByteArray& path) {
    if (!path.isEmpty()) edit2_->setText(QFile::decodeName(path));
    // When toSjis yields no value, an empty name is set instead.
    setComboName(comboBox2_, toSjis(QStringLiteral("腰")).value_or(QByteArray()));
    mode_[0]->setChecked(true);
}

void THMLEditForm::clearModel() {
    setComboNames(comboBox2_, {});
    edit3_->clear();
    selectedPart_ = -1;
}

void THMLEditForm::ResolvePart() {
    // The name is cut to its first 31 bytes. An empty name leaves selectedPart_, groups_ and the
    // group field as they were.
    const QByteArray name = comboNameBytes(comboBox2_).left(31);
    if (name.isEmpty()) return;
    selectedPart_ = windows_.modelInfo().findPart(name);
    int side = 0, parent = 0;
    ZReal joint[3], rotation[4];
    int groups[4] = {-1, -1, -1, -1};
    EngineCall call;
    // When GetPart fails, only selectedPart_ is reset. groups_ and the shown groups still belong
    // to the previous part.
    if (!call.api().GetPart(0, selectedPart_, groups, &side, joint, rotation, &parent)) {
        selectedPart_ = -1;
        return;
    }
    QString text;
    // Negative slots are empty and are skipped. For example, {3, 5, -1, -1} shows "3 5 ".
    for (int i = 0; i < 4; ++i) {
        groups_[i] = groups[i];
        if (groups[i] >= 0) text += QString::number(groups[i]) + QLatin1Char(' ');
    }
    edit3_->setText(text);
}

int THMLEditForm::displayMode() const {
    for (int i = 0; i < 5; ++i)
        if (mode_[i]->isChecked()) return i;
    // Returns 0 when no mode button is checked.
    return 0;
}

void THMLEditForm::setDisplayMode(int mode) {
    // Out-of-range modes are clamped: 7 becomes 4 and -1 becomes 0.
    mode_[std::clamp(mode, 0, 4)]->setChecked(true);
    ApplyDisplayMode();
}

int THMLEditForm::groupNumber() const { return comboBox1_->currentText().toInt(); }

void THMLEditForm::showInMode() {
    EngineCall call;
    const EngineApi& e = call.api();
    switch (displayMode()) {
    case 0: e.RokPause(0); break;
    case 1: e.DspOnlyGroups(0, groupNumber()); break;
    case 2:
        // Part mode resolves the part first, so DspOnlyParts gets the part now named, which may be
        // -1.
        ResolvePart();
        e.DspOnlyParts(0, selectedPart_);
        break;
    case 3: e.InitPause(0); break;
    default: e.StandardPause(0); break;
    }
}

void THMLEditForm::ApplyDisplayMode() {
    showInMode();
    EngineCall call;
    call.api().Render3D();
}

void THMLEditForm::resetDisplay(int mode) {
    mode_[std::clamp(mode, 0, 4)]->setChecked(true);
    {
        EngineCall call;
        const EngineApi& e = call.api();
        // The group filter and both poses are reset before the chosen mode is applied again.
        e.DspOnlyGroups(0, 0);
        e.RokPause(0);
        e.InitPause(0);
    }
    ApplyDisplayMode();
}

void THMLEditForm::groupChosen() {
    const int mode = displayMode();
    // The other modes do not use the group combo, so a new group needs no redraw there.
    if (mode != 1 && mode != 2) return;
    ApplyDisplayMode();
}

void THMLEditForm::showJointMark(int part) {
    EngineCall call;
    // A part the figure does not have hides the mark: the engine would take -1 for the scale
    // mark.
    if (jointMark_->isChecked() && part >= 0) call.api().EnableMark(0, part);
    else call.api().DisableMark(0);
}

void THMLEditForm::partChosen() {
    // Unlike ApplyDisplayMode, this changes the display only in part mode. In the other modes it
    // just moves the joint mark to the new part and redraws.
    ResolvePart();
    {
        EngineCall call;
        if (displayMode() == 2) call.api().DspOnlyParts(0, selectedPart_);
    }
    showJointMark(selectedPart_);
    EngineCall call;
    call.api().Render3D();
}

QString THMLEditForm::partLabel() const { return comboBox2_->currentText(); }

void THMLEditForm::addToGroup() {
    ResolvePart();
    // A resolved part and a chosen group row are both needed.
    if (selectedPart_ < 0 || comboBox1_->currentIndex() < 0) return;
    const int g = groupNumber();
    int wanted[4];
    std::copy(groups_, groups_ + 4, wanted);
    int* free = nullptr;
    // Slots are scanned up to the first empty one. For example, groups {2, 5, -1, -1} with g = 7
    // become {2, 5, 7, -1}. With g = 5 nothing changes and the method returns.
    for (int& slot : wanted) {
        if (slot == g) return;
        if (slot == -1) {
            free = &slot;
            break;
        }
    }
    // All four slots are taken, so the part cannot join another group.
    if (!free) return;
    *free = g;
    setPartGroups(QStringLiteral("add %1 to group %2").arg(partLabel()).arg(g), wanted);
}

void THMLEditForm::removeFromGroup() {
    ResolvePart();
    if (selectedPart_ < 0 || comboBox1_->currentIndex() < 0) return;
    const int g = groupNumber();
    int wanted[4];
    std::copy(groups_, groups_ + 4, wanted);
    // The matching slot is removed by shifting the later slots left. For example, {2, 5, 7, -1}
    // without 5 becomes {2, 7, -1, -1}.
    for (int i = 0; i < 4; ++i) {
        if (wanted[i] != g) continue;
        std::copy(wanted + i + 1, wanted + 4, wanted + i);
        wanted[3] = -1;
        break;
    }
    setPartGroups(QStringLiteral("remove %1 from group %2").arg(partLabel()).arg(g), wanted);
}

void THMLEditForm::setPartGroups(const QString& text, const int (&groups)[4]) {
    // The snapshot lambda is handed to RecordedEdit before the engine change. commit follows the
    // change, and ResolvePart then reloads groups_ and the shown groups from the engine.
    RecordedEdit edit(text, [] { return snapshotModel(0); });
    {
        EngineCall call;
        call.api().ModifyPartsGroup(0, selectedPart_, groups);
    }
    edit.commit();
    ResolvePart();
    EngineCall call;
    call.api().Render3D();
}

double THMLEditForm::stepFactor() const {
    if (step_[1]->isChecked()) return 0.1;
    if (step_[2]->isChecked()) return 0.01;
    return 1;
}

void THMLEditForm::SymmetricPass(int part) {
    EngineCall call;
    if (symmetric_->isChecked()) call.api().setSameLR(0, part);
}

void THMLEditForm::turnPart(int axis, int sign) {
    ResolvePart();
    const int part = selectedPart_;
    if (part < 0) return;
    // Sets the turn angle from the step: 10 degrees coarse, 1 degree fine, 0.1 degree finest. For
    // the coarse step theta is about 0.1745 radians.
    const ZReal theta = ZReal(10) * stepFactor() * 3.14159265358979323846L / 180;
    ZReal v[3] = {0, 0, 0};
    // A unit quaternion for a turn of theta about one axis: cos(theta/2) with sign*sin(theta/2) on
    // that axis. For 10 degrees this is about 0.9962 and ±0.0872.
    v[axis] = sign * std::sin(theta / 2);
    // One entry while the same part is turned press after press.
    RecordedEdit edit(QStringLiteral("turn %1").arg(partLabel()), [] { return snapshotModel(0); },
                      QStringLiteral("standard turn %1").arg(part));
    {
        EngineCall call;
        call.api().rotPartABS(0, part, std::cos(theta / 2), v[0], v[1], v[2]);
    }
    // The mirror pass runs before commit, inside the same recorded edit as the turn.
    SymmetricPass(part);
    edit.commit();
    // The view switches to the standard posture, so the turn just made is visible.
    mode_[4]->setChecked(true);
    EngineCall call;
    call.api().StandardPause(0);
    call.api().Render3D();
}

void THMLEditForm::moveJointMark(int axis, int sign) {
    ResolvePart();
    const int part = selectedPart_;
    if (part < 0) return;
    ZReal d[3] = {0, 0, 0};
    // Sets the mark shift from the step: 0.1 coarse, 0.01 fine, 0.001 finest, along one axis with
    // the button's sign.
    d[axis] = sign * ZReal(0.1) * stepFactor();
    RecordedEdit edit(QStringLiteral("move joint %1").arg(partLabel()),
                      [] { return snapshotModel(0); },
                      QStringLiteral("joint move %1").arg(part));
    {
        EngineCall call;
        call.api().tranMarkABS(0, part, d[0], d[1], d[2]);
    }
    SymmetricPass(part);
    edit.commit();
    // The initial pose is shown while a joint mark is moved, and the mark is then drawn for this
    // part.
    mode_[3]->setChecked(true);
    {
        EngineCall call;
        call.api().InitPause(0);
    }
    showJointMark(part);
    EngineCall call;
    call.api().Render3D();
}

void THMLEditForm::markChecked(QCheckBox* clicked) {
    ResolvePart();
    // other is whichever of the two mark check boxes was not clicked.
    QCheckBox* other = clicked == jointMark_ ? scaleMark_ : jointMark_;
    EngineCall call;
    const EngineApi& e = call.api();
    // Only one mark can be on at a time, so the box not clicked is cleared and its mark is hidden.
    if (jointMark_->isChecked() && scaleMark_->isChecked()) {
        other->setChecked(false);
        e.DisableMark(0);
    }
    if (!clicked->isChecked()) e.DisableMark(0);
    else if (clicked == scaleMark_) e.EnableMark(0, -1);
    else showJointMark(selectedPart_);
    e.Render3D();
}

void THMLEditForm::scaleEdited() {
    if (!scaleTyped_) return;
    // The flag is cleared before the value is checked. A second editingFinished, from Return
    // followed by leaving the field, then does nothing and does not repeat the error.
    scaleTyped_ = false;
    bool ok = false;
    const double scale = edit4_->text().trimmed().toDouble(&ok);
    // Text that does not parse, a non-finite value, zero or a negative number is rejected with a
    // message. The engine scale stays as it was, and the typed text stays in the field.
    if (!ok || !std::isfinite(scale) || scale <= 0) {
        showError(uiText("スケールには0より大きい数を入力して下さい。スケールは変わりません。"),
                  this);
        return;
    }
    RecordedEdit edit(QStringLiteral("scale %1").arg(scale), [] { return snapshotModel(0); });
    {
        EngineCall call;
        call.api().SetMHLScale(0, scale);
    }
    edit.commit();
}

void THMLEditForm::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    addHistoryActions(menu);
    menu.exec(event->globalPos());
}

void THMLEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opening this window hides the pose editor.
    windows_.hideEditor(EditorWindows::Editor::Pose);
}

void THMLEditForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Acts only when this window becomes the active one, not when it loses focus.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    windows_.setPlaying(false);
    windows_.setMotionEditMode();
    // The structure button is enabled only while a model name is shown.
    button1_->setEnabled(!edit2_->text().isEmpty());
    ApplyDisplayMode();
}

}  // namespace velquist
