#include "editor/ms_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "editor/controls.h"

namespace velquist {
namespace {
constexpr int kMaxParts = 100;
}

TMSForm::TMSForm() {
    setObjectName(QStringLiteral("MSForm"));
    setWindowTitle(QStringLiteral("MSForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(400, 320);

    makeLabel(this, "Label1", QStringLiteral("パーツ数"), 8, 12);
    auto* count = new QSpinBox(this);
    count->setObjectName(QStringLiteral("UpDown1"));
    count->setAccessibleName(QStringLiteral("パーツ数"));
    count->setRange(-15, 84);
    count->setValue(0);
    count->setGeometry(64, 8, 64, 22);
    // The spin box's field is the count's edit field.
    count->findChild<QLineEdit*>()->setObjectName(QStringLiteral("Edit1"));

    auto* grid = new QTableWidget(kMaxParts, 4, this);
    grid->setObjectName(QStringLiteral("StringGrid1"));
    grid->setAccessibleName(QStringLiteral("モデル構造"));
    grid->setGeometry(8, 36, 384, 244);
    grid->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("親番号"),
                                     QStringLiteral("左右対称番号"), QStringLiteral("パーツ名")});
    grid->horizontalHeader()->setDefaultSectionSize(90);
    grid->verticalHeader()->hide();
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int row = 0; row < kMaxParts; ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("-1")));
        grid->setItem(row, 2, new QTableWidgetItem(QStringLiteral("-1")));
        grid->setItem(row, 3, new QTableWidgetItem(QString()));
    }
    // The grid shows as many part rows as the count says.
    for (int row = 0; row < kMaxParts; ++row) grid->setRowHidden(row, row >= count->value());

    makeButton(this, "BitBtn1", QStringLiteral("OK"), 232, 288, 75, 25);
    makeButton(this, "BitBtn2", QStringLiteral("CANSEL"), 316, 288, 75, 25);
}

}  // namespace velquist
