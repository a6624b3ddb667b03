// Object placement: _SetObjectPA with its quarter turn, _SetObjectPAScale, _Scale and
// _GetDimension on mesh objects only, and the sample cube of _SampleModel.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/mesh_builder.h"
#include "tests/support/test_paths.h"

namespace zovrik {
namespace {

using platform::ColorRGB;
using platform::Corner;
using platform::MeshBuilder;
using platform::Vec3f;
using ::testing::ElementsAre;

// A quarter turn about z as a quaternion (w, x, y, z) is (kHalfRoot, 0, 0, kHalfRoot), since its
// half angle is 45 degrees and cos 45° = sin 45° = √0.5.
const Real kHalfRoot = std::sqrt(0.5L);

class Placement : public ::testing::Test {
protected:
    // Only TearDown clears the engine-wide list, so a first index of 0 in a test also depends on
    // whatever ran before leaving it empty.
    void TearDown() override { engineState().objects.clear(); }

    // A human model, with a visual so that only its kind keeps the mesh exports off it.
    static int appendHuman() {
        auto human = std::make_unique<TObjectElement>();
        human->kind = kHumanObject;
        human->visual = std::make_shared<MeshBuilder>();
        const std::vector<Vec3f> vertices = {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}};
        const std::vector<Vec3f> normals = {{0, 0, -1}};
        // One face of three corners, each a (vertex, normal) index pair, followed by a closing 0
        // count.
        const std::vector<int32_t> faces = {3, 0, 0, 1, 0, 2, 0, 0};
        human->visual->addFaces(vertices, normals, faces);
        // Its kind, not its geometry, is what the mesh exports look at; the return value is its
        // index.
        return engineState().objects.append(std::move(human));
    }
};

TEST_F(Placement, SampleCubeIsBuiltAsTheTableSays) {
    const int object = _SampleModel();
    ASSERT_EQ(object, 0);
    const TObjectElement* e = engineState().objects.find(object, kMeshObject);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->frame, nullptr);
    ASSERT_NE(e->visual, nullptr);
    EXPECT_EQ(e->frame->parent(), &engineState().scene());
    // The frame sits at the origin when measured in the scene's own axes.
    EXPECT_EQ(e->frame->position(&engineState().scene()), (Vec3f{0, 0, 0}));
    ASSERT_EQ(e->frame->visuals().size(), 1u);
    EXPECT_EQ(e->frame->visuals()[0], e->visual);
    EXPECT_EQ(e->position, (Vector{0, 0, 0}));
    EXPECT_EQ(e->orientation, Rotation::identity());
    EXPECT_EQ(e->placementScale, 1);
    EXPECT_EQ(e->speed, 1);

    const MeshBuilder& cube = *e->visual;
    // Half the side of the cube, so each axis spans -0.6 to 0.6 and the dimension is 1.2.
    const float h = 0.6f;
    EXPECT_EQ(cube.vertices(), (std::vector<Vec3f>{{-h, -h, -h}, {-h, -h, h}, {h, -h, h},
                                                   {h, -h, -h}, {-h, h, -h}, {-h, h, h},
                                                   {h, h, h}, {h, h, -h}}));
    EXPECT_EQ(cube.normals(), (std::vector<Vec3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0},
                                                  {0, -1, 0}, {0, 0, -1}}));
    // For each face: its corner vertex indices in order, the normal each corner must use, and the
    // face colour.
    const struct {
        std::vector<int32_t> corners;
        Vec3f normal;
        ColorRGB color;
    } faces[] = {
        {{0, 3, 2, 1}, {0, -1, 0}, {1, 1, 1}}, {{3, 7, 6, 2}, {1, 0, 0}, {1, 0, 0}},
        {{4, 5, 6, 7}, {0, 1, 0}, {0, 1, 0}},  {{0, 1, 5, 4}, {-1, 0, 0}, {1, 1, 0}},
        {{0, 4, 7, 3}, {0, 0, -1}, {0, 1, 1}}, {{2, 6, 5, 1}, {0, 0, 1}, {1, 0, 1}},
    };
    ASSERT_EQ(cube.faceCount(), 6);
    for (int f = 0; f < 6; ++f) {
        std::vector<int32_t> corners;
        for (const Corner& c : cube.faceCorners(f)) {
            corners.push_back(c.vertex);
            // Every corner of a face refers to that face's own normal.
            EXPECT_EQ(cube.normals()[static_cast<size_t>(c.normal)], faces[f].normal) << f;
        }
        EXPECT_EQ(corners, faces[f].corners) << f;
        EXPECT_EQ(cube.faceColor(f), faces[f].color) << f;
        // Every face shows its front outwards, along its normal.
        const auto& v = cube.vertices();
        const Vec3f a = v[static_cast<size_t>(corners[0])];
        // With a = v3, face 1 (corners 3, 7, 6, 2) gives edges (0, 2h, 0) and (0, 2h, 2h). Their
        // cross product is (4h², 0, 0), and its dot with normal (1, 0, 0) is 4h² = 1.44 > 0. The
        // corners therefore run counter-clockwise seen from outside.
        EXPECT_GT(dot(cross(v[static_cast<size_t>(corners[1])] - a,
                            v[static_cast<size_t>(corners[2])] - a),
                      faces[f].normal),
                  0.0f)
            << f;
    }
}

TEST_F(Placement, SampleModelKnowsNoObjectLimit) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ(_SampleModel(), i);
    // Unlike _LoadObject, _SampleModel appends an eleventh object.
    EXPECT_EQ(_SampleModel(), 10);
    EXPECT_EQ(engineState().objects.count(), 11);
}

TEST_F(Placement, SetObjectPATurnsAQuarterAboutZFirstWhileSetObjectPAScaleDoesNot) {
    const int object = _SampleModel();
    const struct {
        const char* what;
        Rotation q;
        Rotation withQuarterTurn;
    } cases[] = {
        {"identity", {1, 0, 0, 0}, {kHalfRoot, 0, 0, kHalfRoot}},
        {"half turn about x", {0, 1, 0, 0}, {0, kHalfRoot, -kHalfRoot, 0}},
        {"quarter turn about z back", {kHalfRoot, 0, 0, -kHalfRoot}, {2 * kHalfRoot * kHalfRoot, 0, 0, 0}},
        {"not unit length, kept so", {2, 0, 0, 0}, {2 * kHalfRoot, 0, 0, 2 * kHalfRoot}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(_SetObjectPA(object, 1, 2, 3, c.q.w, c.q.x, c.q.y, c.q.z), 1) << c.what;
        const TObjectElement* e = engineState().objects.find(object);
        EXPECT_EQ(e->position, (Vector{1, 2, 3})) << c.what;
        EXPECT_EQ(e->orientation, c.withQuarterTurn) << c.what;
        EXPECT_EQ(e->placementScale, 1) << c.what;

        // _SetObjectPAScale stores q as given, plus the given scale.
        ASSERT_EQ(_SetObjectPAScale(object, -4, 5, -6, c.q.w, c.q.x, c.q.y, c.q.z, 2.5L), 1)
            << c.what;
        EXPECT_EQ(e->position, (Vector{-4, 5, -6})) << c.what;
        EXPECT_EQ(e->orientation, c.q) << c.what;
        EXPECT_EQ(e->placementScale, 2.5L) << c.what;
    }
    // _SetObjectPA puts the placement scale back to 1.
    ASSERT_EQ(_SetObjectPA(object, 0, 0, 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(engineState().objects.find(object)->placementScale, 1);
}

TEST_F(Placement, PlacementAcceptsHumanModelsAndRefusesMissingObjects) {
    _SampleModel();
    const int human = appendHuman();
    // Placement accepts a human model, which the mesh exports refuse.
    ASSERT_EQ(_SetObjectPA(human, 7, 8, 9, 1, 0, 0, 0), 1);
    TObjectElement* e = engineState().objects.find(human, kHumanObject);
    EXPECT_EQ(e->position, (Vector{7, 8, 9}));
    EXPECT_EQ(e->orientation, (Rotation{kHalfRoot, 0, 0, kHalfRoot}));
    ASSERT_EQ(_SetObjectPAScale(human, 1, 1, 1, 0, 0, 1, 0, 0.5L), 1);
    EXPECT_EQ(e->orientation, (Rotation{0, 0, 1, 0}));
    EXPECT_EQ(e->placementScale, 0.5L);

    // -1, 2 (one past the two objects) and 100 all return 0, and neither existing object moves.
    for (int missing : {-1, 2, 100}) {
        EXPECT_EQ(_SetObjectPA(missing, 1, 1, 1, 1, 0, 0, 0), 0) << missing;
        EXPECT_EQ(_SetObjectPAScale(missing, 1, 1, 1, 1, 0, 0, 0, 3), 0) << missing;
    }
    EXPECT_EQ(engineState().objects.find(0)->position, (Vector{0, 0, 0}));
    EXPECT_EQ(e->position, (Vector{1, 1, 1}));
}

TEST_F(Placement, ScaleChangesTheGeometryAndAccumulates) {
    const int object = _SampleModel();
    EXPECT_NEAR(static_cast<double>(_GetDimension(object)), 1.2, 1e-6);
    // _Scale multiplies the vertices in place, so calls compound: 1.2 becomes 2.4, then 4.8, and ×
    // 0.25 returns to 1.2.
    _Scale(object, 2);
    EXPECT_NEAR(static_cast<double>(_GetDimension(object)), 2.4, 1e-6);
    _Scale(object, 2);
    EXPECT_NEAR(static_cast<double>(_GetDimension(object)), 4.8, 1e-6);
    // Vertex 6 is the (h, h, h) corner: 0.6 × 2 × 2 = 2.4.
    EXPECT_EQ(engineState().objects.find(object)->visual->vertices()[6], (Vec3f{2.4f, 2.4f, 2.4f}));
    _Scale(object, 0.25L);
    EXPECT_NEAR(static_cast<double>(_GetDimension(object)), 1.2, 1e-6);
    // The extent is taken in extended precision from the box's floats.
    EXPECT_EQ(_GetDimension(object), static_cast<Real>(0.6f) * 2);
}

TEST_F(Placement, DimensionPicksTheLargestExtent) {
    const struct {
        Real width, depth, expected;
    } planes[] = {{10, 4, 10}, {3, 7, 7}, {0, 0, 0}};
    for (const auto& p : planes) {
        const int object = _MakeObjectPlane(p.width, p.depth, 1, 1, "");
        // The dimension is the largest side of the bounding box: 10 × 4 gives 10, 3 × 7 gives 7,
        // and an empty plane gives 0.
        EXPECT_EQ(_GetDimension(object), p.expected) << p.width << " x " << p.depth;
    }
}

TEST_F(Placement, MeshExportsLeaveHumanModelsAndMissingObjectsAlone) {
    const int human = appendHuman();
    const std::vector<Vec3f> before = engineState().objects.find(human)->visual->vertices();
    _Scale(human, 3);
    EXPECT_EQ(engineState().objects.find(human)->visual->vertices(), before);
    // A human model reports dimension 0 even though it has geometry.
    EXPECT_EQ(_GetDimension(human), 0);
    test::ScratchDir dir;
    // _SaveX refuses a human model, returns 0 and writes no file.
    EXPECT_EQ(_SaveX(human, dir.file("human.x").string().c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("human.x")));
    // 1 is just past the only object in the list.
    for (int missing : {-1, 1, 5}) {
        _Scale(missing, 3);
        EXPECT_EQ(_GetDimension(missing), 0) << missing;
        EXPECT_EQ(_SaveX(missing, dir.file("missing.x").string().c_str()), 0) << missing;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.x")));
}

}  // namespace
}  // namespace zovrik
