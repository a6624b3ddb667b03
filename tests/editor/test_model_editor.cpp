// The model editor on the sample figure: group add and remove as a table of slot states, and
// the window driven as a user would (part chosen by typing, turn and joint buttons, step sizes,
// marks, the scale field), each edit checked in the engine and taken back with Ctrl+Z.
#include <cmath>
#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "editor/application.h"
#include "editor/edit_history.h"
#include "editor/hml_edit_form.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
// Puts the name after the samples folder two levels above VELQUIST_TEST_DATA, a string literal
// joined to it at compile time. The tests never load these paths directly; they load copies made
// from them.
QString samplePath(const char* name) {
    return QStringLiteral(VELQUIST_TEST_DATA "/../../samples/") + QLatin1String(name);
}
// Holds what GetPart writes for one part of figure 0: four group slots, where -1 marks an empty
// slot (as the group table shows), the joint position and a four-value rotation.
struct Part {
    int groups[4];
    ZReal joint[3];
    ZReal rotation[4];
};
Part readPart(int index) {
    // Zero-initialised, so a field the engine leaves unwritten still compares as zero. Side and
    // parent are read only because GetPart asks for them, and they are then dropped.
    Part p{};
    int side = 0, parent = 0;
    engine().GetPart(0, index, p.groups, &side, p.joint, p.rotation, &parent);
    return p;
}
QList<int> groupsOf(int index) {
    const Part p = readPart(index);
    // As a QList, the slots compare directly with the table's before and after columns, and
    // QCOMPARE prints both lists when they differ.
    return {p.groups[0], p.groups[1], p.groups[2], p.groups[3]};
}
}  // namespace

// Every test starts from a fresh load of the copied scene in init and ends with the edit history
// cleared. Undo counts and Ctrl+Z therefore only ever see that test's own edits.
class ModelEditor : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    THMLEditForm* form() { return editor().hmlEditForm(); }
    QToolButton* button(const char* name) { return control<QToolButton>(form(), name); }

    void choosePart(const QString& name) {
        // ComboBox2 is the part list. It has to be editable, since the name goes through its line
        // edit.
        auto* parts = control<QComboBox>(form(), "ComboBox2");
        // Japanese names come from the input method whole; Return takes them.
        parts->lineEdit()->setText(name);
        QTest::keyClick(parts->lineEdit(), Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        prepareApplication();
        // editor() is called here only so the editor and its windows exist before the first init.
        editor();
        // QFile::copy refuses to overwrite an existing file, so the copying belongs here, once per
        // run, and not in init.
        for (const char* name : {"figure.p3d", "figure.rok"})
            QVERIFY(QFile::copy(samplePath(name), folder_.filePath(QLatin1String(name))));
    }
    void init() {
        QVERIFY(editor().humanForm()->LoadSceneFile(
            QFile::encodeName(folder_.filePath(QStringLiteral("figure.p3d")))));
        editor().showEditor(EditorWindows::Editor::Model);
        // The form must be the active window, because the Ctrl+Z presses later go through the
        // keyboard.
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    // Slots before, the group chosen, add or remove, slots after.
    void groups_data() {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("add to the first free slot") << QList<int>{0, -1, -1, -1} << 3 << true
                                                    << QList<int>{0, 3, -1, -1};
        QTest::newRow("add a group it has") << QList<int>{0, 3, -1, -1} << 3 << true
                                            << QList<int>{0, 3, -1, -1};
        // With all four slots full there is no room, so adding group 4 leaves the slots as they
        // were.
        QTest::newRow("add with four full") << QList<int>{0, 1, 2, 3} << 4 << true
                                            << QList<int>{0, 1, 2, 3};
        // Removing slot 0 moves the later groups down: {0, 3, -1, -1} becomes {3, -1, -1, -1}.
        QTest::newRow("remove the first") << QList<int>{0, 3, -1, -1} << 0 << false
                                          << QList<int>{3, -1, -1, -1};
        QTest::newRow("remove one it lacks") << QList<int>{0, 3, -1, -1} << 5 << false
                                             << QList<int>{0, 3, -1, -1};
    }
    void groups() {
        QFETCH(QList<int>, before);
        QFETCH(int, group);
        QFETCH(bool, add);
        QFETCH(QList<int>, after);
        // The engine's part names are Shift-JIS bytes, so the part is looked up with the converted
        // name.
        const int part = editorState().model.findPart(*toSjis(QStringLiteral("胸")));
        // The slots are written straight into the engine before the part is chosen, so the form
        // reads the row's before state when the part is picked.
        engine().ModifyPartsGroup(0, part, before.data());
        choosePart(QStringLiteral("胸"));
        auto* groups = control<QComboBox>(form(), "ComboBox1");
        // Not editable: a group can only be picked from the listed numbers, never typed in.
        QVERIFY(!groups->isEditable());
        const int index = groups->findText(QString::number(group));
        QVERIFY2(index >= 0, "the sample's group is offered");
        groups->setCurrentIndex(index);
        // SpeedButton5 adds the chosen group to the part's slots; SpeedButton6 removes it.
        QTest::mouseClick(button(add ? "SpeedButton5" : "SpeedButton6"), Qt::LeftButton);
        QCOMPARE(groupsOf(part), after);
        QString shown;
        // Edit3 lists the filled slots, each followed by a space: {0, 3, -1, -1} must show "0 3 ".
        for (int g : after)
            if (g >= 0) shown += QString::number(g) + QLatin1Char(' ');
        QCOMPARE(control<QLineEdit>(form(), "Edit3")->text(), shown);
        // Ctrl+Z is pressed only for rows that changed the slots, and it must bring back exactly
        // the before list.
        if (after != before) {
            QTest::keyClick(form(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(groupsOf(part), before);
        }
    }

    // End to end: a standard turn with its mirror, a fine joint move, the marks, the scale.
    void userEditsTheFigure() {
        MessageLog log;
        // The two upper arms are partners: a turn of the left one is written, mirrored, into the
        // right one.
        const int left = editorState().model.findPart(*toSjis(QStringLiteral("左上腕")));
        const int right = editorState().model.findPart(*toSjis(QStringLiteral("右上腕")));
        const Part leftBefore = readPart(left);
        choosePart(QStringLiteral("左上腕"));
        QCOMPARE(form()->selectedPart(), left);

        QTest::mouseClick(button("SpeedButton19"), Qt::LeftButton);  // +10 degrees about X
        QVERIFY(control<QRadioButton>(form(), "RadioButton5")->isChecked());
        const Part l = readPart(left), r = readPart(right);
        // Turned by 10 degrees: the angle between before and after is 10 degrees.
        const ZReal* a = leftBefore.rotation;
        // For unit rotations the dot product is cos(θ/2), where θ is the angle between them, and
        // fabs folds q and −q (the same rotation) together. A 10 degree turn gives a dot of about
        // 0.9962, and 2·acos of that gives back about 0.1745 radians.
        const ZReal dot = a[0] * l.rotation[0] + a[1] * l.rotation[1] + a[2] * l.rotation[2] +
                          a[3] * l.rotation[3];
        // (acos near 1 and the file's six decimals leave about 1e-5 of slack)
        QVERIFY(std::fabs(double(2 * std::acos(std::fabs(dot))) - 10 * M_PI / 180) < 1e-4);
        // The partner is its mirror image.
        QCOMPARE(double(r.rotation[0]), double(l.rotation[0]));
        // Components 0 and 2 match exactly and components 1 and 3 change sign: {a, b, c, d} on the
        // left gives {a, −b, c, −d} on the right.
        QCOMPARE(double(r.rotation[1]), -double(l.rotation[1]));
        QCOMPARE(double(r.rotation[2]), double(l.rotation[2]));
        QCOMPARE(double(r.rotation[3]), -double(l.rotation[3]));
        // Kept for the end: after three undos, redo must give back this exact rotation.
        const Part turned = l;
        // The history entry names the part the user turned, not its partner.
        QCOMPARE(editHistory().undoText(), QStringLiteral("turn 左上腕"));

        // The finest step size makes each joint button move by 0.001.
        QTest::mouseClick(control<QRadioButton>(form(), "RadioButton8"), Qt::LeftButton);  // 微細
        QTest::mouseClick(button("SpeedButton12"), Qt::LeftButton);  // joint x + 0.001
        QVERIFY(control<QRadioButton>(form(), "RadioButton4")->isChecked());
        QCOMPARE(double(readPart(left).joint[0]), double(leftBefore.joint[0] + 0.001L));
        // The right arm's joint x is checked against the left arm's starting value. This holds
        // only because the sample's two upper arms start at the same joint x.
        QCOMPARE(double(readPart(right).joint[0]), double(leftBefore.joint[0] + 0.001L));

        auto* joint = control<QCheckBox>(form(), "CheckBox3");
        auto* scale = control<QCheckBox>(form(), "CheckBox4");
        QTest::mouseClick(joint, Qt::LeftButton);
        QTest::mouseClick(scale, Qt::LeftButton);
        // After these two clicks the scale mark must be on and the joint mark off.
        QVERIFY(scale->isChecked() && !joint->isChecked());

        auto* field = control<QLineEdit>(form(), "Edit4");
        field->selectAll();
        // "abc" is not a number: the scale stays at 1.0 and exactly one message is logged.
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
        double value = 0;
        // Only the last out-parameter, the scale, is read here.
        engine().GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              &value);
        QCOMPARE(value, 1.0);
        QCOMPARE(log.messages.size(), 1);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("2.5"));
        QTest::keyClick(field, Qt::Key_Return);
        engine().GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              &value);
        QCOMPARE(value, 2.5);
        // Three entries: the turn, the joint move and the scale of 2.5. The marks and the refused
        // "abc" add none; the history started empty because cleanup cleared it.
        QCOMPARE(editHistory().count(), 3);

        // Ctrl+Z three times: the figure is as loaded.
        for (int i = 0; i < 3; ++i) QTest::keyClick(button("SpeedButton12"), Qt::Key_Z,
                                                    Qt::ControlModifier);
        // The three undos take back the scale, the joint move and the turn, latest first. The
        // shortcut is sent to a button inside the form.
        const Part back = readPart(left);
        // memcmp asks for the very bytes stored before the turn, not merely a rotation close to
        // them.
        QVERIFY(std::memcmp(back.rotation, leftBefore.rotation, sizeof back.rotation) == 0);
        QCOMPARE(double(back.joint[0]), double(leftBefore.joint[0]));
        engine().GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              &value);
        // Undo brings the scale back to its loaded 1.0.
        QCOMPARE(value, 1.0);
        // Ctrl+Y makes the turn again.
        QTest::keyClick(button("SpeedButton12"), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(std::memcmp(readPart(left).rotation, turned.rotation, sizeof turned.rotation) == 0);
    }

    // Clearing here means editHistory().count() is zero when the next test begins.
    void cleanup() { clearEditHistory(); }
};

QTEST_MAIN(ModelEditor)
#include "test_model_editor.moc"
