// The pose editor on the sample figure (16 parts, left and right partners): step sizes, the
// symmetric pass (partner mirrored, centre parts kept on the mirror plane, a zero quaternion
// turned into rest), the root's moves, the mirror, paste, the name dialog's refusals, a user's
// session driven through the real widgets, and undo and redo giving back the saved scene byte
// for byte.
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "editor/application.h"
#include "editor/chage_mov_name_dlg.h"
#include "editor/clipboard_texts.h"
#include "editor/edit_history.h"
#include "editor/pause_edit_form.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {

using Quaternion = std::array<double, 4>;

QByteArray sjis(const char* utf8) { return toSjis(QString::fromUtf8(utf8)).value(); }

QString samplePath() {
    return QDir(QStringLiteral(VELQUIST_TEST_DATA "/../../samples")).absoluteFilePath(
        QStringLiteral("figure.p3d"));
}

struct Pose {
    std::vector<ZReal> rotations;
    ZReal root[3] = {0, 0, 0};
    Quaternion part(int i) const {
        return {double(rotations[4 * i]), double(rotations[4 * i + 1]),
                double(rotations[4 * i + 2]), double(rotations[4 * i + 3])};
    }
};

Pose enginePose(const QByteArray& name) {
    Pose pose;
    pose.rotations.assign(4 * 16, -9);
    if (!engine().getHumanPause(0, name.constData(), 16, pose.rotations.data(), pose.root))
        qFatal("no pose %s", name.constData());
    return pose;
}

bool near(const Quaternion& a, const Quaternion& b) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) < 1e-9)) return false;
    return true;
}

QString show(const Quaternion& q) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(q[0]).arg(q[1]).arg(q[2]).arg(q[3]);
}

// Types a text as a user does: Latin-1 keys on the keyboard, Japanese through the input method.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent event;
            event.setCommitString(QString(c));
            QApplication::sendEvent(widget, &event);
        }
    }
}

QByteArray savedScene(const QString& path) {
    engine().SaveP3D(0, QFile::encodeName(path).constData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

class PoseEditor : public QObject {
    Q_OBJECT
    QTemporaryDir scratch_;

    TPauseEditForm* form() { return editor().pauseEditForm(); }
    template <typename T>
    T* at(const char* name) { return control<T>(form(), name); }
    void click(const char* name) { QTest::mouseClick(at<QAbstractButton>(name), Qt::LeftButton); }

    void choosePose(const char* utf8) {
        setComboName(at<QComboBox>("ComboBox1"), sjis(utf8));
        QCOMPARE(form()->poseName(), sjis(utf8));
    }
    void choosePart(const char* utf8) {
        QLineEdit* edit = at<QComboBox>("ComboBox2")->lineEdit();
        edit->clear();
        typeText(edit, QString::fromUtf8(utf8));
    }
    void setStep(const char* radio) { click(radio); }
    void setSymmetric(bool on) {
        if (at<QCheckBox>("CheckBox1")->isChecked() != on) click("CheckBox1");
    }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        QVERIFY(editor().humanForm()->LoadSceneFile(QFile::encodeName(samplePath())));
        QCOMPARE(partCount(), 16);
        editor().showEditor(EditorWindows::Editor::Pose);
        QVERIFY(QTest::qWaitForWindowExposed(form()));
    }

    void init() {
        // Every test starts from the sample figure as loaded.
        QVERIFY(editor().humanForm()->LoadSceneFile(QFile::encodeName(samplePath())));
        clearEditHistory();
        setSymmetric(false);
        setStep("RadioButton6");
        choosePose("立つ");
    }

    void stepSizes_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("axis");
        QTest::addColumn<double>("degrees");
        QTest::newRow("粗 +Z") << "RadioButton6" << "SpeedButton4" << 3 << 10.0;
        QTest::newRow("粗 -Z") << "RadioButton6" << "SpeedButton5" << 3 << -10.0;
        QTest::newRow("粗 -X") << "RadioButton6" << "SpeedButton6" << 1 << -10.0;
        QTest::newRow("粗 +X") << "RadioButton6" << "SpeedButton9" << 1 << 10.0;
        QTest::newRow("粗 +Y") << "RadioButton6" << "SpeedButton8" << 2 << 10.0;
        QTest::newRow("粗 -Y") << "RadioButton6" << "SpeedButton10" << 2 << -10.0;
        QTest::newRow("微 +Z") << "RadioButton7" << "SpeedButton4" << 3 << 1.0;
        QTest::newRow("微細 +Z") << "RadioButton8" << "SpeedButton4" << 3 << 0.1;
        QTest::newRow("微細 -X") << "RadioButton8" << "SpeedButton6" << 1 << -0.1;
    }

    // One press turns the root part at rest by the step about its axis.
    void stepSizes() {
        QFETCH(QString, step);
        QFETCH(QString, button);
        QFETCH(int, axis);
        QFETCH(double, degrees);
        choosePart("腰");
        QCOMPARE(form()->selectedPart(), 0);
        click("SpeedButton7");
        QVERIFY(near(enginePose(sjis("立つ")).part(0), {1, 0, 0, 0}));
        setStep(step.toLatin1().constData());
        const Quaternion chest = enginePose(sjis("立つ")).part(1);
        click(button.toLatin1().constData());
        const double half = degrees * M_PI / 360;
        Quaternion expected{std::cos(half), 0, 0, 0};
        expected[axis] = std::sin(half);
        const Quaternion got = enginePose(sjis("立つ")).part(0);
        QVERIFY2(near(got, expected), qPrintable(show(got) + " expected " + show(expected)));
        // Other parts are untouched without "左右対称".
        QVERIFY(near(enginePose(sjis("立つ")).part(1), chest));
    }

    void symmetricTurns_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("turned");
        QTest::addColumn<int>("partner");
        QTest::newRow("左上腕 about X") << "左上腕" << "SpeedButton9" << 4 << 5;
        QTest::newRow("右上腕 about Z") << "右上腕" << "SpeedButton4" << 5 << 4;
        QTest::newRow("左もも about Y") << "左もも" << "SpeedButton10" << 10 << 11;
        QTest::newRow("胸 about X (centre)") << "胸" << "SpeedButton9" << 1 << -1;
        QTest::newRow("胸 about Y (centre)") << "胸" << "SpeedButton8" << 1 << -1;
    }

    // With "左右対称" the partner takes the turned part's quaternion mirrored (w, -x, y, -z); a
    // centre part keeps only its turn about the left/right axis.
    void symmetricTurns() {
        QFETCH(QString, part);
        QFETCH(QString, button);
        QFETCH(int, turned);
        QFETCH(int, partner);
        choosePart(part.toUtf8().constData());
        QCOMPARE(form()->selectedPart(), turned);
        click("SpeedButton7");
        setSymmetric(true);
        const Quaternion before = enginePose(sjis("立つ")).part(turned);
        click(button.toLatin1().constData());
        click(button.toLatin1().constData());
        const Pose after = enginePose(sjis("立つ"));
        const Quaternion q = after.part(turned);
        QVERIFY(!near(q, before) || partner < 0);
        if (partner >= 0) {
            const Quaternion m = after.part(partner);
            QVERIFY2(near(m, {q[0], -q[1], q[2], -q[3]}), qPrintable(show(m) + " for " + show(q)));
        } else if (button == "SpeedButton9") {
            QVERIFY2(near(q, {1, 0, 0, 0}), qPrintable(show(q)));  // x cleared: still at rest
        } else {
            const double half = 10 * M_PI / 180;  // two presses of 10°
            QVERIFY2(near(q, {std::cos(half), 0, std::sin(half), 0}), qPrintable(show(q)));
        }
    }

    // A centre part upside down (half a turn about X) turned about Y in symmetric mode leaves a
    // zero quaternion once x and z are cleared: it becomes rest, never NaN.
    void symmetricHalfTurnBecomesRest() {
        const ZReal root[3] = {0, 0, 0};
        const ZReal upsideDown[4] = {0, 1, 0, 0};
        WritePoseText(1, root, upsideDown);
        click("SpeedButton2");
        QVERIFY(near(enginePose(sjis("立つ")).part(0), {0, 1, 0, 0}));
        choosePart("腰");
        setSymmetric(true);
        click("SpeedButton8");
        const Quaternion q = enginePose(sjis("立つ")).part(0);
        QVERIFY2(near(q, {1, 0, 0, 0}), qPrintable(show(q)));
    }

    void rootMoves_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("symmetric");
        QTest::addColumn<QList<double>>("root");
        QTest::newRow("x+") << "SpeedButton18" << "RadioButton6" << false << QList<double>{0.1, 0, 0};
        QTest::newRow("x- 微") << "SpeedButton17" << "RadioButton7" << false
                              << QList<double>{-0.01, 0, 0};
        QTest::newRow("z+ 微細") << "SpeedButton14" << "RadioButton8" << false
                                << QList<double>{0, 0, 0.001};
        QTest::newRow("z-") << "SpeedButton20" << "RadioButton6" << true
                            << QList<double>{0, 0, -0.1};
        QTest::newRow("y+") << "SpeedButton19" << "RadioButton6" << false
                            << QList<double>{0, 0.1, 0};
        QTest::newRow("y-") << "SpeedButton15" << "RadioButton6" << false
                            << QList<double>{0, -0.1, 0};
        QTest::newRow("y+ symmetric") << "SpeedButton19" << "RadioButton6" << true
                                      << QList<double>{0, 0, 0};
        QTest::newRow("y- symmetric") << "SpeedButton15" << "RadioButton6" << true
                                      << QList<double>{0, 0, 0};
    }

    // From the origin, one press of a root button; in symmetric mode y stays 0.
    void rootMoves() {
        QFETCH(QString, button);
        QFETCH(QString, step);
        QFETCH(bool, symmetric);
        QFETCH(QList<double>, root);
        click("SpeedButton19");  // off the origin first, so the reset has something to do
        click("SpeedButton16");
        Pose pose = enginePose(sjis("立つ"));
        QCOMPARE(double(pose.root[1]), 0.0);
        setSymmetric(symmetric);
        setStep(step.toLatin1().constData());
        click(button.toLatin1().constData());
        pose = enginePose(sjis("立つ"));
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::fabs(double(pose.root[i]) - root[i]) < 1e-12,
                     qPrintable(QStringLiteral("root[%1] = %2").arg(i).arg(double(pose.root[i]))));
    }

    // Mirroring swaps partners mirrored and negates the root's y; twice gives the pose back
    // exactly.
    void mirrorTwice() {
        choosePose("万歳");
        choosePart("左上腕");
        click("SpeedButton9");  // make the arms differ
        click("SpeedButton18");
        click("SpeedButton19");
        const Pose start = enginePose(sjis("万歳"));
        click("SpeedButton13");
        const Pose once = enginePose(sjis("万歳"));
        const Quaternion left = start.part(4);
        QVERIFY(near(once.part(5), {left[0], -left[1], left[2], -left[3]}));
        QCOMPARE(double(once.root[1]), -double(start.root[1]));
        QVERIFY(!near(once.part(4), start.part(4)));
        click("SpeedButton13");
        const Pose twice = enginePose(sjis("万歳"));
        for (int i = 0; i < 16 * 4; ++i) QCOMPARE(twice.rotations[i], start.rotations[i]);
        for (int i = 0; i < 3; ++i) QCOMPARE(twice.root[i], start.root[i]);
    }

    // A 3-part pose pasted into the 16-part figure sets the first three parts and the root and
    // puts the others at rest; a motion text on the clipboard changes nothing; Ctrl+C and
    // Ctrl+V copy one pose into another.
    void paste() {
        const ZReal half = std::sqrt(0.5L);
        const ZReal root[3] = {0.5L, 0.25L, -1};
        const ZReal three[12] = {half, half, 0, 0, half, 0, half, 0, half, 0, 0, half};
        WritePoseText(3, root, three);
        choosePose("座る");
        click("SpeedButton2");
        Pose pose = enginePose(sjis("座る"));
        QVERIFY(near(pose.part(0), {double(half), double(half), 0, 0}));
        QVERIFY(near(pose.part(2), {double(half), 0, 0, double(half)}));
        for (int i = 3; i < 16; ++i) QVERIFY2(near(pose.part(i), {1, 0, 0, 0}), qPrintable(show(pose.part(i))));
        QCOMPARE(double(pose.root[0]), 0.5);
        QCOMPARE(double(pose.root[2]), -1.0);

        const ZReal roots[3] = {9, 9, 9};
        const ZReal rest[4] = {0, 0, 1, 0};
        WriteMotionText(1, 1, 1, false, roots, rest);
        click("SpeedButton2");
        const Pose unchanged = enginePose(sjis("座る"));
        QCOMPARE(unchanged.rotations, pose.rotations);
        QCOMPARE(double(unchanged.root[0]), 0.5);

        choosePose("万歳");
        form()->raise();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        at<QToolButton>("SpeedButton1")->setFocus();
        QTRY_VERIFY(form()->isActiveWindow());
        QTest::keyClick(form(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("HPS002\r\n")));
        choosePose("立つ");
        QTRY_VERIFY(form()->isActiveWindow());
        QTest::keyClick(form(), Qt::Key_V, Qt::ControlModifier);
        const Pose copied = enginePose(sjis("立つ")), original = enginePose(sjis("万歳"));
        for (int i = 0; i < 16; ++i)  // six decimals on the clipboard
            QVERIFY2(std::fabs(copied.part(i)[0] - original.part(i)[0]) < 1e-5 &&
                         std::fabs(copied.part(i)[1] - original.part(i)[1]) < 1e-5,
                     qPrintable(show(copied.part(i)) + " " + show(original.part(i))));
    }

    void nameRefusals_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("add a name in use") << 1 << "座る" << "すでにあります";
        QTest::newRow("add without a name") << 1 << "" << "新しい『動き』名を入力して下さい";
        QTest::newRow("rename to a name in use") << 2 << "万歳" << "すでにあります";
        QTest::newRow("rename without a name") << 2 << "" << "新しい『動き』名を入力して下さい";
        QTest::newRow("add, end keyword") << 1 << "HPS_END" << "使えません";
        QTest::newRow("rename, end keyword") << 2 << "HPS_END" << "変更できませんでした";
        QTest::newRow("add, too long") << 1 << QString(40, QChar(0x3042)) << "";
    }

    // A refused name leaves the lists as they were and the dialog open with its mode, saying
    // why; Cancel then resets the mode.
    void nameRefusals() {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QList<QByteArray> before = poseNames();
        MessageLog log;
        click(mode == 1 ? "BitBtn1" : "BitBtn2");
        auto* dialog = editor().chageMovNameDlg();
        QVERIFY(dialog->isVisible());
        QCOMPARE(TChageMovNameDlg::mode(), mode);
        QLineEdit* edit = control<QLineEdit>(dialog, "Edit1");
        edit->clear();
        typeText(edit, name);
        QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        if (message.isEmpty()) {
            // 120 bytes: cut to 63 (31 characters), which the engine stores.
            QVERIFY(!dialog->isVisible());
            QCOMPARE(poseNames().last(), toSjis(name).value().left(62));
            return;
        }
        QVERIFY2(!log.messages.isEmpty() && log.texts().last().contains(message),
                 qPrintable(log.texts().join(QLatin1Char('|')) + " / " +
                            fromSjis(poseNames().join('|'))));
        QCOMPARE(poseNames(), before);
        QVERIFY(dialog->isVisible());
        QCOMPARE(TChageMovNameDlg::mode(), mode);
        QTest::mouseClick(control<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(TChageMovNameDlg::mode(), 0);
    }

    // A pose of the user's named like the engine's new pose is neither renamed nor taken by an
    // add: the added pose comes after it under its own name, and the user's keeps its content.
    void addBesideAUserPoseWithTheNewPoseName() {
        const QByteArray temporary = sjis("新規のポーズ");
        QVERIFY(form()->renamePose(temporary).isEmpty());  // 立つ is now 新規のポーズ
        const Pose users = enginePose(temporary);
        QVERIFY(form()->addPose(sjis("走る")).isEmpty());
        QList<QByteArray> expected{temporary, sjis("座る"), sjis("万歳"), sjis("走る")};
        QCOMPARE(poseNames(), expected);
        QCOMPARE(enginePose(temporary).rotations, users.rotations);
        QVERIFY(form()->addPose(temporary).contains(QStringLiteral("すでに")));
        QCOMPARE(poseNames(), expected);
    }

    // Deleting asks nothing.
    void deleteAsksNothing() {
        MessageLog log;
        choosePose("座る");
        click("Button1");
        QVERIFY(log.messages.isEmpty());
        QCOMPARE(poseNames(), (QList<QByteArray>{sjis("立つ"), sjis("万歳")}));
        setComboName(at<QComboBox>("ComboBox1"), QByteArray());
        click("Button1");
        QCOMPARE(log.texts(), QStringList{QStringLiteral("『ポーズ』名を入力して下さい")});
    }

    // A user's session through the widgets: show the pose editor from the main window, add a
    // pose by name, pick a part by typing its name, turn it with the fine step and symmetry,
    // move the root, then check what the engine holds.
    void endToEnd() {
        QTest::mouseClick(control<QPushButton>(editor().humanForm(), "Button2"), Qt::LeftButton);
        QVERIFY(form()->isVisible());
        click("BitBtn1");
        auto* dialog = editor().chageMovNameDlg();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QLineEdit* edit = control<QLineEdit>(dialog, "Edit1");
        edit->clear();
        typeText(edit, QStringLiteral("手を挙げる"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(poseNames().last(), sjis("手を挙げる"));
        QCOMPARE(form()->poseName(), sjis("手を挙げる"));

        choosePart("右上腕");
        click("RadioButton7");
        click("CheckBox1");
        for (int i = 0; i < 5; ++i) click("SpeedButton6");  // 5 × 1° about -X
        click("SpeedButton18");
        click("SpeedButton19");  // no effect: symmetric

        const Pose pose = enginePose(sjis("手を挙げる"));
        const double half = -5 * M_PI / 360;
        QVERIFY2(near(pose.part(5), {std::cos(half), std::sin(half), 0, 0}), qPrintable(show(pose.part(5))));
        QVERIFY2(near(pose.part(4), {std::cos(half), -std::sin(half), 0, 0}), qPrintable(show(pose.part(4))));
        QCOMPARE(double(pose.root[0]), 0.01);
        QCOMPARE(double(pose.root[1]), 0.0);
        // The history names the edits.
        QCOMPARE(editHistory().undoText(), QStringLiteral("move root"));
    }

    // Every kind of pose edit undone and redone gives back the saved scene byte for byte.
    void undoRedoGivesTheSavedScene() {
        const QByteArray start = savedScene(scratch_.filePath(QStringLiteral("start.p3d")));
        choosePart("左肘");
        click("SpeedButton4");
        click("SpeedButton4");
        setSymmetric(true);
        click("SpeedButton9");
        click("SpeedButton14");
        click("SpeedButton13");
        click("SpeedButton7");
        click("SpeedButton16");
        const ZReal root[3] = {0.1L, 0, 0};
        const ZReal q[4] = {0, 0, 1, 0};
        WritePoseText(1, root, q);
        click("SpeedButton2");
        QVERIFY(form()->addPose(sjis("走る")).isEmpty());
        QVERIFY(form()->renamePose(sjis("跳ぶ")).isEmpty());
        choosePose("座る");
        click("Button1");
        const QByteArray edited = savedScene(scratch_.filePath(QStringLiteral("edited.p3d")));
        QVERIFY(edited != start);
        const int entries = editHistory().count();
        QVERIFY2(entries >= 10, qPrintable(QString::number(entries)));

        while (editHistory().canUndo()) editHistory().undo();
        QCOMPARE(savedScene(scratch_.filePath(QStringLiteral("undone.p3d"))), start);
        while (editHistory().canRedo()) editHistory().redo();
        QCOMPARE(savedScene(scratch_.filePath(QStringLiteral("redone.p3d"))), edited);
    }
};

QTEST_MAIN(PoseEditor)
#include "test_pose_editor.moc"
