#include "editor/hml_edit_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/sjis_text.h"

namespace velquist {

THMLEditForm::THMLEditForm(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("HMLEditForm"));
    setWindowTitle(QStringLiteral("HML Edit"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(627, 140);

    edit2_ = makeEdit(this, "Edit2", QStringLiteral("モデル名"), QString(), 112, 0, 481);
    auto* box = new QGroupBox(QStringLiteral("表示モード"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setAccessibleName(box->title());
    box->setGeometry(4, 4, 104, 124);
    const char* names[5] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                            "RadioButton5"};
    const QString captions[5] = {QStringLiteral("Rokのまま"), QStringLiteral("グループ"),
                                 QStringLiteral("パーツ"), QStringLiteral("全体(初期）"),
                                 QStringLiteral("標準姿勢")};
    for (int i = 0; i < 5; ++i)
        mode_[i] = makeRadio(box, names[i], captions[i], 8, 20 + 20 * i, i == 0);

    button1_ = makeButton(this, "Button1", QStringLiteral("モデル構造の変更"), 112, 24, 150);
    button1_->setEnabled(false);
    connect(button1_, &QPushButton::clicked, this,
            [this] { windows_.showDialog(EditorWindows::Dialog::ModelStructure); });
    makeLabel(this, "Label1", QStringLiteral("グループ番号"), 112, 58);
    comboBox1_ = makeCombo(this, "ComboBox1", QStringLiteral("グループ番号"), 190, 54, 70, true);
    for (int i = 0; i <= 10; ++i) comboBox1_->addItem(QString::number(i));
    comboBox1_->setCurrentIndex(0);
    makeSpeedButton(this, "SpeedButton6", 200, 80, QStringLiteral("パーツをグループから外す"),
                    Glyph::Left);
    makeSpeedButton(this, "SpeedButton5", 232, 80, QStringLiteral("パーツをグループに加える"),
                    Glyph::Right);
    makeLabel(this, "Label2", QStringLiteral("『パーツ』"), 112, 88);
    comboBox2_ = makeCombo(this, "ComboBox2", QStringLiteral("パーツ名"), 112, 110, 70, true);
    edit3_ = makeEdit(this, "Edit3", QStringLiteral("パーツのグループ"), QString(), 186, 110, 89);
    edit3_->setReadOnly(true);

    makeCheck(this, "CheckBox1", QStringLiteral("左右対称"), 284, 24, true);
    makeCheck(this, "CheckBox3", QStringLiteral("間接マーク"), 284, 44, false);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(QStringLiteral("刻み"));
    panel->setGeometry(284, 64, 120, 24);
    makeRadio(panel, "RadioButton6", QStringLiteral("粗"), 0, 2, true);
    makeRadio(panel, "RadioButton7", QStringLiteral("微"), 40, 2, false);
    makeRadio(panel, "RadioButton8", QStringLiteral("微細"), 76, 2, false);
    makeCheck(this, "CheckBox4", QStringLiteral("スケールマーク"), 284, 90, false);
    edit4_ = makeEdit(this, "Edit4", QStringLiteral("モデルのスケール"), QString(), 392, 110, 57);

    struct Button {
        const char* name;
        int x, y;
        const char* hint;
        Glyph glyph;
    };
    const Button buttons[] = {
        {"SpeedButton11", 440, 56, "間接マークをY−方向へ", Glyph::Left},
        {"SpeedButton12", 440, 80, "間接マークをX＋方向へ", Glyph::Down},
        {"SpeedButton9", 464, 48, "間接マークをZ＋方向へ", Glyph::Up},
        {"SpeedButton10", 464, 88, "間接マークをZ−方向へ", Glyph::Down},
        {"SpeedButton13", 488, 56, "間接マークをX−方向へ", Glyph::Up},
        {"SpeedButton14", 488, 80, "間接マークをY＋方向へ", Glyph::Right},
        {"SpeedButton15", 536, 72, "パーツをX軸の周りに−回す", Glyph::TurnAnticlockwise},
        {"SpeedButton16", 552, 48, "パーツをZ軸の周りに＋回す", Glyph::TurnLeft},
        {"SpeedButton17", 576, 48, "パーツをZ軸の周りに−回す", Glyph::TurnRight},
        {"SpeedButton18", 592, 72, "パーツをY軸の周りに＋回す", Glyph::TurnUp},
        {"SpeedButton19", 552, 96, "パーツをX軸の周りに＋回す", Glyph::TurnClockwise},
        {"SpeedButton20", 576, 96, "パーツをY軸の周りに−回す", Glyph::TurnDown},
    };
    for (const Button& b : buttons)
        makeSpeedButton(this, b.name, b.x, b.y, QString::fromUtf8(b.hint), b.glyph);
}

void THMLEditForm::showModelStatus(const QByteArray& name, double scale) {
    button1_->setEnabled(true);
    edit2_->setText(fromSjis(name));
    edit4_->setText(QString::number(scale));
}

void THMLEditForm::setStructureEditable(bool on) { button1_->setEnabled(on); }

void THMLEditForm::setPartNames(const QList<QByteArray>& names) {
    const QByteArray shown = comboNameBytes(comboBox2_);
    setComboNames(comboBox2_, names);
    if (!shown.isEmpty() && names.contains(shown)) setComboName(comboBox2_, shown);
}

void THMLEditForm::showWholeFigure() {
    mode_[3]->setChecked(true);
    {
        EngineCall call;
        call.api().InitPause(0);
    }
    ResolvePart();
    QStringList numbers;
    EngineCall call;
    const int groups = call.api().GetnGroup(0);
    for (int i = 0; i < groups; ++i)
        if (call.api().CheckGroup(0, i)) numbers.append(QString::number(i));
    const QSignalBlocker block(comboBox1_);
    comboBox1_->clear();
    comboBox1_->addItems(numbers);
    comboBox1_->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
}

void THMLEditForm::showImported(const QByteArray& path) {
    if (!path.isEmpty()) edit2_->setText(QFile::decodeName(path));
    setComboName(comboBox2_, toSjis(QStringLiteral("腰")).value_or(QByteArray()));
    mode_[0]->setChecked(true);
}

void THMLEditForm::clearModel() {
    setComboNames(comboBox2_, {});
    edit3_->clear();
    selectedPart_ = -1;
}

void THMLEditForm::ResolvePart() {
    const QByteArray name = comboNameBytes(comboBox2_).left(31);
    if (name.isEmpty()) return;
    selectedPart_ = windows_.modelInfo().findPart(name);
    int side = 0, parent = 0;
    ZReal joint[3], rotation[4];
    int groups[4] = {-1, -1, -1, -1};
    EngineCall call;
    if (!call.api().GetPart(0, selectedPart_, groups, &side, joint, rotation, &parent)) {
        selectedPart_ = -1;
        return;
    }
    QString text;
    for (int i = 0; i < 4; ++i) {
        groups_[i] = groups[i];
        if (groups[i] >= 0) text += QString::number(groups[i]) + QLatin1Char(' ');
    }
    edit3_->setText(text);
}

void THMLEditForm::ApplyDisplayMode() {
    EngineCall call;
    const EngineApi& e = call.api();
    if (mode_[0]->isChecked()) {
        e.RokPause(0);
    } else if (mode_[1]->isChecked()) {
        e.DspOnlyGroups(0, comboBox1_->currentText().toInt());
    } else if (mode_[2]->isChecked()) {
        ResolvePart();
        e.DspOnlyParts(0, selectedPart_);
    } else if (mode_[3]->isChecked()) {
        e.InitPause(0);
    } else {
        e.StandardPause(0);
    }
    e.Render3D();
}

void THMLEditForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    windows_.hideEditor(EditorWindows::Editor::Pose);
}

void THMLEditForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    windows_.setPlaying(false);
    windows_.setMotionEditMode();
    button1_->setEnabled(!edit2_->text().isEmpty());
    ApplyDisplayMode();
}

}  // namespace velquist
