/*
 * Pastes a clipboard motion into the engine, either over the motion selected in the motion editor
 * or as a new named motion. Showing the dialog runs FormShow, as does the editor's paste request
 * while the dialog is open; FormShow copies the clipboard buffer and notes the target with its key
 * count. updateControls then enables controls from the radio and check choices. OKBtnClick checks
 * the name, or checks that the target is unchanged, and optionally resamples the copy. It then
 * writes the period, the repeat flag and every frame's pose inside one recorded edit, refreshes
 * the windows and selects the motion.
 */
#include "editor/clip_move_dlg.h"

#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "editor/controls.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/motion_resampling.h"
#include "editor/move_edit_form.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {

TClipMoveDlg::TClipMoveDlg(EditorWindows& windows, TMoveEditForm& motionEditor)
    : windows_(windows), motionEditor_(motionEditor) {
    setObjectName(QStringLiteral("ClipMoveDlg"));
    setWindowTitle(uiText("ﾀﾞｲｱﾛｸﾞ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 250);

    replace_ = makeRadio(this, "RadioButton1", uiText("現在の動きと置き換える"), 8, 8, true);
    add_ = makeRadio(this, "RadioButton2", uiText("新規追加"), 8, 30, false);
    label1_ = makeLabel(this, "Label1", uiText("『動き』名："), 24, 56);
    edit1_ = makeEdit(this, "Edit1", uiText("『動き』名"), QString(), 112, 52, 200);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAccessibleName(uiText("分割数の変更"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 80, 344, 130);
    checkBox1_ = makeCheck(panel, "CheckBox1", uiText("分割数の変更"), 8, 6, false);
    label2_ = makeLabel(panel, "Label2", uiText("現状の分割数"), 16, 32);
    label3_ = makeLabel(panel, "Label3", QStringLiteral("4"), 120, 32);
    label3_->setFixedWidth(60);
    label4_ = makeLabel(panel, "Label4", uiText("新しい分割数"), 16, 58);
    // Not editable: only these counts, none of which is 0.
    comboBox1_ = makeCombo(panel, "ComboBox1", uiText("新しい分割数"), 120, 54, 60, false);
    comboBox1_->addItems({"2", "4", "8", "16", "32"});
    radioButton3_ =
        makeRadio(panel, "RadioButton3", uiText("同じパターンを1回繰り返す"), 16, 82, true);
    radioButton4_ = makeRadio(panel, "RadioButton4",
                              uiText("一回のパターンを1倍細かく補間し分割する"), 16, 104, false);
    // A fixed width keeps the captions that updateControls rewrites from being cut to the size of
    // the first text.
    for (QRadioButton* b : {radioButton3_, radioButton4_}) b->setFixedWidth(320);
    // Two groups of their own: buttons left to their parent would count the panel's pair as
    // siblings, and a click on the checked "新規追加" would then uncheck it.
    auto* target = new QButtonGroup(this);
    target->addButton(replace_);
    target->addButton(add_);
    auto* operation = new QButtonGroup(this);
    operation->addButton(radioButton3_);
    operation->addButton(radioButton4_);
    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 196, 218, 75, 25);
    ok->setDefault(true);
    QPushButton* cancel = makeButton(this, "CancelBtn", uiText("ｷｬﾝｾﾙ"), 277, 218, 75, 25);

    for (QRadioButton* b : {replace_, add_})
        connect(b, &QRadioButton::toggled, this, &TClipMoveDlg::updateControls);
    connect(checkBox1_, &QCheckBox::toggled, this, &TClipMoveDlg::updateControls);
    // The captions and enabling depend on the chosen count, so they are redone on each change.
    connect(comboBox1_, &QComboBox::currentIndexChanged, this, &TClipMoveDlg::updateControls);
    connect(ok, &QPushButton::clicked, this, &TClipMoveDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // An open dialog takes the clipboard and target again here; otherwise showEvent runs FormShow
    // if the dialog gets shown.
    connect(&motionEditor_, &TMoveEditForm::motionPasteAsked, this, [this] {
        if (isVisible()) FormShow();
        windows_.showDialog(EditorWindows::Dialog::ClipMove);
    });
}

void TClipMoveDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The combo holds only the counts 2 to 32, so this returns one of them while an item is selected.
int TClipMoveDlg::newDivisions() const { return comboBox1_->currentText().toInt(); }

void TClipMoveDlg::FormShow() {
    const ClipboardBuffer& clip = clipboardBuffer();
    // A copy, so later clipboard reads or in-place resampling of the shared buffer do not change
    // what this dialog pastes; a non-motion clipboard leaves kind Nothing and 0 frames.
    motion_ = clip.kind == ClipboardBuffer::Motion ? clip : ClipboardBuffer();
    takeTarget();
}

void TClipMoveDlg::takeTarget() {
    target_ = motionEditor_.motionName();
    {
        EngineCall call;
        // An empty name skips the engine and counts as no keys, which disables replacing.
        targetKeys_ = target_.isEmpty() ? 0 : call.api().GetHumanMoveListCycle(0, target_.constData());
    }
    const int d = motion_.frames;
    label3_->setText(QString::number(d));
    // Blocks currentIndexChanged so updateControls does not run before the radios are set; it runs
    // once at the end.
    const QSignalBlocker blockCombo(comboBox1_);
    int index = comboBox1_->findText(QString::number(d));
    if (index < 0) index = comboBox1_->findText(QString::number(targetKeys_));
    // The pasted frame count is preferred, then the target's key count, then the first item. For
    // example, 12 frames and a 6-key target match no item, so the combo shows 2.
    comboBox1_->setCurrentIndex(qMax(index, 0));
    // Frames are written key by key, so replacing needs equal counts: 8 frames over an 8-key
    // motion can replace; over a 4-key one, Add is checked instead.
    const bool canReplace = targetKeys_ > 0 && targetKeys_ == d;
    replace_->setEnabled(canReplace);
    (canReplace ? replace_ : add_)->setChecked(true);
    checkBox1_->setChecked(false);
    updateControls();
}

void TClipMoveDlg::updateControls() {
    const int d = motion_.frames;
    const int n = newDivisions();
    const bool adding = add_->isChecked();
    // Resampling applies only to a new motion, so the check box counts only when Add is chosen.
    const bool resampling = adding && checkBox1_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{label1_, edit1_, checkBox1_})
        w->setEnabled(adding);
    for (QWidget* w : std::initializer_list<QWidget*>{comboBox1_, label2_, label3_, label4_})
        w->setEnabled(resampling);
    radioButton3_->setText(firstButtonCaption(d, n));
    radioButton4_->setText(secondButtonCaption(d, n));
    // Both operations are moot when the count would not change.
    radioButton3_->setEnabled(resampling && n != d);
    radioButton4_->setEnabled(resampling && n != d);
}

void TClipMoveDlg::OKBtnClick() {
    const ModelInfo& model = windows_.modelInfo();
    // Nothing usable was taken when the dialog was shown, so it closes without a message.
    if (motion_.kind != ClipboardBuffer::Motion || motion_.frames <= 0) {
        hide();
        return;
    }
    const bool adding = add_->isChecked();
    QByteArray name;
    if (adding) {
        const std::optional<QByteArray> typed = toSjis(edit1_->text());
        if (!typed) {
            showError(uiText("『動き』名にShift-JISで書けない文字があります"), this);
            return;
        }
        name = *typed;
        if (name.isEmpty()) {
            showError(uiText("『動き』名を入力して下さい"), this);
            return;
        }
        const QString problem = listNameProblem(name);
        if (!problem.isEmpty()) {
            showError(problem, this);
            return;
        }
    } else {
        // The motion replaced must still be the one seen when the dialog opened, with as many
        // keys as the pasted motion has frames.
        name = target_;
        int keys;
        {
            EngineCall call;
            keys = call.api().GetHumanMoveListCycle(0, name.constData());
        }
        // Either another motion was selected or its key count changed since showing; the target is
        // taken again so the dialog reflects the current state.
        if (name != motionEditor_.motionName() || keys != motion_.frames) {
            showError(uiText("貼り付け先の『動き』が変わりました。もう一度貼り付けて下さい"),
                      this);
            takeTarget();
            return;
        }
    }
    // When the model reports no pose, OK does nothing and the dialog stays open.
    if (!model.hasPose()) return;
    const int n = model.count;

    // Resampling works on a second copy, so a failed OK leaves motion_ as it was taken.
    ClipboardBuffer pasted = motion_;
    const int divisions = newDivisions();
    // Resamples only when the count really changes; divisions > 0 also refuses an empty combo
    // text.
    if (adding && checkBox1_->isChecked() && divisions != pasted.frames && divisions > 0) {
        const Resampling operation =
            resamplingFor(pasted.frames, divisions, radioButton3_->isChecked());
        bool resampled;
        if (operation == Resampling::Interpolate) {
            // Interpolation goes through the engine, so the motion editor is stilled first; the
            // other operations only rework the copy's arrays.
            motionEditor_.GoStill();
            EngineCall call;
            resampled = interpolateMotion(call.api(), pasted, divisions, n);
        } else {
            resampled = resampleMotion(pasted, divisions, operation);
        }
        if (!resampled) {
            showError(uiText("分割数を変更できませんでした"), this);
            return;
        }
    }

    // The editor's change guard is off while the engine is written. A failed add restores the
    // earlier value; success sets it to true.
    const bool guard = motionEditor_.changeGuard();
    motionEditor_.setChangeGuard(false);
    // The snapshot captures by value: adding snapshots the whole list, while replacing snapshots
    // only the named motion.
    RecordedEdit edit(adding ? QStringLiteral("paste motion %1").arg(fromSjis(name))
                             : QStringLiteral("paste over motion %1").arg(fromSjis(name)),
                      [adding, name]() {
                          return adding ? snapshotLists(0) : snapshotMotion(0, name);
                      });
    {
        EngineCall call;
        const EngineApi& e = call.api();
        if (adding) {
            const QString problem = addMotionNamed(e, name, pasted.frames, pasted.period);
            if (!problem.isEmpty()) {
                motionEditor_.setChangeGuard(guard);
                showError(problem, this);
                return;
            }
        } else {
            // Replacing keeps the motion's keys, which already match the frame count, so only the
            // period is set.
            e.setHumanMoveListPeriod(0, name.constData(), pasted.period);
        }
        e.SetHumanMoveListWaveFlg(0, name.constData(), pasted.repeat ? 1 : 0);
        // One buffer of 4 values per model part, reused for every frame; TakeFrame fits the pasted
        // parts to n and leaves extra parts at rest.
        std::vector<ZReal> pose(size_t(4) * n);
        ZReal root[3];
        // Frame i goes to key i, so a 4-frame paste writes keys 0 to 3.
        for (int i = 0; i < pasted.frames; ++i)
            if (TakeFrame(pasted, i, n, pose.data(), root))
                e.SetPauseVectorHML(0, name.constData(), i, n, pose.data(), root[0], root[1],
                                    root[2]);
    }
    // Reached only after every write; the failed add above returns before this commit.
    edit.commit();
    windows_.markModified();
    windows_.refreshFromEngine();
    motionEditor_.selectMotion(name);
    motionEditor_.selectKey(0);
    motionEditor_.showSelectedMotion();
    motionEditor_.setChangeGuard(true);
    hide();
}

}  // namespace velquist
