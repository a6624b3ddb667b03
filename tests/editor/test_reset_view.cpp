// ResetView puts camera, figure orientation and mouse navigation back to their start: what the
// view shows afterwards is the start-up picture again, whatever was moved before.
#include <QSlider>
#include <QTest>
#include <QWindow>

#include "editor/application.h"
#include "editor_fixture.h"

using namespace velquist;
using namespace velquist::test;

namespace {
// The last frame the view drew, after drawing one.
QByteArray picture() {
    engine().Render3D();
    int width = 0, height = 0;
    engine().CaptureView(nullptr, 0, &width, &height);
    QByteArray rgb(width * height * 3, '\0');
    if (!engine().CaptureView(reinterpret_cast<unsigned char*>(rgb.data()), int(rgb.size()), &width,
                              &height))
        return {};
    return rgb;
}
}  // namespace

class ResetView : public QObject {
    Q_OBJECT
    QByteArray start_;

private slots:
    void initTestCase() {
        prepareApplication();
        editor();
        QVERIFY(QTest::qWaitForWindowExposed(findViewWindow()));
        start_ = picture();
        QVERIFY(!start_.isEmpty());
    }

    void restoresCameraFigureAndNavigation() {
        QWindow* view = findViewWindow();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        for (int x = 110; x <= 200; x += 10) QTest::mouseMove(view, QPoint(x, 130));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 130));
        ZReal moved[3], turned[4];
        QVERIFY(engine().GetCameraOffsetPA(moved, turned));
        QVERIFY2(turned[0] < 1, "the drag turned the view");
        engine().SetCamera(-3, 0.5L, 0.2L, 1, 0, 0, 0);
        engine().SetObjectPA(0, 0.2L, 0, 0, 0.8L, 0.6L, 0, 0);
        QVERIFY(picture() != start_);

        editor().resetView();
        ZReal offset[3] = {1, 1, 1}, orbit[4] = {0, 1, 1, 1};
        QVERIFY(engine().GetCameraOffsetPA(offset, orbit));
        for (ZReal v : offset) QCOMPARE(double(v), 0.0);
        QCOMPARE(double(orbit[0]), 1.0);
        for (int i = 1; i < 4; ++i) QCOMPARE(double(orbit[i]), 0.0);
        QVERIFY(picture() == start_);
    }

    // Perspective 25 at the left end, 100 at the right; the middle is the start again.
    void perspectiveTrackBar() {
        auto* bar = control<QSlider>(editor().humanForm(), "TrackBar3");
        bar->setValue(0);
        QCOMPARE(editorState().perspective, 25.0);
        QVERIFY(picture() != start_);
        bar->setValue(10);
        QCOMPARE(editorState().perspective, 100.0);
        bar->setValue(5);
        QCOMPARE(editorState().perspective, 50.0);
        QVERIFY(picture() == start_);
    }
};

QTEST_MAIN(ResetView)
#include "test_reset_view.moc"
