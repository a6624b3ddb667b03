/*
 * Defines a window for editing object 0's named motions through the engine. It selects a motion
 * and a key, turns parts, moves the root, mirrors, copies and pastes through clipboard text, edits
 * period and repeat, and adds, renames and deletes motions. Each edit builds a RecordedEdit with a
 * snapshot before calling the engine, and commits, marks the document modified, returns to still
 * mode and redraws only when the engine accepts. guard_ stops the selection handlers while the
 * code itself changes the controls. A 25 ms timer drives rendering and picks up dropped files.
 */
#include "editor/move_edit_form.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <locale>
#include <sstream>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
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

// This is the capacity passed to GetDropFileName and the size of the buffer scanned in heartbeat.
constexpr int kDropBufferSize = 2048;
constexpr double kPi = 3.14159265358979323846;

// This is the Shift-JIS form of the name the engine gives a newly added motion. It is empty if
// conversion fails, which makes addMotionNamed report failure.
QByteArray newMotionName() { return toSjis(QStringLiteral("新規のポーズ")).value_or(QByteArray()); }

QList<QByteArray> motionList(const EngineApi& api) {
    QList<QByteArray> names;
    char buffer[64] = {};
    // Names are asked for by index until the engine refuses. qstrnlen keeps each read inside the
    // 64-byte buffer, and the first byte is cleared before the next call.
    for (int i = 0; api.GetHumanMoveListName(0, i, buffer); ++i) {
        names.append(QByteArray(buffer, int(qstrnlen(buffer, sizeof buffer))));
        buffer[0] = 0;
    }
    return names;
}

// QString::number uses its default format, six significant digits.
QString periodText(ZReal period) { return QString::number(double(period)); }

// The number a text starts with, read as "%lf" reads it whatever the process's locale.
bool scanReal(const QString& text, double* value) {
    // The classic locale keeps '.' as the decimal point. Only the leading number is read, so
    // "1.5s" gives 1.5 and "abc" fails.
    std::istringstream in(text.trimmed().toStdString());
    in.imbue(std::locale::classic());
    return bool(in >> *value);
}

}  // namespace

// Returns an empty string when the name is acceptable, otherwise the first problem found. The
// 63-byte limit matches the 64-byte name buffers used with the engine. The three keywords are
// refused only as whole names.
QString listNameProblem(const QByteArray& name) {
    if (name.isEmpty()) return uiText("名前が空です");
    if (name.size() > 63) return uiText("名前が長すぎます（Shift-JISで63バイトまで）");
    if (name.front() == ' ' || name.front() == '\t')
        return uiText("名前の先頭に空白は使えません");
    if (name.contains('\r') || name.contains('\n') || name.contains('\0'))
        return uiText("名前に改行は使えません");
    for (const char* keyword : {"HPS_END", "MOV_END", "HML_END"})
        if (name == keyword) return uiText("「%1」は名前に使えません").arg(keyword);
    return {};
}

// Adds a motion with the given key count and period under name. It returns an empty string on
// success or a message otherwise. On failure it tries to restore a parked motion's name and to
// remove a motion it added.
QString addMotionNamed(const EngineApi& api, const QByteArray& name, int keys, ZReal period) {
    const QString problem = listNameProblem(name);
    if (!problem.isEmpty()) return problem;
    const QList<QByteArray> names = motionList(api);
    if (names.contains(name))
        return uiText("『動き』名「%1」は既に使われています").arg(fromSjis(name));
    const QString failed = uiText("『動き』を追加できませんでした");
    const QByteArray fresh = newMotionName();
    if (fresh.isEmpty()) return failed;

    // The engine adds as "新規のポーズ" and renames the first motion of a name: a user's motion
    // of that name waits under another name meanwhile.
    QByteArray parked;
    if (name != fresh && names.contains(fresh)) {
        // The first free suffix is used: if "~0" is already a motion name, the parked name becomes
        // fresh + "~1".
        for (int i = 0; parked.isEmpty() || names.contains(parked); ++i)
            parked = fresh + "~" + QByteArray::number(i);
        if (!api.ChangeHumanMoveListName(0, fresh.constData(), parked.constData())) return failed;
    }
    auto unpark = [&] {
        if (!parked.isEmpty())
            api.ChangeHumanMoveListName(0, parked.constData(), fresh.constData());
    };

    // The return value of AddHumanMoveListNew is not used. Success is judged from the list
    // instead: exactly one new last entry, and it carries the fresh name.
    api.AddHumanMoveListNew(0, keys, period);
    char buffer[64] = {};
    const bool added = api.GetHumanMoveListName(0, int(names.size()), buffer) &&
                       fresh == QByteArray(buffer, int(qstrnlen(buffer, sizeof buffer))) &&
                       !api.GetHumanMoveListName(0, int(names.size()) + 1, buffer);
    if (!added) {
        unpark();
        return failed;
    }
    // If renaming to the requested name fails, the just-added motion is deleted so the list keeps
    // its former entries.
    if (name != fresh && !api.ChangeHumanMoveListName(0, fresh.constData(), name.constData())) {
        api.DeleteHumanMoveListName(0, fresh.constData());
        unpark();
        return failed;
    }
    unpark();
    return {};
}

TMoveEditForm::TMoveEditForm(EditorWindows& windows)
    : windows_(windows), rotationStep_(10 * kPi / 180) {
    setObjectName(QStringLiteral("MoveEditForm"));
    setWindowTitle(QStringLiteral("MoveEditForm"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setFixedSize(440, 108);

    auto* button2 = makeButton(this, "Button2", uiText("新規追加"), 0, 0, 75);
    comboBox1_ = makeCombo(this, "ComboBox1", uiText("『動き』名"), 80, 0, 137, true);
    auto* button1 = makeButton(this, "Button1", uiText("名称変更"), 220, 0, 64);
    auto* button3 = makeButton(this, "Button3", uiText("削除"), 0, 24, 75);
    auto* copyMotionButton = makeSpeedButton(this, "SpeedButton3", 80, 24,
                                             uiText("『動き』のコピー"), Glyph::Copy);
    auto* copyFrameButton = makeSpeedButton(this, "SpeedButton1", 112, 24,
                                            uiText("現状ポーズのコピー"), Glyph::Copy);
    auto* pasteButton =
        makeSpeedButton(this, "SpeedButton2", 144, 24, uiText("張り付け"), Glyph::Paste);
    auto* mirrorButton =
        makeSpeedButton(this, "SpeedButton13", 176, 24, uiText("左右逆転"), Glyph::Mirror);
    comboBox2_ = makeCombo(this, "ComboBox2", uiText("パーツ名"), 206, 26, 78, true);
    makeLabel(this, "Label1", uiText("周期："), 0, 56);
    edit2_ = makeEdit(this, "Edit2", uiText("周期（秒）"), QStringLiteral("1.0"), 36, 52, 52);
    checkBox3_ = makeCheck(this, "CheckBox3", uiText("繰り返し"), 96, 54, true);
    checkBox1_ = makeCheck(this, "CheckBox1", uiText("左右対称"), 190, 54, true);
    makeLabel(this, "Label2", uiText("回数／周期"), 0, 82);
    // The label "0/4" and the track bar range 0..3 describe a four-key cycle until showCycle sets
    // the real count.
    label3_ = makeLabel(this, "Label3", QStringLiteral("0/4"), 64, 82);
    label3_->setFixedWidth(28);
    trackBar1_ = makeTrackBar(this, "TrackBar1", uiText("コマ"), 92, 80, 73, 20, 0, 3, 0);
    makeRadio(this, "RadioButton6", uiText("粗"), 168, 82, true);
    fine_ = makeRadio(this, "RadioButton7", uiText("微"), 208, 82, false);
    veryFine_ = makeRadio(this, "RadioButton8", uiText("微細"), 248, 82, false);

    struct Button {
        const char* name;
        int x, y, width;
        const char* hint;
        Glyph glyph;
        const char* caption;
        std::function<void()> action;
    };
    // The hints are only marked here with QT_TRID_NOOP and are translated through uiText when each
    // button is made. An action receives the axis as index 0, 1 or 2 for X, Y or Z, following the
    // hints, and a sign of +1 or -1.
    const Button buttons[] = {
        {"SpeedButton4", 314, 0, 25, QT_TRID_NOOP("パーツをZ軸の周りに＋回す"), Glyph::TurnLeft, "",
         [this] { turnPart(2, +1); }},
        {"SpeedButton5", 338, 0, 25, QT_TRID_NOOP("パーツをZ軸の周りに−回す"), Glyph::TurnRight, "",
         [this] { turnPart(2, -1); }},
        {"SpeedButton6", 298, 24, 25, QT_TRID_NOOP("パーツをX軸の周りに−回す"), Glyph::TurnAnticlockwise, "",
         [this] { turnPart(0, -1); }},
        {"SpeedButton7", 322, 24, 25, QT_TRID_NOOP("このコマのパーツの回転を元に戻す"), Glyph::None, "0",
         [this] { resetPart(); }},
        {"SpeedButton8", 346, 24, 25, QT_TRID_NOOP("パーツをY軸の周りに＋回す"), Glyph::TurnUp, "",
         [this] { turnPart(1, +1); }},
        {"SpeedButton9", 314, 48, 25, QT_TRID_NOOP("パーツをX軸の周りに＋回す"), Glyph::TurnClockwise, "",
         [this] { turnPart(0, +1); }},
        {"SpeedButton10", 338, 48, 25, QT_TRID_NOOP("パーツをY軸の周りに−回す"), Glyph::TurnDown, "",
         [this] { turnPart(1, -1); }},
        {"SpeedButton15", 374, 8, 25, QT_TRID_NOOP("ルートをY−方向へ"), Glyph::Left, "",
         [this] { moveRoot(1, -1); }},
        {"SpeedButton14", 398, 0, 25, QT_TRID_NOOP("ルートをZ＋方向へ"), Glyph::Up, "",
         [this] { moveRoot(2, +1); }},
        {"SpeedButton17", 422, 8, 18, QT_TRID_NOOP("ルートをX−方向へ"), Glyph::Up, "",
         [this] { moveRoot(0, -1); }},
        {"SpeedButton18", 374, 32, 25, QT_TRID_NOOP("ルートをX＋方向へ"), Glyph::Down, "",
         [this] { moveRoot(0, +1); }},
        {"SpeedButton16", 398, 24, 25, QT_TRID_NOOP("このコマのルートを原点に戻す"), Glyph::None, "0",
         [this] { resetRoot(); }},
        {"SpeedButton19", 422, 32, 18, QT_TRID_NOOP("ルートをY＋方向へ"), Glyph::Right, "",
         [this] { moveRoot(1, +1); }},
        {"SpeedButton20", 398, 48, 25, QT_TRID_NOOP("ルートをZ−方向へ"), Glyph::Down, "",
         [this] { moveRoot(2, -1); }},
    };
    for (const Button& b : buttons) {
        QToolButton* button = makeSpeedButton(this, b.name, b.x, b.y, uiText(b.hint),
                                              b.glyph, QString::fromUtf8(b.caption), b.width);
        // Turns and moves go on while the button is held (one history entry for the run).
        if (b.caption[0] == '\0') button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, b.action);
    }

    // Putting both mode buttons in one QButtonGroup keeps exactly one of them checked.
    auto* modes = new QButtonGroup(this);
    editMode_ = makeSpeedButton(this, "SpeedButton11", 314, 76, uiText("編集モード"),
                                Glyph::Still);
    playMode_ =
        makeSpeedButton(this, "SpeedButton12", 338, 76, uiText("再生モード"), Glyph::Play);
    for (QToolButton* b : {editMode_, playMode_}) {
        b->setCheckable(true);
        modes->addButton(b);
    }
    editMode_->setChecked(true);
    checkBox4_ = makeCheck(this, "CheckBox4", uiText("座標軸"), 366, 82, false);

    connect(button2, &QPushButton::clicked, this, &TMoveEditForm::newMotionClicked);
    connect(button1, &QPushButton::clicked, this, &TMoveEditForm::renameClicked);
    connect(button3, &QPushButton::clicked, this, &TMoveEditForm::deleteClicked);
    connect(copyMotionButton, &QToolButton::clicked, this, &TMoveEditForm::copyMotion);
    connect(copyFrameButton, &QToolButton::clicked, this, &TMoveEditForm::copyFrame);
    connect(pasteButton, &QToolButton::clicked, this, &TMoveEditForm::paste);
    connect(mirrorButton, &QToolButton::clicked, this, &TMoveEditForm::mirrorFrame);
    connect(editMode_, &QToolButton::clicked, this, &TMoveEditForm::stillClicked);
    connect(playMode_, &QToolButton::clicked, this, &TMoveEditForm::playClicked);
    connect(comboBox1_, &QComboBox::activated, this, &TMoveEditForm::motionChosen);
    // Typing in the motion field also reselects, so the shown key follows the typed name as soon
    // as it matches a motion.
    connect(comboBox1_->lineEdit(), &QLineEdit::textEdited, this, &TMoveEditForm::motionChosen);
    connect(comboBox2_, &QComboBox::activated, this, [this] {
        // The typed name is cut to the 31 bytes a part name can hold. A name with no match leaves
        // selectedPart_ at -1.
        selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
    });
    connect(comboBox2_->lineEdit(), &QLineEdit::textEdited, this, [this] {
        selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
    });
    connect(trackBar1_, &QSlider::valueChanged, this, &TMoveEditForm::frameChosen);
    connect(edit2_, &QLineEdit::textEdited, this, &TMoveEditForm::periodEdited);
    connect(checkBox3_, &QCheckBox::clicked, this, &TMoveEditForm::repeatClicked);
    connect(checkBox4_, &QCheckBox::clicked, this, &TMoveEditForm::axesClicked);

    // Ctrl+C and Ctrl+V copy and paste the key; Left and Right step through the keys. Text
    // fields keep these keys for their text.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            &TMoveEditForm::copyFrame);
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this,
            &TMoveEditForm::paste);
    connect(new QShortcut(QKeySequence(Qt::Key_Left), this), &QShortcut::activated, this,
            [this] { stepFrame(-1); });
    connect(new QShortcut(QKeySequence(Qt::Key_Right), this), &QShortcut::activated, this,
            [this] { stepFrame(+1); });

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // The heartbeat runs every 25 ms for as long as the window exists.
    timer1_->setInterval(25);
    connect(timer1_, &QTimer::timeout, this, &TMoveEditForm::heartbeat);
    timer1_->start();
}

void TMoveEditForm::setMotionNames(const QList<QByteArray>& names) {
    setComboNames(comboBox1_, names);
}

void TMoveEditForm::setPartNames(const QList<QByteArray>& names) {
    // The part shown before the refill is shown again if it still exists, and selectedPart_ is
    // then recomputed from whatever the combo shows.
    const QByteArray shown = comboNameBytes(comboBox2_);
    setComboNames(comboBox2_, names);
    if (!shown.isEmpty() && names.contains(shown)) setComboName(comboBox2_, shown);
    selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
}

// Cut to 63 bytes, the longest name listNameProblem allows.
QByteArray TMoveEditForm::motionName() const { return comboNameBytes(comboBox1_).left(63); }

void TMoveEditForm::selectMotion(const QByteArray& name) { setComboName(comboBox1_, name); }

int TMoveEditForm::frame() const { return trackBar1_->value(); }

void TMoveEditForm::selectKey(int key) {
    // Blocking the slider's signals keeps frameChosen from running, so this neither switches to
    // still mode nor redraws.
    const QSignalBlocker block(trackBar1_);
    trackBar1_->setValue(key);
}

void TMoveEditForm::showCycle(int keys) {
    const QSignalBlocker block(trackBar1_);
    // For 8 keys the range becomes 0..7 and the label reads "v/8". A count of 0 or less gives the
    // range 0..0 and "/0".
    trackBar1_->setRange(0, keys > 0 ? keys - 1 : 0);
    label3_->setText(QStringLiteral("%1/%2").arg(trackBar1_->value()).arg(keys > 0 ? keys : 0));
}

void TMoveEditForm::setPeriodText(const QString& text) {
    const QSignalBlocker block(edit2_);
    edit2_->setText(text);
}

void TMoveEditForm::setRepeatChecked(bool on) {
    const QSignalBlocker block(checkBox3_);
    checkBox3_->setChecked(on);
}

void TMoveEditForm::setEditMode() { editMode_->setChecked(true); }

// The step factor is 1 for coarse, 0.1 for fine and 0.01 for very fine. Both the rotation step and
// the root step are multiplied by it.
double TMoveEditForm::stepFactor() const {
    if (fine_->isChecked()) return 0.1;
    if (veryFine_->isChecked()) return 0.01;
    return 1.0;
}

QString TMoveEditForm::partLabel() const { return comboBox2_->currentText(); }

void TMoveEditForm::ShowFrame() {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const QByteArray name = motionName();
    EngineCall call;
    const EngineApi& e = call.api();
    // The key is read straight into the cache's pose and root, then sent to the engine as the
    // displayed pose and rendered. If the read fails, nothing is drawn.
    if (e.getPauseVectorHML(0, name.constData(), trackBar1_->value(), model.count,
                            model.pose.data(), model.root)) {
        e.PauseVector(0, model.count, model.pose.data(), model.root[0], model.root[1],
                      model.root[2]);
        e.Render3D();
    }
}

void TMoveEditForm::GoStill() {
    setEditMode();
    windows_.setPlaying(false);
}

void TMoveEditForm::ShowFramePosition() {
    int keys;
    {
        EngineCall call;
        // A motion with 0 keys leaves the track bar and label as they were.
        keys = call.api().GetHumanMoveListCycle(0, motionName().constData());
    }
    if (keys != 0) showCycle(keys);
}

void TMoveEditForm::showSelectedMotion() {
    // The caller's guard_ is saved and restored, not simply set back to true. This lets callers
    // that have already cleared it, such as motionChosen and renameMotion, keep it cleared.
    const bool guard = guard_;
    guard_ = false;
    const QByteArray name = motionName();
    {
        EngineCall call;
        const ZReal period = call.api().GetHumanMoveListPeriod(0, name.constData());
        setPeriodText(periodText(period));
        setRepeatChecked(call.api().GetHumanMoveListWaveFlg(0, name.constData()) != 0);
    }
    ShowFramePosition();
    ShowFrame();
    guard_ = guard;
}

// ---- Edits of the selected key ------------------------------------------------------------------

void TMoveEditForm::turnPart(int axis, int sign) {
    // Turns the selected part at the current key by the rotation step about one axis. With
    // symmetry on, the engine also mirrors the turn onto the partner.
    if (!windows_.modelInfo().hasPose()) return;
    const QByteArray name = motionName();
    const int key = frame();
    const int part = selectedPart_;
    const bool symmetric = checkBox1_->isChecked();
    const double angle = rotationStep_ * stepFactor();
    // A unit quaternion of half the angle about the chosen axis. A 10 degree step gives w = cos 5°
    // ≈ 0.9962, with ±sin 5° ≈ 0.0872 on the axis component.
    ZReal q[4] = {std::cos(angle / 2), 0, 0, 0};
    q[1 + axis] = sign * std::sin(angle / 2);

    int keys;
    {
        EngineCall call;
        keys = call.api().GetHumanMoveListCycle(0, name.constData());
    }
    // The engine writes the mirrored turn half a cycle later: the entry holds both keys.
    const int mirrorKey = keys > 0 ? (key + keys / 2) % keys : key;
    // The whole motion is snapshotted when a second key may change; otherwise only this key is.
    // The last argument names motion, key, part and symmetry, and repeated turns from a held
    // button share it.
    RecordedEdit edit(
        QStringLiteral("turn %1").arg(partLabel()),
        [=] {
            return symmetric && mirrorKey != key ? snapshotMotion(0, name)
                                                 : snapshotKey(0, name, key);
        },
        QStringLiteral("turn/%1/%2/%3/%4").arg(fromSjis(name)).arg(key).arg(part).arg(symmetric));
    {
        EngineCall call;
        // If the engine refuses, the method returns before commit, so no history entry or modified
        // mark is made.
        if (!call.api().rotPartABSHumanMoveList(0, name.constData(), part, key, q[0], q[1], q[2],
                                                q[3]))
            return;
    }
    GoStill();
    if (symmetric) {
        EngineCall call;
        call.api().setSameLRHumanMoveList(0, name.constData(), part, key);
    }
    edit.commit();
    windows_.markModified();
    ShowFrame();
}

// Returns the selected part at the current key to its rest rotation, mirroring it onto the partner
// when symmetry is on. It passes no key string, so each reset is recorded on its own.
void TMoveEditForm::resetPart() {
    if (!windows_.modelInfo().hasPose()) return;
    const QByteArray name = motionName();
    const int key = frame();
    const int part = selectedPart_;
    const bool symmetric = checkBox1_->isChecked();
    int keys;
    {
        EngineCall call;
        keys = call.api().GetHumanMoveListCycle(0, name.constData());
    }
    const int mirrorKey = keys > 0 ? (key + keys / 2) % keys : key;
    RecordedEdit edit(QStringLiteral("reset %1").arg(partLabel()),
                      [=] {
                          return symmetric && mirrorKey != key ? snapshotMotion(0, name)
                                                               : snapshotKey(0, name, key);
                      });
    {
        EngineCall call;
        if (!call.api().InitPartABSHumanMoveList(0, name.constData(), part, key)) return;
    }
    GoStill();
    if (symmetric) {
        EngineCall call;
        call.api().setSameLRHumanMoveList(0, name.constData(), part, key);
    }
    edit.commit();
    windows_.markModified();
    ShowFrame();
}

void TMoveEditForm::moveRoot(int axis, int sign) {
    const QByteArray name = motionName();
    const int key = frame();
    ZReal d[3] = {0, 0, 0};
    // The root moves by the root step scaled by stepFactor, along one axis only.
    d[axis] = sign * rootStep_ * stepFactor();
    RecordedEdit edit(QStringLiteral("move root"), [=] { return snapshotKey(0, name, key); },
                      QStringLiteral("root/%1/%2").arg(fromSjis(name)).arg(key));
    {
        EngineCall call;
        if (!call.api().movVectorHumanMoveList(0, name.constData(), key, d[0], d[1], d[2]))
            return;
    }
    edit.commit();
    windows_.markModified();
    GoStill();
    ShowFrame();
}

void TMoveEditForm::resetRoot() {
    const QByteArray name = motionName();
    const int key = frame();
    RecordedEdit edit(QStringLiteral("reset root"), [=] { return snapshotKey(0, name, key); });
    {
        EngineCall call;
        if (!call.api().InitVectorHumanMoveList(0, name.constData(), key)) return;
    }
    edit.commit();
    windows_.markModified();
    GoStill();
    ShowFrame();
}

void TMoveEditForm::mirrorFrame() {
    // Reflects the current key. Each part takes its partner's rotation with x and z negated, and a
    // part without a partner reflects its own. The root's y is negated. For example, part 2 with
    // partner 5 becomes (w5, -x5, y5, -z5).
    const ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const QByteArray name = motionName();
    const int key = frame();
    const int n = model.count;
    // The pose is filled with unit quaternions first, so any part the engine does not fill stays
    // at rest.
    std::vector<ZReal> pose(size_t(4) * n, 0);
    ZReal root[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) pose[4 * i] = 1;
    {
        EngineCall call;
        if (!call.api().getPauseVectorHML(0, name.constData(), key, n, pose.data(), root)) return;
    }
    std::vector<ZReal> mirrored(pose.size());
    for (int i = 0; i < n; ++i) {
        const int partner = model.partner[i];
        const int from = partner >= 0 && partner < n ? partner : i;
        mirrored[4 * i] = pose[4 * from];
        mirrored[4 * i + 1] = -pose[4 * from + 1];
        mirrored[4 * i + 2] = pose[4 * from + 2];
        mirrored[4 * i + 3] = -pose[4 * from + 3];
    }
    writeKey(QStringLiteral("mirror key %1").arg(key), name, key, mirrored, root[0], -root[1],
             root[2]);
}

void TMoveEditForm::writeKey(const QString& text, const QByteArray& name, int key,
                             const std::vector<ZReal>& pose, ZReal x, ZReal y, ZReal z) {
    RecordedEdit edit(text, [=] { return snapshotKey(0, name, key); });
    {
        EngineCall call;
        if (!call.api().SetPauseVectorHML(0, name.constData(), key, int(pose.size() / 4),
                                          pose.data(), x, y, z))
            return;
    }
    edit.commit();
    windows_.markModified();
    GoStill();
    ShowFrame();
}

// ---- Clipboard -----------------------------------------------------------------------------------

void TMoveEditForm::copyFrame() {
    // Copies the current key, with every part of the figure and the root, to the clipboard as pose
    // text.
    const ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const int n = model.count;
    std::vector<ZReal> pose(size_t(4) * n, 0);
    ZReal root[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) pose[4 * i] = 1;
    {
        EngineCall call;
        if (!call.api().getPauseVectorHML(0, motionName().constData(), frame(), n, pose.data(),
                                          root))
            return;
    }
    WritePoseText(n, root, pose.data());
}

void TMoveEditForm::copyMotion() {
    // Copies every key of the selected motion, with its period and repeat flag, as motion text. A
    // figure with no parts, a motion with no keys, or any failed key read leaves the clipboard
    // untouched.
    const int n = windows_.modelInfo().count;
    if (n <= 0) return;
    const QByteArray name = motionName();
    EngineCall call;
    const EngineApi& e = call.api();
    const ZReal period = e.GetHumanMoveListPeriod(0, name.constData());
    const bool repeat = e.GetHumanMoveListWaveFlg(0, name.constData()) != 0;
    const int keys = e.GetHumanMoveListCycle(0, name.constData());
    if (keys <= 0) return;
    std::vector<ZReal> roots(size_t(3) * keys, 0);
    std::vector<ZReal> quaternions(size_t(4) * n * keys, 0);
    // Every quaternion starts as (1, 0, 0, 0) before the engine fills it.
    for (size_t i = 0; i < quaternions.size(); i += 4) quaternions[i] = 1;
    for (int i = 0; i < keys; ++i)
        if (!e.getPauseVectorHML(0, name.constData(), i, n, quaternions.data() + size_t(4) * n * i,
                                 roots.data() + 3 * i))
            return;
    WriteMotionText(n, keys, period, repeat, roots.data(), quaternions.data());
}

void TMoveEditForm::paste() {
    const ModelInfo& model = windows_.modelInfo();
    // Motion text goes into still mode and is left to the receiver of motionPasteAsked. Pose text
    // is written into the current key only if a figure is loaded and TakePose fills all n parts.
    const int kind = ReadClipboard();
    if (kind == ClipboardBuffer::Motion) {
        GoStill();
        emit motionPasteAsked();
        return;
    }
    if (kind != ClipboardBuffer::Pose || !model.hasPose()) return;
    const int n = model.count;
    std::vector<ZReal> pose(size_t(4) * n);
    ZReal root[3] = {0, 0, 0};
    if (!TakePose(n, pose.data(), root)) return;
    const QByteArray name = motionName();
    const int key = frame();
    writeKey(QStringLiteral("paste key %1").arg(key), name, key, pose, root[0], root[1], root[2]);
}

// ---- Modes, motion, key, period and repeat ------------------------------------------------------

void TMoveEditForm::stillClicked() {
    windows_.setPlaying(false);
    ShowFrame();
}

void TMoveEditForm::playClicked() {
    // If the engine does not start the motion, the mode falls back to still.
    windows_.setPlaying(true);
    int started;
    {
        EngineCall call;
        started = call.api().SetCommadName(0, motionName().constData());
    }
    if (!started) GoStill();
}

void TMoveEditForm::motionChosen() {
    // Runs only while guard_ is set and a figure is loaded. Clearing guard_ stops the control
    // updates in showSelectedMotion from calling back here.
    if (!guard_ || !windows_.modelInfo().hasPose()) return;
    guard_ = false;
    GoStill();
    showSelectedMotion();
    guard_ = true;
}

void TMoveEditForm::frameChosen() {
    if (!guard_ || !windows_.modelInfo().hasPose()) return;
    guard_ = false;
    GoStill();
    // The label shows the key and the count as maximum + 1, so key 2 of 0..7 reads "2/8".
    label3_->setText(
        QStringLiteral("%1/%2").arg(trackBar1_->value()).arg(trackBar1_->maximum() + 1));
    ShowFrame();
    guard_ = true;
}

void TMoveEditForm::stepFrame(int by) {
    // The new key is clamped to the track bar's range. At either end nothing changes; otherwise
    // setValue triggers frameChosen through the slider's signal.
    const int next = qBound(trackBar1_->minimum(), trackBar1_->value() + by, trackBar1_->maximum());
    if (next != trackBar1_->value()) trackBar1_->setValue(next);
}

void TMoveEditForm::periodEdited() {
    if (!guard_) return;
    GoStill();
    double period = 0;
    // Text that does not start with a finite number above 0 changes nothing, for example "", "0"
    // or "-1". Still mode is entered first either way.
    if (!scanReal(edit2_->text().left(63), &period) || !std::isfinite(period) || !(period > 0))
        return;
    const QByteArray name = motionName();
    // Edits of the same motion's period share the last argument, in the same way repeated turns
    // share theirs.
    RecordedEdit edit(QStringLiteral("period %1").arg(fromSjis(name)),
                      [=] { return snapshotMotion(0, name); },
                      QStringLiteral("period/%1").arg(fromSjis(name)));
    {
        EngineCall call;
        // A motion the engine reports with 0 keys is left alone, and no history entry is made.
        if (call.api().GetHumanMoveListCycle(0, name.constData()) == 0) return;
        call.api().setHumanMoveListPeriod(0, name.constData(), period);
    }
    edit.commit();
    windows_.markModified();
}

void TMoveEditForm::repeatClicked(bool checked) {
    // Sets or clears the motion's repeat flag. A motion with 0 keys is left as it was.
    const QByteArray name = motionName();
    RecordedEdit edit(QStringLiteral("repeat %1").arg(fromSjis(name)),
                      [=] { return snapshotMotion(0, name); });
    {
        EngineCall call;
        if (call.api().GetHumanMoveListCycle(0, name.constData()) == 0) return;
        call.api().SetHumanMoveListWaveFlg(0, name.constData(), checked ? 1 : 0);
    }
    edit.commit();
    windows_.markModified();
}

void TMoveEditForm::axesClicked(bool checked) {
    EngineCall call;
    // Shows or hides the engine's axis marker, then redraws.
    if (checked) call.api().EnableMarkP(0, 0.5, 0.5, 0.0);
    else call.api().DisableMark(0);
    call.api().Render3D();
}

// ---- The motion list ------------------------------------------------------------------------------

void TMoveEditForm::newMotionClicked() {
    GoStill();
    windows_.showDialog(EditorWindows::Dialog::NewMove);
}

void TMoveEditForm::renameClicked() {
    // The shared rename dialog is switched to motion renaming before it is shown.
    TChageMovNameDlg::setMode(TChageMovNameDlg::RenameMotion);
    windows_.showDialog(EditorWindows::Dialog::ChangeName);
}

// Returns an empty string when the rename succeeded, otherwise a message. The name checks and both
// list checks happen before anything changes.
QString TMoveEditForm::renameMotion(const QByteArray& newName) {
    const QByteArray oldName = motionName();
    if (oldName.isEmpty() || newName.isEmpty())
        return uiText("新しい『動き』名を入力して下さい");
    const QString problem = listNameProblem(newName);
    if (!problem.isEmpty()) return problem;
    {
        EngineCall call;
        const QList<QByteArray> names = motionList(call.api());
        if (!names.contains(oldName))
            return uiText("『動き』「%1」がありません").arg(fromSjis(oldName));
        if (names.contains(newName))
            return uiText("『動き』名「%1」は既に使われています").arg(fromSjis(newName));
    }
    // guard_ stays cleared while the lists are reloaded and the new name is selected, so
    // motionChosen does not run partway through. It is set again on both outcomes.
    guard_ = false;
    GoStill();
    RecordedEdit edit(
        QStringLiteral("rename motion %1 to %2").arg(fromSjis(oldName), fromSjis(newName)),
        [] { return snapshotLists(0); });
    bool renamed;
    {
        EngineCall call;
        renamed = call.api().ChangeHumanMoveListName(0, oldName.constData(), newName.constData());
    }
    if (renamed) {
        edit.commit();
        windows_.markModified();
        windows_.refreshFromEngine();
        selectMotion(newName);
        showSelectedMotion();
    }
    guard_ = true;
    ShowFrame();
    return renamed ? QString() : uiText("『動き』名を変更できませんでした");
}

void TMoveEditForm::deleteClicked() {
    // Deletes the named motion and records the lists for undo. Whether or not the engine deletes
    // it, the display is then refreshed for whatever motion the combo shows.
    if (!windows_.modelInfo().hasPose()) return;
    const QByteArray name = motionName();
    if (name.isEmpty()) {
        showError(uiText("『動き』名を入力して下さい"), this);
        return;
    }
    // No question: the history takes a deletion back.
    RecordedEdit edit(QStringLiteral("delete motion %1").arg(fromSjis(name)),
                      [] { return snapshotLists(0); });
    bool deleted;
    {
        EngineCall call;
        deleted = call.api().DeleteHumanMoveListName(0, name.constData());
    }
    if (deleted) {
        edit.commit();
        windows_.markModified();
        windows_.refreshFromEngine();
    }
    guard_ = false;
    GoStill();
    showSelectedMotion();
    guard_ = true;
}

// ---- Window events and the heartbeat -------------------------------------------------------------

void TMoveEditForm::heartbeat() {
    // Skipped while the editor is unbound, has no view window or is busy.
    EditorState& state = editorState();
    if (!state.bound || !state.viewWindow || state.busy()) return;
    int result;
    {
        EngineCall call;
        // Playing renders on every tick; otherwise only a check is made. A result of 0 means the
        // view window is gone, and 2 means dropped file names are waiting.
        result = windows_.isPlaying() ? call.api().Render3D() : call.api().Ceck3D();
    }
    if (result == 0) {
        state.viewWindow = 0;
        windows_.viewGone();
        return;
    }
    if (result != 2) return;
    // Names that do not all fit are still handed over in part: the first line is whole when a
    // line feed arrived.
    char buffer[kDropBufferSize];
    // The buffer is zeroed, so any byte the engine leaves unwritten reads as a terminator.
    std::memset(buffer, 0, sizeof buffer);
    int handed;
    {
        EngineCall call;
        handed = call.api().GetDropFileName(buffer, kDropBufferSize);
    }
    const void* feed = std::memchr(buffer, '\n', sizeof buffer);
    const void* end = std::memchr(buffer, '\0', sizeof buffer);
    const char* stop = nullptr;
    // The name ends at the first line feed before any terminator. A terminator counts as the end
    // only when GetDropFileName returned nonzero. So "a.hml\nb.hml" opens "a.hml", while an empty
    // name or a full buffer with neither byte opens nothing.
    if (feed && (!end || feed < end)) stop = static_cast<const char*>(feed);
    else if (handed && end) stop = static_cast<const char*>(end);
    if (!stop || stop == buffer) return;
    windows_.openFileByType(QByteArray(buffer, int(stop - buffer)), false);
}

void TMoveEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // When the window is shown, it reloads the selected motion's period, repeat flag, key count
    // and pose, provided a figure is loaded.
    if (windows_.modelInfo().hasPose()) showSelectedMotion();
}

void TMoveEditForm::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    addHistoryActions(menu);
    menu.exec(event->globalPos());
}

void TMoveEditForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only the window becoming active stops playback and redraws the current key. Losing
    // activation and other changes do nothing here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    GoStill();
    ShowFrame();
}

}  // namespace velquist
