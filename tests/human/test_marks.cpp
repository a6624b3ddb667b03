// The origin mark cube and the joint mark arrows: geometry, colours and states.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "tests/human/human_test_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

using platform::ColorRGB;
using platform::Vec3f;

// Every face's corners run so that (p1 - p0) × (p2 - p1) points along its normal, as the
// origin cube's faces do: the side the platform draws.
void expectFacesWoundAlongTheirNormals(const platform::MeshBuilder& mesh) {
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const auto corners = mesh.faceCorners(f);
        ASSERT_GE(corners.size(), 3u);
        const Vec3f p0 = mesh.vertices()[static_cast<size_t>(corners[0].vertex)];
        const Vec3f p1 = mesh.vertices()[static_cast<size_t>(corners[1].vertex)];
        const Vec3f p2 = mesh.vertices()[static_cast<size_t>(corners[2].vertex)];
        const Vec3f n = mesh.normals()[static_cast<size_t>(corners[0].normal)];
        const Vec3f c = cross(p1 - p0, p2 - p1);
        EXPECT_NEAR(dot(c, n), length(c), 1e-6f * (1 + length(c))) << "face " << f;
        EXPECT_NEAR(length(n), 1.0f, 1e-6f) << "face " << f;
        // Flat: every corner of a face shares its normal, and the corners lie in its plane.
        for (const auto& corner : corners) {
            EXPECT_EQ(corner.normal, corners[0].normal);
            EXPECT_NEAR(dot(mesh.vertices()[static_cast<size_t>(corner.vertex)] - p0, n), 0, 1e-6f);
        }
    }
}

class MarkTest : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
        _tranMarkABS(h_, 2, 0, 0.5, 1.75);
        _tranMarkABS(h_, 4, 0.25, 0.4, 1.5);
    }
    THumanModel& m() { return model(h_); }
    // The joint mark's position relative to the root frame, in engine coordinates.
    Vector markAt() { return landed(*m().jointMarkFrame(), {0, 0, 0}); }
    bool markShown() { return m().jointMarkFrame()->visuals().size() == 1; }
    int h_ = -1;
};

TEST_F(MarkTest, OriginMarkIsAColouredCubeOnTheRootFrame) {
    const platform::MeshBuilder& cube = *m().markMesh();
    ASSERT_EQ(cube.faceCount(), 6);
    std::set<std::tuple<float, float, float>> corners;
    for (const Vec3f& v : cube.vertices()) {
        EXPECT_EQ(std::fabs(v.x), 0.6f);
        EXPECT_EQ(std::fabs(v.y), 0.6f);
        EXPECT_EQ(std::fabs(v.z), 0.6f);
        corners.insert({v.x, v.y, v.z});
    }
    EXPECT_EQ(corners.size(), 8u);
    const Vec3f normals[6] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    const ColorRGB colors[6] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (int f = 0; f < 6; ++f) {
        const auto face = cube.faceCorners(f);
        ASSERT_EQ(face.size(), 4u);
        EXPECT_EQ(cube.normals()[static_cast<size_t>(face[0].normal)], normals[f]) << f;
        EXPECT_EQ(cube.faceColor(f), colors[f]) << f;
        // Each face lies on the side its normal points to.
        for (const auto& c : face)
            EXPECT_EQ(dot(cube.vertices()[static_cast<size_t>(c.vertex)], normals[f]), 0.6f);
    }
    // Face 0 runs through corners 0, 3, 2, 1: (-a,-a,-a), (a,-a,-a), (a,-a,a), (-a,-a,a).
    const auto face0 = cube.faceCorners(0);
    EXPECT_EQ(cube.vertices()[static_cast<size_t>(face0[1].vertex)], (Vec3f{0.6f, -0.6f, -0.6f}));
    EXPECT_EQ(cube.vertices()[static_cast<size_t>(face0[3].vertex)], (Vec3f{-0.6f, -0.6f, 0.6f}));
    expectFacesWoundAlongTheirNormals(cube);
    // The root frame sits at the scene's origin.
    const Vec3f at = m().rootFrame()->position(&engineState().scene());
    EXPECT_EQ(at, (Vec3f{0, 0, 0}));
}

TEST_F(MarkTest, JointMarkIsThreeArrowsColouredRedBlueGreen) {
    _EnableMark(h_, 0);
    const platform::MeshBuilder& arrows = *m().jointMarkMesh();
    ASSERT_EQ(arrows.faceCount() % 3, 0);
    const int third = arrows.faceCount() / 3;
    ASSERT_GE(third, 6);
    const ColorRGB expected[3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // In the order x, z, y of the mesh's axes: each third reaches from -0.3 to the tip at 0.36
    // along its axis and 0.03 across it.
    const int axes[3] = {0, 2, 1};
    for (int t = 0; t < 3; ++t) {
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (int f = t * third; f < (t + 1) * third; ++f) {
            EXPECT_EQ(arrows.faceColor(f), expected[t]) << f;
            for (const auto& c : arrows.faceCorners(f)) {
                const Vec3f v = arrows.vertices()[static_cast<size_t>(c.vertex)];
                const float xyz[3] = {v.x, v.y, v.z};
                for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], xyz[k]), high[k] = std::max(high[k], xyz[k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (k == axes[t]) {
                EXPECT_FLOAT_EQ(low[k], -0.3f) << t;
                EXPECT_FLOAT_EQ(high[k], 0.36f) << t;
            } else {
                EXPECT_FLOAT_EQ(low[k], -0.03f) << t << " " << k;
                EXPECT_FLOAT_EQ(high[k], 0.03f) << t << " " << k;
            }
        }
    }
    expectFacesWoundAlongTheirNormals(arrows);
}

TEST_F(MarkTest, DisableBeforeAnyEnableDoesNothing) {
    _DisableMark(h_);
    EXPECT_EQ(m().jointMarkState(), kMarkNotBuilt);
    EXPECT_EQ(m().jointMarkMesh(), nullptr);
    EXPECT_EQ(m().jointMarkFrame(), nullptr);
}

TEST_F(MarkTest, EnablingForAnotherPartMovesTheOneMark) {
    _EnableMark(h_, 2);
    EXPECT_EQ(m().jointMarkState(), kMarkAtJoint);
    EXPECT_EQ(m().jointMarkFrame()->parent(), m().rootFrame());
    EXPECT_TRUE(markShown());
    expectNear(markAt(), {0, 0.5, 1.75});
    const platform::MeshBuilder* mesh = m().jointMarkMesh();
    const size_t rootChildren = m().rootFrame()->children().size();
    _EnableMark(h_, 4);
    expectNear(markAt(), {0.25, 0.4, 1.5});
    EXPECT_EQ(m().jointMarkMesh(), mesh);
    EXPECT_TRUE(markShown());
    EXPECT_EQ(m().rootFrame()->children().size(), rootChildren);
    // The joint as stored: a pose does not move the mark.
    const ZReal pose[] = {0, 1, 0, 0};
    _PauseVector(h_, 1, pose, 3, 3, 3);
    _EnableMark(h_, 4);
    expectNear(markAt(), {0.25, 0.4, 1.5});
}

TEST_F(MarkTest, PartNumberAtTheCountIsIgnoredAndNegativeIsBelowTheOrigin) {
    _EnableMark(h_, 16);
    EXPECT_EQ(m().jointMarkState(), kMarkNotBuilt);
    _SetMHLScale(h_, 2.5);
    _EnableMark(h_, -1);
    EXPECT_EQ(m().jointMarkState(), kMarkAtJoint);
    expectNear(markAt(), {0, 0, -2.5});
}

TEST_F(MarkTest, PointMarkAndBackToAJoint) {
    _EnableMarkP(h_, 1, 2, 3);
    EXPECT_EQ(m().jointMarkState(), kMarkAtPoint);
    EXPECT_TRUE(markShown());
    expectNear(markAt(), {1, 2, 3});
    // At a point, _EnableMark only moves the mark.
    _EnableMark(h_, 2);
    EXPECT_EQ(m().jointMarkState(), kMarkAtPoint);
    expectNear(markAt(), {0, 0.5, 1.75});
    _DisableMark(h_);
    EXPECT_EQ(m().jointMarkState(), kMarkHidden);
    EXPECT_FALSE(markShown());
    _DisableMark(h_);
    EXPECT_EQ(m().jointMarkState(), kMarkHidden);
    _EnableMark(h_, 4);
    EXPECT_EQ(m().jointMarkState(), kMarkAtJoint);
    EXPECT_TRUE(markShown());
    expectNear(markAt(), {0.25, 0.4, 1.5});
    _EnableMarkP(h_, -1, 0, 0);
    EXPECT_EQ(m().jointMarkState(), kMarkAtPoint);
    EXPECT_TRUE(markShown());
    expectNear(markAt(), {-1, 0, 0});
}

}  // namespace
