// The heartbeat: files dropped on the view open by type (the first name of a long drop too),
// nothing is opened while a message box is up, and a closed view ends the program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "editor/application.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
// Drops these files on the engine's view as a user's drag would end.
void dropOnView(const QStringList& files) {
    QWindow* view = findViewWindow();
    QVERIFY(view);
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls.append(QUrl::fromLocalFile(file));
    data.setUrls(urls);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
}
}  // namespace

class Heartbeat : public QObject {
    Q_OBJECT
    SceneFolder folder_;
    QLineEdit* edit1() { return control<QLineEdit>(editor().humanForm(), "Edit1"); }

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        QDir(folder_.root()).mkpath("second");
        QFile::copy(folder_.scene(), folder_.file("second/walk.p3d"));
        QFile::copy(folder_.file("scenes/figure.rok"), folder_.file("second/figure.rok"));
    }

    void droppedSceneOpens() {
        QCOMPARE(partCount(), -1);
        dropOnView({folder_.scene()});
        QTRY_COMPARE(partCount(), 4);
        QCOMPARE(edit1()->text(), folder_.scene());
    }

    // More names than the engine hands over at once: the first whole line is opened.
    void firstNameOfALongDropOpens() {
        QStringList files = {folder_.file("second/walk.p3d")};
        for (int i = 0; i < 40; ++i)
            files.append(folder_.file(QStringLiteral("%1/%2.p3d").arg(i).arg(QString(60, 'n'))));
        dropOnView(files);
        QTRY_COMPARE(edit1()->text(), folder_.file("second/walk.p3d"));
    }

    // While a message box is up the heartbeat makes no engine call; the drop waits for it.
    void nothingOpensWhileAMessageBoxIsUp() {
        bool openedMeanwhile = true;
        QTimer::singleShot(0, [&] {
            dropOnView({folder_.scene()});
            QTest::qWait(300);
            openedMeanwhile = edit1()->text() == folder_.scene();
            QApplication::activeModalWidget()->close();
        });
        showMessage({QMessageBox::Information, productTitle(), QStringLiteral("待って下さい")});
        QVERIFY(!openedMeanwhile);
        QTRY_COMPARE(edit1()->text(), folder_.scene());
    }

    // Closing the view ends the program by closing the main window.
    void closedViewEndsTheProgram() {
        QWindow* view = findViewWindow();
        QVERIFY(view);
        view->close();
        QTRY_VERIFY(!editor().humanForm()->isVisible());
        QCOMPARE(editorState().viewWindow, intptr_t(0));
        QCOMPARE(engine().Ceck3D(), 0);
    }
};

QTEST_MAIN(Heartbeat)
#include "test_heartbeat.moc"
