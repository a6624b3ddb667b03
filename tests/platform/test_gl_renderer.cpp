// The OpenGL renderer through devices and viewports: faces in their own colours under the
// ambient and directional lights, back faces culled with the platform's clockwise winding,
// depth test, the perspective's field and aspect, the background, textures with wrap
// coordinates, and GPU buffers uploaded once per mesh revision.
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/platform/frame.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/light.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/render_context.h"
#include "engine/platform/texture.h"
#include "engine/platform/viewport.h"
#include "engine/platform/wrap.h"
#include "tests/platform/gl_test_scene.h"
#include "tests/support/test_paths.h"

namespace zovrik::platform {
namespace {

using test::Image;
using test::Rgb;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A scene with a camera, an ambient light of 0.3 and a directional light of 0.6, drawn into an
// offscreen device of 320 × 200 with front 1, back 100, field 0.5.
class GlScene : public ::testing::Test {
protected:
    void SetUp() override {
        root = RenderContext::create();
        ASSERT_TRUE(root) << "no OpenGL 3.3 core context (run under Xvfb)";
        device = Device::create(*root, nullptr, kWidth, kHeight);
        ASSERT_TRUE(device);
        viewport = Viewport::create(*device, camera, 0, 0, kWidth, kHeight);
        ASSERT_TRUE(viewport);
        ASSERT_TRUE(viewport->setFront(1.0f) && viewport->setBack(100.0f) &&
                    viewport->setField(0.5f));
        lightFrame->addLight(directional);
        scene->addLight(ambient);
        lookFrom({0, 0, -5}, {0, 0, 1});
        shineAlong({0, 0, 1});
    }
    void TearDown() override {
        viewport.reset();
        device.reset();
        root.reset();
    }

    void lookFrom(Vec3f position, Vec3f direction) {
        ASSERT_TRUE(camera->setPosition(scene.get(), position));
        ASSERT_TRUE(camera->setOrientation(scene.get(), direction, {0, 1, 0}));
    }
    void shineAlong(Vec3f direction) {
        ASSERT_TRUE(lightFrame->setOrientation(scene.get(), direction, {0, 1, 0}) ||
                    lightFrame->setOrientation(scene.get(), direction, {1, 0, 0}));
    }

    std::shared_ptr<Frame> addObject(const std::shared_ptr<MeshBuilder>& mesh, Vec3f position) {
        auto frame = Frame::create(scene.get());
        frame->setPosition(scene.get(), position);
        frame->addVisual(mesh);
        return frame;
    }

    Image draw() {
        EXPECT_TRUE(viewport->clear());
        EXPECT_TRUE(viewport->render(*scene));
        EXPECT_TRUE(device->update());
        Image image{device->width(), device->height(), {}};
        EXPECT_TRUE(device->capture(image.rgb));
        return image;
    }

    // The lit colour of a face: min(1, colour × (ambient + directional × max(0, n·(−L)))).
    Rgb lit(ColorRGB c, Vec3f normal, Vec3f lightDirection) const {
        const float len = length(lightDirection);
        const float diffuse = std::max(0.0f, -dot(normal, lightDirection) / len);
        const float k = ambient->color().r + directional->color().r * diffuse;
        return test::toRgb(c.r * k, c.g * k, c.b * k);
    }

    Rgb pixelAt(const Image& image, Vec3f point) const {
        const test::Projected p = test::projectPoint(camera->worldTransform(), point,
                                                     viewport->front(), viewport->field(),
                                                     kWidth, kHeight);
        return image.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<RenderContext> root;
    std::shared_ptr<Frame> scene = Frame::create(nullptr);
    std::shared_ptr<Frame> camera = Frame::create(scene.get());
    std::shared_ptr<Frame> lightFrame = Frame::create(scene.get());
    std::shared_ptr<Light> directional = Light::create(Light::Kind::Directional, 0.6f, 0.6f, 0.6f);
    std::shared_ptr<Light> ambient = Light::create(Light::Kind::Ambient, 0.3f, 0.3f, 0.3f);
    std::unique_ptr<Device> device;
    std::unique_ptr<Viewport> viewport;
};

TEST_F(GlScene, VisibleFacesShowTheirOwnColoursLitAndHiddenFacesNone) {
    auto cube = test::makeSampleCube();
    addObject(cube, {0, 0, 0});
    // From the -x, +y, -z corner: the yellow (-x), green (+y) and cyan (-z) faces face the camera.
    lookFrom({-3, 2.5f, -4}, {3, -2.5f, 4});
    const Vec3f light{1, -2, 1.5f};
    shineAlong(light);
    scene->setSceneBackgroundRGB(0, 0, 0);
    const Image image = draw();
    image.savePng(test::shotPath("renderer_cube_corner.png"));

    struct FaceCase {
        int face;
        Vec3f centre;
    } visible[] = {{3, {-0.6f, 0, 0}}, {2, {0, 0.6f, 0}}, {4, {0, 0, -0.6f}}};
    for (const auto& c : visible) {
        const Rgb expected = lit(cube->faceColor(c.face), test::sampleCubeNormal(c.face), light);
        EXPECT_TRUE(test::near(pixelAt(image, c.centre), expected))
            << "face " << c.face << ": " << pixelAt(image, c.centre) << " expected " << expected;
        EXPECT_GT(image.count(expected), 500) << "face " << c.face;
    }
    // Were front faces culled instead of back faces, the far faces' insides would show.
    for (int hidden : {0, 1, 5}) {
        const Rgb colour = lit(cube->faceColor(hidden), test::sampleCubeNormal(hidden), light);
        EXPECT_EQ(image.count(colour, 2), 0) << "hidden face " << hidden << " shows";
    }
}

TEST_F(GlScene, NearerFaceWinsWhateverTheDrawingOrder) {
    // Two cubes on the line of sight; the far one is larger so its rim shows around the near
    // one. Whichever frame comes first in the tree, the near cube covers the centre.
    for (bool nearFirst : {true, false}) {
        auto nearCube = test::makeSampleCube();
        auto farCube = test::makeSampleCube();
        farCube->scale(3, 3, 3);
        farCube->setColorRGB(1, 0, 0);
        nearCube->setColorRGB(0, 0, 1);
        std::shared_ptr<Frame> a, b;
        if (nearFirst) {
            a = addObject(nearCube, {0, 0, 0});
            b = addObject(farCube, {0, 0, 4});
        } else {
            b = addObject(farCube, {0, 0, 4});
            a = addObject(nearCube, {0, 0, 0});
        }
        const Image image = draw();
        const Rgb centre = image.at(kWidth / 2, kHeight / 2);
        EXPECT_EQ(centre.r, 0) << "near first: " << nearFirst << " " << centre;
        EXPECT_GT(centre.b, 100) << "near first: " << nearFirst << " " << centre;
        EXPECT_GT(image.at(kWidth / 2, 60).r, 100) << "the far cube's rim shows above the near one";
        a->detach();
        b->detach();
    }
}

TEST_F(GlScene, FieldIsHalfTheHeightAtTheFrontDistanceAndAspectFollowsTheViewport) {
    addObject(test::makeSampleCube(), {0, 0, 0});
    ambient->setColorRGB(1, 1, 1);
    scene->setSceneBackgroundRGB(0, 0, 0);
    // The cyan face at distance 4.4 spans ±0.6: ±0.6 / 4.4 × front / field of the half-height.
    for (float field : {0.5f, 0.25f}) {
        ASSERT_TRUE(viewport->setField(field));
        const Image image = draw();
        const auto b = image.boundsOfNot({0, 0, 0});
        const float expected = 0.6f / 4.4f * 1.0f / field * kHeight;  // full height in pixels
        EXPECT_NEAR(b[3] - b[1] + 1, expected, 2.0f) << "field " << field;
        EXPECT_NEAR(b[2] - b[0] + 1, expected, 2.0f) << "square face stays square, field " << field;
        EXPECT_NEAR((b[0] + b[2] + 1) / 2.0f, kWidth / 2.0f, 1.0f);
        EXPECT_NEAR((b[1] + b[3] + 1) / 2.0f, kHeight / 2.0f, 1.0f);
    }
}

TEST_F(GlScene, UpIsTheTopOfTheCapturedImage) {
    addObject(test::makeSampleCube(), {0, 1.2f, 0});
    ambient->setColorRGB(1, 1, 1);
    scene->setSceneBackgroundRGB(0, 0, 0);
    const Image image = draw();
    const auto b = image.boundsOfNot({0, 0, 0});
    EXPECT_LT(b[3], kHeight / 2) << "a cube above the line of sight lies in the upper half";
}

TEST_F(GlScene, ClearFillsTheBackgroundOfTheCamerasScene) {
    scene->setSceneBackgroundRGB(0.2f, 0.4f, 0.8f);
    const Image image = draw();
    EXPECT_EQ(image.count(test::toRgb(0.2f, 0.4f, 0.8f), 1), kWidth * kHeight);
}

TEST_F(GlScene, MeshUploadsOncePerRevisionAndSteadyFramesUploadNothing) {
    auto cube = test::makeSampleCube();
    auto frame = addObject(cube, {0, 0, 0});
    ambient->setColorRGB(1, 1, 1);
    GlRenderer& renderer = root->renderer();

    draw();
    const uint64_t afterFirst = renderer.bufferUploads();
    EXPECT_EQ(renderer.meshUploads(), 1u);
    EXPECT_EQ(afterFirst, 2u) << "one vertex and one index buffer";
    for (int i = 0; i < 5; ++i) {
        frame->setPosition(scene.get(), {0.1f * static_cast<float>(i), 0, 0});
        draw();
    }
    EXPECT_EQ(renderer.bufferUploads(), afterFirst) << "moving a frame uploads nothing";

    // A changed face colour goes up once, and shows.
    cube->setFaceColorRGB(4, 0.5f, 0.25f, 1.0f);
    frame->setPosition(scene.get(), {0, 0, 0});
    Image image = draw();
    EXPECT_EQ(renderer.bufferUploads(), afterFirst + 2);
    // Lit by 1.6 (ambient 1, directional 0.6 head-on), each channel clamped to 1.
    EXPECT_TRUE(test::near(image.at(kWidth / 2, kHeight / 2), test::toRgb(0.8f, 0.4f, 1.0f)))
        << image.at(kWidth / 2, kHeight / 2);
    draw();
    EXPECT_EQ(renderer.bufferUploads(), afterFirst + 2);

    // A mesh that is gone leaves the GPU.
    frame->detach();
    frame.reset();
    cube.reset();
    draw();
    EXPECT_EQ(renderer.residentMeshCount(), 0);
}

TEST_F(GlScene, NewDeviceOnTheSameRootKeepsMeshesResident) {
    auto frame = addObject(test::makeSampleCube(), {0, 0, 0});
    draw();
    const uint64_t uploads = root->renderer().bufferUploads();
    viewport.reset();
    device = Device::create(*root, nullptr, 160, 100);
    ASSERT_TRUE(device);
    viewport = Viewport::create(*device, camera, 0, 0, 160, 100);
    ASSERT_TRUE(viewport);
    EXPECT_FALSE(device->hasFrame());
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(device->capture(rgb)) << "a new device has no frame yet";
    viewport->clear();
    viewport->render(*scene);
    EXPECT_EQ(root->renderer().bufferUploads(), uploads);
    ASSERT_TRUE(device->capture(rgb));
    EXPECT_EQ(rgb.size(), 160u * 100u * 3u);

    // Into a caller's buffer: the same bytes; one byte short of the frame is refused untouched.
    std::vector<uint8_t> direct(rgb.size(), 7);
    ASSERT_TRUE(device->capture(direct.data(), direct.size()));
    EXPECT_EQ(direct, rgb);
    std::vector<uint8_t> shortBuffer(rgb.size() - 1, 7);
    EXPECT_FALSE(device->capture(shortBuffer.data(), shortBuffer.size()));
    EXPECT_EQ(shortBuffer, std::vector<uint8_t>(rgb.size() - 1, 7));
}

TEST_F(GlScene, TextureFollowsTheWrapsCoordinates) {
    test::ScratchDir dir;
    // Top row red, green; bottom row blue, white.
    QImage texels(2, 2, QImage::Format_RGB888);
    texels.setPixelColor(0, 0, QColor(255, 0, 0));
    texels.setPixelColor(1, 0, QColor(0, 255, 0));
    texels.setPixelColor(0, 1, QColor(0, 0, 255));
    texels.setPixelColor(1, 1, QColor(255, 255, 255));
    const auto file = dir.file("quad.png");
    ASSERT_TRUE(texels.save(QString::fromStdString(file.string())));
    auto texture = Texture::load(file.string());
    ASSERT_TRUE(texture);

    // A 2 × 2 square facing the camera, corners clockwise as the camera sees them.
    auto quad = std::make_shared<MeshBuilder>();
    const Vec3f corners[] = {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}};
    const Vec3f normals[] = {{0, 0, -1}};
    const int32_t face[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
    ASSERT_TRUE(quad->addFaces(corners, normals, face));
    // u runs 0 to 1 left to right, v 0 to 1 top to bottom.
    auto wrap = Wrap::create(Wrap::Kind::Flat, {-1, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0},
                             {-0.5f, 0.5f});
    ASSERT_TRUE(wrap);
    wrap->apply(*quad);
    quad->setTexture(texture);
    addObject(quad, {0, 0, 0});
    ambient->setColorRGB(1, 1, 1);
    directional->setColorRGB(0, 0, 0);

    const Image image = draw();
    image.savePng(test::shotPath("renderer_textured_quad.png"));
    struct Quadrant {
        Vec3f at;
        Rgb expected;
    } quadrants[] = {{{-0.5f, 0.5f, 0}, {255, 0, 0}},
                     {{0.5f, 0.5f, 0}, {0, 255, 0}},
                     {{-0.5f, -0.5f, 0}, {0, 0, 255}},
                     {{0.5f, -0.5f, 0}, {255, 255, 255}}};
    for (const auto& q : quadrants)
        // Linear filtering of the 2 × 2 image mixes in a little of the neighbours.
        EXPECT_TRUE(test::near(pixelAt(image, q.at), q.expected, 10))
            << pixelAt(image, q.at) << " expected " << q.expected;
    EXPECT_EQ(root->renderer().bufferUploads(), 3u) << "vertex, index and texture image";
    draw();
    EXPECT_EQ(root->renderer().bufferUploads(), 3u);
}

TEST_F(GlScene, UnusableViewsAreRefused) {
    EXPECT_FALSE(viewport->setField(0));
    EXPECT_FALSE(viewport->setField(std::nanf("")));
    EXPECT_FALSE(viewport->setFront(-1));
    EXPECT_FALSE(viewport->setBack(INFINITY));
    EXPECT_FLOAT_EQ(viewport->field(), 0.5f);
    ASSERT_TRUE(viewport->setBack(0.5f));  // nearer than the front distance
    EXPECT_TRUE(viewport->clear());
    EXPECT_FALSE(viewport->render(*scene));
    EXPECT_FALSE(Device::create(*root, nullptr, 0, 10));
    EXPECT_FALSE(Device::create(*root, nullptr, 1 << 20, 10));
    EXPECT_FALSE(Viewport::create(*device, camera, 0, 0, kWidth + 1, kHeight));
    EXPECT_FALSE(Viewport::create(*device, nullptr, 0, 0, kWidth, kHeight));
}

}  // namespace
}  // namespace zovrik::platform
