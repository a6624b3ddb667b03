#pragma once
// TMSForm: the model structure grid (parent, partner and name of each part). OK checks the
// whole grid before anything reaches the engine and sends it as the figure's new structure.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <vector>

class QSpinBox;
class QTableWidget;

namespace velquist {

class EditorWindows;

// A structure read from the grid, or why it cannot be one.
struct GridStructure {
    std::vector<int> parents;
    std::vector<int> partners;
    QByteArray names;  // Shift-JIS, joined by line feeds
    bool ok = false;
};

// Checks the rows (parent, partner and name texts of parts 0 .. n-1): integers that parse,
// parents and partners in -1 .. n-1, no part its own partner, partners naming each other,
// names that are Shift-JIS, at most 31 bytes and on one line, parents that reach a root.
GridStructure readGridStructure(const QList<QStringList>& rows);

class TMSForm : public QDialog {
    Q_OBJECT
public:
    explicit TMSForm(EditorWindows& windows);

    // Fills the count and the rows from the figure's structure (ModelInfo).
    void fillFromModel();
    // The most parts the engine takes (its one part limit, for reads and _ModHML alike).
    static constexpr int kMaxParts = 100000;

signals:
    // The engine took a new structure.
    void structureChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRows();
    void BitBtn1Click();

    EditorWindows& windows_;
    QSpinBox* upDown1_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

}  // namespace velquist
