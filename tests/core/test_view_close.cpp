// Closing the 3D window ends the engine for the rest of the load: drawing exports report 0 and
// change nothing, the platform objects are released, and no new set-up is accepted.
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/mouse_navigation.h"
#include "engine/core/view_state.h"
#include "engine/core/window3d.h"
#include "engine/core/zovrik3d.h"

namespace zovrik {
namespace {

TEST(ViewClose, ClosingTheWindowEndsTheEngineForGood) {
    ASSERT_NE(_Init3DWindow(0, nullptr, "zovrik closing", 20, 20, 240, 180, 0.1L, 5000, 50), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewState().window.get()));
    auto human = std::make_unique<TObjectElement>();
    human->kind = kHumanObject;
    human->moving = 1;
    TObjectElement& h = *human;
    engineState().objects.append(std::move(human));
    EXPECT_EQ(_Render3DatTime(0), 1);
    EXPECT_EQ(_Render3DatTime(1), 1);
    EXPECT_NEAR(h.playTime, 1, 1e-12L);
    _SetMouseMode(3, 5);

    // As the user closing it would: a close event to the window.
    viewState().window->close();
    EXPECT_EQ(engineState().windowClosed, 1);
    EXPECT_EQ(_Ceck3D(), 0);
    EXPECT_EQ(_Render3D(), 0);
    EXPECT_EQ(_Render3DatTime(2), 0);
    EXPECT_NEAR(h.playTime, 1, 1e-12L) << "no time passes for a closed engine";

    const ViewState& v = viewState();
    EXPECT_EQ(v.drawingEnabled, 0);
    EXPECT_FALSE(v.device || v.viewport || v.root || v.cameraFrame || v.lightFrame ||
                 v.directionalLight || v.ambientLight);
    EXPECT_EQ(engineState().scene().children().size(), 0u) << "camera and light frames left";
    const Real zoom = v.zoom;
    _SetZoom(10);
    EXPECT_EQ(v.zoom, zoom);
    EXPECT_EQ(_SetLight(1), -1);
    EXPECT_EQ(_SetLightEnvironment(1), -1);
    moveMouse(true, false, 10, 10);
    EXPECT_EQ(v.camera.orbit, Rotation::identity());
    unsigned char rgb[3];
    EXPECT_EQ(_CaptureView(rgb, sizeof rgb, nullptr, nullptr), 0);

    EXPECT_EQ(_Init3DWindow(0, nullptr, "zovrik again", 20, 20, 240, 180, 0.1L, 5000, 50), 0);
    EXPECT_EQ(_InitOffscreen(64, 64, 0.1L, 5000, 50), 0);
    EXPECT_EQ(_Ceck3D(), 0);
    _DelObject(0);
    EXPECT_EQ(engineState().objects.count(), 0);
}

}  // namespace
}  // namespace zovrik
