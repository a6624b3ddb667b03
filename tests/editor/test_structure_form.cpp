// The structure grid: its checks as a table (nothing reaches the engine from a refused grid),
// and the grid driven as a user would on the sample figure: count, typed cells, OK, CANSEL, the
// refill when another figure is loaded, and the change taken back from the history.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include "editor/application.h"
#include "editor/edit_history.h"
#include "editor/hml_edit_form.h"
#include "editor/ms_form.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
QString samplePath(const char* name) {
    return QStringLiteral(VELQUIST_TEST_DATA "/../../samples/") + QLatin1String(name);
}
// Rows written "parent partner name; parent partner name; ...".
QList<QStringList> rows(const QString& text) {
    QList<QStringList> list;
    for (const QString& row : text.split(QLatin1Char(';'))) {
        QStringList cells = row.trimmed().split(QLatin1Char(' '));
        while (cells.size() < 3) cells.append(QString());
        list.append(cells);
    }
    return list;
}
}  // namespace

class StructureForm : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    TMSForm* form() { return editor().msForm(); }
    QTableWidget* grid() { return control<QTableWidget>(form(), "StringGrid1"); }

    void loadSample() {
        QVERIFY(editor().humanForm()->LoadSceneFile(
            QFile::encodeName(folder_.filePath(QStringLiteral("figure.p3d")))));
    }
    // Types into a cell through the grid's own editor.
    void typeCell(int row, int column, const QString& text) {
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        grid()->setCurrentCell(row, column);
        grid()->editItem(grid()->item(row, column));
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Leaving the cell for another one takes the text, as a click elsewhere would.
        // The grid takes the text once the event loop runs after Return.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid()->item(row, column)->text(), text);
    }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        for (const char* name : {"figure.p3d", "figure.rok"})
            QVERIFY(QFile::copy(samplePath(name), folder_.filePath(QLatin1String(name))));
    }

    void checks_data() {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a chain to the root") << "-1 -1 腰; 0 -1 胸; 1 -1 頭" << true;
        QTest::newRow("mutual partners") << "-1 -1 a; 0 2 l; 0 1 r" << true;
        QTest::newRow("a loop of parents") << "-1 -1 a; 2 -1 b; 1 -1 c" << false;
        QTest::newRow("a part its own parent") << "0 -1 a" << false;
        QTest::newRow("partner one past the last") << "-1 -1 a; 0 2 b" << false;
        QTest::newRow("parent below -1") << "-1 -1 a; -2 -1 b" << false;
        QTest::newRow("a part its own partner") << "-1 -1 a; 0 1 b" << false;
        QTest::newRow("partners not mutual") << "-1 -1 a; 0 2 b; 0 -1 c" << false;
        QTest::newRow("a cell that is no integer") << "-1 -1 a; 0x -1 b" << false;
        QTest::newRow("an empty cell") << "-1 -1 a;  -1 b" << false;
        QTest::newRow("a name of 31 Shift-JIS bytes")
            << "-1 -1 " + QString(15, QChar(0x8170)) + QLatin1Char('a') << true;
        QTest::newRow("a name of 32 Shift-JIS bytes")
            << "-1 -1 " + QString(16, QChar(0x8170)) << false;
        QTest::newRow("a name with a line break") << "-1 -1 a\nb" << false;
        QTest::newRow("a name Shift-JIS cannot hold") << "-1 -1 \U0001F600" << false;
    }
    void checks() {
        QFETCH(QString, grid);
        QFETCH(bool, accepted);
        QCOMPARE(readGridStructure(rows(grid)).ok, accepted);
    }

    // A refused grid sends nothing and keeps the form open with the user's rows.
    void refusedGridStaysOpen() {
        loadSample();
        MessageLog log;
        editor().showDialog(EditorWindows::Dialog::ModelStructure);
        QVERIFY(form()->isVisible());
        typeCell(2, 2, QStringLiteral("2"));
        QTest::mouseClick(control<QPushButton>(form(), "BitBtn1"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{QStringLiteral("データ構造上問題があります")});
        QVERIFY(form()->isVisible());
        QCOMPARE(grid()->item(2, 2)->text(), QStringLiteral("2"));
        QCOMPARE(editHistory().count(), 0);
        QTest::mouseClick(control<QPushButton>(form(), "BitBtn2"), Qt::LeftButton);
        QVERIFY(!form()->isVisible());
    }

    // The count reaches the engine's part limit; rows are made as the count reaches them and
    // hidden above it, keeping what was typed.
    void countStaysWithinTheEngineLimit() {
        auto* count = control<QSpinBox>(form(), "UpDown1");
        QCOMPARE(count->minimum(), 1);
        QCOMPARE(count->maximum(), 100000);
        const int before = count->value();
        count->setValue(300);
        QVERIFY(grid()->rowCount() >= 300);
        QVERIFY(!grid()->isRowHidden(299));
        grid()->item(299, 3)->setText(QStringLiteral("kept"));
        count->setValue(2);
        QVERIFY(grid()->isRowHidden(299));
        count->setValue(300);
        QCOMPARE(grid()->item(299, 3)->text(), QStringLiteral("kept"));
        count->setValue(before);
    }

    // End to end: one part more with a name and a partner pair of its own, sent with OK.
    void userAddsAPart() {
        MessageLog log;
        loadSample();
        editor().showDialog(EditorWindows::Dialog::ModelStructure);
        auto* count = control<QSpinBox>(form(), "UpDown1");
        QCOMPARE(count->value(), 16);
        QCOMPARE(grid()->item(5, 3)->text(), QStringLiteral("右上腕"));
        count->setFocus();
        QTest::keyClick(count, Qt::Key_Up);
        QCOMPARE(count->value(), 17);
        QVERIFY(!grid()->isRowHidden(16));
        typeCell(16, 1, QStringLiteral("2"));
        typeCell(16, 3, QStringLiteral("hat"));
        const QByteArray before = [this] {
            const QString path = folder_.filePath(QStringLiteral("before.p3d"));
            engine().SaveP3D(0, QFile::encodeName(path).constData());
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QTest::mouseClick(control<QPushButton>(form(), "BitBtn1"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList());
        QVERIFY(!form()->isVisible());
        QCOMPARE(partCount(), 17);
        QCOMPARE(editorState().model.findPart("hat"), 16);
        QCOMPARE(editorState().model.parent[16], 2);
        // The part selectors know the new part.
        auto* parts = control<QComboBox>(editor().hmlEditForm(), "ComboBox2");
        QCOMPARE(parts->itemText(16), QStringLiteral("hat"));
        QCOMPARE(editHistory().undoText(), QStringLiteral("change structure"));
        editHistory().undo();
        QCOMPARE(partCount(), 16);
        const QString path = folder_.filePath(QStringLiteral("after.p3d"));
        engine().SaveP3D(0, QFile::encodeName(path).constData());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Loading a figure while the grid is open fills it with that figure.
    void openGridFollowsALoad() {
        MessageLog log;
        loadSample();
        editor().showDialog(EditorWindows::Dialog::ModelStructure);
        typeCell(0, 3, QStringLiteral("changed"));
        loadSample();
        QVERIFY(form()->isVisible());
        QCOMPARE(grid()->item(0, 3)->text(), QStringLiteral("腰"));
        form()->hide();
    }

    void cleanup() { clearEditHistory(); }
};

QTEST_MAIN(StructureForm)
#include "test_structure_form.moc"
