// Before the view is set up nothing draws or advances; a set-up that fails leaves the engine
// not set up, so a later one can still succeed. The tests run in this order in one process.
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/mouse_navigation.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"

namespace zovrik {
namespace {

int engineWindowCount() {
    int n = 0;
    for (QWindow* w : QGuiApplication::topLevelWindows()) n += w->title().startsWith("zovrik") ? 1 : 0;
    return n;
}

TEST(ViewSetUp, BeforeSetUpNothingDrawsOrAdvances) {
    if (engineState().initialised) GTEST_SKIP() << "the engine was set up earlier in this process";
    auto human = std::make_unique<TObjectElement>();
    human->kind = kHumanObject;
    human->moving = 1;
    TObjectElement& h = *human;
    engineState().objects.append(std::move(human));

    EXPECT_EQ(_Ceck3D(), 0);
    EXPECT_EQ(_Render3D(), 0);
    EXPECT_EQ(_Render3DatTime(3), 0);
    EXPECT_EQ(h.playTime, 0);
    EXPECT_EQ(viewState().suppliedClockLast, 0u) << "the clock is not read";
    unsigned char rgb[12];
    int w = -1, hgt = -1;
    EXPECT_EQ(_CaptureView(rgb, sizeof rgb, &w, &hgt), 0);
    EXPECT_EQ(w, -1);
    _SetZoom(10);
    EXPECT_EQ(viewState().zoom, 0);
    EXPECT_EQ(_SetLight(1), -1);
    EXPECT_EQ(_SetLightEnvironment(1), -1);
    _SetMouseMode(1, 5);
    moveMouse(true, false, 100, 100);
    EXPECT_EQ(viewState().camera.orbit, Rotation::identity()) << "moves are ignored";
    _SetMouseMode(0, 0);
    _DelObject(0);
}

TEST(ViewSetUp, FailedSetUpLeavesTheEngineNotSetUp) {
    if (engineState().initialised) GTEST_SKIP() << "the engine was set up earlier in this process";
    // No title: no window can be made.
    EXPECT_EQ(_Init3DWindow(0, nullptr, nullptr, 10, 10, 200, 100, 0.1L, 5000, 50), 0);
    // A zoom below 1 truncates to 0 and gives no field: no viewport.
    EXPECT_EQ(_Init3DWindow(0, nullptr, "zovrik failing", 10, 10, 200, 100, 0.1L, 5000, 0.5L), 0);
    EXPECT_EQ(_InitOffscreen(0, 100, 0.1L, 5000, 50), 0);
    EXPECT_EQ(_InitOffscreen(100, 100, -1, 5000, 50), 0);
    EXPECT_EQ(_Ceck3D(), 0);
    EXPECT_EQ(engineState().initialised, 0);
    EXPECT_EQ(engineWindowCount(), 0) << "the failed window is gone";
    const ViewState& v = viewState();
    EXPECT_FALSE(v.device || v.viewport || v.root || v.cameraFrame || v.lightFrame);
    EXPECT_EQ(v.drawingEnabled, 0);

    const intptr_t id = _Init3DWindow(0, nullptr, "zovrik after failures", 10, 10, 200, 100,
                                      0.1L, 5000, 50);
    EXPECT_NE(id, 0);
    EXPECT_EQ(_Ceck3D(), 1);
    EXPECT_EQ(engineWindowCount(), 1);
    EXPECT_EQ(engineState().scene().children().size(), 2u) << "one camera frame, one light frame";
}

}  // namespace
}  // namespace zovrik
