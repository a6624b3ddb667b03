// Crease-angle smoothing: which face corners share a normal, what that normal is, and the
// handling of edges shared by three or more faces.
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/geometry/normal_smoothing.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_mesh_build.h"
#include "engine/geometry/rok_reader.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

namespace zovrik {
namespace {

using platform::MeshBuilder;
using platform::Vec3f;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char* const kThreeFaceWarning =
    "1線に3面以上の面が集まっています。\nスムージングが正常に行えない可能性があります。";

std::string fixture(const std::string& name) { return test::dataPath("rok/" + name).string(); }

double cosineOf(double degrees) { return std::cos(degrees * std::numbers::pi / 180); }

std::shared_ptr<MeshBuilder> build(const std::string& path, bool optimise, bool removeFaces,
                                   bool smoothing, double degrees) {
    auto mesh = std::make_shared<MeshBuilder>();
    TRokData d;
    EXPECT_EQ(BuildRokMesh(d, path.c_str(), *mesh, optimise, removeFaces, smoothing,
                           cosineOf(degrees)),
              1)
        << path;
    return mesh;
}

std::shared_ptr<MeshBuilder> smooth(const std::string& name, double degrees, bool optimise = false) {
    return build(fixture(name), optimise, false, true, degrees);
}

std::shared_ptr<MeshBuilder> flat(const std::string& name) {
    return build(fixture(name), false, false, false, 0);
}

Vec3f normalized(Vec3f v) { return v * (1.0f / platform::length(v)); }

void expectNear(Vec3f actual, Vec3f expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

// The output vertex of the file's point (x, y, z): (-z, -y, x).
int vertexAt(const MeshBuilder& mesh, float x, float y, float z) {
    const Vec3f wanted{-z, -y, x};
    for (int i = 0; i < mesh.vertexCount(); ++i)
        if (mesh.vertices()[i] == wanted) return i;
    ADD_FAILURE() << "no vertex at " << x << " " << y << " " << z;
    return -1;
}

// The normal index a mesh face uses at a vertex, or -1.
int normalAt(const MeshBuilder& mesh, int face, int vertex) {
    for (const platform::Corner& c : mesh.faceCorners(face))
        if (c.vertex == vertex) return c.normal;
    return -1;
}

// The flat build's front normal of ROK face f (mesh face 2f).
Vec3f flatNormal(const MeshBuilder& flatMesh, int f) {
    return flatMesh.normals()[flatMesh.faceCorners(2 * f)[0].normal];
}

// For every vertex, the set of normal indices its front corners use and its back corners use.
struct CornerIndices {
    std::map<int, std::set<int>> front, back;
};
CornerIndices cornerIndices(const MeshBuilder& mesh) {
    CornerIndices out;
    for (int face = 0; face < mesh.faceCount(); ++face)
        for (const platform::Corner& c : mesh.faceCorners(face))
            (face % 2 == 0 ? out.front : out.back)[c.vertex].insert(c.normal);
    return out;
}

TEST(NormalSmoothing, CubeAtSixtyDegreesKeepsEveryEdgeHard) {
    const auto flatMesh = flat("cube.rok");
    const auto mesh = smooth("cube.rok", 60);
    ASSERT_EQ(mesh->faceCount(), 12);
    EXPECT_EQ(mesh->vertexCount(), 8);
    // Every one of the 24 corners has its own front and back normal.
    EXPECT_EQ(mesh->normalCount(), 48);
    for (int f = 0; f < 6; ++f) {
        const Vec3f own = flatNormal(*flatMesh, f);
        for (const platform::Corner& c : mesh->faceCorners(2 * f))
            expectNear(mesh->normals()[c.normal], own, "front of face " + std::to_string(f));
        for (const platform::Corner& c : mesh->faceCorners(2 * f + 1))
            expectNear(mesh->normals()[c.normal], -own, "back of face " + std::to_string(f));
    }
    // The six axis normals are exact, so sharing leaves one per direction.
    EXPECT_EQ(smooth("cube.rok", 60, true)->normalCount(), 6);
}

TEST(NormalSmoothing, CubeAtHundredDegreesAveragesTheThreeFacesAtEachCorner) {
    const auto flatMesh = flat("cube.rok");
    const auto mesh = smooth("cube.rok", 100);
    ASSERT_EQ(mesh->faceCount(), 12);
    // One front and one back normal per cube corner.
    EXPECT_EQ(mesh->normalCount(), 16);
    const CornerIndices indices = cornerIndices(*mesh);
    ASSERT_EQ(indices.front.size(), 8u);
    for (const auto& [vertex, fronts] : indices.front) {
        ASSERT_EQ(fronts.size(), 1u) << vertex;
        ASSERT_EQ(indices.back.at(vertex).size(), 1u) << vertex;
        Vec3f sum;
        for (int f = 0; f < 6; ++f)
            if (normalAt(*mesh, 2 * f, vertex) >= 0) sum = sum + flatNormal(*flatMesh, f);
        const Vec3f expected = normalized(sum);
        expectNear(mesh->normals()[*fronts.begin()], expected, "vertex " + std::to_string(vertex));
        expectNear(mesh->normals()[*indices.back.at(vertex).begin()], -expected, "back");
        EXPECT_NEAR(std::fabs(expected.x), 1 / std::sqrt(3.0f), 1e-6f);
    }
    // Averaged normals are not exact floats: sharing finds nothing to share.
    EXPECT_EQ(smooth("cube.rok", 100, true)->normalCount(), 16);
}

TEST(NormalSmoothing, FlatGridSharesOneNormalPairPerPointAtAnyAngle) {
    const Vec3f gridNormal = flatNormal(*flat("grid.rok"), 0);
    for (double degrees : {1.0, 45.0, 179.0}) {
        const auto mesh = smooth("grid.rok", degrees);
        ASSERT_EQ(mesh->faceCount(), 18) << degrees;
        EXPECT_EQ(mesh->vertexCount(), 16);
        EXPECT_EQ(mesh->normalCount(), 32) << degrees;
        const CornerIndices indices = cornerIndices(*mesh);
        for (const auto& [vertex, fronts] : indices.front) {
            EXPECT_EQ(fronts.size(), 1u) << vertex << " at " << degrees;
            EXPECT_EQ(indices.back.at(vertex).size(), 1u) << vertex << " at " << degrees;
            expectNear(mesh->normals()[*fronts.begin()], gridNormal, "front");
            expectNear(mesh->normals()[*indices.back.at(vertex).begin()], -gridNormal, "back");
        }
        EXPECT_EQ(smooth("grid.rok", degrees, true)->normalCount(), 2) << degrees;
    }
}

TEST(NormalSmoothing, FaceWithOppositeCornerOrderSmoothsReversed) {
    // Two triangles hinged at 30 degrees on the edge from point 1 to point 2, the second
    // listing its corners the same way round the shared edge as the first.
    const auto flatMesh = flat("hinge_reversed.rok");
    const Vec3f first = flatNormal(*flatMesh, 0);
    const Vec3f second = flatNormal(*flatMesh, 1);
    EXPECT_NEAR(platform::dot(first, second), -std::cos(std::numbers::pi_v<float> / 6), 1e-6f);

    const auto mesh = smooth("hinge_reversed.rok", 60);
    EXPECT_EQ(mesh->normalCount(), 8);
    const Vec3f averaged = normalized(first - second);
    for (int vertex : {vertexAt(*mesh, 0, 0, 0), vertexAt(*mesh, 1, 0, 0)}) {
        const int front0 = normalAt(*mesh, 0, vertex);
        const int back0 = normalAt(*mesh, 1, vertex);
        // The reversed face uses the same pair the other way round.
        EXPECT_EQ(normalAt(*mesh, 2, vertex), back0);
        EXPECT_EQ(normalAt(*mesh, 3, vertex), front0);
        expectNear(mesh->normals()[front0], averaged, "shared front");
        expectNear(mesh->normals()[back0], -averaged, "shared back");
    }

    // Inside a 20 degree crease each keeps its own.
    const auto hard = smooth("hinge_reversed.rok", 20);
    const int vertex = vertexAt(*hard, 0, 0, 0);
    expectNear(hard->normals()[normalAt(*hard, 0, vertex)], first, "first alone");
    expectNear(hard->normals()[normalAt(*hard, 2, vertex)], second, "second alone");
}

TEST(NormalSmoothing, ThreeFacesOnOneEdgeContinueIntoTheLeastBentFace) {
    // Faces 1 and 2 meet at 20 degrees, faces 1 and 3 at 70, faces 2 and 3 at 50, all on the
    // edge from point 1 to point 2.
    const auto flatMesh = flat("fin.rok");
    const Vec3f n0 = flatNormal(*flatMesh, 0);
    const Vec3f n1 = flatNormal(*flatMesh, 1);
    const Vec3f n2 = flatNormal(*flatMesh, 2);
    EXPECT_NEAR(platform::dot(n0, n1), std::cos(20 * std::numbers::pi_v<float> / 180), 1e-6f);
    EXPECT_NEAR(platform::dot(n0, n2), std::cos(70 * std::numbers::pi_v<float> / 180), 1e-6f);

    for (double degrees : {45.0, 80.0}) {
        test::clearMessages();
        const auto mesh = smooth("fin.rok", degrees);
        // The whole-object build warns about the shared edge and still succeeds.
        EXPECT_THAT(test::messageTexts(), ElementsAre(kThreeFaceWarning)) << degrees;
        const int a = vertexAt(*mesh, 0, 0, 0);
        // From face 1 the walk takes face 2 (20 degrees), not face 3, even where both lie
        // within the crease.
        const int shared = normalAt(*mesh, 0, a);
        EXPECT_EQ(normalAt(*mesh, 2, a), shared) << degrees;
        expectNear(mesh->normals()[shared], normalized(n0 + n1), "faces 1 and 2");
        if (degrees == 45.0)
            expectNear(mesh->normals()[normalAt(*mesh, 4, a)], n2, "face 3 alone");
    }

    // A group build shows no warning; neither does a flat build.
    test::clearMessages();
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("fin.rok").c_str()), 1);
    ASSERT_EQ(AssignRokGroups(d), 1);
    const uint8_t all[] = {1};
    MeshBuilder groupMesh;
    EXPECT_EQ(BuildRokGroupMesh(d, groupMesh, false, false, true, cosineOf(45), all), 1);
    EXPECT_EQ(groupMesh.faceCount(), 6);
    flat("fin.rok");
    EXPECT_THAT(test::messageTexts(), IsEmpty());
}

TEST(NormalSmoothing, CreasesAreJudgedFromTheStartFaceAndCandidatesFromTheLastOne) {
    // A fan of faces 1 to 4 round point 1, each turned 27 degrees from the one before (53
    // and 78 degrees from face 1), and face 5 on the edge between faces 3 and 4: 17 degrees
    // from face 1 but 51 from face 3.
    const auto flatMesh = flat("fan.rok");
    Vec3f f[5];
    for (int i = 0; i < 5; ++i) f[i] = flatNormal(*flatMesh, i);
    EXPECT_NEAR(platform::dot(f[0], f[1]), 0.8928f, 1e-4f);
    EXPECT_NEAR(platform::dot(f[0], f[2]), 0.6f, 1e-4f);
    EXPECT_NEAR(platform::dot(f[0], f[3]), 0.2f, 1e-4f);
    EXPECT_NEAR(platform::dot(f[0], f[4]), 0.9568f, 1e-4f);
    EXPECT_NEAR(platform::dot(f[2], f[4]), 0.6271f, 1e-4f);

    const auto mesh = smooth("fan.rok", 60);
    const int p = vertexAt(*mesh, 0, 0, -1.9318516525781366f);
    // From face 1: faces 2 and 3 lie within 60 degrees of it; at the edge to faces 4 and 5
    // the walk takes face 4, the one closer to face 3, which is a crease from face 1.
    expectNear(mesh->normals()[normalAt(*mesh, 0, p)], normalized(f[0] + f[1] + f[2]), "face 1");
    // From face 2 all four fan faces lie within the angle: they share one normal.
    const int shared = normalAt(*mesh, 2, p);
    EXPECT_NE(shared, normalAt(*mesh, 0, p));
    EXPECT_EQ(normalAt(*mesh, 4, p), shared);
    EXPECT_EQ(normalAt(*mesh, 6, p), shared);
    expectNear(mesh->normals()[shared], normalized(f[0] + f[1] + f[2] + f[3]), "faces 2 to 4");
    // From face 5 the walk runs through faces 3, 2 and 1.
    expectNear(mesh->normals()[normalAt(*mesh, 8, p)], normalized(f[4] + f[2] + f[1] + f[0]),
               "face 5");
}

TEST(NormalSmoothing, FindsAndRemovesFacesEnclosedByThreeFaceEdges) {
    // Face 1 is a triangle each of whose edges carries two more faces (faces 2 to 7).
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("enclosed.rok").c_str()), 1);
    std::vector<uint8_t> all(7, 1);
    EXPECT_EQ(HasThreeFaceEdges(d, all), 1);

    std::vector<uint8_t> flags = all;
    EXPECT_EQ(RemoveEnclosedFaces(d, flags), 0);
    EXPECT_THAT(flags, ElementsAre(0, 1, 1, 1, 1, 1, 1));

    // With one face on its third edge left out, that edge is used twice: the triangle stays,
    // and the other two edges still carry three faces.
    flags = all;
    flags[6] = 0;
    EXPECT_EQ(RemoveEnclosedFaces(d, flags), 1);
    EXPECT_THAT(flags, ElementsAre(1, 1, 1, 1, 1, 1, 0));

    // Two triangles on the same three edges, and one more face on each edge: once the first
    // triangle is dropped its edges carry two faces, so the second stays.
    test::ScratchDir dir;
    const std::string stacked =
        "POINT\n1 0 0 0 1 0 0 0\n2 0 0 0 1 2 0 0\n3 0 0 0 1 0 2 0\n4 0 0 0 1 1 -1 1\n"
        "5 0 0 0 1 2 2 1\n6 0 0 0 1 -1 1 1\nLINE0\n1 2 0 0\n2 3 0 0\n3 1 0 0\n1 4 0 0\n"
        "4 2 0 0\n2 5 0 0\n5 3 0 0\n3 6 0 0\n6 1 0 0\nFACE0\n3 0 1 1 2 3\n3 0 2 3 2 1\n"
        "3 0 3 1 4 5\n3 0 4 2 6 7\n3 0 5 3 8 9\n";
    TRokData twice;
    ASSERT_EQ(ReadRok(twice, dir.write("stacked.rok", stacked).c_str()), 1);
    flags.assign(5, 1);
    EXPECT_EQ(RemoveEnclosedFaces(twice, flags), 0);
    EXPECT_THAT(flags, ElementsAre(0, 1, 1, 1, 1));

    TRokData cube;
    ASSERT_EQ(ReadRok(cube, fixture("cube.rok").c_str()), 1);
    EXPECT_EQ(HasThreeFaceEdges(cube, std::vector<uint8_t>(6, 1)), 0);

    // In a build: without the option all 7 faces stay and the warning shows; with it the
    // triangle goes and nothing is left to warn about.
    test::clearMessages();
    const auto kept = build(fixture("enclosed.rok"), false, false, true, 30);
    EXPECT_EQ(kept->faceCount(), 14);
    EXPECT_THAT(test::messageTexts(), ElementsAre(kThreeFaceWarning));
    test::clearMessages();
    const auto removed = build(fixture("enclosed.rok"), false, true, true, 30);
    EXPECT_EQ(removed->faceCount(), 12);
    EXPECT_THAT(test::messageTexts(), IsEmpty());
    // The triangle's colour (palette 0) is gone; the fins' colours follow in order.
    EXPECT_EQ(removed->faceColor(0), kept->faceColor(2));
}

TEST(NormalSmoothing, NormalsThatCancelFallBackToTheFaceNormal) {
    // The same triangle twice with opposite corner orders: at a 180 degree crease the walk
    // adds the second face reversed, which cancels the first.
    test::ScratchDir dir;
    const std::string text =
        "POINT\n1 0 0 0 1 0 0 0\n2 0 0 0 1 1 0 0\n3 0 0 0 1 0 1 0\n"
        "LINE0\n1 2 0 0\n2 3 0 0\n3 1 0 0\nFACE0\n3 0 1 1 2 3\n3 0 2 1 3 2\n";
    const std::string path = dir.write("pillow.rok", text).string();
    const auto flatMesh = build(path, false, false, false, 0);
    auto mesh = std::make_shared<MeshBuilder>();
    TRokData d;
    ASSERT_EQ(BuildRokMesh(d, path.c_str(), *mesh, false, false, true, -1.0), 1);
    ASSERT_EQ(mesh->faceCount(), 4);
    for (const Vec3f& n : mesh->normals()) EXPECT_TRUE(platform::isFinite(n));
    for (const platform::Corner& c : mesh->faceCorners(0))
        expectNear(mesh->normals()[c.normal], flatNormal(*flatMesh, 0), "first face");
    // The second face's walk comes back onto the first within the crease, so the first
    // face's normal is not handed on to it: it falls back to its own too.
    for (const platform::Corner& c : mesh->faceCorners(2))
        expectNear(mesh->normals()[c.normal], flatNormal(*flatMesh, 1), "second face");
}

TEST(NormalSmoothing, SlotsHoldOneEntryPerCornerWithItsRingNeighbours) {
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("cube.rok").c_str()), 1);
    ASSERT_EQ(PrepareNormalSlots(d), 1);
    EXPECT_EQ(d.largestUse, 3);
    EXPECT_EQ(d.normalSlots.size(), 24u);
    for (int f = 0; f < 6; ++f) {
        Vector n;
        ASSERT_TRUE(RokFaceNormal(d, f, n));
        FillNormalSlots(d, f, n);
    }
    for (const TPoint3D& p : d.points) EXPECT_EQ(p.fillCount, 3);
    // Point 1 (index 0) is the first corner of face 1, whose ring is 1, 4, 3, 2.
    const TNormalSlot& s = d.normalSlots[d.points[0].slots];
    EXPECT_EQ(s.face, 0);
    EXPECT_EQ(s.next, 3);
    EXPECT_EQ(s.previous, 1);
    EXPECT_EQ(s.front, -1);
    EXPECT_EQ(BackNormalIndex(d, 0, 0), 0);

    // A corner at a single face gets that face's normal and its reverse.
    ASSERT_TRUE(d.normList.Init(16, 0));
    TRokData single;
    ASSERT_EQ(ReadRok(single, fixture("triangle.rok").c_str()), 1);
    ASSERT_EQ(PrepareNormalSlots(single), 1);
    Vector n;
    ASSERT_TRUE(RokFaceNormal(single, 0, n));
    FillNormalSlots(single, 0, n);
    ASSERT_TRUE(single.normList.Init(8, 0));
    EXPECT_EQ(FrontNormalIndex(single, 1, 0, 0.5), 0);
    EXPECT_EQ(BackNormalIndex(single, 1, 0), 1);
    // Asking again reuses the entry instead of smoothing again.
    EXPECT_EQ(FrontNormalIndex(single, 1, 0, 0.5), 0);
    EXPECT_EQ(single.normList.count(), 2);
    const Vec3f front = single.normList.normals()[0];
    EXPECT_EQ(front, (Vec3f{float(n.x), float(n.z), float(n.y)}));
    EXPECT_EQ(single.normList.normals()[1], -front);
    // No slot for that face at the point.
    EXPECT_EQ(SmoothCorner(single, 1, 5, 0.5), 0);
}

}  // namespace
}  // namespace zovrik
