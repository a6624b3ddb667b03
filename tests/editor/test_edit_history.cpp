// The edit history on the sample figure: every kind of snapshot taken back and made again, each
// compared byte for byte with the scene saved before and after the edit; entries that merge,
// edits that change nothing, the entries' names, and a new figure forgetting the history.
#include <functional>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QUndoStack>
#include <QTest>

#include "editor/application.h"
#include "editor/edit_history.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
// The engine names poses, motions and parts in Shift JIS bytes, so every name this test passes to
// it or looks up goes through here first.
QByteArray sjis(const char* text) { return *toSjis(QString::fromUtf8(text)); }
QString samplePath(const char* name) {
    // The samples sit two folders above the test data folder that the build names in
    // VELQUIST_TEST_DATA.
    return QStringLiteral(VELQUIST_TEST_DATA "/../../samples/") + QLatin1String(name);
}
using Edit = std::function<void()>;
}  // namespace

// Each test function starts from the sample figure loaded fresh by init() and leaves an empty
// history through cleanup(), so counts such as 1 or 2 entries refer to that test's own edits only.
class EditHistory : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;

    QByteArray saved() {
        const QString path = folder_.filePath(QStringLiteral("saved.p3d"));
        // Removing the old file first means a save that writes nothing yields an empty array, not
        // the bytes of an earlier save, which would let the before/after comparisons pass wrongly.
        QFile::remove(path);
        engine().SaveP3D(0, QFile::encodeName(path).constData());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    // A negative result means no part has that name; callers check it where the index matters.
    int part(const char* name) { return editorState().model.findPart(sjis(name)); }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        // Both sample files are copied side by side so the scene is loaded from, and saved into,
        // the scratch folder.
        for (const char* name : {"figure.p3d", "figure.rok"})
            QVERIFY(QFile::copy(samplePath(name), folder_.filePath(QLatin1String(name))));
    }

    void init() {
        QVERIFY(editor().humanForm()->LoadSceneFile(
            QFile::encodeName(folder_.filePath(QStringLiteral("figure.p3d")))));
        // Loading a scene must leave no history behind; the checks below count only entries made
        // after this point.
        QCOMPARE(editHistory().count(), 0);
    }

    // Each row makes one edit through the engine, recorded with the snapshot kind it needs.
    void undoAndRedoGiveTheSavedFileBack_data() {
        // The number picks a case of the switch below, which sets both the snapshot to take and
        // the edit to make.
        QTest::addColumn<int>("kind");
        QTest::newRow("pose: turn a part of 立つ") << 0;
        QTest::newRow("key: turn a part in key 1 of 歩く") << 1;
        QTest::newRow("motion: period and repeat of 手を振る") << 2;
        QTest::newRow("lists: delete 座る, rename 歩く, add a pose") << 3;
        QTest::newRow("model: standard turn with its mirror") << 4;
        QTest::newRow("model: joint move with its mirror") << 5;
        QTest::newRow("model: groups and scale") << 6;
        QTest::newRow("model: one part more, renamed parts") << 7;
        QTest::newRow("model: ten parts of sixteen") << 8;
        QTest::newRow("lists: a pose named 新規のポーズ before the rest") << 9;
        QTest::newRow("lists: a motion remade with another key count") << 10;
    }
    void undoAndRedoGiveTheSavedFileBack() {
        QFETCH(int, kind);
        const EngineApi& e = engine();
        const QByteArray stand = sjis("立つ"), walk = sjis("歩く"), wave = sjis("手を振る");
        const QByteArray sit = sjis("座る"), fresh = sjis("新規のポーズ");
        const int arm = part("左上腕");
        QVERIFY(arm >= 0);
        // These are the cosine and sine of 0.3 radians, about 0.955 and 0.296, placed in different
        // argument positions by the cases.
        const ZReal c = std::cos(0.3L), s = std::sin(0.3L);
        // The RecordedEdit calls this when it is made, before the edit, so it must cover
        // everything the edit touches; the lambdas copy the names by value because they run after
        // the switch.
        std::function<std::unique_ptr<Snapshot>()> capture;
        Edit edit;
        switch (kind) {
        case 0:
            capture = [=] { return snapshotPose(0, stand); };
            edit = [=] { e.rotPartABSHumanPauseList(0, stand.constData(), arm, c, s, 0, 0); };
            break;
        case 1:
            capture = [=] { return snapshotKey(0, walk, 1); };
            edit = [=] {
                e.rotPartABSHumanMoveList(0, walk.constData(), arm, 1, c, 0, s, 0);
                e.movVectorHumanMoveList(0, walk.constData(), 1, 0, 0.05L, 0);
            };
            break;
        case 2:
            capture = [=] { return snapshotMotion(0, wave); };
            edit = [=] {
                e.setHumanMoveListPeriod(0, wave.constData(), 2.5L);
                // The flag is flipped from whatever the sample holds, so this row always changes
                // it.
                e.SetHumanMoveListWaveFlg(0, wave.constData(),
                                          !e.GetHumanMoveListWaveFlg(0, wave.constData()));
                e.rotPartABSHumanMoveList(0, wave.constData(), arm, 0, c, s, 0, 0);
            };
            break;
        case 3:
            capture = [] { return snapshotLists(0); };
            edit = [=] {
                e.DeleteHumanPauseListName(0, sit.constData());
                e.ChangeHumanMoveListName(0, walk.constData(), "run");
                // The engine names the new pose 新規のポーズ, which is why the next call can turn a part
                // of it by that name.
                e.addNewHumanPauseList(0);
                e.rotPartABSHumanPauseList(0, fresh.constData(), arm, c, 0, 0, s);
            };
            break;
        case 4:
            capture = [] { return snapshotModel(0); };
            edit = [=] {
                e.rotPartABS(0, arm, c, 0, s, 0);
                // Copies the changed arm onto its mirror partner, so the model snapshot must hold
                // both parts.
                e.setSameLR(0, arm);
            };
            break;
        case 5:
            capture = [] { return snapshotModel(0); };
            edit = [=] {
                e.tranMarkABS(0, arm, 0.01L, -0.1L, 0.001L);
                e.setSameLR(0, arm);
            };
            break;
        case 6:
            capture = [] { return snapshotModel(0); };
            edit = [=] {
                const int groups[4] = {3, 7, -1, -1};
                e.ModifyPartsGroup(0, arm, groups);
                e.SetMHLScale(0, 1.75L);
            };
            break;
        case 7:
        case 8: {
            capture = [] { return snapshotModel(0); };
            // The sample has sixteen parts: 17 adds one and 10 drops six.
            const int count = kind == 7 ? 17 : 10;
            edit = [=] {
                ModelInfo& m = editorState().model;
                // Added parts get parent 0 and no partner (-1); partners at or past the new count
                // are cleared, e.g. partner 12 with a count of 10 becomes -1.
                std::vector<int> parents(m.parent), partners(m.partner);
                parents.resize(count, 0);
                partners.resize(count, -1);
                for (int& p : partners)
                    if (p >= count) p = -1;
                QList<QByteArray> names = m.partNames();
                // Added names start empty; part 0 is renamed and, with 17 parts, part 16 is named,
                // all joined one per line for ModHML.
                names.resize(count);
                names[0] = "hips";
                if (count > 16) names[16] = "tail";
                QVERIFY(e.ModHML(0, count, parents.data(), partners.data(),
                                 names.join('\n').constData()));
            };
            break;
        }
        case 9:
            capture = [] { return snapshotLists(0); };
            edit = [=] {
                // The user's pose of the engine's new-item name stays apart from the rebuild's.
                e.addNewHumanPauseList(0);
                e.rotPartABSHumanPauseList(0, fresh.constData(), arm, c, s, 0, 0);
                e.DeleteHumanPauseListName(0, stand.constData());
            };
            break;
        case 10:
            capture = [=] { return snapshotMotion(0, walk); };
            edit = [=] {
                // The new motion comes in under the name 新規のポーズ and is then given walk's name, so
                // the scene keeps a motion called 歩く with another key count.
                e.DeleteHumanMoveListName(0, walk.constData());
                e.AddHumanMoveListNew(0, 3, 1.5L);
                e.ChangeHumanMoveListName(0, fresh.constData(), walk.constData());
            };
            break;
        }
        if (kind == 10) {
            // The motion's place changes with it: the undo puts it back where it was.
            const QByteArray before = saved();
            // A motion snapshot is not enough here because the motion is deleted and added again;
            // the snapshot of all lists takes its place back as well.
            RecordedEdit recorded(QStringLiteral("remake"), [] { return snapshotLists(0); });
            edit();
            recorded.commit();
            const QByteArray after = saved();
            editHistory().undo();
            QCOMPARE(saved(), before);
            editHistory().redo();
            QCOMPARE(saved(), after);
            return;
        }
        const QByteArray before = saved();
        // An empty save would make before and after equal and every comparison below meaningless.
        QVERIFY(!before.isEmpty());
        RecordedEdit recorded(QStringLiteral("edit"), capture);
        edit();
        recorded.commit();
        const QByteArray after = saved();
        // The edit must show up in the saved file, or undo and redo would be checked against an
        // unchanged scene.
        QVERIFY(after != before);
        QCOMPARE(editHistory().count(), 1);
        editHistory().undo();
        QCOMPARE(saved(), before);
        editHistory().redo();
        QCOMPARE(saved(), after);
        // A second undo after the redo shows the entry still works after being made again.
        editHistory().undo();
        QCOMPARE(saved(), before);
    }

    // The figure's shown pose lives in the editor: taken back into its working pose.
    void shownPoseComesBack() {
        ModelInfo& m = editorState().model;
        // This edit touches only the editor's ModelInfo, not the engine, so the check compares the
        // vectors directly instead of saved files.
        const std::vector<ZReal> before = m.pose;
        RecordedEdit recorded(QStringLiteral("turn"), [] { return snapshotShownPose(0); });
        m.pose[4] = 0.5L;
        m.root[2] = 0.25L;
        recorded.commit();
        editHistory().undo();
        QVERIFY(m.pose == before);
        // The sample's root starts at 0 in this slot, which the undo must restore.
        QCOMPARE(double(m.root[2]), 0.0);
        editHistory().redo();
        QCOMPARE(double(m.pose[4]), 0.5);
        QCOMPARE(double(m.root[2]), 0.25);
    }

    // A part turned press after press is one entry; turning it back to where it was leaves none.
    void pressesOfOneButtonMerge() {
        const QByteArray stand = sjis("立つ");
        const int arm = part("左上腕");
        const QByteArray before = saved();
        // Five presses of 0.05 radians each share the entry text and the merge key "turn arm", so
        // they fold into one entry that undoes all 0.25 radians at once.
        for (int i = 0; i < 5; ++i) {
            RecordedEdit recorded(QStringLiteral("turn 左上腕"),
                                  [=] { return snapshotPose(0, stand); }, QStringLiteral("turn arm"));
            engine().rotPartABSHumanPauseList(0, stand.constData(), arm, std::cos(0.05L), 0, 0,
                                              std::sin(0.05L));
            recorded.commit();
        }
        QCOMPARE(editHistory().count(), 1);
        QCOMPARE(editHistory().undoText(), QStringLiteral("turn 左上腕"));
        editHistory().undo();
        QCOMPARE(saved(), before);
        // Another part under the same key starts its own entry.
        editHistory().redo();
        RecordedEdit other(QStringLiteral("turn 右上腕"), [=] { return snapshotPose(0, stand); },
                           QStringLiteral("turn arm"));
        engine().rotPartABSHumanPauseList(0, stand.constData(), part("右上腕"), std::cos(0.05L),
                                          0, 0, std::sin(0.05L));
        other.commit();
        QCOMPARE(editHistory().count(), 2);
        editHistory().undo();
        // Two undos take back both entries, the other arm first and then the five merged presses.
        editHistory().undo();
        QCOMPARE(saved(), before);
    }

    void editsThatChangeNothingOrFailLeaveNoEntry() {
        const QByteArray stand = sjis("立つ");
        {
            RecordedEdit recorded(QStringLiteral("nothing"), [=] { return snapshotPose(0, stand); });
            // A commit with nothing changed since the snapshot must add no entry.
            recorded.commit();
        }
        {
            RecordedEdit recorded(QStringLiteral("never committed"), [] { return snapshotLists(0); });
            // The engine changes but commit is never called, so leaving the scope drops the edit
            // without an entry.
            engine().DeleteHumanPauseListName(0, stand.constData());
        }
        QCOMPARE(editHistory().count(), 0);
    }

    void contextMenuNamesTheEdits() {
        const QByteArray stand = sjis("立つ");
        RecordedEdit recorded(QStringLiteral("turn 右上腕"), [=] { return snapshotPose(0, stand); });
        engine().rotPartABSHumanPauseList(0, stand.constData(), part("右上腕"), 0, 1, 0, 0);
        recorded.commit();
        QMenu menu;
        // The menu's first action is undo and its second redo; with one entry and nothing undone
        // only undo is enabled.
        addHistoryActions(menu);
        QCOMPARE(menu.actions().at(0)->text(), QStringLiteral("Undo: turn 右上腕"));
        QVERIFY(menu.actions().at(0)->isEnabled());
        QVERIFY(!menu.actions().at(1)->isEnabled());
        menu.actions().at(0)->trigger();
        // A new menu is built because the actions show the history as it stood when they were
        // added.
        QMenu after;
        addHistoryActions(after);
        QCOMPARE(after.actions().at(1)->text(), QStringLiteral("Redo: turn 右上腕"));
    }

    // After an undo the windows show the engine's state: the pose editor's list is refilled.
    void loadingAnotherFigureForgetsTheHistory() {
        RecordedEdit recorded(QStringLiteral("delete"), [] { return snapshotLists(0); });
        engine().DeleteHumanPauseListName(0, sjis("立つ").constData());
        recorded.commit();
        QCOMPARE(editHistory().count(), 1);
        QVERIFY(editor().humanForm()->LoadSceneFile(
            QFile::encodeName(folder_.filePath(QStringLiteral("figure.p3d")))));
        QCOMPARE(editHistory().count(), 0);
    }

    // A pose list loaded from the main window is an edit of the lists.
    void poseFileLoadIsTakenBack() {
        const QString file = folder_.filePath(QStringLiteral("poses.hps"));
        // Saving the current poses and loading them back adds a copy of each, so the count
        // doubles.
        engine().SaveHPS(0, QFile::encodeName(file).constData());
        const QList<QByteArray> before = poseNames();
        QVERIFY(editor().humanForm()->LoadPoseFile(QFile::encodeName(file)));
        QCOMPARE(poseNames().size(), before.size() * 2);
        // The entry is named after the loaded file's name without its folder.
        QCOMPARE(editHistory().undoText(), QStringLiteral("load poses.hps"));
        editHistory().undo();
        QCOMPARE(poseNames(), before);
    }

    // Clearing here is what lets init() expect an empty history before every test function.
    void cleanup() { clearEditHistory(); }
};

QTEST_MAIN(EditHistory)
#include "test_edit_history.moc"
