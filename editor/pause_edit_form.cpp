#include "editor/pause_edit_form.h"

#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QToolButton>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/sjis_text.h"

namespace velquist {

TPauseEditForm::TPauseEditForm(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("PauseEditForm"));
    setWindowTitle(QStringLiteral("PauseEditForm"));
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setFixedSize(490, 84);

    makeButton(this, "BitBtn1", QStringLiteral("新規追加"), 8, 8, 75);
    comboBox1_ = makeCombo(this, "ComboBox1", QStringLiteral("ポーズ名"), 88, 8, 145, true);
    connect(comboBox1_, &QComboBox::activated, this, [this] { ShowPose(); });
    makeButton(this, "BitBtn2", QStringLiteral("名称変更"), 240, 8, 75);
    makeButton(this, "Button1", QStringLiteral("削除"), 8, 32, 75);
    makeSpeedButton(this, "SpeedButton1", 88, 32, QStringLiteral("現状ポーズのコピー"), Glyph::Copy);
    makeSpeedButton(this, "SpeedButton2", 120, 32, QStringLiteral("張り付け"), Glyph::Paste);
    makeSpeedButton(this, "SpeedButton13", 152, 32, QStringLiteral("左右逆転"), Glyph::Mirror);
    comboBox2_ = makeCombo(this, "ComboBox2", QStringLiteral("パーツ名"), 192, 34, 65, true);
    makeCheck(this, "CheckBox1", QStringLiteral("左右対称"), 240, 60, false);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(QStringLiteral("刻み"));
    panel->setGeometry(88, 58, 150, 24);
    makeRadio(panel, "RadioButton6", QStringLiteral("粗"), 0, 2, true);
    makeRadio(panel, "RadioButton7", QStringLiteral("微"), 44, 2, false);
    makeRadio(panel, "RadioButton8", QStringLiteral("微細"), 88, 2, false);

    struct Button {
        const char* name;
        int x, y, width;
        const char* hint;
        Glyph glyph;
        const char* caption;
    };
    const Button buttons[] = {
        {"SpeedButton4", 336, 0, 25, "パーツをZ軸の周りに＋回す", Glyph::TurnLeft, ""},
        {"SpeedButton5", 360, 0, 25, "パーツをZ軸の周りに−回す", Glyph::TurnRight, ""},
        {"SpeedButton6", 320, 24, 25, "パーツをX軸の周りに−回す", Glyph::TurnAnticlockwise, ""},
        {"SpeedButton7", 344, 24, 33, "パーツの回転を元に戻す", Glyph::None, "0"},
        {"SpeedButton8", 376, 24, 25, "パーツをY軸の周りに＋回す", Glyph::TurnUp, ""},
        {"SpeedButton9", 336, 48, 25, "パーツをX軸の周りに＋回す", Glyph::TurnClockwise, ""},
        {"SpeedButton10", 360, 48, 25, "パーツをY軸の周りに−回す", Glyph::TurnDown, ""},
        {"SpeedButton15", 408, 8, 25, "ルートをY−方向へ", Glyph::Left, ""},
        {"SpeedButton14", 432, 0, 25, "ルートをZ＋方向へ", Glyph::Up, ""},
        {"SpeedButton17", 456, 8, 25, "ルートをX−方向へ", Glyph::Up, ""},
        {"SpeedButton18", 408, 32, 25, "ルートをX＋方向へ", Glyph::Down, ""},
        {"SpeedButton16", 432, 24, 25, "ルートを原点に戻す", Glyph::None, "0"},
        {"SpeedButton19", 456, 32, 25, "ルートをY＋方向へ", Glyph::Right, ""},
        {"SpeedButton20", 432, 48, 25, "ルートをZ−方向へ", Glyph::Down, ""},
    };
    for (const Button& b : buttons)
        makeSpeedButton(this, b.name, b.x, b.y, QString::fromUtf8(b.hint), b.glyph,
                        QString::fromUtf8(b.caption), b.width);
}

void TPauseEditForm::setPoseNames(const QList<QByteArray>& names) {
    setComboNames(comboBox1_, names);
}

void TPauseEditForm::setPartNames(const QList<QByteArray>& names) {
    const QByteArray shown = comboNameBytes(comboBox2_);
    setComboNames(comboBox2_, names);
    if (!shown.isEmpty() && names.contains(shown)) setComboName(comboBox2_, shown);
    selectedPart_ = windows_.modelInfo().findPart(comboNameBytes(comboBox2_).left(31));
}

QByteArray TPauseEditForm::poseName() const { return comboNameBytes(comboBox1_).left(63); }

void TPauseEditForm::ShowPose() {
    ModelInfo& model = windows_.modelInfo();
    if (!model.hasPose()) return;
    const QByteArray name = poseName();
    EngineCall call;
    const EngineApi& e = call.api();
    if (e.getHumanPause(0, name.constData(), model.count, model.pose.data(), model.root))
        e.PauseVector(0, model.count, model.pose.data(), model.root[0], model.root[1],
                      model.root[2]);
    e.Render3D();
}

void TPauseEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    windows_.hideEditor(EditorWindows::Editor::Model);
}

void TPauseEditForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    windows_.setPlaying(false);
    windows_.setMotionEditMode();
    ShowPose();
}

}  // namespace velquist
