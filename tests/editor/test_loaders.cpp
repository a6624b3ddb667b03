// The loaders: a scene, a model, poses and motions from another folder and by relative path,
// the ROK import with the default skeleton, every list refilled from the engine afterwards, and
// failed loads that leave the figure with its poses and motions as they were.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "editor/application.h"
#include "editor/hml_edit_form.h"
#include "editor/move_edit_form.h"
#include "editor/pause_edit_form.h"
#include "editor/sjis_text.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
QStringList itemTexts(QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list.append(combo->itemText(i));
    return list;
}
QList<QByteArray> itemBytes(QComboBox* combo) {
    QList<QByteArray> list;
    for (int i = 0; i < combo->count(); ++i) list.append(combo->itemData(i).toByteArray());
    return list;
}
QByteArray bytes(const QString& path) { return QFile::encodeName(path); }
}  // namespace

class Loaders : public QObject {
    Q_OBJECT
    SceneFolder folder_;
    QTemporaryDir elsewhere_;

    THumanForm* main() { return editor().humanForm(); }

    void loadScene() {
        QDir::setCurrent(elsewhere_.path());
        QVERIFY(main()->LoadSceneFile(bytes(folder_.scene())));
        QCOMPARE(partCount(), 4);
    }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        QDir(folder_.root()).mkpath(QStringLiteral("lists"));
        QFile::copy(dataPath("hps/poses_v2.hps"), folder_.file("lists/poses.hps"));
        QFile::copy(dataPath("mov/motions_v2.mov"), folder_.file("lists/WALK.HMV"));
        QFile::copy(dataPath("hml/model_v3.hml"), folder_.file("scenes/model.hml"));
        QFile::copy(dataPath("hps/huge_counts.hps"), folder_.file("lists/broken.hps"));
        QFile::copy(dataPath("mov/huge_counts.mov"), folder_.file("lists/broken.mov"));
        QFile::copy(dataPath("p3d/huge_counts.p3d"), folder_.file("scenes/broken.p3d"));
        // A pose list whose second pose is cut off after its first pose was read.
        QFile whole(dataPath("hps/poses_v2.hps")), cut(folder_.file("lists/cut.hps"));
        QVERIFY(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        for (int line = 0; line < 30; ++line) cut.write(whole.readLine());
        cut.close();
        QFile broken(folder_.file("scenes/nogroups.rok"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("ROKU4\n1 0 0 0 0 0 0 0 0 0 0 0 0 0\nPOINT\nLINE0\nFACE0\nEND00\n");
    }

    // The scene's mesh is named without a folder: found because the scene's folder becomes the
    // current one, also when the scene itself is named by a relative path.
    void sceneFromAnotherFolder() {
        loadScene();
        QCOMPARE(QDir::currentPath(), QFileInfo(folder_.scene()).absolutePath());
        QCOMPARE(control<QLineEdit>(main(), "Edit1")->text(), folder_.scene());
    }
    void sceneByRelativePath() {
        engine().DelObject(0);
        QDir::setCurrent(folder_.root());
        QVERIFY(main()->LoadSceneFile("scenes/scene.p3d"));
        QCOMPARE(partCount(), 4);
        QCOMPARE(control<QLineEdit>(main(), "Edit1")->text(), folder_.scene());
    }

    // Every list is refilled: motions to play, the structure, parts of all three editors,
    // groups, poses, motions, the selected motion's keys and period.
    void refreshFillsEveryList() {
        loadScene();
        const QList<QByteArray> parts = {"hip", "chest", "leftarm", "rightarm"};
        // Motions to play, then poses to show.
        QCOMPARE(itemTexts(control<QComboBox>(main(), "ComboBox1")), (QStringList{"reach", "rest"}));
        const ModelInfo& model = editor().modelInfo();
        QCOMPARE(model.count, 4);
        QCOMPARE(model.parent, (std::vector<int>{-1, 0, 1, 1}));
        QCOMPARE(model.partner, (std::vector<int>{-1, -1, 3, 2}));
        QCOMPARE(model.partNames(), parts);
        QCOMPARE(model.pose.size(), size_t(16));
        QWidget* hml = editor().hmlEditForm();
        QWidget* pose = editor().pauseEditForm();
        QWidget* move = editor().moveEditForm();
        for (QWidget* w : {hml, pose, move}) QCOMPARE(itemBytes(control<QComboBox>(w, "ComboBox2")), parts);
        QCOMPARE(itemTexts(control<QComboBox>(hml, "ComboBox1")), (QStringList{"0", "1", "2"}));
        QCOMPARE(control<QLineEdit>(hml, "Edit2")->text(), QStringLiteral("figure.rok"));
        QCOMPARE(control<QLineEdit>(hml, "Edit4")->text(), QStringLiteral("1"));
        QVERIFY(control<QWidget>(hml, "Button1")->isEnabled());
        QVERIFY(control<QRadioButton>(hml, "RadioButton4")->isChecked());
        QCOMPARE(editor().hmlEditForm()->selectedPart(), 0);
        QCOMPARE(itemTexts(control<QComboBox>(pose, "ComboBox1")), QStringList{"rest"});
        QCOMPARE(itemTexts(control<QComboBox>(move, "ComboBox1")), QStringList{"reach"});
        QCOMPARE(control<QSlider>(move, "TrackBar1")->maximum(), 1);
        QCOMPARE(control<QLabel>(move, "Label3")->text(), QStringLiteral("0/2"));
        QCOMPARE(control<QLineEdit>(move, "Edit2")->text(), QStringLiteral("1"));
    }

    // A refresh keeps each editor's part by name, its index matching; with no motion left the
    // key bar is 0..0 and "0/0".
    void refreshKeepsThePartAndEmptiesTheKeys() {
        loadScene();
        QComboBox* part = control<QComboBox>(editor().pauseEditForm(), "ComboBox2");
        setComboName(part, "rightarm");
        engine().DeleteHumanMoveListName(0, "reach");
        editor().refreshFromEngine();
        QCOMPARE(comboNameBytes(part), QByteArray("rightarm"));
        QCOMPARE(editor().pauseEditForm()->selectedPart(), 3);
        QWidget* move = editor().moveEditForm();
        QCOMPARE(control<QComboBox>(move, "ComboBox1")->count(), 0);
        QCOMPARE(control<QSlider>(move, "TrackBar1")->maximum(), 0);
        QCOMPARE(control<QLabel>(move, "Label3")->text(), QStringLiteral("0/0"));
    }

    void modelPosesAndMotionsByType() {
        QDir::setCurrent(elsewhere_.path());
        editor().openFileByType(bytes(folder_.file("scenes/model.hml")), false);
        QCOMPARE(partCount(), 4);
        QCOMPARE(poseNames(), QList<QByteArray>{});
        QDir::setCurrent(folder_.root());
        editor().openFileByType("lists/poses.hps", false);
        editor().openFileByType("lists/WALK.HMV", false);
        QVERIFY(!poseNames().isEmpty());
        QVERIFY(!motionNames().isEmpty());
        QCOMPARE(itemBytes(control<QComboBox>(editor().pauseEditForm(), "ComboBox1")), poseNames());
        QCOMPARE(itemBytes(control<QComboBox>(editor().moveEditForm(), "ComboBox1")), motionNames());
        QCOMPARE(itemBytes(control<QComboBox>(main(), "ComboBox1")), motionNames() + poseNames());
    }

    // The mesh's groups become a figure with the default skeleton; the model editor shows the
    // file, part "腰" and the mesh as imported.
    void rokImportGivesTheDefaultSkeleton() {
        MessageLog log;
        log.answers = {QMessageBox::Discard};
        QDir::setCurrent(elsewhere_.path());
        QVERIFY(editor().importRokFile(bytes(folder_.file("scenes/figure.rok")), false, true, true, 90));
        QCOMPARE(partCount(), 16);
        QWidget* hml = editor().hmlEditForm();
        QCOMPARE(itemTexts(control<QComboBox>(hml, "ComboBox1")), (QStringList{"0", "1", "2"}));
        QCOMPARE(control<QComboBox>(hml, "ComboBox2")->currentText(), QStringLiteral("腰"));
        QVERIFY(control<QRadioButton>(hml, "RadioButton1")->isChecked());
        QCOMPARE(editor().modelInfo().count, 16);
        QCOMPARE(log.texts(), QStringList{} << QStringLiteral("変更が保存されていません。保存しますか？"));
    }

    void failedLoadsKeepTheFigure_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("reported");  // the engine refuses some lists without a word
        QTest::newRow("missing scene") << "scenes/missing.p3d" << true;
        QTest::newRow("broken scene") << "scenes/broken.p3d" << true;
        QTest::newRow("missing model") << "scenes/missing.hml" << true;
        QTest::newRow("broken poses") << "lists/broken.hps" << false;
        QTest::newRow("poses cut short") << "lists/cut.hps" << false;
        QTest::newRow("broken motions") << "lists/broken.mov" << false;
        QTest::newRow("mesh without groups") << "scenes/nogroups.rok" << true;
        QTest::newRow("missing mesh") << "scenes/missing.rok" << true;
    }
    void failedLoadsKeepTheFigure() {
        QFETCH(QString, file);
        QFETCH(bool, reported);
        loadScene();
        const QList<QByteArray> poses = poseNames(), motions = motionNames();
        MessageLog log;
        QDir::setCurrent(folder_.root());
        if (file.endsWith(".rok"))
            QVERIFY(!editor().importRokFile(bytes(file), false, true, true, 90));
        else
            editor().openFileByType(bytes(file), false);
        if (reported) QVERIFY2(!log.messages.isEmpty(), "the failure is reported");
        QCOMPARE(partCount(), 4);
        QCOMPARE(poseNames(), poses);
        QCOMPARE(motionNames(), motions);
        QCOMPARE(editor().modelInfo().count, 4);
        QCOMPARE(control<QLineEdit>(main(), "Edit1")->text(), folder_.scene());
        QCOMPARE(engine().GetDimension(1), 0.0L);  // nothing left behind the figure
    }
};

QTEST_MAIN(Loaders)
#include "test_loaders.moc"
