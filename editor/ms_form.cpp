/*
 * Edits the figure's structure as a grid with one row per part: its number, parent, mirror partner
 * and name, with the row count set by a spin box. Showing the dialog refills the count and rows
 * from ModelInfo. OK reads only the visible rows and checks all of them with readGridStructure
 * before anything reaches the engine. It then sends them through ModHML as one recorded edit, and
 * on success marks the file modified, emits structureChanged and hides. Rows above the count are
 * hidden, not removed, so lowering and raising the count keeps what was typed.
 */
#include "editor/ms_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "editor/controls.h"
#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/editor_windows.h"
#include "editor/sjis_text.h"
#include "editor/ui_text.h"

namespace velquist {
namespace {
// The one message for every grid problem, whichever check failed.
QString badStructure() { return uiText("データ構造上問題があります"); }
// The byte limit on a part name in Shift-JIS. A name of 16 double-byte characters (32 bytes) is
// refused.
constexpr int kNameBytes = 31;
}  // namespace

// Returns at the first problem with ok still false, so a caller sees either a full structure or
// none. Example: rows ("-1","-1","body"), ("0","2","L"), ("0","1","R") pass. Parts 1 and 2 name
// each other and both reach the root 0.
GridStructure readGridStructure(const QList<QStringList>& rows) {
    GridStructure s;
    const int n = int(rows.size());
    // No rows at all, or more than the engine takes, is refused before any row is read.
    if (n < 1 || n > TMSForm::kMaxParts) return s;
    QList<QByteArray> names;
    for (const QStringList& row : rows) {
        bool parentOk = false, partnerOk = false;
        // A missing column reads as an empty string, which fails toInt, so a short row is refused
        // rather than read as 0.
        const int parent = row.value(0).trimmed().toInt(&parentOk);
        const int partner = row.value(1).trimmed().toInt(&partnerOk);
        if (!parentOk || !partnerOk || parent < -1 || parent >= n || partner < -1 || partner >= n)
            return s;
        const QString name = row.value(2);
        // toSjis gives no value for text that Shift-JIS cannot hold.
        const std::optional<QByteArray> bytes = toSjis(name);
        if (!bytes || bytes->size() > kNameBytes || bytes->contains('\n') || bytes->contains('\r'))
            return s;
        s.parents.push_back(parent);
        s.partners.push_back(partner);
        names.append(*bytes);
    }
    for (int i = 0; i < n; ++i) {
        const int partner = s.partners[i];
        // Partners must be mutual. Part 1 naming 2 needs part 2 to name 1, and a part naming
        // itself is refused.
        if (partner == i || (partner >= 0 && s.partners[partner] != i)) return s;
        // Following the parents must reach a root within the part count.
        int part = i, steps = 0;
        // The step limit catches parent cycles. With n = 2, 0→1 and 1→0, the walk runs 0,1,0,1
        // until steps reaches 3 and stops on part 1, not -1, so the rows are refused. A true chain
        // reaches -1 within n steps.
        while (part != -1 && steps <= n) {
            part = s.parents[part];
            ++steps;
        }
        if (part != -1) return s;
    }
    // The names go to the engine as one buffer split by line feeds, which is why a line break
    // inside a name is refused above.
    s.names = names.join('\n');
    s.ok = true;
    return s;
}

TMSForm::TMSForm(EditorWindows& windows) : windows_(windows) {
    setObjectName(QStringLiteral("MSForm"));
    setWindowTitle(QStringLiteral("MSForm"));
    // With the customised hints only the title is shown, without a close button, so the dialog is
    // left through OK or CANSEL.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(400, 320);

    makeLabel(this, "Label1", uiText("パーツ数"), 8, 12);
    upDown1_ = new QSpinBox(this);
    upDown1_->setObjectName(QStringLiteral("UpDown1"));
    upDown1_->setAccessibleName(uiText("パーツ数"));
    // A figure has at least one part and at most what the engine takes.
    upDown1_->setRange(1, kMaxParts);
    upDown1_->setValue(1);
    upDown1_->setGeometry(64, 8, 64, 22);
    // The spin box's field is the count's edit field.
    upDown1_->findChild<QLineEdit*>()->setObjectName(QStringLiteral("Edit1"));
    // Each change of the count makes any new rows and hides or shows the others.
    connect(upDown1_, &QSpinBox::valueChanged, this, [this] { showRows(); });

    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setAccessibleName(uiText("モデル構造"));
    grid_->setGeometry(8, 36, 384, 244);
    grid_->setHorizontalHeaderLabels({uiText("番号"), uiText("親番号"),
                                      uiText("左右対称番号"), uiText("パーツ名")});
    grid_->horizontalHeader()->setDefaultSectionSize(90);
    grid_->verticalHeader()->hide();
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    showRows();

    connect(makeButton(this, "BitBtn1", QStringLiteral("OK"), 232, 288, 75, 25),
            &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Cancel only hides. The next show refills the grid from the model, so abandoned edits do not
    // survive.
    connect(makeButton(this, "BitBtn2", QStringLiteral("CANSEL"), 316, 288, 75, 25),
            &QPushButton::clicked, this, [this] { hide(); });
}

void TMSForm::showRows() {
    const int count = upDown1_->value();
    // Rows are made when the count first reaches them (the limit is far above any figure);
    // rows above the count are hidden and keep what was typed into them.
    for (int row = grid_->rowCount(); row < count; ++row) {
        grid_->insertRow(row);
        auto* number = new QTableWidgetItem(QString::number(row));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(row, 0, number);
        // New rows start as roots with no partner and an empty name, which pass the checks as they
        // are.
        grid_->setItem(row, 1, new QTableWidgetItem(QStringLiteral("-1")));
        grid_->setItem(row, 2, new QTableWidgetItem(QStringLiteral("-1")));
        grid_->setItem(row, 3, new QTableWidgetItem(QString()));
    }
    for (int row = 0; row < grid_->rowCount(); ++row) grid_->setRowHidden(row, row >= count);
}

void TMSForm::fillFromModel() {
    const ModelInfo& model = windows_.modelInfo();
    // With no figure loaded the grid is left as it was.
    if (model.count <= 0) return;
    const QList<QByteArray> names = model.partNames();
    // The blocker keeps the count's signal quiet while it is set. The explicit showRows call then
    // makes the rows before their items are written.
    const QSignalBlocker block(upDown1_);
    // Clamped so the loop below never goes beyond a row the spin box allows.
    upDown1_->setValue(std::min(model.count, int(kMaxParts)));
    showRows();
    for (int i = 0; i < upDown1_->value(); ++i) {
        grid_->item(i, 1)->setText(QString::number(model.parent[i]));
        grid_->item(i, 2)->setText(QString::number(model.partner[i]));
        // names.value gives an empty name when the model has fewer names than parts.
        grid_->item(i, 3)->setText(fromSjis(names.value(i)));
    }
    showRows();
}

void TMSForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The grid is refilled on every show, so it always starts from the figure's current structure.
    fillFromModel();
}

void TMSForm::BitBtn1Click() {
    // A cell still being typed into counts.
    if (QWidget* editor = grid_->focusWidget(); editor && editor != grid_)
        grid_->setFocus();
    const int n = upDown1_->value();
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows.append({grid_->item(i, 1)->text(), grid_->item(i, 2)->text(),
                     grid_->item(i, 3)->text()});
    const GridStructure s = readGridStructure(rows);
    if (!s.ok) {
        showError(badStructure(), this);
        return;
    }
    // The edit is committed only after the engine has taken the structure. Every earlier return
    // leaves it uncommitted.
    RecordedEdit edit(QStringLiteral("change structure"), [] { return snapshotModel(0); });
    bool taken;
    {
        // The engine call lives in its own block, so it is over before a message box is shown or
        // the edit is committed.
        EngineCall call;
        // Both vectors hold exactly n entries, one per row read.
        taken = call.api().ModHML(0, n, s.parents.data(), s.partners.data(), s.names.constData());
    }
    if (!taken) {
        // The user's rows stay for mending.
        showError(uiText("モデル構造を変更できませんでした。"), this);
        return;
    }
    edit.commit();
    windows_.markModified();
    emit structureChanged();
    hide();
}

}  // namespace velquist
