// The motion editor on the sample figure against the real engine: symmetric turns land half a
// cycle later, step sizes, the change guard, play mode, the mirror, copy and paste of keys
// (buttons and keys), deleting without a question, undo and redo of every kind of motion edit
// compared with the saved scene, and one session driven through the real widgets.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include <QAbstractItemView>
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
#include <QUndoStack>

#include "editor/application.h"
#include "editor/chage_mov_name_dlg.h"
#include "editor/clip_move_dlg.h"
#include "editor/clipboard_texts.h"
#include "editor/edit_history.h"
#include "editor/move_edit_form.h"
#include "editor/new_move_dlg.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {

// Each key holds one four-value rotation per part, 64 values in all, matching Key::q.
constexpr int kParts = 16;
constexpr double kPi = 3.14159265358979323846;

// Source literals are UTF-8; the engine and motionNames() use Shift-JIS bytes.
QByteArray sjis(const char* utf8) { return *toSjis(QString::fromUtf8(utf8)); }

QByteArray sampleScene() {
    return QFile::encodeName(QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                  QStringLiteral("/../../samples"))
                                 .absoluteFilePath(QStringLiteral("figure.p3d")));
}

// One key as the engine stores it: part rotations in part order, then the root position.
struct Key {
    std::array<ZReal, 4 * kParts> q{};
    std::array<ZReal, 3> root{};
    // Part i's four values start at q[4·i]; for example, part 4, the left upper arm in these
    // tests, starts at q[16].
    const ZReal* part(int i) const { return q.data() + 4 * i; }
};

Key keyOf(const QByteArray& motion, int key) {
    Key k;
    // A missing key leaves nothing to compare, so the whole run stops at once.
    if (!engine().getPauseVectorHML(0, motion.constData(), key, kParts, k.q.data(),
                                    k.root.data()))
        qFatal("no key %d", key);
    return k;
}

// Element-wise absolute difference. The default of 1e-12 demands values kept as stored; callers
// pass 1e-6 where keys pass through the clipboard.
bool same(const ZReal* a, const ZReal* b, int count, double tolerance = 1e-12) {
    for (int i = 0; i < count; ++i)
        if (std::fabs(double(a[i] - b[i])) > tolerance) return false;
    return true;
}

// The angle in degrees (to 1e-6) between two rotations (stored keys are unit only to the six
// decimals of their files).
double turnedBy(const ZReal* a, const ZReal* b) {
    const auto norm = [](const ZReal* q) {
        // Dividing the dot product by both norms keeps a rotation that is unit only to six
        // decimals from skewing the angle.
        return std::sqrt(double(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]));
    };
    const double dot = double(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]) /
                       (norm(a) * norm(b));
    // fabs folds q and −q, the same rotation, together, and min keeps rounding above 1 from making
    // acos return NaN. A 10 degree turn gives a dot of cos 5° ≈ 0.99619, which gives back 10.
    const double angle = 2 * std::acos(std::min(1.0, std::fabs(dot))) * 180 / kPi;
    // Rounding to a millionth of a degree lets the result compare equal to step sizes such as
    // 10.0, 1.0 and 0.1.
    return std::round(angle * 1e6) / 1e6;
}

// The scene as the engine saves it.
QByteArray savedScene(const QString& path) {
    // Has the engine write the scene to the path and reads the bytes back. An unreadable file
    // gives empty bytes, which the after != before check in the undo test rejects.
    engine().SaveP3D(0, QFile::encodeName(path).constData());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

// Each test reloads the sample scene in init and starts at key 0 with symmetric editing and coarse
// steps. Edits go through the form's buttons and fields and are checked against the engine.
class MotionEditor : public QObject {
    Q_OBJECT
    QTemporaryDir scratch_;
    const QByteArray walk_ = sjis("歩く");
    const QByteArray wave_ = sjis("手を振る");

    TMoveEditForm* form() { return editor().moveEditForm(); }
    template <typename T>
    T* ctl(const char* name) { return control<T>(form(), name); }
    void click(const char* name) { QTest::mouseClick(ctl<QAbstractButton>(name), Qt::LeftButton); }

    void selectPart(const char* name) {
        auto* parts = ctl<QComboBox>("ComboBox2");
        parts->setCurrentIndex(parts->findText(QString::fromUtf8(name)));
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted
        // here to reach whatever the form does when a user picks a part.
        emit parts->activated(parts->currentIndex());
    }
    // Opens the combo's list and clicks the item, as a user picks it.
    void pickFromList(QComboBox* combo, const QString& item) {
        // Goes through the real popup: waits for it to show, scrolls the item into view, clicks
        // its centre and waits for the popup to close.
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex index = combo->model()->index(combo->findText(item), 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTRY_VERIFY(!view->window()->isVisible());
        QCOMPARE(combo->currentText(), item);
    }
    void selectMotion(const QByteArray& name) {
        auto* motions = ctl<QComboBox>("ComboBox1");
        // Motions are found by their Shift-JIS name stored as item data. A name not listed gives
        // index -1, which clears the selection.
        motions->setCurrentIndex(motions->findData(name));
        emit motions->activated(motions->currentIndex());
    }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
    }

    // Every test starts from the sample figure with the motion editor up.
    void init() {
        MessageLog log;
        QVERIFY(editor().humanForm()->LoadSceneFile(sampleScene()));
        editor().showEditor(EditorWindows::Editor::Motion);
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        // Both motions must be present with 歩く selected, since every test below builds on that.
        QCOMPARE(motionNames(), (QList<QByteArray>{walk_, wave_}));
        QCOMPARE(form()->motionName(), walk_);
        // Where a user starts: the first key, symmetric editing, coarse steps.
        form()->setChangeGuard(true);
        ctl<QSlider>("TrackBar1")->setValue(0);
        ctl<QCheckBox>("CheckBox1")->setChecked(true);
        ctl<QRadioButton>("RadioButton6")->setChecked(true);
    }

    void symmetricTurnWritesHalfACycleLater_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("writtenPart");
        QTest::addColumn<int>("writtenKey");
        // 歩く has 8 keys, so half a cycle is 4 keys: key 2 is written to key 6, and key 5 to key (5
        // + 4) mod 8 = 1. Parts 4 and 5 are the two upper arms.
        QTest::newRow("left upper arm, key 2 -> right upper arm, key 6") << QStringLiteral("左上腕") << 2 << 5 << 6;
        QTest::newRow("right elbow, key 5 -> left elbow, key 1") << QStringLiteral("右肘") << 5 << 6 << 1;
        // The head has no partner, so its mirrored turn lands on the head itself, part 2, four
        // keys later.
        QTest::newRow("head (no partner), key 7 -> head, key 3") << QStringLiteral("頭") << 7 << 2 << 3;
    }
    void symmetricTurnWritesHalfACycleLater() {
        QFETCH(QString, part);
        QFETCH(int, frame);
        QFETCH(int, writtenPart);
        QFETCH(int, writtenKey);
        selectPart(part.toUtf8().constData());
        const int turned = form()->selectedPart();
        QVERIFY(ctl<QCheckBox>("CheckBox1")->isChecked());
        ctl<QSlider>("TrackBar1")->setValue(frame);
        std::vector<Key> before;
        // All eight keys are taken before the turn, so the loop below can prove that only the two
        // written slots moved.
        for (int k = 0; k < 8; ++k) before.push_back(keyOf(walk_, k));

        click("SpeedButton9");  // +10 degrees about X

        const Key turnedKey = keyOf(walk_, frame);
        QVERIFY(!same(turnedKey.part(turned), before[frame].part(turned), 4));
        const ZReal* q = turnedKey.part(turned);
        // The partner's value is the turned rotation with components 1 and 3 negated.
        const ZReal mirrored[4] = {q[0], -q[1], q[2], -q[3]};
        QVERIFY(same(keyOf(walk_, writtenKey).part(writtenPart), mirrored, 4));
        // Nothing else changed in any key.
        for (int k = 0; k < 8; ++k) {
            const Key now = keyOf(walk_, k);
            for (int p = 0; p < kParts; ++p) {
                // Only the turned slot and its mirrored slot are skipped; every other part of
                // every key must keep its exact stored values.
                if ((k == frame && p == turned) || (k == writtenKey && p == writtenPart)) continue;
                QVERIFY2(same(now.part(p), before[k].part(p), 4),
                         qPrintable(QStringLiteral("key %1 part %2").arg(k).arg(p)));
            }
        }
    }

    void turnWithoutSymmetryTouchesOneKey() {
        selectPart("左上腕");
        // click() toggles the box init turned on, so symmetric editing is off.
        ctl<QCheckBox>("CheckBox1")->click();
        ctl<QSlider>("TrackBar1")->setValue(2);
        const Key other = keyOf(walk_, 6);
        click("SpeedButton4");
        // With symmetry off, key 6, half a cycle from key 2, keeps every part exactly.
        QVERIFY(same(keyOf(walk_, 6).q.data(), other.q.data(), 4 * kParts));
    }

    void stepSizes_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("rootStep");
        // Each root step is the turn step divided by 200: 10 degrees gives 0.05, 1 gives 0.005,
        // 0.1 gives 0.0005.
        QTest::newRow("粗") << QStringLiteral("RadioButton6") << 10.0 << 0.05;
        QTest::newRow("微") << QStringLiteral("RadioButton7") << 1.0 << 0.005;
        QTest::newRow("微細") << QStringLiteral("RadioButton8") << 0.1 << 0.0005;
    }
    void stepSizes() {
        QFETCH(QString, size);
        QFETCH(double, degrees);
        QFETCH(double, rootStep);
        ctl<QRadioButton>(size.toLatin1().constData())->click();
        selectPart("頭");
        ctl<QCheckBox>("CheckBox1")->click();  // symmetric off: the head turns freely
        // One turn about Z, whatever the parts above the head hold: the head's rotation moves
        // by the step.
        const Key unturned = keyOf(walk_, 0);
        click("SpeedButton4");
        // Part 2 is the head, and the turn is measured on its own stored rotation.
        QCOMPARE(turnedBy(unturned.part(2), keyOf(walk_, 0).part(2)), degrees);

        const Key before = keyOf(walk_, 0);
        click("SpeedButton18");  // x +
        click("SpeedButton15");  // y -
        click("SpeedButton14");  // z +
        const Key after = keyOf(walk_, 0);
        QCOMPARE(double(after.root[0] - before.root[0]), rootStep);
        QCOMPARE(double(after.root[1] - before.root[1]), -rootStep);
        QCOMPARE(double(after.root[2] - before.root[2]), rootStep);
        // SpeedButton16 resets the root, bringing all three coordinates back to zero.
        click("SpeedButton16");
        const ZReal zero[3] = {0, 0, 0};
        QVERIFY(same(keyOf(walk_, 0).root.data(), zero, 3));
    }

    void changeGuardAndCodeSetFieldsWriteNothing() {
        auto* period = ctl<QLineEdit>("Edit2");
        // 歩く's period in the sample is 1.2, and its repeat flag is 1.
        QCOMPARE(period->text(), QStringLiteral("1.2"));
        // Fields set by code (a refresh) write nothing.
        form()->setPeriodText(QStringLiteral("7"));
        form()->setRepeatChecked(false);
        // Text put into the fields by code, followed by a refresh, must leave the engine's period
        // and repeat flag as they were.
        editor().refreshFromEngine();
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 1.2);
        QCOMPARE(engine().GetHumanMoveListWaveFlg(0, walk_.constData()), 1);

        // With the guard off, typing, the key and the motion choice do nothing.
        form()->setChangeGuard(false);
        period->clear();
        QTest::keyClicks(period, QStringLiteral("3"));
        ctl<QSlider>("TrackBar1")->setValue(3);
        // With the guard off, moving the key bar does not even change the key shown.
        QCOMPARE(ctl<QLabel>("Label3")->text(), QStringLiteral("0/8"));
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 1.2);
        form()->setChangeGuard(true);

        // Typed by the user: 0 and words are ignored, a number above 0 is stored.
        period->selectAll();
        // "0" replaces the text but is not a period above 0, so the stored 1.2 stays.
        QTest::keyClicks(period, QStringLiteral("0"));
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 1.2);
        period->selectAll();
        QTest::keyClicks(period, QStringLiteral("abc"));
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 1.2);
        period->selectAll();
        // The three characters of "2.5" arrive one by one, and the typed period is stored as they
        // arrive, ending at 2.5.
        QTest::keyClicks(period, QStringLiteral("2.5"));
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 2.5);
        // The run of typing is one history entry.
        QCOMPARE(editHistory().undoText(), QStringLiteral("period 歩く"));
        editHistory().undo();
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, walk_.constData())), 1.2);

        auto* repeat = ctl<QCheckBox>("CheckBox3");
        for (int i = 0; i < 2; ++i) {
            repeat->click();
            // The engine's repeat flag follows each click: first off, then back on.
            QCOMPARE(engine().GetHumanMoveListWaveFlg(0, walk_.constData()), int(repeat->isChecked()));
        }
    }

    void choosingAMotionShowsItsFields() {
        // Set straight in the engine, so the check below shows that the repeat box reads the
        // engine when the motion is chosen.
        engine().SetHumanMoveListWaveFlg(0, wave_.constData(), 0);
        selectMotion(wave_);
        QCOMPARE(ctl<QLineEdit>("Edit2")->text(), QStringLiteral("0.8"));
        QVERIFY(!ctl<QCheckBox>("CheckBox3")->isChecked());
        QCOMPARE(ctl<QSlider>("TrackBar1")->maximum(), 7);
        ctl<QSlider>("TrackBar1")->setValue(5);
        QCOMPARE(ctl<QLabel>("Label3")->text(), QStringLiteral("5/8"));
        // The key shown is the key selected.
        const Key k = keyOf(wave_, 5);
        // The figure's pose holds key 5's part rotations exactly.
        QVERIFY(same(editorState().model.pose.data(), k.q.data(), 4 * kParts));
    }

    void playModeAndGoingStill() {
        // The play box is on the main window, not the motion editor.
        auto* play = control<QCheckBox>(editor().humanForm(), "CheckBox1");
        click("SpeedButton12");
        QVERIFY(play->isChecked());
        QVERIFY(ctl<QToolButton>("SpeedButton12")->isChecked());
        // Any edit puts the editor back to a still key.
        click("SpeedButton18");
        QVERIFY(!play->isChecked());
        // After the edit, SpeedButton11 is checked in place of SpeedButton12.
        QVERIFY(ctl<QToolButton>("SpeedButton11")->isChecked());

        // A motion that cannot be played leaves "動く" unchecked.
        ctl<QComboBox>("ComboBox1")->setEditText(QStringLiteral("ありません"));
        click("SpeedButton12");
        QVERIFY(!play->isChecked());
        QVERIFY(ctl<QToolButton>("SpeedButton11")->isChecked());
    }

    void mirrorTwiceRestoresTheKey() {
        ctl<QSlider>("TrackBar1")->setValue(3);
        const Key before = keyOf(walk_, 3);
        // SpeedButton13 mirrors the whole current key.
        click("SpeedButton13");
        const Key once = keyOf(walk_, 3);
        // Left and right upper arms swap, x and z negated; the root's y negated.
        const ZReal* left = before.part(4);
        const ZReal expected[4] = {left[0], -left[1], left[2], -left[3]};
        QVERIFY(same(once.part(5), expected, 4));
        QCOMPARE(double(once.root[1]), -double(before.root[1]));
        click("SpeedButton13");
        const Key twice = keyOf(walk_, 3);
        // Mirroring twice must return every part and the root to within 1e-12 of their values
        // before.
        QVERIFY(same(twice.q.data(), before.q.data(), 4 * kParts));
        QVERIFY(same(twice.root.data(), before.root.data(), 3));
    }

    void copyAndPasteKeysWithTheKeyboard() {
        // Keys reach the window that is active; other programs on the display may take that.
        const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            form()->activateWindow();
            QTRY_VERIFY(form()->isActiveWindow());
            QTest::keyClick(form(), key, modifiers);
        };
        ctl<QSlider>("TrackBar1")->setFocus();
        ctl<QSlider>("TrackBar1")->setValue(2);
        const Key two = keyOf(walk_, 2);
        press(Qt::Key_C, Qt::ControlModifier);
        // ReadClipboard reports what kind of data the clipboard holds; it must become a single
        // key, not a motion.
        QTRY_COMPARE(ReadClipboard(), int(ClipboardBuffer::Pose));
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        // From key 2, Right twice goes to 4 and Left goes back to 3, so the key is pasted onto a
        // key other than its source.
        QCOMPARE(form()->frame(), 4);
        press(Qt::Key_Left);
        QCOMPARE(form()->frame(), 3);
        press(Qt::Key_V, Qt::ControlModifier);
        const Key three = keyOf(walk_, 3);
        // The clipboard round trip is held to 1e-6 rather than to the exact stored values.
        QVERIFY(same(three.q.data(), two.q.data(), 4 * kParts, 1e-6));
        QVERIFY(same(three.root.data(), two.root.data(), 3, 1e-6));
    }

    void copyMotionWritesEveryKey() {
        click("SpeedButton3");
        // SpeedButton3 copies the whole motion, not one key.
        QTRY_COMPARE(ReadClipboard(), int(ClipboardBuffer::Motion));
        const ClipboardBuffer& clip = clipboardBuffer();
        QCOMPARE(clip.frames, 8);
        QCOMPARE(clip.parts, kParts);
        QCOMPARE(double(clip.period), 1.2);
        QVERIFY(clip.repeat);
        const Key five = keyOf(walk_, 5);
        // The buffer keeps the frames in key order: frame 5 matches key 5.
        QVERIFY(same(clip.frame(5), five.q.data(), 4 * kParts, 1e-6));
        // Pasting a motion opens the paste dialog.
        click("SpeedButton2");
        QVERIFY(editor().clipMoveDlg()->isVisible());
        editor().clipMoveDlg()->reject();
    }

    void deleteAsksNothingAndShowsTheNextMotion() {
        MessageLog log;
        selectMotion(walk_);
        click("Button3");
        QVERIFY(log.messages.isEmpty());
        // No confirmation is asked for: 歩く is gone at once and the editor moves to the next
        // motion, with its period of 0.8 and key 0 of 8.
        QCOMPARE(motionNames(), QList<QByteArray>{wave_});
        QCOMPARE(form()->motionName(), wave_);
        QCOMPARE(ctl<QLineEdit>("Edit2")->text(), QStringLiteral("0.8"));
        QCOMPARE(ctl<QLabel>("Label3")->text(), QStringLiteral("0/8"));
        click("Button3");
        QVERIFY(motionNames().isEmpty());
        click("Button3");
        // With no motion left, deleting again shows only the "no name" message.
        QCOMPARE(log.texts(), QStringList{QStringLiteral("『動き』名を入力して下さい")});
    }

    void renameThroughTheNameDialog() {
        MessageLog log;
        click("Button1");
        auto* dialog = editor().chageMovNameDlg();
        QVERIFY(dialog->isVisible());
        // The dialog is shared; its mode says it renames a motion here.
        QCOMPARE(TChageMovNameDlg::mode(), int(TChageMovNameDlg::RenameMotion));
        auto* name = control<QLineEdit>(dialog, "Edit1");
        name->setText(QStringLiteral("手を振る"));
        QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        // 手を振る is already used by the other motion, so exactly one message is shown.
        QCOMPARE(log.messages.size(), 1);  // a name in use is refused; the dialog stays
        QVERIFY(dialog->isVisible());
        name->setText(QStringLiteral("走る"));
        QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // A renamed motion keeps its place in the list, first, and stays selected.
        QCOMPARE(motionNames(), (QList<QByteArray>{sjis("走る"), wave_}));
        QCOMPARE(form()->motionName(), sjis("走る"));
    }

    // Each kind of edit: the saved scene after undo is the scene before, after redo the scene
    // after, byte for byte.
    void undoAndRedoRestoreTheSavedScene_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("entry");
        // Two turns that must together make the single entry "turn 右上腕".
        QTest::newRow("symmetric turn") << QStringLiteral("turn")
                                  << QStringLiteral("turn 右上腕");
        QTest::newRow("part reset") << QStringLiteral("resetPart")
                                  << QStringLiteral("reset 右上腕");
        QTest::newRow("root move") << QStringLiteral("root")
                                  << QStringLiteral("move root");
        QTest::newRow("root reset") << QStringLiteral("resetRoot")
                                  << QStringLiteral("reset root");
        QTest::newRow("mirror") << QStringLiteral("mirror")
                                  << QStringLiteral("mirror key 1");
        // The key is copied at key 1 and pasted at key 4, so the entry names key 4.
        QTest::newRow("paste key") << QStringLiteral("paste")
                                  << QStringLiteral("paste key 4");
        // "3.25" is typed as four characters, which must still make one entry.
        QTest::newRow("period") << QStringLiteral("period")
                                  << QStringLiteral("period 歩く");
        QTest::newRow("repeat") << QStringLiteral("repeat")
                                  << QStringLiteral("repeat 歩く");
        QTest::newRow("delete") << QStringLiteral("delete")
                                  << QStringLiteral("delete motion 歩く");
        QTest::newRow("rename") << QStringLiteral("rename")
                                  << QStringLiteral("rename motion 歩く to 走る");
        QTest::newRow("add") << QStringLiteral("add")
                                  << QStringLiteral("add motion 走る");
        QTest::newRow("paste motion") << QStringLiteral("pasteMotion")
                                  << QStringLiteral("paste motion 走る");
    }
    void undoAndRedoRestoreTheSavedScene() {
        QFETCH(QString, edit);
        QFETCH(QString, entry);
        MessageLog log;
        const QString path = scratch_.filePath(QStringLiteral("scene.p3d"));
        // Every edit starts on the right upper arm at key 1, which is where the turns, resets,
        // mirror and key copy act.
        selectPart("右上腕");
        ctl<QSlider>("TrackBar1")->setValue(1);
        // A failed QVERIFY inside one of these lambdas returns from the lambda alone; the test is
        // still marked failed and goes on to the checks below.
        const std::map<QString, std::function<void()>> edits = {
            {"turn", [&] { click("SpeedButton5"); click("SpeedButton5"); }},
            {"resetPart", [&] { click("SpeedButton7"); }},
            {"root", [&] { click("SpeedButton20"); }},
            {"resetRoot", [&] { click("SpeedButton16"); }},
            {"mirror", [&] { click("SpeedButton13"); }},
            {"paste", [&] {
                 click("SpeedButton1");
                 ctl<QSlider>("TrackBar1")->setValue(4);
                 click("SpeedButton2");
             }},
            {"period", [&] {
                 ctl<QLineEdit>("Edit2")->selectAll();
                 QTest::keyClicks(ctl<QLineEdit>("Edit2"), QStringLiteral("3.25"));
             }},
            {"repeat", [&] { ctl<QCheckBox>("CheckBox3")->click(); }},
            {"delete", [&] { click("Button3"); }},
            {"rename", [&] { QVERIFY(form()->renameMotion(sjis("走る")).isEmpty()); }},
            {"add", [&] {
                 click("Button2");
                 TNewMoveDlg* dialog = editor().newMoveDlg();
                 control<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("走る"));
                 QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
             }},
            {"pasteMotion", [&] {
                 click("SpeedButton3");
                 click("SpeedButton2");
                 TClipMoveDlg* dialog = editor().clipMoveDlg();
                 QTest::mouseClick(control<QRadioButton>(dialog, "RadioButton2"), Qt::LeftButton);
                 control<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("走る"));
                 QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
             }},
        };
        const int entries = editHistory().count();
        const QByteArray before = savedScene(path);
        // at() throws for an edit name missing from the map.
        edits.at(edit)();
        const QByteArray after = savedScene(path);
        // The edit must change the saved scene, or the undo and redo checks below would prove
        // nothing.
        QVERIFY(after != before);
        // Exactly one new history entry, whatever the number of clicks or characters the edit
        // took.
        QCOMPARE(editHistory().count(), entries + 1);
        QCOMPARE(editHistory().undoText(), entry);
        editHistory().undo();
        // Undo must restore the saved scene byte for byte, and redo must then give back the edited
        // bytes.
        QCOMPARE(savedScene(path), before);
        editHistory().redo();
        QCOMPARE(savedScene(path), after);
        QVERIFY(log.messages.isEmpty());
    }

    // A user's session: the editor opened from the main window, a motion, a part and a step size
    // picked, parts turned and the root moved at the second key, the period typed and the repeat
    // box cleared; then the engine holds exactly that.
    void userEditsAMotionThroughTheWidgets() {
        MessageLog log;
        form()->hide();
        // The editor is hidden and then reopened by the main window's Button3, as a user would
        // open it.
        QTest::mouseClick(control<QPushButton>(editor().humanForm(), "Button3"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(form()));

        pickFromList(ctl<QComboBox>("ComboBox1"), QStringLiteral("手を振る"));
        QCOMPARE(ctl<QLineEdit>("Edit2")->text(), QStringLiteral("0.8"));
        pickFromList(ctl<QComboBox>("ComboBox2"), QStringLiteral("右肘"));
        // Part 7 is the right elbow; its partner, the left elbow, is part 6.
        QCOMPARE(form()->selectedPart(), 7);

        // RadioButton7 picks the fine steps: 1 degree per turn and 0.005 per root move.
        QTest::mouseClick(ctl<QRadioButton>("RadioButton7"), Qt::LeftButton);
        auto* keyBar = ctl<QSlider>("TrackBar1");
        keyBar->setFocus();
        // Right moves the key bar from key 0 to key 1, shown as "1/8".
        QTest::keyClick(keyBar, Qt::Key_Right);
        QCOMPARE(ctl<QLabel>("Label3")->text(), QStringLiteral("1/8"));

        const Key before = keyOf(wave_, 1);
        for (int i = 0; i < 5; ++i) click("SpeedButton8");  // 5 x 1 degree about Y
        click("SpeedButton19");                              // root y + 0.005

        auto* period = ctl<QLineEdit>("Edit2");
        period->selectAll();
        QTest::keyClicks(period, QStringLiteral("1.5"));
        // 手を振る repeats as loaded, so this click clears the box and the flag becomes 0.
        QTest::mouseClick(ctl<QCheckBox>("CheckBox3"), Qt::LeftButton);

        const Key after = keyOf(wave_, 1);
        QCOMPARE(double(after.root[1] - before.root[1]), 0.005);
        // The elbow turned by 5 degrees in all.
        QCOMPARE(turnedBy(before.part(7), after.part(7)), 5.0);
        const ZReal* b = after.part(7);
        // ... and its partner half a cycle later got the mirrored rotation.
        const ZReal mirrored[4] = {b[0], -b[1], b[2], -b[3]};
        // Half of 8 keys after key 1 is key 5, where the left elbow got the mirrored rotation.
        QVERIFY(same(keyOf(wave_, 5).part(6), mirrored, 4));
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, wave_.constData())), 1.5);
        QCOMPARE(engine().GetHumanMoveListWaveFlg(0, wave_.constData()), 0);
        // The figure shows the edited key.
        QVERIFY(same(editorState().model.pose.data(), after.q.data(), 4 * kParts));
        QVERIFY(log.messages.isEmpty());
    }
};

QTEST_MAIN(MotionEditor)
#include "test_motion_editor.moc"
