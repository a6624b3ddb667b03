/*
 * Builds the export dialog: a file name with a browse button, and a frame-sequence switch that
 * enables the interval and total-time fields. OK checks the fields in a fixed order: the name,
 * then a video without a sequence, then usable times, then the frame count. The first failure
 * shows a message and keeps the dialog open. On success it raises the view window, hides itself
 * and passes an ExportRequest to the ImageExport singleton. The time field can also be filled from
 * outside through setTimeText.
 */
#include "editor/save_bmp_dlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/image_export.h"
#include "editor/ui_text.h"

namespace velquist {

TSaveBmpDlg::TSaveBmpDlg() {
    setObjectName(QStringLiteral("SaveBmpDlg"));
    setWindowTitle(uiText("ﾀﾞｲｱﾛｸﾞ"));
    setFixedSize(330, 150);

    makeLabel(this, "Label1", uiText("ファイル名："), 8, 12);
    edit1_ = makeEdit(this, "Edit1", uiText("ファイル名"), QString(), 80, 8, 208);
    speedButton1_ = makeSpeedButton(this, "SpeedButton1", 292, 6, uiText("ファイルを選ぶ"),
                                    Glyph::None, QStringLiteral("..."));
    connect(speedButton1_, &QToolButton::clicked, this, &TSaveBmpDlg::browse);
    checkBox1_ = makeCheck(this, "CheckBox1", uiText("コマ撮り"), 8, 40, false);
    connect(checkBox1_, &QCheckBox::toggled, this, &TSaveBmpDlg::sequenceToggled);
    label2_ = makeLabel(this, "Label2", uiText("インターバル"), 24, 68);
    edit2_ = makeEdit(this, "Edit2", uiText("インターバル"), QStringLiteral("0.1"), 104, 64,
                      60);
    label4_ = makeLabel(this, "Label4", QStringLiteral("sec"), 168, 68);
    label3_ = makeLabel(this, "Label3", uiText("時間："), 24, 96);
    edit3_ = makeEdit(this, "Edit3", uiText("時間"), QStringLiteral("1.6"), 104, 92, 60);
    label5_ = makeLabel(this, "Label5", QStringLiteral("sec"), 168, 96);
    // The switch starts off, and toggled fires only on a change, so this call disables the
    // sequence fields to match the unchecked box.
    sequenceToggled(false);

    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 170, 120, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSaveBmpDlg::OKBtnClick);
    QPushButton* cancel = makeButton(this, "CancelBtn", uiText("ｷｬﾝｾﾙ"), 250, 120, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

void TSaveBmpDlg::setTimeText(const QString& text) { edit3_->setText(text); }

void TSaveBmpDlg::sequenceToggled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{edit2_, edit3_, label2_, label3_, label4_,
                                                      label5_})
        w->setEnabled(on);
}

void TSaveBmpDlg::browse() {
    QString chosen;
    {
        ModalScope modal;
        chosen = QFileDialog::getSaveFileName(
            this, QString(), QStringLiteral("*.bmp"),
            QStringLiteral("BMP (*.bmp);;PNG (*.png);;JPEG (*.jpg *.jpeg);;MP4 (H.264) (*.mp4)"));
    }
    // A cancelled file dialog returns an empty string, which leaves the name already typed as it
    // was.
    if (!chosen.isEmpty()) edit1_->setText(chosen);
}

void TSaveBmpDlg::OKBtnClick() {
    ExportRequest request;
    request.fileName = edit1_->text();
    if (request.fileName.isEmpty()) {
        showError(uiText("ファイル名を入力して下さい"), this);
        return;
    }
    request.sequence = checkBox1_->isChecked();
    // isVideoName judges by the name alone, and a video can only be written as a sequence.
    if (isVideoName(request.fileName) && !request.sequence) {
        showError(uiText("動画（MP4）はコマ撮りで書き出して下さい。"), this);
        return;
    }
    if (request.sequence) {
        // The interval and time are read only for a sequence; a single image ignores both fields.
        request.interval = secondsFromField(edit2_->text());
        request.time = secondsFromField(edit3_->text());
        // Written as a negated conjunction, so a value that fails either comparison is refused,
        // NaN included.
        if (!(request.time > 0 && request.interval > 0)) {
            showError(uiText("『インターバル』『時間』を入力して下さい"), this);
            return;
        }
        // By the message, the count is time ÷ interval: the default 1.6 s at 0.1 s gives about 16
        // frames, well inside 1..kMaxFrames.
        const int frames = request.frameCount();
        if (frames < 1 || frames > kMaxFrames) {
            showError(uiText("コマ数（時間÷インターバル）は1から%1までにして下さい。")
                          .arg(kMaxFrames),
                      this);
            return;
        }
    }
    // The view is raised and activated before this dialog hides, so the view, not the dialog, is
    // in front when the export starts.
    if (QWindow* view = findViewWindow()) {
        view->raise();
        view->requestActivate();
    }
    hide();
    ImageExport::instance().start(request);
}

}  // namespace velquist
