// The engine's own 3D window driven by real Qt events: set-up, resizing, mouse navigation in
// every mode, draw on move, dropped files, and event delivery when the host runs Qt.
#include <cmath>
#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "engine/base/matrix3.h"
#include "engine/core/engine_state.h"
#include "engine/core/view_state.h"
#include "engine/core/window3d.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/platform_handover.h"
#include "tests/platform/gl_test_scene.h"

namespace zovrik {
namespace {

// The navigation formulas below divide by the device height, so every test depends on SetUp
// holding the window at exactly this size.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// All tests share one engine window made once per process; engine and view state carry over from
// test to test, so SetUp and TearDown put back everything a test may change.
class ViewWindow : public ::testing::Test {
protected:
    // The engine holds a single view, so the window is made only if nothing in the process has set
    // the engine up yet; SetUp then checks that it is running.
    static void SetUpTestSuite() {
        if (!engineState().initialised)
            windowId = _Init3DWindow(0, nullptr, "zovrik view test", 60, 40, kWidth, kHeight,
                                     0.1L, 5000.0L, 50.0L);
    }

    // An earlier test may leave the window resized, navigation on or the camera moved. Resizing is
    // asynchronous and the device is rebuilt only when the resize event arrives, so the wait is on
    // the device's height rather than the window's.
    void SetUp() override {
        ASSERT_TRUE(engineState().running()) << "no 3D window (run under Xvfb)";
        window = viewState().window.get();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (window->size() != QSize(kWidth, kHeight)) {
            window->resize(kWidth, kHeight);
            ASSERT_TRUE(QTest::qWaitFor([] { return viewState().device->height() == kHeight; }));
        }
        // Mode 0 turns mouse navigation off, and switching through it clears the offset and orbit
        // that a previous mode built up.
        _SetMouseMode(0, 0);
        _UpdateByMouse(0);
        _SetCamera(-5, 0, 0, 1, 0, 0, 0);
        _SetZoom(50);
    }

    // Index 0 is deleted repeatedly because each deletion shortens the list. The pending drop is
    // cleared so that the next test's _Ceck3D does not report 2.
    void TearDown() override {
        while (engineState().objects.count() > 0) _DelObject(0);
        engineState().drop = {};
    }

    // One move between press and release gives a single navigation step, measured from the anchor
    // the press set.
    void drag(Qt::MouseButton button, QPoint from, QPoint to) {
        QTest::mousePress(window, button, Qt::NoModifier, from);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, button, Qt::NoModifier, to);
    }

    // A return of 1 means a navigation mode is on. The orbit comes back as w, x, y, z, the order
    // the Rotation initialiser takes.
    static std::pair<Vector, Rotation> navigation() {
        ZReal offset[3] = {}, orbit[4] = {};
        EXPECT_EQ(_GetCameraOffsetPA(offset, orbit), 1);
        return {{offset[0], offset[1], offset[2]}, {orbit[0], orbit[1], orbit[2], orbit[3]}};
    }

    // The expected values are computed in long double by the same formulas, so the tolerance can
    // be this tight.
    static void expectNear(const Vector& a, const Vector& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-12L) << what;
        EXPECT_NEAR(a.y, b.y, 1e-12L) << what;
        EXPECT_NEAR(a.z, b.z, 1e-12L) << what;
    }
    static void expectNear(const Rotation& a, const Rotation& b, const char* what) {
        EXPECT_NEAR(a.w, b.w, 1e-12L) << what;
        EXPECT_NEAR(a.x, b.x, 1e-12L) << what;
        EXPECT_NEAR(a.y, b.y, 1e-12L) << what;
        EXPECT_NEAR(a.z, b.z, 1e-12L) << what;
    }

    static inline intptr_t windowId = 0;
    QWindow* window = nullptr;
};

TEST_F(ViewWindow, SetUpMakesTheWindowDeviceViewportFramesAndLights) {
    EXPECT_EQ(_Ceck3D(), 1);
    EXPECT_EQ(windowId, static_cast<intptr_t>(window->winId()));
    EXPECT_EQ(window->title(), "zovrik view test");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->surfaceType(), QSurface::OpenGLSurface);
    // The requested format is asked for exactly, but the context actually made may report a higher
    // version, hence only a lower bound below.
    EXPECT_EQ(window->requestedFormat().version(), qMakePair(3, 3));
    EXPECT_EQ(window->requestedFormat().profile(), QSurfaceFormat::CoreProfile);
    const QSurfaceFormat drawing = viewState().root->context().format();
    EXPECT_GE(drawing.version(), qMakePair(3, 3));
    EXPECT_EQ(drawing.profile(), QSurfaceFormat::CoreProfile);

    const ViewState& v = viewState();
    ASSERT_GE(v.drivers.count(), 1);
    ASSERT_GE(v.drivers.current(), 0);
    const platform::DriverEntry& driver = v.drivers.entry(v.drivers.current());
    EXPECT_GT(std::strlen(driver.name.data()), 0u);
    // The chosen driver scores 3 when its description says hardware and 1 otherwise.
    EXPECT_EQ(driver.score, driver.description.hardware ? 3 : 1);

    EXPECT_EQ(v.device->width(), kWidth);
    EXPECT_EQ(v.device->height(), kHeight);
    EXPECT_EQ(v.device->window(), window);
    EXPECT_EQ(v.device->quality(), platform::Quality{});
    EXPECT_EQ(v.screenDepth, window->screen()->depth());
    // Colour counts are only fixed for 24- and 32-bit screens; other depths are not checked.
    if (v.screenDepth == 24 || v.screenDepth == 32) {
        EXPECT_EQ(v.device->shades(), 256);
        EXPECT_EQ(v.root->defaultTextureColors(), 64);
        EXPECT_EQ(v.root->defaultTextureShades(), 256);
    }
    EXPECT_FLOAT_EQ(v.viewport->front(), 0.1f);
    EXPECT_FLOAT_EQ(v.viewport->back(), 5000.0f);
    // The field is 0.1 × 24 / zoom; at zoom 50 that is 0.048.
    EXPECT_FLOAT_EQ(v.viewport->field(), 0.048f);
    EXPECT_EQ(v.viewport->width(), kWidth);

    platform::Frame& scene = engineState().scene();
    EXPECT_EQ(v.cameraFrame->parent(), &scene);
    EXPECT_EQ(v.lightFrame->parent(), &scene);
    ASSERT_EQ(v.lightFrame->lights().size(), 1u);
    EXPECT_EQ(v.lightFrame->lights()[0]->kind(), platform::Light::Kind::Directional);
    EXPECT_EQ(v.lightFrame->lights()[0]->color(), (platform::ColorRGB{1, 1, 1}));
    EXPECT_EQ(v.ambientLight->color(), (platform::ColorRGB{0.5f, 0.5f, 0.5f}));
    // Both light setters return 0 once the view is set up. The defaults, 1 and 0.5, are put back
    // afterwards because later tests share the lights.
    EXPECT_EQ(_SetLight(0.7L), 0);
    EXPECT_EQ(v.directionalLight->color(), (platform::ColorRGB{0.7f, 0.7f, 0.7f}));
    EXPECT_EQ(_SetLightEnvironment(0.2L), 0);
    EXPECT_EQ(v.ambientLight->color(), (platform::ColorRGB{0.2f, 0.2f, 0.2f}));
    _SetLight(1);
    _SetLightEnvironment(0.5L);

    // A window manager may refuse activation, so the device is only checked when the window really
    // became active.
    window->requestActivate();
    if (QTest::qWaitForWindowActive(window)) {
        EXPECT_TRUE(v.device->active()) << "activation reaches the device";
    }
}

TEST_F(ViewWindow, WindowShowsWhatTheDeviceDrew) {
    auto e = std::make_unique<TObjectElement>();
    e->visual = test::makeSampleCube();
    e->frame = platform::Frame::create(&engineState().scene());
    e->frame->addVisual(e->visual);
    engineState().objects.append(std::move(e));
    _SetBack(40, 40, 90);
    EXPECT_EQ(_Render3D(), 1);
    test::Image image;
    image.rgb.resize(kWidth * kHeight * 3);
    ASSERT_EQ(_CaptureView(image.rgb.data(), static_cast<int>(image.rgb.size()), &image.width,
                           &image.height),
              1);
    image.savePng(test::shotPath("window_cube_head_on.png"));
    // The corner shows the background colour; from the camera at (-5, 0, 0) looking down +x, the
    // centre shows the cube's cyan face.
    EXPECT_EQ(image.at(5, 5), (test::Rgb{40, 40, 90}));
    EXPECT_EQ(image.at(kWidth / 2, kHeight / 2), (test::Rgb{0, 255, 255}));
    // The window itself: grab what it shows. The X server shows a swapped frame a little
    // later, so draw and grab until the background appears (or give up after two seconds).
    QImage shown;
    // 100 attempts of 20 ms give the two seconds; drawing again each time gives the server a fresh
    // frame to show.
    for (int attempt = 0; attempt < 100; ++attempt) {
        shown = window->screen()->grabWindow(window->winId()).toImage();
        if (!shown.isNull() && shown.width() >= kWidth && shown.pixelColor(5, 5) == QColor(40, 40, 90))
            break;
        QTest::qWait(20);
        _Render3D();
    }
    // When the grab fails or comes back too small, the window check is skipped and only the
    // captured view above is tested.
    if (!shown.isNull() && shown.width() >= kWidth) {
        shown.save(QString::fromStdString(test::shotPath("window_grab.png").string()));
        EXPECT_EQ(shown.pixelColor(kWidth / 2, kHeight / 2), QColor(0, 255, 255));
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(40, 40, 90));
    }
    _SetBack(0, 0, 0);
}

TEST_F(ViewWindow, ResizeRebuildsTheDeviceOnlyWhenTheSizeChanged) {
    ViewState& v = viewState();
    // A mark that a rebuilt device would not carry.
    v.device->setShades(7);
    // An event whose old and new sizes are equal must not rebuild the device.
    QResizeEvent same(QSize(kWidth, kHeight), QSize(kWidth, kHeight));
    QCoreApplication::sendEvent(window, &same);
    EXPECT_EQ(v.device->shades(), 7);

    window->resize(kWidth + 20, kHeight + 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.device && v.device->width() == kWidth + 20; }));
    EXPECT_EQ(v.device->height(), kHeight + 10);
    EXPECT_NE(v.device->shades(), 7);
    EXPECT_EQ(v.viewport->width(), kWidth + 20);
    // The zoom is still 50, so the rebuilt viewport keeps the field 0.048.
    EXPECT_FLOAT_EQ(v.viewport->field(), 0.048f);
    EXPECT_TRUE(v.device->hasFrame()) << "a rebuild draws a frame";

    // An unrounded zoom holds until the next rebuild truncates it.
    _SetZoom(25.7L);
    // 0.1 × 24 / 25.7 ≈ 0.0934; the unrounded zoom is used until a rebuild.
    EXPECT_FLOAT_EQ(v.viewport->field(), static_cast<float>(0.1L * 24 / 25.7L));
    window->resize(kWidth, kHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.device && v.device->width() == kWidth; }));
    // The rebuild truncates the zoom to 25, giving 0.1 × 24 / 25 = 0.096.
    EXPECT_FLOAT_EQ(v.viewport->field(), static_cast<float>(0.1L * 24 / 25));
    EXPECT_EQ(v.zoom, 25);
    _SetZoom(25);
    // A zero size must leave the device as it was.
    QResizeEvent zero(QSize(0, 0), QSize(kWidth, kHeight));
    QCoreApplication::sendEvent(window, &zero);
    EXPECT_EQ(v.device->width(), kWidth) << "a size of 0 is ignored";
}

// Mouse navigation by the formulas of the modes, with k(d) = d / H × 24 / zoom and
// a(d) = arctan(k(d)) / 2 for the device height H.
struct Drag {
    // The mode decides which formula a drag follows; the button picks between the left and right
    // branches of expectedAfter.
    int mode;
    Qt::MouseButton button;
    QPoint from, to;
};

// For a 36-pixel drag: 36 / 300 × 24 / 50 = 0.0576.
Real slope(Real d) { return d / kHeight * 24 / 50; }
// For the same drag: arctan(0.0576) / 2 ≈ 0.0288 radians.
Real angle(Real d) { return std::atan(slope(d)) * 0.5L; }

// The navigation state one drag should leave, starting from offset and orbit.
void expectedAfter(const Drag& d, const Vector& target, const Rotation& rotation, Vector& offset,
                   Rotation& orbit, Real step) {
    // Screen y grows downwards, so dy is reversed: dragging up gives a positive dy.
    const Real dx = d.to.x() - d.from.x(), dy = d.from.y() - d.to.y();
    // Turning in place (left button, modes 1 and 2): the y and z parts are the sines of the two
    // angles, and w is chosen so that the rotation keeps unit length. The offset is not touched.
    if (d.button == Qt::LeftButton && (d.mode == 1 || d.mode == 2)) {
        const Real sy = std::sin(angle(dy)), sz = std::sin(angle(dx));
        orbit = orbit * Rotation{std::sqrt(1 - sy * sy - sz * sz), 0, sy, sz};
    } else if (d.button == Qt::LeftButton) {
        const Vector v{0, 2 * std::sin(angle(dy)), 2 * std::sin(angle(dx))};
        const Vector w = matrixOf(rotation) * (matrixOf(orbit) * -v);
        const Vector p = target + matrixOf(rotation) * offset;
        offset = matrixOf(conjugate(rotation)) * (matrixOf(rotationFromVector(w)) * p - target);
        orbit = orbit * rotationFromVector(-v);
    } else if (d.mode == 1 || d.mode == 3) {
        offset += matrixOf(orbit) * Vector{0, slope(dx) * 0.5L * step, -slope(dy) * 0.5L * step};
    } else {
        offset += matrixOf(orbit) * Vector{slope(dy) * 0.5L * step, 0, 0};
        const Real s = std::sin(angle(dx));
        orbit = orbit * Rotation{std::sqrt(1 - s * s), s, 0, 0};
    }
}

TEST_F(ViewWindow, DragsMoveTheCameraByTheFormulasOfEachMode) {
    const Vector target{-4, 1, 0.5L};
    // A turn of 0.4 radians about z, so that a wrong frame order in the orbit formula would show
    // up in the results.
    const Rotation rotation{std::cos(0.2L), 0, 0, std::sin(0.2L)};
    _SetCamera(target.x, target.y, target.z, rotation.w, rotation.x, rotation.y, rotation.z);
    // Adding 8 to a mode switches on light following; the stored mode stays 1 to 4.
    for (int mode = 1; mode <= 4; ++mode) {
        for (int plus : {0, 8}) {
            // Passing through mode 0 resets the engine, so its offset and orbit match the
            // default-constructed expectations they are compared with.
            _SetMouseMode(0, 5);
            _SetMouseMode(mode + plus, 5);
            EXPECT_EQ(viewState().navigation.mode, mode);
            EXPECT_EQ(viewState().navigation.lightFollowsCamera, plus ? 1 : 0);
            Vector offset;
            Rotation orbit;
            // Two drags of each button, so the second starts from a turned camera.
            const Drag drags[] = {{mode, Qt::LeftButton, {200, 150}, {236, 121}},
                                  {mode, Qt::RightButton, {100, 200}, {130, 160}},
                                  {mode, Qt::LeftButton, {300, 100}, {260, 140}},
                                  {mode, Qt::RightButton, {250, 250}, {220, 270}}};
            for (const Drag& d : drags) {
                drag(d.button, d.from, d.to);
                // The step 5 passed here matches the second argument given to _SetMouseMode.
                expectedAfter(d, target, rotation, offset, orbit, 5);
                const auto [gotOffset, gotOrbit] = navigation();
                const std::string what = "mode " + std::to_string(mode + plus);
                expectNear(gotOffset, offset, what.c_str());
                expectNear(gotOrbit, orbit, what.c_str());
            }
        }
    }
}

TEST_F(ViewWindow, DragsKeepWhatEachMovementPromises) {
    // Orbit about the origin with the target there: the camera's distance is kept.
    _SetCamera(0, 0, 0, 1, 0, 0, 0);
    _SetMouseMode(3, 5);
    // The offset is set directly so the camera starts 5 units from the target at the origin.
    viewState().camera.offset = {-5, 0, 0};
    // A 60-pixel drag to the right gives slope 0.096, enough to swing the camera visibly sideways.
    drag(Qt::LeftButton, {200, 150}, {260, 150});
    const auto [offset, orbit] = navigation();
    EXPECT_NEAR(length(offset), 5, 1e-12L);
    EXPECT_GT(std::abs(offset.y), 0.1L) << "the camera swung sideways";

    // A left drag that does not move leaves the orbit rotation alone.
    const Rotation before = viewState().camera.orbit;
    // Zero movement gives zero angles, and the orbit must stay exactly equal, not merely near.
    drag(Qt::LeftButton, {120, 80}, {120, 80});
    EXPECT_EQ(viewState().camera.orbit, before);

    // Turning in place keeps the camera's position.
    _SetMouseMode(0, 5);
    _SetMouseMode(1, 5);
    viewState().camera.offset = {1, 2, 3};
    drag(Qt::LeftButton, {200, 150}, {150, 100});
    expectNear(viewState().camera.offset, {1, 2, 3}, "turn in place");

    // Forward and back: dragging up moves along the view.
    _SetMouseMode(0, 5);
    _SetMouseMode(2, 5);
    // dy = 100 gives 100 / 300 × 24 / 50 × 0.5 × 5 = 0.2 along the view's x, and with the orbit at
    // identity y stays 0.
    drag(Qt::RightButton, {200, 200}, {200, 100});
    EXPECT_GT(viewState().camera.offset.x, 0);
    EXPECT_NEAR(viewState().camera.offset.y, 0, 1e-15L);

    // Mode 8 switches the light following on and leaves the mode; mode 5 switches it off.
    _SetMouseMode(8, 1);
    EXPECT_EQ(viewState().navigation.mode, 2);
    EXPECT_EQ(viewState().navigation.lightFollowsCamera, 1);
    _SetMouseMode(5, 1);
    EXPECT_EQ(viewState().navigation.mode, 2);
    EXPECT_EQ(viewState().navigation.lightFollowsCamera, 0);
    EXPECT_EQ(viewState().navigation.step, 5);

    // Mode 0: nothing to report, nothing written.
    _SetMouseMode(0, 5);
    // Sevens are written beforehand so any write by a call that returns 0 would show.
    ZReal o[3] = {7, 7, 7}, r[4] = {7, 7, 7, 7};
    EXPECT_EQ(_GetCameraOffsetPA(o, r), 0);
    EXPECT_EQ(o[0], 7);
    EXPECT_EQ(r[3], 7);
    drag(Qt::LeftButton, {200, 150}, {260, 150});
    // In mode 0 a drag changes nothing.
    EXPECT_EQ(viewState().camera.orbit, Rotation::identity());
}

TEST_F(ViewWindow, OrbitingKeepsTheCubeInViewAndShowsItsOtherSides) {
    auto e = std::make_unique<TObjectElement>();
    e->visual = test::makeSampleCube();
    e->frame = platform::Frame::create(&engineState().scene());
    e->frame->addVisual(e->visual);
    engineState().objects.append(std::move(e));
    _SetCamera(0, 0, 0, 1, 0, 0, 0);
    _SetMouseMode(3, 5);
    // With draw on move switched on below, each drag draws a frame that the capture then shows.
    viewState().camera.offset = {-5, 0, 0};
    _UpdateByMouse(1);
    auto shot = [](const char* name) {
        test::Image image;
        image.rgb.resize(kWidth * kHeight * 3);
        EXPECT_EQ(_CaptureView(image.rgb.data(), static_cast<int>(image.rgb.size()), &image.width,
                               &image.height),
                  1);
        image.savePng(test::shotPath(name));
        return image;
    };
    _Render3D();
    // The colour at the centre before any orbit, for comparison with the face seen after four
    // drags.
    const test::Rgb front = shot("window_orbit_0.png").at(kWidth / 2, kHeight / 2);
    // Each 300-pixel drag swings the camera by 2 sin(arctan(0.48) / 2), about 25°, about the
    // world's up axis; four of them make about 100°.
    const char* names[] = {"window_orbit_1.png", "window_orbit_2.png", "window_orbit_3.png",
                           "window_orbit_4.png"};
    test::Image image;
    for (const char* name : names) {
        // A 300-pixel drag gives slope 300 / 300 × 24 / 50 = 0.48.
        drag(Qt::LeftButton, {50, 150}, {350, 150});
        image = shot(name);
        // Orbiting keeps the target centred, so the centre pixel stays on the cube rather than the
        // black background.
        EXPECT_NE(image.at(kWidth / 2, kHeight / 2), (test::Rgb{0, 0, 0})) << name;
    }
    EXPECT_NE(image.at(kWidth / 2, kHeight / 2), front) << "another face turned to the camera";
    // A drag upwards swings the camera below the cube: its underside turns into view.
    drag(Qt::LeftButton, {200, 280}, {200, 20});
    image = shot("window_orbit_dragged_up.png");
    EXPECT_NE(image.at(kWidth / 2, kHeight / 2), (test::Rgb{0, 0, 0}));
    _UpdateByMouse(0);
}

TEST_F(ViewWindow, AnchorsFollowTheButtons) {
    const NavigationState& n = viewState().navigation;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, {30, 40});
    EXPECT_EQ(n.left, (Anchor{30, 40}));
    QTest::mouseMove(window, {35, 45});
    EXPECT_EQ(n.left, (Anchor{35, 45}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, {35, 45});
    QTest::mouseMove(window, {50, 60});
    // The anchor is cleared to (0, 0) on release, not on the next move.
    EXPECT_EQ(n.left, (Anchor{0, 0})) << "a button that is up has no anchor";
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, {70, 80});
    EXPECT_EQ(n.right, (Anchor{70, 80}));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, {70, 80});
}

TEST_F(ViewWindow, DrawOnMoveDrawsAFrameForEachHandledMove) {
    _SetMouseMode(1, 5);
    _Render3D();
    const platform::Vec3f before = viewState().cameraFrame->position(&engineState().scene());
    // The frame's position changes only when a drawn frame places the camera, so this offset shows
    // whether a frame was drawn.
    viewState().camera.offset = {0, 0, 1};  // shows only when a frame places the camera
    _UpdateByMouse(0);
    drag(Qt::RightButton, {200, 150}, {210, 150});
    platform::Vec3f at = viewState().cameraFrame->position(&engineState().scene());
    // Without draw on move the drag changes the navigation but draws nothing, so the camera frame
    // is where the last _Render3D put it.
    EXPECT_EQ(at, before) << "no frame without draw on move";
    _UpdateByMouse(1);
    // With draw on move on, the drag draws, and the frame must match the camera's current
    // position.
    drag(Qt::RightButton, {200, 150}, {210, 150});
    at = viewState().cameraFrame->position(&engineState().scene());
    const platform::Vec3f expected = toPlatform(viewState().camera.position());
    EXPECT_NEAR(at.x, expected.x, 1e-6);
    EXPECT_NEAR(at.y, expected.y, 1e-6);
    EXPECT_NEAR(at.z, expected.z, 1e-6);
    EXPECT_NEAR(at.y, 1, 1e-6);
}

// Strings starting with "http" stay remote URLs; anything else becomes a local file URL. The
// caller owns the returned data.
QMimeData* fileDrop(const QStringList& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files) urls.append(f.startsWith("http") ? QUrl(f) : QUrl::fromLocalFile(f));
    data->setUrls(urls);
    return data;
}

TEST_F(ViewWindow, DroppedFilesWaitUntilFetched) {
    std::unique_ptr<QMimeData> three(
        fileDrop({"/data/a.rok", "/data/b.hml", "http://example.invalid/c.p3d", "/data/d e.p3d"}));
    // Without accepting the drag-enter, the window would not be a drop target.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, three.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, three.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);

    // While a drop is waiting, all three calls report 2 instead of 1.
    EXPECT_EQ(_Ceck3D(), 2);
    EXPECT_EQ(_Render3D(), 2);
    EXPECT_EQ(_Render3DatTime(1), 2);
    char buffer[2048];
    // Filling with '#' lets the test see exactly what was written, and that an empty fetch writes
    // nothing.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(_GetDropFileName(buffer, sizeof buffer), 1);
    // Local files are joined with newlines, in drop order, with spaces kept as they are.
    EXPECT_STREQ(buffer, "/data/a.rok\n/data/b.hml\n/data/d e.p3d") << "local files, in drop order";
    // Fetching clears the drop, so _Ceck3D is back to 1.
    EXPECT_EQ(_Ceck3D(), 1);
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(_GetDropFileName(buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '#');

    // A second drop replaces the first; a drop without local files changes nothing.
    std::unique_ptr<QMimeData> one(fileDrop({"/data/first.rok"}));
    // Sent events are handled at once, so the drops arrive in this order.
    QDropEvent first(QPointF(5, 5), Qt::CopyAction, one.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &first);
    std::unique_ptr<QMimeData> two(fileDrop({"/data/x.rok", "/data/y.rok"}));
    QDropEvent second(QPointF(5, 5), Qt::CopyAction, two.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &second);
    std::unique_ptr<QMimeData> none(fileDrop({"http://example.invalid/z.rok"}));
    QDropEvent remote(QPointF(5, 5), Qt::CopyAction, none.get(), Qt::NoButton, Qt::NoModifier);
    // A drop with only remote files must leave the previous drop in place.
    QCoreApplication::sendEvent(window, &remote);
    ASSERT_EQ(_GetDropFileName(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "/data/x.rok\n/data/y.rok");
}

TEST_F(ViewWindow, EventsWaitForTheHostsLoopWhenTheHostRunsQt) {
    // The test program has its own Qt application: the engine leaves event delivery to it.
    EXPECT_FALSE(viewState().ownsApplication);
    // The data is static because the posted event keeps a pointer to it until it is delivered,
    // after this scope could have ended.
    static std::unique_ptr<QMimeData> data(fileDrop({"/data/posted.rok"}));
    QCoreApplication::postEvent(window, new QDropEvent(QPointF(5, 5), Qt::CopyAction, data.get(),
                                                       Qt::NoButton, Qt::NoModifier));
    // The host's application owns the event loop, so _Ceck3D does not deliver the posted drop.
    EXPECT_EQ(_Ceck3D(), 1);
    EXPECT_EQ(_Render3D(), 1);
    // Delivering the posted event by hand, as the host's loop would, makes the drop pending;
    // TearDown clears it.
    QCoreApplication::sendPostedEvents(window);
    EXPECT_EQ(_Ceck3D(), 2);
}

}  // namespace
}  // namespace zovrik
