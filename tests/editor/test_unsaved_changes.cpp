// Unsaved work is never lost silently: edits mark the caption, and opening, importing, a drop,
// closing the main window and closing the view ask Save / Discard / Cancel first.
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "editor/application.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

// Each test drives one way of replacing or closing the scene while edits are pending, with the
// question box answered from MessageLog's scripted answers, then checks what is left. editedScene
// is the common start: it loads the scene copy, adds a pose and marks the editor modified, so two
// poses and a starred caption mean the edit is still there. initTestCase copies the scene to
// scenes/other.p3d once, so opening "another" file loads the unedited content with one pose. Every
// test clears the modified flag itself before loading, since the question box would otherwise
// interrupt the load.
class UnsavedChanges : public QObject {
    Q_OBJECT
    SceneFolder folder_;
    THumanForm* main() { return editor().humanForm(); }
    // The exact text the log must record, once, for every guarded action.
    const QString kQuestion = QStringLiteral("変更が保存されていません。保存しますか？");

    // The scene loaded, then changed: a pose added as a user's edit would.
    void editedScene() {
        // Cleared first so leftover edits from an earlier test do not make this load ask the
        // question.
        main()->setModified(false);
        QVERIFY(main()->LoadSceneFile(QFile::encodeName(folder_.scene())));
        engine().addNewHumanPauseList(0);
        editor().markModified();
        // The loaded scene has one pose, so the added one makes two.
        QCOMPARE(poseNames().size(), 2);
    }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        QFile::copy(folder_.scene(), folder_.file("scenes/other.p3d"));
    }

    void captionShowsTheState() {
        main()->setModified(false);
        QCOMPARE(main()->windowTitle(), productTitle());
        editor().markModified();
        QCOMPARE(main()->windowTitle(), productTitle() + QStringLiteral(" *"));
        main()->setModified(false);
    }

    void cancelKeepsTheEdits_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("open") << 0;
        QTest::newRow("import") << 1;
        QTest::newRow("drop") << 2;
        QTest::newRow("close the main window") << 3;
        QTest::newRow("close the view") << 4;
    }
    void cancelKeepsTheEdits() {
        QFETCH(int, action);
        editedScene();
        MessageLog log;
        // The only scripted answer, so any second question would find none.
        log.answers = {QMessageBox::Cancel};
        const QByteArray other = QFile::encodeName(folder_.file("scenes/other.p3d"));
        // The numbers follow the row order in cancelKeepsTheEdits_data.
        switch (action) {
        case 0: editor().openFileByType(other, false); break;
        case 1: editor().importRokFile(QFile::encodeName(folder_.file("scenes/figure.rok")), false, true, true, 90); break;
        case 2: {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(folder_.file("scenes/other.p3d"))});
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(findViewWindow(), &drop);
            // The drop may be handled later from the event loop, so this waits for the question
            // before the checks run.
            QTRY_COMPARE(log.messages.size(), 1);
            break;
        }
        case 3: main()->close(); break;
        case 4: findViewWindow()->close(); break;
        }
        QCOMPARE(log.texts(), QStringList{kQuestion});
        const Message& asked = log.messages.first();
        QCOMPARE(asked.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // After Cancel, the poses, parts, current file, both windows and the caption star must all
        // be as before the action.
        QCOMPARE(poseNames().size(), 2);
        QCOMPARE(partCount(), 4);
        QCOMPARE(editor().humanForm()->currentFile(), QFile::encodeName(folder_.scene()));
        QVERIFY(main()->isVisible());
        QVERIFY(findViewWindow() && findViewWindow()->isVisible());
        QCOMPARE(engine().Ceck3D(), 1);
        QVERIFY(main()->windowTitle().endsWith('*'));
    }

    void discardOpensTheNewFile() {
        editedScene();
        MessageLog log;
        log.answers = {QMessageBox::Discard};
        editor().openFileByType(QFile::encodeName(folder_.file("scenes/other.p3d")), false);
        QCOMPARE(log.messages.size(), 1);
        QCOMPARE(poseNames().size(), 1);
        QCOMPARE(main()->windowTitle(), productTitle());
        QVERIFY(main()->LoadSceneFile(QFile::encodeName(folder_.scene())));
        // A fresh load from disk still shows one pose, so Discard wrote nothing.
        QCOMPARE(poseNames().size(), 1);  // the edit was not written
    }

    // Save writes the scene that was loaded, then the new file opens.
    void saveWritesTheSceneFirst() {
        editedScene();
        MessageLog log;
        log.answers = {QMessageBox::Save};
        editor().openFileByType(QFile::encodeName(folder_.file("scenes/other.p3d")), false);
        QCOMPARE(log.messages.size(), 1);
        QCOMPARE(main()->currentFile(), QFile::encodeName(folder_.file("scenes/other.p3d")));
        QCOMPARE(poseNames().size(), 1);
        QVERIFY(!main()->windowTitle().endsWith('*'));
        main()->LoadSceneFile(QFile::encodeName(folder_.scene()));
        // Reloading the first scene shows the added pose, so Save wrote it before other.p3d
        // opened.
        QCOMPARE(poseNames().size(), 2);
    }

    void nothingIsAskedWithoutChanges() {
        main()->setModified(false);
        MessageLog log;
        editor().openFileByType(QFile::encodeName(folder_.file("scenes/other.p3d")), false);
        // With the flag cleared, no question is asked and the open goes ahead at once.
        QCOMPARE(log.messages.size(), 0);
        QCOMPARE(main()->currentFile(), QFile::encodeName(folder_.file("scenes/other.p3d")));
    }
};

QTEST_MAIN(UnsavedChanges)
#include "test_unsaved_changes.moc"
