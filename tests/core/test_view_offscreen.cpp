// The engine's view through its exports, drawn offscreen: the sample cube under the default
// lights, background, zoom, light vector, placement scale, camera and light placement, the
// two animation clocks, the floating-point unit reset, steady frames and captures.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/fpu_control.h"
#include "engine/base/matrix3.h"
#include "engine/core/engine_state.h"
#include "engine/core/frame_drawing.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/platform_handover.h"
#include "tests/platform/gl_test_scene.h"

namespace zovrik {
namespace {

using test::Image;
using test::Rgb;

// The offscreen surface every test draws into; a full RGB capture therefore needs kWidth × kHeight
// × 3 = 230400 bytes, which capture() and the refusal test rely on.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Cosine and sine of a 45° half-angle, so {kHalf, 0, 0, kHalf} is a quarter turn about +z and
// {kHalf, kHalf, 0, 0} one about +x.
const Real kHalf = std::sqrt(0.5L);

// One offscreen engine serves the whole suite; SetUp puts the shared view settings back to known
// values because each test changes them and they outlive the test.
class OffscreenView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set up only when not yet running, since a second set-up is refused; near plane 0.1, far
        // plane 5000, zoom 50.
        if (!engineState().running()) _InitOffscreen(kWidth, kHeight, 0.1L, 5000.0L, 50.0L);
    }

    void SetUp() override {
        // When set-up failed the view objects do not exist, so each test stops here instead of
        // dereferencing them.
        ASSERT_TRUE(engineState().running()) << "no offscreen view (run under Xvfb)";
        // These values are what the shading checks assume: light 1 and environment 0.5 give k =
        // 0.5 + diffuse, and a zero light vector stands for (1, 0, 0).
        _SetBack(0, 0, 0);
        _SetLight(1);
        _SetLightEnvironment(0.5L);
        _SetLightVector(0, 0, 0);
        _SetMouseMode(0, 0);
        _SetZoom(50);
        // The editor's initial view: 5 units behind the origin, looking along +x.
        _SetCamera(-5, 0, 0, 1, 0, 0, 0);
    }

    // Objects are deleted until the count reaches zero, and drawing is switched back on for tests
    // after one that turned it off.
    void TearDown() override {
        while (engineState().objects.count() > 0) _DelObject(0);
        viewState().drawingEnabled = 1;
    }

    // Appends the sample cube as a mesh object at the origin, the way the sample model is made.
    TObjectElement& appendCube() {
        // The visual is attached to a frame under the scene so it is drawn; the reference is taken
        // before ownership moves into the object list, letting tests edit the object after it is
        // appended.
        auto e = std::make_unique<TObjectElement>();
        e->visual = test::makeSampleCube();
        e->frame = platform::Frame::create(&engineState().scene());
        e->frame->addVisual(e->visual);
        TObjectElement& ref = *e;
        engineState().objects.append(std::move(e));
        return ref;
    }

    TObjectElement& appendMovingHuman(Real speed) {
        // A human object without a visual: only its play time is exercised. moving = 1 lets the
        // clocks advance it, and speed multiplies the gain.
        auto e = std::make_unique<TObjectElement>();
        e->kind = kHumanObject;
        e->moving = 1;
        e->speed = speed;
        TObjectElement& ref = *e;
        engineState().objects.append(std::move(e));
        return ref;
    }

    // The buffer is exactly one frame; the export reports the frame size through the width and
    // height pointers.
    static Image capture() {
        Image image;
        image.rgb.resize(static_cast<size_t>(kWidth * kHeight * 3));
        EXPECT_EQ(_CaptureView(image.rgb.data(), static_cast<int>(image.rgb.size()), &image.width,
                               &image.height),
                  1);
        return image;
    }

    // _Render3D draws on the real-time clock; the capture then reads that frame.
    static Image drawAndCapture() {
        EXPECT_EQ(_Render3D(), 1);
        return capture();
    }

    // Where a point of the platform's scene shows in the captured image.
    static Rgb pixelAt(const Image& image, platform::Vec3f point) {
        // Projects through the camera's world transform and the viewport's front and field; the
        // pixel coordinates are truncated to whole pixels.
        const ViewState& v = viewState();
        const test::Projected p = test::projectPoint(
            v.cameraFrame->worldTransform(), point, v.viewport->front(), v.viewport->field(),
            kWidth, kHeight);
        return image.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    static int cubeHeightInPixels(const Image& image) {
        // The box of pixels that are not black; a negative b[1] is taken as no such pixel,
        // otherwise the height is b[3] − b[1] + 1, e.g. rows 100 to 139 give 40.
        const auto b = image.boundsOfNot({0, 0, 0});
        return b[1] < 0 ? 0 : b[3] - b[1] + 1;
    }
};

TEST_F(OffscreenView, SampleCubeShowsEachVisibleFaceInItsOwnColourUnderTheDefaultLights) {
    TObjectElement& cube = appendCube();
    // The editor's initial model orientation (B × A, then the quarter turn of _SetObjectPA).
    const Rotation a{0.6L, 0, 0, 0.8L}, b{std::sqrt(1 - 0.05L * 0.05L), 0, -0.05L, 0};
    // a and b are unit rotations (0.36 + 0.64 = 1 and w² + y² = 1), so their product with the
    // quarter turn is one as well.
    cube.orientation = (b * a) * Rotation{kHalf, 0, 0, kHalf};
    // A little above and tilted down onto the cube (0.4 rad about +y), so its top shows too.
    _SetCamera(-5, 0, 2, std::cos(0.2L), 0, std::sin(0.2L), 0);
    const Image image = drawAndCapture();
    image.savePng(test::shotPath("engine_sample_cube_default_lights.png"));

    // Face normals from the sample cube are turned into world axes; each face centre lies 0.6
    // along its normal, half the cube's 1.2 span.
    const platform::Transform world = cube.frame->worldTransform();
    const platform::Vec3f eye = viewState().cameraFrame->worldTransform().origin;
    const platform::Vec3f light{1, 0, 0};  // the default light vector, in platform axes
    int visible = 0;
    for (int face = 0; face < 6; ++face) {
        const platform::Vec3f n = world.transformVector(test::sampleCubeNormal(face));
        const platform::Vec3f centre = world.transformPoint(test::sampleCubeNormal(face) * 0.6f);
        // The 0.05 margin skips faces nearly edge-on, whose centre pixel may show a neighbouring
        // face.
        if (platform::dot(n, eye - centre) <= 0.05f) continue;  // turned away or edge-on
        ++visible;
        const platform::ColorRGB c = cube.visual->faceColor(face);
        // Ambient 0.5 plus the diffuse term for a light shining along +x: a face whose normal
        // points along −x gets k = 1.5, one turned sideways 0.5.
        const float k = 0.5f + std::max(0.0f, -platform::dot(n, light));
        const Rgb expected = test::toRgb(c.r * k, c.g * k, c.b * k);
        EXPECT_TRUE(test::near(pixelAt(image, centre), expected))
            << "face " << face << ": " << pixelAt(image, centre) << " expected " << expected;
    }
    // From a point above and in front of a cube, exactly three faces face the eye.
    EXPECT_EQ(visible, 3);
}

TEST_F(OffscreenView, BackgroundFollowsSetBack) {
    EXPECT_EQ(_SetBack(10, 80, 200), 0);
    // A tolerance of 1 per channel, and every pixel of the frame must match.
    EXPECT_EQ(drawAndCapture().count({10, 80, 200}, 1), kWidth * kHeight);
    _SetBack(255, 128, 0);
    EXPECT_EQ(drawAndCapture().at(0, 0), (Rgb{255, 128, 0}));
}

TEST_F(OffscreenView, ZoomScalesTheCubeOnScreen) {
    appendCube();
    _SetZoom(50);
    // The field is front × 24 / zoom: 0.1 × 24 / 50 = 0.048.
    EXPECT_FLOAT_EQ(viewState().viewport->field(), static_cast<float>(0.1L * 24 / 50));
    const int at50 = cubeHeightInPixels(drawAndCapture());
    _SetZoom(100);
    EXPECT_FLOAT_EQ(viewState().viewport->field(), static_cast<float>(0.1L * 24 / 100));
    const Image zoomed = drawAndCapture();
    zoomed.savePng(test::shotPath("engine_cube_zoom100.png"));
    const int at100 = cubeHeightInPixels(zoomed);
    // The face 4.4 units away spans 1.2 units: 1.2 / 4.4 × front / field × H / 2 pixels.
    EXPECT_NEAR(at50, 1.2 / 4.4 * 0.1 / (0.1 * 24 / 50) * kHeight / 2, 2);
    // Doubling the zoom halves the field, so the cube doubles on screen; 3 pixels absorb rounding
    // at both sizes.
    EXPECT_NEAR(at100, 2.0 * at50, 3);
    // Unrounded; a zoom giving no field changes nothing.
    _SetZoom(25.7L);
    EXPECT_FLOAT_EQ(viewState().viewport->field(), static_cast<float>(0.1L * 24 / 25.7L));
    _SetZoom(0);
    _SetZoom(-3);
    // Zero and negative zooms leave the last accepted value of 25.7 in place.
    EXPECT_EQ(viewState().zoom, 25.7L);
}

TEST_F(OffscreenView, LightVectorTurnsTheShading) {
    // Seen head-on. With the identity orientation the mesh's own z axis lies along the engine's
    // x axis (the view direction), so the cyan face (its -z side) faces the camera.
    appendCube();
    _SetLight(0.4L);
    // Diffuse 0.4 and ambient 0.3, so k = 0.3 + 0.4 × diffuse; half way gives 0.3 + 0.4 × 0.7071 ≈
    // 0.583.
    _SetLightEnvironment(0.3L);
    struct Case {
        Vector light;
        float diffuse;
    } cases[] = {
        {{1, 0, 0}, 1.0f},                                 // straight onto the face
        {{0, 0, -1}, 0.0f},                                // from above: grazing
        {{1, 0, -1}, static_cast<float>(std::sqrt(0.5))},  // half way
        {{-1, 0, 0}, 0.0f},                                // from behind
        {{0, 0, 0}, 1.0f},                                 // none: (1, 0, 0)
    };
    Image image = drawAndCapture();
    for (const Case& c : cases) {
        _SetLightVector(c.light.x, c.light.y, c.light.z);
        // The light vector takes effect only when a frame is drawn, so a capture before rendering
        // shows the previous frame.
        EXPECT_EQ(capture().rgb, image.rgb) << "nothing changes before the next frame";
        image = drawAndCapture();
        const float k = 0.3f + 0.4f * c.diffuse;
        // The centre pixel lies on the cyan face, so red stays 0 and green and blue both scale by
        // k.
        EXPECT_TRUE(test::near(image.at(kWidth / 2, kHeight / 2), test::toRgb(0, k, k)))
            << image.at(kWidth / 2, kHeight / 2) << " for diffuse " << c.diffuse;
    }
}

TEST_F(OffscreenView, PlacementScaleSlidesTheObjectAlongTheLineOfSight) {
    // With the camera at the origin looking along +x, scaling about the camera is plain
    // multiplication: position 10 × 2 = 20.
    _SetCamera(0, 0, 0, 1, 0, 0, 0);
    TObjectElement& cube = appendCube();
    cube.position = {10, 0, 0};
    cube.placementScale = 2;
    const Image scaled = drawAndCapture();
    scaled.savePng(test::shotPath("engine_cube_placement_scale2.png"));
    const platform::Vec3f at = cube.frame->position(&engineState().scene());
    EXPECT_FLOAT_EQ(at.x, 20.0f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);

    cube.position = {20, 0, 0};
    cube.placementScale = 1;
    // Identical pixels show that the scale moves the object along the line of sight and does not
    // resize it.
    EXPECT_EQ(drawAndCapture().rgb, scaled.rgb) << "drawn 20 units in front of the camera";
    cube.position = {10, 0, 0};
    // At 10 units the unscaled cube is drawn closer, so more than 10 pixels taller.
    EXPECT_GT(cubeHeightInPixels(drawAndCapture()), cubeHeightInPixels(scaled) + 10);

    // About a camera that has moved and turned: P + s (position − P), orientation unchanged.
    _SetCamera(1, 2, 3, kHalf, 0, 0, kHalf);
    viewState().camera.offset = {2, 0, 0};
    cube.position = {4, 5, 6};
    cube.placementScale = 0.5L;
    cube.orientation = {kHalf, kHalf, 0, 0};
    _Render3D();
    const Vector p = Vector{1, 2, 3} + matrixOf(Rotation{kHalf, 0, 0, kHalf}) * Vector{2, 0, 0};
    // P = (1, 2, 3) + quarter turn × (2, 0, 0) = (1, 4, 3); P + 0.5 × ((4, 5, 6) − P) = (2.5, 4.5,
    // 4.5), then handed over in platform axes.
    const platform::Vec3f expected = toPlatform(p + 0.5L * (Vector{4, 5, 6} - p));
    const platform::Vec3f placed = cube.frame->position(&engineState().scene());
    EXPECT_NEAR(placed.x, expected.x, 1e-5);
    EXPECT_NEAR(placed.y, expected.y, 1e-5);
    EXPECT_NEAR(placed.z, expected.z, 1e-5);
    platform::Vec3f dir, up;
    // The placement scale moves the frame only; its orientation must still match the object's own
    // orientation handed over.
    cube.frame->orientation(&engineState().scene(), dir, up);
    const PlatformOrientation o = toPlatform(cube.orientation);
    EXPECT_NEAR(dir.x, o.direction.x, 1e-6);
    EXPECT_NEAR(dir.y, o.direction.y, 1e-6);
    EXPECT_NEAR(dir.z, o.direction.z, 1e-6);
    EXPECT_NEAR(up.y, o.up.y, 1e-6);
}

TEST_F(OffscreenView, CameraStandsAtTargetPlusTurnedOffsetFacingRotationTimesOrbit) {
    const Rotation rotation{kHalf, 0, 0, kHalf};      // quarter turn about +z
    const Rotation orbit{std::cos(0.3L), 0, std::sin(0.3L), 0};
    _SetMouseMode(1, 5);
    viewState().camera.offset = {2, 0, 1};
    viewState().camera.orbit = orbit;
    // Arguments are the target position, then the rotation as w, x, y, z; 1 means accepted.
    EXPECT_EQ(_SetCamera(1, 2, 3, rotation.w, rotation.x, rotation.y, rotation.z), 1);
    _Render3D();
    const platform::Frame& camera = *viewState().cameraFrame;
    const platform::Vec3f at = camera.position(&engineState().scene());
    // P = (1, 2, 3) + M(quarter turn) (2, 0, 1) = (1, 4, 4); handed over as (x, z, y).
    EXPECT_NEAR(at.x, 1, 1e-5);
    EXPECT_NEAR(at.y, 4, 1e-5);
    EXPECT_NEAR(at.z, 4, 1e-5);
    platform::Vec3f dir, up;
    camera.orientation(&engineState().scene(), dir, up);
    // The orbit is applied after the rotation, in the camera's turned frame.
    const PlatformOrientation c = toPlatform(rotation * orbit);
    EXPECT_NEAR(dir.x, c.direction.x, 1e-6);
    EXPECT_NEAR(dir.y, c.direction.y, 1e-6);
    EXPECT_NEAR(dir.z, c.direction.z, 1e-6);
    EXPECT_NEAR(up.x, c.up.x, 1e-6);
    EXPECT_NEAR(up.y, c.up.y, 1e-6);
    EXPECT_NEAR(up.z, c.up.z, 1e-6);
}

TEST(LightRotation, TurnsPlusXOntoTheNormalisedLightVector) {
    struct Case {
        Vector in, normalised;
        Rotation expected;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 0, 0}},
        {{0.0005L, 0, 0}, {1, 0, 0}, {1, 0, 0, 0}},
        {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 1, 0}},
        {{0, 2, 0}, {0, 1, 0}, {kHalf, 0, 0, kHalf}},
        {{0, 0, 3}, {0, 0, 1}, {kHalf, 0, -kHalf, 0}},
    };
    for (const Case& c : cases) {
        // Copied because lightRotation normalises its argument in place.
        Vector l = c.in;
        const Rotation r = lightRotation(l);
        EXPECT_NEAR(l.x, c.normalised.x, 1e-15L);
        EXPECT_NEAR(l.y, c.normalised.y, 1e-15L);
        EXPECT_NEAR(l.z, c.normalised.z, 1e-15L);
        EXPECT_NEAR(r.w, c.expected.w, 1e-15L);
        EXPECT_NEAR(r.x, c.expected.x, 1e-15L);
        EXPECT_NEAR(r.y, c.expected.y, 1e-15L);
        EXPECT_NEAR(r.z, c.expected.z, 1e-15L);
        // And it really turns +x onto the vector.
        const Vector turned = rotate(r, Vector{1, 0, 0});
        EXPECT_NEAR(turned.x, l.x, 1e-12L);
        EXPECT_NEAR(turned.y, l.y, 1e-12L);
        EXPECT_NEAR(turned.z, l.z, 1e-12L);
    }
}

TEST_F(OffscreenView, DirectionalLightShinesAlongTheVectorOrTurnsWithTheOrbit) {
    auto lightDirection = [] {
        platform::Vec3f dir, up;
        viewState().lightFrame->orientation(&engineState().scene(), dir, up);
        return dir;
    };
    // (0, 3, −4) has length 5 and normalises to (0, 0.6, −0.8), which becomes (0, −0.8, 0.6) in
    // platform axes.
    _SetLightVector(0, 3, -4);
    _Render3D();
    EXPECT_NEAR(viewState().lightVector.y, 0.6L, 1e-15L);
    platform::Vec3f d = lightDirection();
    EXPECT_NEAR(d.x, 0, 1e-6);
    EXPECT_NEAR(d.y, -0.8, 1e-6);  // engine z is the platform's y
    EXPECT_NEAR(d.z, 0.6, 1e-6);

    // Mode 9: mode 1 with the light following the orbit rotation.
    _SetMouseMode(9, 5);
    // Half-angle 0.25 about +z, i.e. a turn of 0.5 rad.
    const Rotation orbit{std::cos(0.25L), 0, 0, std::sin(0.25L)};
    viewState().camera.orbit = orbit;
    _Render3D();
    const platform::Vec3f turned = toPlatform(rotate(orbit, viewState().lightVector));
    d = lightDirection();
    EXPECT_NEAR(d.x, turned.x, 1e-6);
    EXPECT_NEAR(d.y, turned.y, 1e-6);
    EXPECT_NEAR(d.z, turned.z, 1e-6);
    // Back in mode 1 the light direction returns to the vector alone, (0, −0.8, 0.6).
    _SetMouseMode(1, 5);  // no longer following
    _Render3D();
    d = lightDirection();
    EXPECT_NEAR(d.y, -0.8, 1e-6);
}

TEST_F(OffscreenView, SuppliedClockAdvancesPlayingMotionsByWholeMilliseconds) {
    // speed 1 is the reference, speed 2 must gain twice as much, and neither speed 0 nor moving =
    // 0 may gain at all.
    TObjectElement& normal = appendMovingHuman(1);
    TObjectElement& fast = appendMovingHuman(2);
    TObjectElement& still = appendMovingHuman(0);
    TObjectElement& stopped = appendMovingHuman(1);
    stopped.moving = 0;
    struct Step {
        Real seconds;
        Real advance;  // play time gained at speed 1
    } steps[] = {
        {0, -1},  // sets the clock; the gain depends on its previous reading
        {0.04L, 0.04L},
        {0.08L, 0.04L},
        {0.0804L, 0},       // 0.4 ms rounds to nothing
        {0.0806L, 0.001L},  // 80.6 ms rounds to 81
        {0.05L, 4294967265 * 0.001L},  // backwards: the difference modulo 2^32 ms
    };
    for (const Step& s : steps) {
        const Real before = normal.playTime, fastBefore = fast.playTime;
        EXPECT_EQ(_Render3DatTime(s.seconds), 1);
        // The first step only primes the supplied clock, so its gain is not checked.
        if (s.advance < 0) continue;
        EXPECT_NEAR(normal.playTime - before, s.advance, 1e-9L) << s.seconds;
        EXPECT_NEAR(fast.playTime - fastBefore, 2 * s.advance, 1e-9L) << s.seconds;
    }
    EXPECT_EQ(still.playTime, 0);
    EXPECT_EQ(stopped.playTime, 0);

    // The real-time clock is separate: frames on it leave the supplied clock's reading alone.
    const uint32_t supplied = viewState().suppliedClockLast;
    _Render3D();
    EXPECT_EQ(viewState().suppliedClockLast, supplied);
    const Real before = normal.playTime;
    _Render3DatTime(0.06L);
    EXPECT_NEAR(normal.playTime - before, 0.01L, 1e-9L);
}

TEST_F(OffscreenView, RealTimeClockAdvancesByTheTimeBetweenFrames) {
    _Render3D();
    TObjectElement& human = appendMovingHuman(1);
    _Render3D();
    const Real start = human.playTime;
    // A loose bound: the motion only starts counting from the frame after it was appended.
    EXPECT_LT(start, 0.5L) << "a motion started between frames gains only from the next frame on";
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    _Render3D();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // 60 ms of sleep is counted in whole milliseconds, so at least 59 ms is gained, and at most
    // the measured time plus 2 ms of rounding.
    EXPECT_GE(human.playTime - start, 0.059L);
    EXPECT_LE(human.playTime - start, elapsed + 0.002);
}

TEST(Milliseconds, SecondsRoundToWholeMillisecondsModulo32Bits) {
    // Seconds × 1000 + 0.5, truncated toward zero and taken modulo 2^32: 0.4 ms gives 0, 0.5 ms
    // gives 1, 1234.5 ms gives 1235, and 2^32 ms wraps to 0.
    EXPECT_EQ(millisecondsOf(0), 0u);
    EXPECT_EQ(millisecondsOf(0.0004L), 0u);
    EXPECT_EQ(millisecondsOf(0.0005L), 1u);
    EXPECT_EQ(millisecondsOf(1.2345L), 1235u);
    EXPECT_EQ(millisecondsOf(4294967.296L), 0u);
    EXPECT_EQ(millisecondsOf(-0.001L), 0u);  // whole part of -0.5
    // −2 + 0.5 = −1.5 truncates to −1, which wraps to 2^32 − 1.
    EXPECT_EQ(millisecondsOf(-0.002L), 0xFFFFFFFFu);
    EXPECT_EQ(millisecondsOf(INFINITY), 0u);
}

TEST_F(OffscreenView, DrawingExportsRestoreTheFloatingPointUnit) {
    // Round toward zero, 53-bit precision, zero division unmasked.
    constexpr uint16_t kHostile = 0x0E7B;
    // Both drawing exports must leave the unit at the default word, whatever the caller left in
    // it.
    setFloatingPointControl(kHostile);
    _Render3D();
    EXPECT_EQ(floatingPointControl(), kDefaultFpuControl);
    setFloatingPointControl(kHostile);
    _Render3DatTime(1);
    EXPECT_EQ(floatingPointControl(), kDefaultFpuControl);
}

TEST_F(OffscreenView, SteadyFramesUploadNothing) {
    TObjectElement& cube = appendCube();
    // The first frame uploads the cube's buffers; afterwards only its position changes, which must
    // cost no upload.
    _Render3D();
    const platform::GlRenderer& renderer = viewState().root->renderer();
    const uint64_t uploads = renderer.bufferUploads();
    for (int i = 0; i < 10; ++i) {
        cube.position = {0, 0.01L * i, 0};
        _Render3D();
    }
    EXPECT_EQ(renderer.bufferUploads(), uploads);
    cube.visual->setFaceColorRGB(3, 0, 0, 1);
    _Render3D();
    // A face colour change is counted as two uploads.
    EXPECT_EQ(renderer.bufferUploads(), uploads + 2);
}

TEST_F(OffscreenView, WithoutDrawingTheFrameStillPlacesAndCounts) {
    appendCube();
    const Image before = drawAndCapture();
    // Primes the supplied clock before the human exists, so the later 0.5 s is its whole gain.
    _Render3DatTime(0);
    TObjectElement& human = appendMovingHuman(1);
    viewState().drawingEnabled = 0;
    _SetBack(0, 0, 255);
    EXPECT_EQ(_Render3DatTime(0.5L), 1);
    EXPECT_NEAR(human.playTime, 0.5L, 1e-9L);
    // With drawing off the blue background is never drawn: the capture still holds the earlier
    // frame, while play time still advanced.
    EXPECT_EQ(capture().rgb, before.rgb) << "nothing was drawn";
}

TEST_F(OffscreenView, CaptureNeedsRoomForTheWholeFrame) {
    _Render3D();
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth * kHeight * 3) - 1, 7);
    int width = 0, height = 0;
    // One byte short is refused without writing, yet width and height are still reported.
    EXPECT_EQ(_CaptureView(rgb.data(), static_cast<int>(rgb.size()), &width, &height), 0);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(rgb.front(), 7) << "nothing written";
    EXPECT_EQ(_CaptureView(nullptr, 0, nullptr, nullptr), 0);
    rgb.push_back(7);
    // With exactly one frame of room it succeeds, and the width and height pointers may be null.
    EXPECT_EQ(_CaptureView(rgb.data(), static_cast<int>(rgb.size()), nullptr, nullptr), 1);
}

TEST_F(OffscreenView, SecondSetUpIsRefused) {
    // The refused set-up leaves the existing device at its 320-pixel width and the engine running.
    EXPECT_EQ(_InitOffscreen(64, 64, 0.1L, 10, 50), 0);
    EXPECT_EQ(viewState().device->width(), kWidth);
    EXPECT_EQ(_Ceck3D(), 1);
}

}  // namespace
}  // namespace zovrik
