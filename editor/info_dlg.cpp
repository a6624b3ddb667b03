#include "editor/info_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "editor/controls.h"
#include "editor/editor_state.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {

// Each of the last two digits gives one part: 105 gives "Ver 1.0.5", and 1234 gives "Ver 12.3.4".
QString TInfoDlg::versionText(int version) {
    return QString::asprintf("Ver %d.%d.%d", version / 100, (version / 10) % 10, version % 10);
}

TInfoDlg::TInfoDlg() {
    setObjectName(QStringLiteral("InfoDlg"));
    setWindowTitle(productTitle());
    // These flags show a title bar with no close button, so OK is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(260, 190);

    QLabel* title = makeLabel(this, "Label1", QStringLiteral("Velquist.exe V0.05"), 64, 12);
    QFont big = title->font();
    big.setPixelSize(16);
    title->setFont(big);
    title->adjustSize();
    makeLabel(this, "Label2", uiText("人体モデルのポーズと動きのエディタ"), 16, 46);
    makeLabel(this, "Label3", uiText("3D表示はzovrik3dライブラリによる"), 16, 64);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAccessibleName(uiText("アイコン"));
    image->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    image->setGeometry(16, 8, 36, 36);
    makeLabel(this, "Label4", QStringLiteral("DLL:"), 16, 88);

    EngineCall call;
    makeLabel(this, "Label5", versionText(call.api().Ver()), 56, 88);
    // The banner fills the buffer without a terminator when it is too long for it.
    char banner[65] = {};
    call.api().GetCopyRight(banner, 64);
    // Byte 64 lies outside the 64 bytes the engine may fill, so the text ends there at the latest.
    banner[64] = 0;
    QLabel* label6 = makeLabel(this, "Label6", fromSjis(QByteArray(banner)), 16, 106);
    label6->setWordWrap(true);
    // A long banner wraps at 238 pixels and grows downward.
    label6->setFixedWidth(238);
    label6->adjustSize();

    QPushButton* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), 92, 160, 75, 25);
    ok->setDefault(true);
    // OK only hides the box; the dialog and its labels remain.
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
}

}  // namespace velquist
