#include "editor/move_edit_form.h"

#include <cstring>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/sjis_text.h"

namespace velquist {
namespace {
constexpr int kDropBufferSize = 2048;
}

TMoveEditForm::TMoveEditForm(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("MoveEditForm"));
    setWindowTitle(QStringLiteral("MoveEditForm"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setFixedSize(440, 108);

    makeButton(this, "Button2", QStringLiteral("新規追加"), 0, 0, 75);
    comboBox1_ = makeCombo(this, "ComboBox1", QStringLiteral("『動き』名"), 80, 0, 137, true);
    makeButton(this, "Button1", QStringLiteral("名称変更"), 220, 0, 64);
    makeButton(this, "Button3", QStringLiteral("削除"), 0, 24, 75);
    makeSpeedButton(this, "SpeedButton3", 80, 24, QStringLiteral("『動き』のコピー"), Glyph::Copy);
    makeSpeedButton(this, "SpeedButton1", 112, 24, QStringLiteral("現状ポーズのコピー"), Glyph::Copy);
    makeSpeedButton(this, "SpeedButton2", 144, 24, QStringLiteral("張り付け"), Glyph::Paste);
    makeSpeedButton(this, "SpeedButton13", 176, 24, QStringLiteral("左右逆転"), Glyph::Mirror);
    comboBox2_ = makeCombo(this, "ComboBox2", QStringLiteral("パーツ名"), 206, 26, 78, true);
    makeLabel(this, "Label1", QStringLiteral("周期："), 0, 56);
    edit2_ = makeEdit(this, "Edit2", QStringLiteral("周期（秒）"), QStringLiteral("1.0"), 36, 52, 52);
    makeCheck(this, "CheckBox3", QStringLiteral("繰り返し"), 96, 54, true);
    makeCheck(this, "CheckBox1", QStringLiteral("左右対称"), 190, 54, true);
    makeLabel(this, "Label2", QStringLiteral("回数／周期"), 0, 82);
    label3_ = makeLabel(this, "Label3", QStringLiteral("0/4"), 64, 82);
    label3_->setFixedWidth(28);
    trackBar1_ = makeTrackBar(this, "TrackBar1", QStringLiteral("コマ"), 92, 80, 73, 20, 0, 3, 0);
    makeRadio(this, "RadioButton6", QStringLiteral("粗"), 168, 82, true);
    makeRadio(this, "RadioButton7", QStringLiteral("微"), 208, 82, false);
    makeRadio(this, "RadioButton8", QStringLiteral("微細"), 248, 82, false);

    struct Button {
        const char* name;
        int x, y, width;
        const char* hint;
        Glyph glyph;
        const char* caption;
    };
    const Button buttons[] = {
        {"SpeedButton4", 314, 0, 25, "パーツをZ軸の周りに＋回す", Glyph::TurnLeft, ""},
        {"SpeedButton5", 338, 0, 25, "パーツをZ軸の周りに−回す", Glyph::TurnRight, ""},
        {"SpeedButton6", 298, 24, 25, "パーツをX軸の周りに−回す", Glyph::TurnAnticlockwise, ""},
        {"SpeedButton7", 322, 24, 25, "このコマのパーツの回転を元に戻す", Glyph::None, "0"},
        {"SpeedButton8", 346, 24, 25, "パーツをY軸の周りに＋回す", Glyph::TurnUp, ""},
        {"SpeedButton9", 314, 48, 25, "パーツをX軸の周りに＋回す", Glyph::TurnClockwise, ""},
        {"SpeedButton10", 338, 48, 25, "パーツをY軸の周りに−回す", Glyph::TurnDown, ""},
        {"SpeedButton15", 374, 8, 25, "ルートをY−方向へ", Glyph::Left, ""},
        {"SpeedButton14", 398, 0, 25, "ルートをZ＋方向へ", Glyph::Up, ""},
        {"SpeedButton17", 422, 8, 18, "ルートをX−方向へ", Glyph::Up, ""},
        {"SpeedButton18", 374, 32, 25, "ルートをX＋方向へ", Glyph::Down, ""},
        {"SpeedButton16", 398, 24, 25, "このコマのルートを原点に戻す", Glyph::None, "0"},
        {"SpeedButton19", 422, 32, 18, "ルートをY＋方向へ", Glyph::Right, ""},
        {"SpeedButton20", 398, 48, 25, "ルートをZ−方向へ", Glyph::Down, ""},
    };
    for (const Button& b : buttons)
        makeSpeedButton(this, b.name, b.x, b.y, QString::fromUtf8(b.hint), b.glyph,
                        QString::fromUtf8(b.caption), b.width);

    auto* modes = new QButtonGroup(this);
    editMode_ = makeSpeedButton(this, "SpeedButton11", 314, 76, QStringLiteral("編集モード"),
                                Glyph::Still);
    QToolButton* play =
        makeSpeedButton(this, "SpeedButton12", 338, 76, QStringLiteral("再生モード"), Glyph::Play);
    for (QToolButton* b : {editMode_, play}) {
        b->setCheckable(true);
        modes->addButton(b);
    }
    editMode_->setChecked(true);
    makeCheck(this, "CheckBox4", QStringLiteral("座標軸"), 366, 82, false);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(25);
    connect(timer1_, &QTimer::timeout, this, &TMoveEditForm::heartbeat);
    timer1_->start();
}

void TMoveEditForm::setMotionNames(const QList<QByteArray>& names) {
    setComboNames(comboBox1_, names);
}

void TMoveEditForm::setPartNames(const QList<QByteArray>& names) {
    const QByteArray shown = comboNameBytes(comboBox2_);
    setComboNames(comboBox2_, names);
    if (!shown.isEmpty() && names.contains(shown)) setComboName(comboBox2_, shown);
    selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
}

QByteArray TMoveEditForm::motionName() const { return comboNameBytes(comboBox1_).left(63); }

void TMoveEditForm::showCycle(int keys) {
    const QSignalBlocker block(trackBar1_);
    trackBar1_->setRange(0, keys > 0 ? keys - 1 : 0);
    label3_->setText(QStringLiteral("%1/%2").arg(trackBar1_->value()).arg(keys > 0 ? keys : 0));
}

void TMoveEditForm::setPeriodText(const QString& text) {
    const QSignalBlocker block(edit2_);
    edit2_->setText(text);
}

void TMoveEditForm::setEditMode() { editMode_->setChecked(true); }

void TMoveEditForm::ShowFrame() {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const QByteArray name = motionName();
    EngineCall call;
    const EngineApi& e = call.api();
    if (e.getPauseVectorHML(0, name.constData(), trackBar1_->value(), model.count,
                            model.pose.data(), model.root)) {
        e.PauseVector(0, model.count, model.pose.data(), model.root[0], model.root[1],
                      model.root[2]);
        e.Render3D();
    }
}

void TMoveEditForm::heartbeat() {
    EditorState& state = editorState();
    if (!state.bound || !state.viewWindow || state.busy()) return;
    int result;
    {
        EngineCall call;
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
    std::memset(buffer, 0, sizeof buffer);
    int handed;
    {
        EngineCall call;
        handed = call.api().GetDropFileName(buffer, kDropBufferSize);
    }
    const void* feed = std::memchr(buffer, '\n', sizeof buffer);
    const void* end = std::memchr(buffer, '\0', sizeof buffer);
    const char* stop = nullptr;
    if (feed && (!end || feed < end)) stop = static_cast<const char*>(feed);
    else if (handed && end) stop = static_cast<const char*>(end);
    if (!stop || stop == buffer) return;
    windows_.openFileByType(QByteArray(buffer, int(stop - buffer)), false);
}

void TMoveEditForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    windows_.setPlaying(false);
    ShowFrame();
}

}  // namespace velquist
