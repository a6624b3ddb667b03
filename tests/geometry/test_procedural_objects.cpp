// Procedural objects: the plane and the sphere made by _MakeObjectPlane and _MakeObjectSphere,
// their vertex and face order, their wraps and textures, and the object limits.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

namespace zovrik {
namespace {

using platform::ColorRGB;
using platform::Corner;
using platform::MeshBuilder;
using platform::Vec2f;
using platform::Vec3f;
using ::testing::ElementsAre;

constexpr float kTolerance = 1e-6f;
constexpr ColorRGB kWhite{1, 1, 1};

const std::string kTexture = test::dataPath("x/checker.bmp").string();

class ProceduralObjects : public ::testing::Test {
protected:
    void TearDown() override { engineState().objects.clear(); }

    static const MeshBuilder& meshOf(int object) {
        const TObjectElement* e = engineState().objects.find(object, kMeshObject);
        EXPECT_NE(e, nullptr);
        return *e->visual;
    }

    // The object hangs in its own frame at the scene's origin with its mesh as the visual.
    static void expectPlacedInTheScene(int object) {
        const TObjectElement* e = engineState().objects.find(object, kMeshObject);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->frame, nullptr);
        EXPECT_EQ(e->frame->parent(), &engineState().scene());
        EXPECT_EQ(e->frame->position(&engineState().scene()), (Vec3f{0, 0, 0}));
        ASSERT_EQ(e->frame->visuals().size(), 1u);
        EXPECT_EQ(e->frame->visuals()[0], e->visual);
    }
};

void expectNear(const Vec3f& got, const Vec3f& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kTolerance) << what;
    EXPECT_NEAR(got.y, want.y, kTolerance) << what;
    EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

std::vector<int32_t> cornerVertices(const MeshBuilder& mesh, int face) {
    std::vector<int32_t> vertices;
    for (const Corner& c : mesh.faceCorners(face)) vertices.push_back(c.vertex);
    return vertices;
}

TEST_F(ProceduralObjects, PlaneIsOneWhiteQuadFacingUp) {
    const int object = _MakeObjectPlane(10, 4, 3, 2, "");
    ASSERT_EQ(object, 0);
    expectPlacedInTheScene(object);
    const MeshBuilder& plane = meshOf(object);
    EXPECT_EQ(plane.vertices(),
              (std::vector<Vec3f>{{5, 0, 2}, {5, 0, -2}, {-5, 0, -2}, {-5, 0, 2}}));
    EXPECT_EQ(plane.normals(), (std::vector<Vec3f>{{0, 1, 0}}));
    ASSERT_EQ(plane.faceCount(), 1);
    EXPECT_THAT(plane.faceCorners(0),
                ElementsAre(Corner{0, 0}, Corner{1, 0}, Corner{2, 0}, Corner{3, 0}));
    EXPECT_EQ(plane.faceColor(0), kWhite);
    // Clockwise seen from above: the front is the upper side.
    const auto& v = plane.vertices();
    EXPECT_GT(cross(v[1] - v[0], v[2] - v[0]).y, 0.0f);
    EXPECT_EQ(plane.texture(), nullptr);
    EXPECT_EQ(plane.textureCoordinates(), std::vector<Vec2f>(4));
}

TEST_F(ProceduralObjects, PlaneTextureRepeatsAcrossWidthAndDepth) {
    const struct {
        int repeatsU, repeatsV;
        float u, v;  // the coordinate span across the width and the depth
    } cases[] = {{3, 2, 3, 2}, {0, 0, 1, 1}, {-4, 5, 1, 5}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        const int object = _MakeObjectPlane(10, 4, c.repeatsU, c.repeatsV, kTexture.c_str());
        ASSERT_GE(object, 0);
        const MeshBuilder& plane = meshOf(object);
        // The corner at (-W/2, 0, -D/2) is the wrap's origin; u runs along -x, v along -z.
        const std::vector<Vec2f> expected = {{-c.u, -c.v}, {-c.u, 0}, {0, 0}, {0, -c.v}};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(plane.textureCoordinates()[k].u, expected[k].u, kTolerance)
                << c.repeatsU << "x" << c.repeatsV << " corner " << k;
            EXPECT_NEAR(plane.textureCoordinates()[k].v, expected[k].v, kTolerance)
                << c.repeatsU << "x" << c.repeatsV << " corner " << k;
        }
        ASSERT_NE(plane.texture(), nullptr);
        EXPECT_EQ(plane.texture()->width(), 2);
    }
}

TEST_F(ProceduralObjects, SphereCountsFollowTheDivisions) {
    for (int n : {3, 4, 5, 10, 64}) {
        const int object = _MakeObjectSphere(1.5L, n, "");
        ASSERT_GE(object, 0) << n;
        expectPlacedInTheScene(object);
        const MeshBuilder& sphere = meshOf(object);
        EXPECT_EQ(sphere.vertexCount(), (n - 2) * 2 * n + 2) << n;
        EXPECT_EQ(sphere.normalCount(), sphere.vertexCount()) << n;
        EXPECT_EQ(sphere.faceCount(), 2 * n * (n - 1)) << n;
        int triangles = 0, quads = 0, frontsOut = 0;
        for (int f = 0; f < sphere.faceCount(); ++f) {
            const auto corners = sphere.faceCorners(f);
            (corners.size() == 3 ? triangles : quads) += 1;
            std::vector<Vec3f> p;
            for (const Corner& c : corners) {
                EXPECT_EQ(c.vertex, c.normal) << n << " face " << f;
                p.push_back(sphere.vertices()[static_cast<size_t>(c.vertex)]);
            }
            Vec3f centre;
            for (const Vec3f& q : p) centre = centre + q;
            if (dot(cross(p[1] - p[0], p[2] - p[0]), centre) > 0) ++frontsOut;
        }
        EXPECT_EQ(triangles, 4 * n) << n;
        EXPECT_EQ(quads, 2 * n * (n - 3)) << n;
        EXPECT_EQ(frontsOut, sphere.faceCount()) << n;
        for (size_t v = 0; v < sphere.vertices().size(); ++v) {
            expectNear(sphere.normals()[v], sphere.vertices()[v] * (1 / 1.5f),
                       std::to_string(n) + " normal " + std::to_string(v));
        }
        EXPECT_THAT(sphere.faceColors(), ::testing::Each(kWhite)) << n;
        EXPECT_EQ(sphere.texture(), nullptr);
        engineState().objects.clear();
    }
}

TEST_F(ProceduralObjects, SphereVerticesAndFacesComeInOrder) {
    // Four divisions: rings at -30 and +30 degrees of eight vertices each, 45 degrees apart.
    const int object = _MakeObjectSphere(2, 4, "");
    ASSERT_EQ(object, 0);
    const MeshBuilder& sphere = meshOf(object);
    const float c = 2 * std::cos(std::numbers::pi_v<float> / 6);
    const struct {
        int index;
        Vec3f position;
    } vertices[] = {
        {0, {0, -2, 0}},   {1, {c, -1, 0}},  {3, {0, -1, c}},  {5, {-c, -1, 0}},
        {7, {0, -1, -c}},  {9, {c, 1, 0}},   {11, {0, 1, c}},  {16, {c / std::sqrt(2.0f), 1, -c / std::sqrt(2.0f)}},
        {17, {0, 2, 0}},
    };
    ASSERT_EQ(sphere.vertexCount(), 18);
    for (const auto& v : vertices)
        expectNear(sphere.vertices()[static_cast<size_t>(v.index)], v.position,
                   "vertex " + std::to_string(v.index));

    const struct {
        int face;
        std::vector<int32_t> corners;
    } faces[] = {
        {0, {0, 1, 2}},        {6, {0, 7, 8}},       {7, {0, 8, 1}},         // bottom cap
        {8, {2, 1, 9, 10}},    {14, {8, 7, 15, 16}}, {15, {1, 8, 16, 9}},    // band
        {16, {10, 9, 17}},     {22, {16, 15, 17}},   {23, {9, 16, 17}},      // top cap
    };
    ASSERT_EQ(sphere.faceCount(), 24);
    for (const auto& f : faces)
        EXPECT_EQ(cornerVertices(sphere, f.face), f.corners) << "face " << f.face;
}

TEST_F(ProceduralObjects, SphereTextureWrapsAboutTheVerticalAxis) {
    const int object = _MakeObjectSphere(1, 4, kTexture.c_str());
    ASSERT_EQ(object, 0);
    const MeshBuilder& sphere = meshOf(object);
    ASSERT_NE(sphere.texture(), nullptr);
    // v = y (1 - 0.09/4) / (depth of the sphere, 2 cos 30) + 0.5; u turns from +z towards -x.
    const float scale = (1.0f - 0.09f / 4) / (2 * std::cos(std::numbers::pi_v<float> / 6));
    const struct {
        int index;
        Vec2f uv;
    } cases[] = {
        {0, {0, 0.5f - scale}},        {17, {0, 0.5f + scale}},       // the poles lie on the axis
        {1, {0.75f, 0.5f - scale / 2}}, {3, {0, 0.5f - scale / 2}},    // +x, +z
        {5, {0.25f, 0.5f - scale / 2}}, {15, {0.5f, 0.5f + scale / 2}}, // -x, -z
    };
    for (const auto& c : cases) {
        const Vec2f uv = sphere.textureCoordinates()[static_cast<size_t>(c.index)];
        EXPECT_NEAR(uv.u, c.uv.u, kTolerance) << "vertex " << c.index;
        EXPECT_NEAR(uv.v, c.uv.v, kTolerance) << "vertex " << c.index;
    }
}

TEST_F(ProceduralObjects, UnreadableTextureLeavesTheMeshUntexturedWithoutAMessage) {
    const std::string missing = test::dataPath("x/no_such_image.bmp").string();
    const std::string notAnImage = test::dataPath("x/plain_quad.x").string();
    for (const std::string& texture : {missing, notAnImage}) {
        const int plane = _MakeObjectPlane(2, 2, 1, 1, texture.c_str());
        const int sphere = _MakeObjectSphere(1, 8, texture.c_str());
        ASSERT_GE(plane, 0);
        ASSERT_GE(sphere, 0);
        EXPECT_EQ(meshOf(plane).texture(), nullptr) << texture;
        EXPECT_EQ(meshOf(sphere).texture(), nullptr) << texture;
    }
    EXPECT_TRUE(test::messageTexts().empty());
}

TEST_F(ProceduralObjects, SphereLimitsRefuseWithoutAddingAnything) {
    const size_t sceneChildren = engineState().scene().children().size();
    for (int n : {-5, 0, 1, 2, 65, 1000}) {
        EXPECT_EQ(_MakeObjectSphere(1, n, ""), -1) << n;
        EXPECT_EQ(engineState().objects.count(), 0) << n;
    }
    EXPECT_EQ(engineState().scene().children().size(), sceneChildren);
    EXPECT_TRUE(test::messageTexts().empty());

    // Ten spheres are accepted, numbered 0 to 9, whatever their division count, and the eleventh
    // is refused with -1. A plane is still accepted and gets number 10, and the scene gains 11
    // children, one frame for each accepted object.
    for (int i = 0; i < 9; ++i) ASSERT_EQ(_MakeObjectSphere(1, 3, ""), i);
    EXPECT_EQ(_MakeObjectSphere(1, 64, ""), 9);
    EXPECT_EQ(_MakeObjectSphere(1, 3, ""), -1) << "an eleventh sphere";
    EXPECT_EQ(engineState().objects.count(), 10);
    EXPECT_EQ(_MakeObjectPlane(1, 1, 1, 1, nullptr), 10) << "planes know no limit";
    EXPECT_EQ(engineState().scene().children().size(), sceneChildren + 11);
}

}  // namespace
}  // namespace zovrik
