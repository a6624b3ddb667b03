// Saving: by the name's type, the dialog filter's suffix for a bare name, nothing written (and
// the user told) when there is nothing to save, failures not taken for success, Ctrl+S to the
// last file, glTF and BVH exports (when the engine has them) that leave the figure unsaved. Run also under a comma-decimal locale: files stay in the "C" form.
#include <clocale>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <QSpinBox>

#include "editor/application.h"
#include "editor/bvh_export_dlg.h"
#include "editor/move_edit_form.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

class Saving : public QObject {
    Q_OBJECT
    SceneFolder folder_;
    MessageLog unexpected_;  // answers what a test did not ask for, instead of waiting
    THumanForm* main() { return editor().humanForm(); }
    QByteArray path(const QString& name) { return QFile::encodeName(folder_.file(name)); }

    void loadScene() {
        main()->setModified(false);
        QVERIFY(main()->LoadSceneFile(QFile::encodeName(folder_.scene())));
    }

private slots:
    void initTestCase() {
        const bool commaLocale = qgetenv("LC_ALL").startsWith("de_DE");
        // The application object adopts the environment's locale; the program undoes it for
        // numbers at once.
        QCOMPARE(*std::localeconv()->decimal_point, commaLocale ? ',' : '.');
        prepareApplication();
        QCOMPARE(*std::localeconv()->decimal_point, '.');
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        editor();
    }

    // Reals are written with a point whatever the user's locale, and read back alike.
    void sceneRoundTripKeepsItsNumbers() {
        loadScene();
        engine().setHumanMoveListPeriod(0, "reach", 0.75L);
        QVERIFY(main()->saveFile(path("scenes/saved.p3d")));
        const QByteArray text = read(folder_.file("scenes/saved.p3d"));
        QVERIFY(text.contains("\n0.750000\n"));
        QVERIFY(!text.contains("0,"));
        QVERIFY(main()->LoadSceneFile(path("scenes/saved.p3d")));
        QCOMPARE(unexpected_.messages.size(), 0);
        QCOMPARE(double(engine().GetHumanMoveListPeriod(0, "reach")), 0.75);
        QCOMPARE(control<QLineEdit>(editor().moveEditForm(), "Edit2")->text(), QStringLiteral("0.75"));
    }

    void eachTypeIsSaved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("scene") << "all.p3d" << QByteArray("HML003");
        QTest::newRow("model") << "model.HML" << QByteArray("HML003");
        QTest::newRow("poses") << "poses.hps" << QByteArray("HPS002");
        QTest::newRow("motions") << "walk.hmv" << QByteArray("MOV002");
    }
    void eachTypeIsSaved() {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        loadScene();
        MessageLog log;
        QVERIFY(main()->saveFile(path(name)));
        QVERIFY(read(folder_.file(name)).startsWith(magic));
        QCOMPARE(log.messages.size(), 0);
    }

    void nothingToSave_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no poses") << "none.hps" << QStringLiteral("保存するポーズがありません。");
        QTest::newRow("no motions") << "none.hmv" << QStringLiteral("保存する『動き』がありません。");
        QTest::newRow("no figure") << "none.p3d" << QStringLiteral("保存する人体モデルがありません。");
        QTest::newRow("a mesh name") << "none.rok" << QString();
    }
    void nothingToSave() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        loadScene();
        engine().DeleteHumanPauseListName(0, "rest");
        engine().DeleteHumanMoveListName(0, "reach");
        if (name.endsWith(".p3d")) {
            engine().DelObject(0);
            engine().SampleModel();
        }
        MessageLog log;
        QVERIFY(!main()->saveFile(path(name)));
        QCOMPARE(log.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(!QFile::exists(folder_.file(name)));
    }

    // A write that fails is not taken for a save: the changes stay marked.
    void failedWriteIsNoSave_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("scene") << "missing/all.p3d";
        QTest::newRow("model") << "missing/model.hml";
        QTest::newRow("poses") << "missing/poses.hps";
    }
    void failedWriteIsNoSave() {
        QFETCH(QString, name);
        loadScene();
        editor().markModified();
        MessageLog log;
        QVERIFY(!main()->saveFile(path(name)));
        QVERIFY(!log.messages.isEmpty());
        QVERIFY(main()->windowTitle().endsWith('*'));
        QCOMPARE(main()->currentFile(), QFile::encodeName(folder_.scene()));
    }

    // Ctrl+S writes the scene last loaded and clears the mark.
    void ctrlSSavesToTheLastFile() {
        loadScene();
        engine().addNewHumanPauseList(0);
        editor().markModified();
        main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main()));
        QTest::keyClick(main(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!main()->windowTitle().endsWith('*'));
        QVERIFY(main()->LoadSceneFile(QFile::encodeName(folder_.scene())));
        QCOMPARE(poseNames().size(), 2);
    }

    // Save as, through the file dialog: a bare name takes the chosen filter's suffix.
    void saveAsAddsTheFiltersSuffix() {
        loadScene();
        main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main()));
        QTimer::singleShot(200, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The exports are offered exactly when the engine has them.
            const QStringList filters = dialog->nameFilters();
            QCOMPARE(filters.size(), 4 + (engine().SaveGLTF ? 1 : 0) + (engine().SaveBVH ? 1 : 0));
            QCOMPARE(filters.contains(QStringLiteral("glTFファイル (*.glb *.gltf)")),
                     engine().SaveGLTF != nullptr);
            QCOMPARE(filters.contains(QStringLiteral("BVHファイル（動作） (*.bvh)")),
                     engine().SaveBVH != nullptr);
            dialog->selectNameFilter(dialog->nameFilters().at(2));
            // Typed as a user would, without a suffix.
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder_.file("chosen"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::keyClick(main(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(QFile::exists(folder_.file("chosen.hps")));
        QVERIFY(read(folder_.file("chosen.hps")).startsWith("HPS002"));
        QVERIFY(!QFile::exists(folder_.file("*.hps")));  // the proposed name is no wildcard
    }

    // An export writes its file and nothing else: the figure stays marked unsaved under its
    // own file, and a scene saved afterwards has the bytes of one saved before. BVH asks for
    // the motion (the main window's by default) and the rate.
    void exportLeavesTheFigureUnsaved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("rate");  // answered in the BVH dialog; 0: no dialog
        QTest::newRow("binary glTF") << "figure.glb" << QByteArray("glTF") << 0;
        QTest::newRow("glTF with its buffer") << "figure.gltf" << QByteArray("{") << 0;
        QTest::newRow("BVH at 24 frames a second") << "reach.bvh" << QByteArray("HIERARCHY") << 24;
        QTest::newRow("BVH cancelled") << "none.bvh" << QByteArray() << -1;
    }
    void exportLeavesTheFigureUnsaved() {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QFETCH(int, rate);
        if (!engine().SaveGLTF || !engine().SaveBVH)
            QSKIP("the engine has no glTF and BVH exports");
        loadScene();
        QVERIFY(main()->saveFile(path("before.p3d")));
        QVERIFY(main()->LoadSceneFile(QFile::encodeName(folder_.scene())));
        editor().markModified();
        MessageLog log;
        QByteArray shownMotion;
        bool dialogSeen = false;
        if (rate != 0) {
            QTimer::singleShot(100, [&] {
                auto* dialog = qobject_cast<TBvhExportDlg*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialogSeen = true;
                shownMotion = dialog->motion();
                QCOMPARE(dialog->framesPerSecond(), TBvhExportDlg::kDefaultRate);
                if (rate < 0) return dialog->reject();
                dialog->findChild<QSpinBox*>(QStringLiteral("RateBox"))->setValue(rate);
                dialog->accept();
            });
        }
        QCOMPARE(main()->saveFile(path(name)), !magic.isEmpty());
        QVERIFY2(log.messages.isEmpty(), qPrintable(log.texts().join('\n')));
        QCOMPARE(dialogSeen, rate != 0);
        if (rate != 0) QCOMPARE(shownMotion, editor().playedMotion());
        QCOMPARE(read(folder_.file(name)).startsWith(magic), true);
        if (magic.isEmpty()) QVERIFY(!QFile::exists(folder_.file(name)));
        if (name.endsWith(".gltf")) QVERIFY(QFile::exists(folder_.file("figure.bin")));
        if (rate > 0) {
            const QByteArray bvh = read(folder_.file(name));
            QVERIFY(bvh.contains("Frame Time: 0.04166"));
            // One period of the chosen motion at the chosen rate.
            const double period = double(engine().GetHumanMoveListPeriod(0, shownMotion.constData()));
            const int frames = bvh.mid(bvh.indexOf("Frames:") + 7).split('\n').first().trimmed().toInt();
            QVERIFY2(std::abs(frames - period * rate) <= 1, qPrintable(QString::number(frames)));
        }
        QVERIFY(main()->windowTitle().endsWith('*'));
        QCOMPARE(main()->currentFile(), QFile::encodeName(folder_.scene()));
        QVERIFY(main()->saveFile(path("after.p3d")));
        QCOMPARE(read(folder_.file("after.p3d")), read(folder_.file("before.p3d")));
    }
};

QTEST_MAIN(Saving)
#include "test_saving.moc"
