// The motion dialogs on the sample figure: a new motion's checks and what it selects, a user's
// "新規のポーズ" motion never renamed in its place, and pasting a motion: the captions from the
// pasted motion's frame count, the enabling rules, each resampling reached through its button,
// and the copy the dialog works on.
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "editor/application.h"
#include "editor/clip_move_dlg.h"
#include "editor/clipboard_texts.h"
#include "editor/move_edit_form.h"
#include "editor/new_move_dlg.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {

// Each clipboard key written by copyMotionOf carries this many part rotations.
constexpr int kParts = 16;

// The engine and motionNames() use Shift-JIS bytes, so every name is converted before it is
// compared or passed in.
QByteArray sjis(const QString& text) { return *toSjis(text); }

QByteArray sampleScene() {
    // Resolves the sample folder from this source file's own directory, and loads the sample scene
    // from there.
    return QFile::encodeName(QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                  QStringLiteral("/../../samples"))
                                 .absoluteFilePath(QStringLiteral("figure.p3d")));
}

// Puts a motion of `frames` frames on the clipboard; frame i has the root (i, 0, 0).
void copyMotionOf(int frames, double period = 2.0, bool repeat = true) {
    // For 8 frames this builds 24 root values, (i, 0, 0) per frame, and 512 rotation values, each
    // part set to {1, 0, 0, 0}.
    std::vector<ZReal> roots, quaternions;
    for (int i = 0; i < frames; ++i) {
        roots.insert(roots.end(), {ZReal(i), 0, 0});
        for (int p = 0; p < kParts; ++p) quaternions.insert(quaternions.end(), {1, 0, 0, 0});
    }
    // The motion goes to the clipboard with the given period and repeat flag. rootsOf later reads
    // frame i's root x back as i, which shows where each pasted key came from.
    WriteMotionText(kParts, frames, period, repeat, roots.data(), quaternions.data());
}

// Reads key after key until getPauseVectorHML returns false, asking for no part rotations, only
// the root. Each root x is rounded, so a plain 8-frame paste reads back {0, 1, …, 7}.
QList<int> rootsOf(const QByteArray& motion) {
    QList<int> list;
    ZReal root[3];
    for (int i = 0; engine().getPauseVectorHML(0, motion.constData(), i, 0, nullptr, root); ++i)
        list.append(int(std::lround(double(root[0]))));
    return list;
}

}  // namespace

// The editor's dialogs stay alive between tests. cleanup hides both dialogs so that one left open
// by a refusal does not leak into the next test.
class MotionDialogs : public QObject {
    Q_OBJECT
    const QByteArray walk_ = sjis(QStringLiteral("歩く"));
    const QByteArray wave_ = sjis(QStringLiteral("手を振る"));

    TMoveEditForm* form() { return editor().moveEditForm(); }
    TNewMoveDlg* newMove() { return editor().newMoveDlg(); }
    TClipMoveDlg* paste() { return editor().clipMoveDlg(); }
    void click(QWidget* window, const char* name) {
        QTest::mouseClick(control<QAbstractButton>(window, name), Qt::LeftButton);
    }

    // Button2 opens the new-motion dialog. The division count is typed into the combo's edit text
    // rather than picked from its list.
    void openNewMotionDialog(const QString& name, const QString& period, const QString& divisions) {
        click(form(), "Button2");
        QVERIFY(newMove()->isVisible());
        control<QLineEdit>(newMove(), "Edit1")->setText(name);
        control<QLineEdit>(newMove(), "Edit2")->setText(period);
        control<QComboBox>(newMove(), "ComboBox1")->setEditText(divisions);
    }

    // Pastes the clipboard motion: the editor's paste button opens the dialog.
    void openPasteDialog() {
        // SpeedButton2 opens the paste dialog when the clipboard holds a whole motion.
        click(form(), "SpeedButton2");
        QVERIFY(paste()->isVisible());
    }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
    }

    void init() {
        // Any message the scene load shows lands in this local log and is dropped, so it never
        // reaches a test's own log.
        MessageLog log;
        // The scene is reloaded for every test, so motions added, pasted or replaced earlier are
        // gone.
        QVERIFY(editor().humanForm()->LoadSceneFile(sampleScene()));
        editor().showEditor(EditorWindows::Editor::Motion);
        QVERIFY(QTest::qWaitForWindowExposed(form()));
    }
    void cleanup() {
        newMove()->hide();
        paste()->hide();
    }

    void newMotionRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("divisions");
        QTest::addColumn<QString>("message");
        const QString noName = QStringLiteral("『動き』名を入力して下さい");
        const QString badPeriod = QStringLiteral("周期値異常");
        const QString badDivisions = QStringLiteral("繰り返し値異常");
        // A name is required first. The period must be a number above 0; -1, 0, abc, inf and nan
        // are all refused.
        QTest::newRow("no name") << QStringLiteral("") << QStringLiteral("1.0") << QStringLiteral("4") << noName;
        QTest::newRow("period -1") << QStringLiteral("a") << QStringLiteral("-1") << QStringLiteral("4") << badPeriod;
        QTest::newRow("period abc") << QStringLiteral("a") << QStringLiteral("abc") << QStringLiteral("4") << badPeriod;
        QTest::newRow("period 0") << QStringLiteral("a") << QStringLiteral("0") << QStringLiteral("4") << badPeriod;
        QTest::newRow("period inf") << QStringLiteral("a") << QStringLiteral("inf") << QStringLiteral("4") << badPeriod;
        QTest::newRow("period nan") << QStringLiteral("a") << QStringLiteral("nan") << QStringLiteral("4") << badPeriod;
        // Division counts outside 2 to 10000 (0, 1, 10001) are refused, and so is text that is not
        // a number.
        QTest::newRow("0 divisions") << QStringLiteral("a") << QStringLiteral("1.0") << QStringLiteral("0") << badDivisions;
        QTest::newRow("1 division") << QStringLiteral("a") << QStringLiteral("1.0") << QStringLiteral("1") << badDivisions;
        QTest::newRow("10001 divisions") << QStringLiteral("a") << QStringLiteral("1.0") << QStringLiteral("10001") << badDivisions;
        QTest::newRow("divisions x") << QStringLiteral("a") << QStringLiteral("1.0") << QStringLiteral("x") << badDivisions;
        QTest::newRow("name in use") << QStringLiteral("歩く") << QStringLiteral("1.0") << QStringLiteral("4")
                                     << QStringLiteral("『動き』名「歩く」は既に使われています");
        QTest::newRow("leading blank") << QStringLiteral(" a") << QStringLiteral("1.0") << QStringLiteral("4")
                                       << QStringLiteral("名前の先頭に空白は使えません");
        // MOV_END is refused as a name.
        QTest::newRow("end line") << QStringLiteral("MOV_END") << QStringLiteral("1.0") << QStringLiteral("4")
                                  << QStringLiteral("「MOV_END」は名前に使えません");
        // The row's name says these 32 characters make 64 Shift-JIS bytes, one past the 63 the
        // message allows.
        QTest::newRow("64 bytes") << QString(32, QChar(0x3042)) << QStringLiteral("1.0") << QStringLiteral("4")
                                  << QStringLiteral("名前が長すぎます（Shift-JISで63バイトまで）");
    }
    // Each refusal must show exactly its one message, keep the dialog open and leave the motion
    // list as loaded.
    void newMotionRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, period);
        QFETCH(QString, divisions);
        QFETCH(QString, message);
        MessageLog log;
        openNewMotionDialog(name, period, divisions);
        click(newMove(), "OKBtn");
        QCOMPARE(log.texts(), QStringList{message});
        QVERIFY(newMove()->isVisible());
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_}));
    }

    void newMotionIsAddedAndSelected() {
        MessageLog log;
        // A non-zero key is selected first, so the later checks show that adding a motion resets
        // the key to 0.
        form()->selectKey(3);
        openNewMotionDialog(QStringLiteral("走る"), QStringLiteral("0.5"), QStringLiteral("8"));
        click(newMove(), "OKBtn");
        QVERIFY(log.messages.isEmpty());
        QVERIFY(!newMove()->isVisible());
        const QByteArray run = sjis(QStringLiteral("走る"));
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_, run}));
        // The division count becomes the motion's key count: 8 divisions give 8 keys, a key bar
        // from 0 to 7 and "0/8".
        QCOMPARE(engine().GetHumanMoveListCycle(0, run.constData()), 8);
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, run.constData())), 0.5);
        QCOMPARE(form()->motionName(), run);
        QCOMPARE(control<QSlider>(form(), "TrackBar1")->maximum(), 7);
        QCOMPARE(control<QLabel>(form(), "Label3")->text(), QStringLiteral("0/8"));
        QCOMPARE(control<QLineEdit>(form(), "Edit2")->text(), QStringLiteral("0.5"));
        // A new motion starts with repeat on.
        QVERIFY(control<QCheckBox>(form(), "CheckBox3")->isChecked());
    }

    // The engine adds every motion as "新規のポーズ" and renames the first of that name: a
    // user's motion of that name keeps its name, keys and place.
    void aUsersNewPoseMotionIsNeverRenamed() {
        MessageLog log;
        const QByteArray fresh = sjis(QStringLiteral("新規のポーズ"));
        engine().AddHumanMoveListNew(0, 3, 1.0);
        engine().movVectorHumanMoveList(0, fresh.constData(), 1, 7, 0, 0);
        // The form's motion list is rebuilt from the engine, so the user's motion appears before
        // the dialog opens.
        editor().refreshFromEngine();
        openNewMotionDialog(QStringLiteral("走る"), QStringLiteral("1"), QStringLiteral("16"));
        click(newMove(), "OKBtn");
        QVERIFY(log.messages.isEmpty());
        // The new motion goes after the user's one, and the user's motion keeps its name and
        // place.
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_, fresh, sjis(QStringLiteral("走る"))}));
        // The user's motion keeps its three keys and key 1's root of 7.
        QCOMPARE(rootsOf(fresh), (QList<int>{0, 7, 0}));
        QCOMPARE(engine().GetHumanMoveListCycle(0, sjis(QStringLiteral("走る")).constData()), 16);
    }

    void pasteCaptionsAndEnabling() {
        // The clipboard motion has 8 keys, as many as 歩く, which is shown when the dialog opens.
        copyMotionOf(8);
        openPasteDialog();
        auto* replace = control<QRadioButton>(paste(), "RadioButton1");
        auto* add = control<QRadioButton>(paste(), "RadioButton2");
        auto* change = control<QCheckBox>(paste(), "CheckBox1");
        auto* divisions = control<QComboBox>(paste(), "ComboBox1");
        auto* first = control<QRadioButton>(paste(), "RadioButton3");
        auto* second = control<QRadioButton>(paste(), "RadioButton4");
        // 歩く has 8 keys like the pasted motion: it may be replaced.
        QVERIFY(replace->isEnabled() && replace->isChecked());
        // While replacing, the resampling controls are off.
        QVERIFY(!change->isEnabled() && !divisions->isEnabled() && !first->isEnabled());
        QVERIFY(!divisions->isEditable());
        QCOMPARE(control<QLabel>(paste(), "Label3")->text(), QStringLiteral("8"));
        click(paste(), "RadioButton2");
        // Choosing to add enables the change box, but the division list stays off until that box
        // is ticked.
        QVERIFY(add->isChecked() && change->isEnabled() && !divisions->isEnabled());
        click(paste(), "CheckBox1");
        QVERIFY(divisions->isEnabled());
        // Resampling 8 keys to 8 changes nothing, so both operations stay disabled.
        QVERIFY(!first->isEnabled());  // 8 -> 8 changes nothing
        divisions->setCurrentText(QStringLiteral("4"));
        QVERIFY(first->isEnabled() && second->isEnabled());
        // From 8 to 4 keys the first operation takes half the pattern and the second samples the
        // whole pattern at half the density.
        QCOMPARE(first->text(), QStringLiteral("パターンの1/2を取出す"));
        QCOMPARE(second->text(), QStringLiteral("一回のパターンを1/2粗く分解する"));
        divisions->setCurrentText(QStringLiteral("32"));
        // From 8 to 32 the ratio is 4: the first operation repeats the pattern four times and the
        // second interpolates four times finer.
        QCOMPARE(first->text(), QStringLiteral("同じパターンを4回繰り返す"));
        QCOMPARE(second->text(), QStringLiteral("一回のパターンを4倍細かく補間し分割する"));
        paste()->hide();

        // A motion of another key count, or none selected, cannot be replaced.
        copyMotionOf(4);
        openPasteDialog();
        // A 4-key paste cannot replace the 8-key 歩く, so adding is chosen and the division list
        // starts at the pasted count, 4.
        QVERIFY(!replace->isEnabled() && add->isChecked());
        QCOMPARE(divisions->currentText(), QStringLiteral("4"));
        paste()->hide();
        copyMotionOf(8);
        // With the motion combo cleared no motion is selected, so there is nothing to replace
        // either.
        control<QComboBox>(form(), "ComboBox1")->setEditText(QString());
        openPasteDialog();
        QVERIFY(!replace->isEnabled() && add->isChecked());
    }

    // Each operation reached through its button, pasted as a new motion "貼付".
    void pasteResampled_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("frames");
        QTest::addColumn<double>("period");
        // Extracting half of 8 keys keeps the first four and halves the period, 2.0 to 1.0.
        // Coarsening keeps every second key over the whole pattern, so the period stays 2.0.
        QTest::newRow("8 -> 4 extract") << 8 << 4 << QStringLiteral("RadioButton3") << QList<int>{0, 1, 2, 3} << 1.0;
        QTest::newRow("8 -> 4 coarsen") << 8 << 4 << QStringLiteral("RadioButton4") << QList<int>{0, 2, 4, 6} << 2.0;
        // Repeating 4 keys twice gives 0, 1, 2, 3 twice over and doubles the period to 4.0.
        QTest::newRow("4 -> 8 repeat") << 4 << 8 << QStringLiteral("RadioButton3")
                                       << QList<int>{0, 1, 2, 3, 0, 1, 2, 3} << 4.0;
        // The roots 0, 1, 2, 3 of a repeating motion, interpolated: the keys stay at the even
        // frames (the odd ones lie between, read by the series).
        QTest::newRow("4 -> 8 interpolate") << 4 << 8 << QStringLiteral("RadioButton4")
                                            << QList<int>{0, -1, 1, -1, 2, -1, 3, -1} << 2.0;
    }
    void pasteResampled() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, button);
        QFETCH(QList<int>, frames);
        QFETCH(double, period);
        MessageLog log;
        copyMotionOf(from);
        openPasteDialog();
        // The new motion's settings only take effect once adding is chosen and the change box is
        // ticked.
        click(paste(), "RadioButton2");
        control<QLineEdit>(paste(), "Edit1")->setText(QStringLiteral("貼付"));
        click(paste(), "CheckBox1");
        control<QComboBox>(paste(), "ComboBox1")->setCurrentText(QString::number(to));
        // click takes an object name as const char*, so the QString from the table is converted.
        click(paste(), button.toLatin1().constData());
        click(paste(), "OKBtn");
        // On failure the logged messages are printed, showing which refusal stopped the paste.
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join(' ')));
        QVERIFY(!paste()->isVisible());
        const QByteArray pasted = sjis(QStringLiteral("貼付"));
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_, pasted}));
        QCOMPARE(form()->motionName(), pasted);
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, pasted.constData())), period);
        const QList<int> roots = rootsOf(pasted);
        // The pasted motion must have exactly the target key count.
        QCOMPARE(roots.size(), to);
        for (int i = 0; i < to; ++i)
            if (frames[i] >= 0) QCOMPARE(roots[i], frames[i]);
        // The editor switches to the pasted motion and shows its first key.
        QCOMPARE(control<QLabel>(form(), "Label3")->text(), QStringLiteral("0/%1").arg(to));
    }

    void pasteReplacesTheSelectedMotion() {
        MessageLog log;
        // An 8-key motion with period 3.0 and repeat off. Replace is preselected because 歩く also
        // has 8 keys.
        copyMotionOf(8, 3.0, false);
        openPasteDialog();
        click(paste(), "OKBtn");
        QVERIFY(log.messages.isEmpty());
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_}));
        QCOMPARE(rootsOf(walk_), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // Replacing takes over the pasted period and repeat flag as well as the keys, and the
        // form's fields show them.
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 3.0);
        QCOMPARE(engine().GetHumanMoveListWaveFlg(0, walk_.constData()), 0);
        QVERIFY(!control<QCheckBox>(form(), "CheckBox3")->isChecked());
        QCOMPARE(control<QLineEdit>(form(), "Edit2")->text(), QStringLiteral("3"));
    }

    // The dialog pastes what the clipboard held when it opened, and refuses to replace a
    // motion that changed meanwhile.
    void pasteWorksOnItsOwnCopy() {
        MessageLog log;
        copyMotionOf(8);
        openPasteDialog();
        // ReadClipboard takes in the 2-frame motion after the dialog has opened. The paste must
        // still give the 8 frames the dialog saw when it opened.
        copyMotionOf(2);
        ReadClipboard();
        click(paste(), "RadioButton2");
        control<QLineEdit>(paste(), "Edit1")->setText(QStringLiteral("貼付"));
        click(paste(), "OKBtn");
        QVERIFY(log.messages.isEmpty());
        QCOMPARE(rootsOf(sjis(QStringLiteral("貼付"))), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));

        copyMotionOf(8);
        form()->selectMotion(walk_);
        openPasteDialog();
        // 歩く is deleted and a 4-key motion is renamed to 歩く, so the motion the dialog was to
        // replace no longer matches the 8-key paste.
        engine().DeleteHumanMoveListName(0, walk_.constData());
        engine().AddHumanMoveListNew(0, 4, 1.0);
        engine().ChangeHumanMoveListName(0, sjis(QStringLiteral("新規のポーズ")).constData(),
                                         walk_.constData());
        click(paste(), "OKBtn");
        // The replace is refused with one message, the dialog stays open, the 4-key motion stays
        // untouched and replacing is now disabled.
        QCOMPARE(log.messages.size(), 1);
        QVERIFY(paste()->isVisible());
        QCOMPARE(engine().GetHumanMoveListCycle(0, walk_.constData()), 4);
        QVERIFY(!control<QRadioButton>(paste(), "RadioButton1")->isEnabled());
    }

    void pasteAsNewNeedsAName() {
        MessageLog log;
        copyMotionOf(4);
        openPasteDialog();
        // The name field is cleared before adding is chosen, so the paste has no name to add
        // under.
        control<QLineEdit>(paste(), "Edit1")->clear();
        click(paste(), "RadioButton2");
        click(paste(), "OKBtn");
        // The refusal reuses the new-motion dialog's "no name" message.
        QCOMPARE(log.texts(), QStringList{QStringLiteral("『動き』名を入力して下さい")});
        QVERIFY(paste()->isVisible());
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_}));
    }
};

QTEST_MAIN(MotionDialogs)
#include "test_motion_dialogs.moc"
