// Mesh construction from ROK data: vertices, faces, normals and colours of flat and smoothed
// builds, whole-object and per group; axis codes; the normal list and its sharing mode.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/geometry/norm_list.h"
#include "engine/geometry/normal_smoothing.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_mesh_build.h"
#include "engine/geometry/rok_reader.h"
#include "tests/support/message_log.h"
#include "tests/support/ordered_search_reference.h"
#include "tests/support/test_paths.h"

namespace zovrik {
namespace {

using platform::ColorRGB;
using platform::Corner;
using platform::MeshBuilder;
using platform::Vec3f;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string fixture(const std::string& name) { return test::dataPath("rok/" + name).string(); }

struct Options {
    bool optimise = false;
    bool removeFaces = false;
    bool smoothing = false;
    double creaseCosine = 0.5;
    int axis = 1;
};

std::shared_ptr<MeshBuilder> build(const std::string& path, Options o = {}) {
    auto mesh = std::make_shared<MeshBuilder>();
    TRokData d;
    d.axis = o.axis;
    EXPECT_EQ(BuildRokMesh(d, path.c_str(), *mesh, o.optimise, o.removeFaces, o.smoothing,
                           o.creaseCosine),
              1)
        << path;
    EXPECT_TRUE(d.faces.empty());
    return mesh;
}

ColorRGB colorOf(uint32_t r, uint32_t g, uint32_t b) {
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255};
}

TEST(RokMeshBuild, TriangleBuildsFrontAndBackFaces) {
    for (bool optimise : {false, true}) {
        const auto mesh = build(fixture("triangle.rok"), {.optimise = optimise});
        ASSERT_EQ(mesh->faceCount(), 2);
        ASSERT_EQ(mesh->vertexCount(), 3);
        ASSERT_EQ(mesh->normalCount(), 2);
        // Points are emitted as the front face first meets them: corners last to first.
        // File (x, y, z) becomes (-z, -y, x).
        EXPECT_THAT(mesh->vertices(),
                    ElementsAre(Vec3f{-3, -5, 1}, Vec3f{-3, -2, 4}, Vec3f{-3, -2, 1}));
        EXPECT_THAT(mesh->faceCorners(0),
                    ElementsAre(Corner{0, 0}, Corner{1, 0}, Corner{2, 0}));
        EXPECT_THAT(mesh->faceCorners(1),
                    ElementsAre(Corner{2, 1}, Corner{1, 1}, Corner{0, 1}));
        EXPECT_EQ(mesh->normals()[0], (Vec3f{-1, 0, 0}));
        EXPECT_EQ(mesh->normals()[1], (Vec3f{1, 0, 0}));
        // Colour index 9 is black on both sides.
        EXPECT_EQ(mesh->faceColor(0), (ColorRGB{0, 0, 0}));
        EXPECT_EQ(mesh->faceColor(1), (ColorRGB{0, 0, 0}));
    }
}

TEST(RokMeshBuild, NormalCountsInBothModes) {
    struct Case {
        const char* file;
        Options options;
        int faces, vertices, normals;
    };
    const Case cases[] = {
        // Nine coplanar faces: two normals per face, or one pair in all when shared.
        {"grid.rok", {}, 18, 16, 18},
        {"grid.rok", {.optimise = true}, 18, 16, 2},
        {"cube.rok", {}, 12, 8, 12},
        {"cube.rok", {.optimise = true}, 12, 8, 6},
        // Smoothing asked for with a crease cosine of exactly 0.0 builds flat.
        {"cube.rok", {.smoothing = true, .creaseCosine = 0.0}, 12, 8, 12},
        {"cube.rok", {.smoothing = true, .creaseCosine = -0.17}, 12, 8, 16},
        {"cube.rok", {.smoothing = true, .creaseCosine = 0.5}, 12, 8, 48},
    };
    for (const Case& c : cases) {
        const auto mesh = build(fixture(c.file), c.options);
        EXPECT_EQ(mesh->faceCount(), c.faces) << c.file;
        EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.file;
        EXPECT_EQ(mesh->normalCount(), c.normals)
            << c.file << " optimise " << c.options.optimise << " cos " << c.options.creaseCosine;
    }
}

TEST(RokMeshBuild, FacesAreColouredFromThePalette) {
    // The cube's PALC0 replaces all 13 entries; face i has colour index i.
    const uint32_t palc0[6][3] = {{10, 20, 30},    {40, 50, 60},    {70, 80, 90},
                                  {100, 110, 120}, {130, 140, 150}, {160, 170, 180}};
    for (bool smoothing : {false, true}) {
        const auto mesh = build(fixture("cube.rok"), {.smoothing = smoothing});
        ASSERT_EQ(mesh->faceCount(), 12);
        for (int f = 0; f < 6; ++f) {
            const ColorRGB expected = colorOf(palc0[f][0], palc0[f][1], palc0[f][2]);
            EXPECT_EQ(mesh->faceColor(2 * f), expected) << f;
            EXPECT_EQ(mesh->faceColor(2 * f + 1), expected) << f;
        }
    }
}

TEST(RokMeshBuild, DegenerateFacesAreLeftOutWithoutShiftingColours) {
    // Face 2 has three collinear corners; faces 1, 3 and 4 take default colours 1, 3 and 11.
    // Face 4's colour index 40 lies outside the palette and gets entry 0.
    test::ScratchDir dir;
    const std::string text =
        "POINT\n1 0 0 0 1 0 0 0\n2 0 0 0 1 1 0 0\n3 0 0 0 1 0 1 0\n4 0 0 0 1 2 0 0\n"
        "LINE0\n1 2 0 0\n2 3 0 0\n3 1 0 0\n2 4 0 0\n4 1 0 0\n"
        "FACE0\n3 1 1 1 2 3\n3 2 2 1 4 5\n3 3 3 1 2 3\n3 40 4 3 2 1\n";
    for (bool smoothing : {false, true}) {
        const auto mesh = build(dir.write("collinear.rok", text).string(), {.smoothing = smoothing});
        ASSERT_EQ(mesh->faceCount(), 6) << smoothing;
        const ColorRGB expected[] = {colorOf(144, 255, 255), colorOf(255, 174, 174),
                                     colorOf(233, 233, 233)};
        for (int f = 0; f < 6; ++f) EXPECT_EQ(mesh->faceColor(f), expected[f / 2]) << f;
        // Point 4 belongs only to the left-out face and is not emitted.
        EXPECT_EQ(mesh->vertexCount(), 3);
    }
}

TEST(RokMeshBuild, OutOfPaletteColourIndicesUseEntryZero) {
    test::ScratchDir dir;
    for (const char* index : {"13", "-1", "2147483647"}) {
        const std::string text = std::string("POINT\n1 0 0 0 1 0 0 0\n2 0 0 0 1 1 0 0\n") +
                                 "3 0 0 0 1 0 1 0\nLINE0\n1 2 0 0\n2 3 0 0\n3 1 0 0\nFACE0\n3 " +
                                 index + " 1 1 2 3\nEND00\nPALC0 1 0\n7 8 9 0 0 0 0\n0\n";
        const auto mesh = build(dir.write("c.rok", text).string());
        ASSERT_EQ(mesh->faceCount(), 2);
        EXPECT_EQ(mesh->faceColor(0), colorOf(7, 8, 9)) << index;
        EXPECT_EQ(mesh->faceColor(1), colorOf(7, 8, 9)) << index;
    }
}

TEST(RokMeshBuild, PointWithoutCoordinatesIsEmittedAtTheOrigin) {
    test::ScratchDir dir;
    const std::string text =
        "POINT\n1 0 0 0 0 x x x\n2 0 0 0 1 1 0 0\n3 0 0 0 1 0 1 0\n"
        "LINE0\n1 2 0 0\n2 3 0 0\n3 1 0 0\nFACE0\n3 0 1 1 2 3\n";
    for (bool smoothing : {false, true}) {
        const auto mesh = build(dir.write("flag.rok", text).string(), {.smoothing = smoothing});
        ASSERT_EQ(mesh->faceCount(), 2);
        ASSERT_EQ(mesh->vertexCount(), 3);
        EXPECT_EQ(mesh->vertices()[2], (Vec3f{0, 0, 0}));
        const auto corners = mesh->faceCorners(0);
        ASSERT_EQ(corners.size(), 3u);
        for (int j = 0; j < 3; ++j) EXPECT_EQ(corners[j].vertex, j);
    }
}

TEST(RokMeshBuild, AxisCodesFollowTheRotationTable) {
    struct Row {
        int code;
        Vec3f result;
    };
    const Row table[] = {
        {1, {1, 2, 3}},    {2, {-3, 2, 1}},   {3, {-1, 2, -3}},   {4, {3, 2, -1}},
        {5, {-2, 1, 3}},   {6, {-3, 1, -2}},  {7, {2, 1, -3}},    {8, {3, 1, 2}},
        {9, {-1, -2, 3}},  {10, {-3, -2, -1}}, {11, {1, -2, -3}},  {12, {3, -2, 1}},
        {13, {2, -1, 3}},  {14, {-3, -1, 2}}, {15, {-2, -1, -3}}, {16, {3, -1, -2}},
        {17, {1, 3, -2}},  {18, {2, 3, 1}},   {19, {-1, 3, 2}},   {20, {-2, 3, -1}},
        {21, {1, -3, 2}},  {22, {-2, -3, 1}}, {23, {-1, -3, -2}}, {24, {2, -3, -1}},
        {0, {1, 2, 3}},    {25, {1, 2, 3}},   {-1, {1, 2, 3}},
    };
    for (const Row& row : table) {
        Vec3f v{1, 2, 3};
        OrientVector(row.code, v);
        EXPECT_EQ(v, row.result) << "code " << row.code;
    }

    // The 24 codes are 24 different rotations (determinant +1).
    std::vector<std::vector<float>> seen;
    for (int code = 1; code <= 24; ++code) {
        Vec3f x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
        OrientVector(code, x);
        OrientVector(code, y);
        OrientVector(code, z);
        EXPECT_EQ(platform::dot(platform::cross(x, y), z), 1.0f) << code;
        const std::vector<float> matrix = {x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z};
        EXPECT_EQ(std::count(seen.begin(), seen.end(), matrix), 0) << code;
        seen.push_back(matrix);
    }
}

TEST(RokMeshBuild, AxisCodeTurnsVerticesAndNormals) {
    const auto plain = build(fixture("cube.rok"), {.smoothing = true, .creaseCosine = -0.17});
    for (int code : {0, 13, 25}) {
        const auto turned =
            build(fixture("cube.rok"), {.smoothing = true, .creaseCosine = -0.17, .axis = code});
        ASSERT_EQ(turned->vertexCount(), plain->vertexCount());
        ASSERT_EQ(turned->normalCount(), plain->normalCount());
        for (int i = 0; i < plain->vertexCount(); ++i) {
            Vec3f v = plain->vertices()[i];
            OrientVector(code, v);
            EXPECT_EQ(turned->vertices()[i], v) << code;
        }
        for (int i = 0; i < plain->normalCount(); ++i) {
            Vec3f n = plain->normals()[i];
            OrientVector(code, n);
            EXPECT_EQ(turned->normals()[i], n) << code;
        }
        EXPECT_EQ(turned->corners(), plain->corners());
    }
    // Code 13 turns (1, 2, 3) into (2, -1, 3): the file's point (0, 1, 0), output (0, -1, 0),
    // becomes (-1, 0, 0).
    const auto turned =
        build(fixture("cube.rok"), {.smoothing = true, .creaseCosine = -0.17, .axis = 13});
    EXPECT_EQ(std::count(turned->vertices().begin(), turned->vertices().end(), Vec3f{-1, 0, 0}), 1);
}

TEST(RokMeshBuild, GroupBuildsTakeTheirFacesAndNumberVerticesAfresh) {
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("groups.rok").c_str()), 1);
    ASSERT_EQ(AssignRokGroups(d), 4);
    struct Step {
        std::vector<uint8_t> mask;
        bool smoothing;
        int faces;
        ColorRGB colour;
    };
    // Face 1 is group 1 (colour 11), face 2 group 0 (colour 9), face 3 group 2 (colour 4).
    const Step steps[] = {
        {{0, 1, 0, 0}, false, 2, colorOf(255, 18, 18)},
        {{1, 0, 0, 0}, true, 2, colorOf(0, 0, 0)},
        {{0, 0, 1, 0}, true, 2, colorOf(144, 255, 144)},
        // Group 2 lies outside a two-entry mask.
        {{1, 1}, false, 4, colorOf(255, 18, 18)},
    };
    for (const Step& s : steps) {
        MeshBuilder mesh;
        ASSERT_EQ(BuildRokGroupMesh(d, mesh, false, false, s.smoothing, 0.5, s.mask), 1);
        EXPECT_EQ(mesh.faceCount(), s.faces);
        EXPECT_EQ(mesh.faceColor(0), s.colour);
        // Points shared with faces built before are emitted again, numbered from 0.
        EXPECT_EQ(mesh.vertexCount(), s.faces == 2 ? 4 : 6);
        // The data stays for the next group.
        EXPECT_EQ(d.faces.size(), 3u);
    }
    MeshBuilder none;
    const uint8_t nothing[] = {0, 0, 0, 0};
    EXPECT_EQ(BuildRokGroupMesh(d, none, true, true, true, 0.5, nothing), 1);
    EXPECT_EQ(none.faceCount(), 0);
    EXPECT_THAT(test::messageTexts(), IsEmpty());
}

// The whole-object import lets each table go as soon as it is done with it, and a build
// releases its normal slots after emitting; neither may change what is built. For every
// fixture and every way of building: the import, a build of the same data kept whole, and a
// second build of that data (slots prepared again) give the same mesh, bit for bit.
TEST(RokMeshBuild, ImportsAndRepeatedBuildsOfTheSameDataAgreeBitForBit) {
    auto sameMesh = [](const MeshBuilder& a, const MeshBuilder& b) {
        auto bytesEqual = [](const auto& x, const auto& y) {
            return x.size() == y.size() &&
                   std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0;
        };
        return bytesEqual(a.vertices(), b.vertices()) && bytesEqual(a.normals(), b.normals()) &&
               a.corners() == b.corners() && a.faceOffsets() == b.faceOffsets() &&
               bytesEqual(a.faceColors(), b.faceColors());
    };
    int compared = 0;
    for (const char* name : {"cube.rok", "grid.rok", "fin.rok", "fan.rok", "enclosed.rok",
                             "hinge_reversed.rok", "groups.rok", "trailer.rok"}) {
        for (const Options o : {Options{.smoothing = true, .creaseCosine = 0.5},
                                Options{.optimise = true, .removeFaces = true, .smoothing = true,
                                        .creaseCosine = -0.2},
                                Options{.optimise = true, .smoothing = true, .creaseCosine = 0.999},
                                Options{.optimise = true}}) {
            const std::string context = std::string(name) + " optimise " +
                                        std::to_string(o.optimise) + " smoothing " +
                                        std::to_string(o.smoothing);
            MeshBuilder imported;
            TRokData used;
            ASSERT_EQ(BuildRokMesh(used, fixture(name).c_str(), imported, o.optimise,
                                   o.removeFaces, o.smoothing, o.creaseCosine),
                      1)
                << context;
            TRokData kept;
            ASSERT_EQ(ReadRok(kept, fixture(name).c_str()), 1) << context;
            for (int round = 0; round < 2; ++round) {
                MeshBuilder built;
                const int ok = o.smoothing ? BuildSmoothMesh(kept, built, o.optimise,
                                                             o.removeFaces, o.creaseCosine)
                                           : BuildFlatMesh(kept, built, o.optimise);
                ASSERT_EQ(ok, 1) << context;
                EXPECT_TRUE(sameMesh(imported, built)) << context << " round " << round;
                ++compared;
            }
            // With the slots released, a corner asks in vain instead of reading freed slots.
            EXPECT_TRUE(kept.normalSlots.empty());
            EXPECT_EQ(BackNormalIndex(kept, kept.faces[0].points[0], 0), 0) << context;
        }
    }
    EXPECT_EQ(compared, 64);
}

TEST(RokMeshBuild, FailingBuildsShowTheirStepMessages) {
    // The messages are attached crosswise: the smoothed build reports makeFlatPlane.
    const uint8_t mask[] = {1};
    {
        TRokData empty;
        MeshBuilder mesh;
        EXPECT_EQ(BuildRokGroupMesh(empty, mesh, false, false, true, 0.5, mask), 0);
        EXPECT_THAT(test::messageTexts(), ElementsAre("makeFlatPlane Error"));
    }
    test::clearMessages();
    {
        TRokData empty;
        MeshBuilder mesh;
        EXPECT_EQ(BuildRokGroupMesh(empty, mesh, false, false, false, 0.5, mask), 0);
        EXPECT_THAT(test::messageTexts(), ElementsAre("makeSmoothPlane Error"));
    }
    test::clearMessages();
    {
        // A reading failure shows only the reader's messages.
        test::ScratchDir dir;
        TRokData d;
        MeshBuilder mesh;
        const std::string path = dir.write("bad.rok", "POINT\n2 0 0 0 1 0 0 0\n").string();
        EXPECT_EQ(BuildRokMesh(d, path.c_str(), mesh, false, false, true, 0.5), 0);
        EXPECT_THAT(test::messageTexts(), ElementsAre("ポイント数異常", "Load Error at 2"));
        EXPECT_EQ(mesh.faceCount(), 0);
    }
}

TEST(RokMeshBuild, FaceNormalsUseDiagonalsForQuadrilaterals) {
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("cube.rok").c_str()), 1);
    Vector n;
    // The bottom face (corners 1, 4, 3, 2) faces the file's -z, stored as (1, 0, 0) by the
    // mapping (-z, x, -y); the top face the file's +z.
    ASSERT_TRUE(RokFaceNormal(d, 0, n));
    EXPECT_EQ(n, (Vector{1, 0, 0}));
    ASSERT_TRUE(RokFaceNormal(d, 1, n));
    EXPECT_EQ(n, (Vector{-1, 0, 0}));
    for (int bad : {-1, 6, 1000}) EXPECT_FALSE(RokFaceNormal(d, bad, n)) << bad;

    // A quadrilateral whose diagonals are parallel has no normal.
    d.points[0].position = d.points[1].position = d.points[2].position = d.points[3].position;
    EXPECT_FALSE(RokFaceNormal(d, 0, n));
}

// Normals as builds produce them: random directions, directions in a plane through two
// axes, exact axis directions, directions a hair off an axis (whose floats round onto the
// axis values and so unsettle the sorted order; only from normal nearAxisFrom on), and
// repeats.
// Stored normals compared bit for bit, so that NaN components match themselves.
bool sameBits(const Vec3f& a, const Vec3f& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<Vector> normalStream(uint32_t seed, int count, int nearAxisFrom = 0) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gauss;
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<Vector> out;
    auto axis = [&] {
        Vector v;
        const int which = pick(random) % 3;
        const Real sign = pick(random) % 2 ? 1 : -1;
        (which == 0 ? v.x : which == 1 ? v.y : v.z) = sign;
        if (pick(random) % 4 == 0) v.x = -v.x, v.y = -v.y, v.z = -v.z;  // negative zeros
        return v;
    };
    while (static_cast<int>(out.size()) < count) {
        const int kind = pick(random);
        if (kind < 25) {
            Vector v{gauss(random), gauss(random), gauss(random)};
            out.push_back(v / length(v));
        } else if (kind < 35) {
            // In a plane through two axes, as the faces of a shape drawn out along the third.
            Vector v{0, gauss(random), gauss(random)};
            if (kind % 2) std::swap(v.x, v.z);
            out.push_back(v / length(v));
        } else if (kind < 55) {
            out.push_back(axis());
        } else if (kind < 80) {
            if (static_cast<int>(out.size()) < nearAxisFrom) continue;
            Vector v = axis();
            const Real tiny = std::ldexp(1.0L, -30 - pick(random) % 20);
            for (Real* c : {&v.x, &v.y, &v.z}) {
                if (*c != 0)
                    *c -= *c * tiny;  // rounds back to +-1 in single precision
                else if (pick(random) % 2)
                    *c = std::ldexp(Real(pick(random) % 8 - 4), -12);  // exact small floats
            }
            out.push_back(v);
        } else if (!out.empty()) {
            out.push_back(out[std::uniform_int_distribution<size_t>(0, out.size() - 1)(random)]);
        }
    }
    return out;
}

TEST(TNormListTest, SharingModeGivesTheOrderedSearchEntryNumbers) {
    // Near-axis normals from the start, or only after a long stretch of random, axis and
    // repeated ones; a normal with a NaN component, which compares equal to everything and
    // so unsettles the order, in the middle of a stretch.
    struct Case {
        uint32_t seed;
        int nearAxisFrom;
        int nanAt;
        Real Vector::*nanComponent;
    };
    for (const Case c : {Case{1, 0, -1, nullptr}, Case{2, 0, -1, nullptr}, Case{3, 0, -1, nullptr},
                         Case{4, 15000, -1, nullptr}, Case{5, 15000, 12000, &Vector::x},
                         Case{6, 0, 3000, &Vector::y}}) {
        const uint32_t seed = c.seed;
        std::vector<Vector> stream = normalStream(seed, 20000, c.nearAxisFrom);
        if (c.nanAt >= 0) stream[c.nanAt].*c.nanComponent = std::numeric_limits<Real>::quiet_NaN();
        TNormList list;
        ASSERT_TRUE(list.Init(static_cast<int>(stream.size()), 1));
        test::OrderedSearchReference reference;
        // What looking up the first entry with the same floats would answer instead.
        std::map<std::tuple<float, float, float>, int> firstWithFloats;
        int differsFromFirstEqual = 0;
        for (size_t i = 0; i < stream.size(); ++i) {
            const Vector& n = stream[i];
            if (std::isnan(n.x) || std::isnan(n.y)) {
                ASSERT_EQ(list.AddNormal(n), reference.add(n)) << "seed " << seed;
                continue;
            }
            const auto key = std::make_tuple(float(n.x) + 0.0f, float(n.z) + 0.0f,
                                             float(n.y) + 0.0f);
            const bool exact = Real(float(n.x)) == n.x && Real(float(n.y)) == n.y &&
                               Real(float(n.z)) == n.z;
            const auto found = firstWithFloats.find(key);
            const int naive = exact && found != firstWithFloats.end()
                                  ? found->second
                                  : static_cast<int>(reference.normals().size());
            const int expected = reference.add(n);
            ASSERT_EQ(list.AddNormal(n), expected) << "seed " << seed << " normal " << i;
            differsFromFirstEqual += naive != expected;
            firstWithFloats.emplace(key, expected);
        }
        ASSERT_EQ(list.count(), static_cast<int>(reference.normals().size()));
        for (int e = 0; e < list.count(); ++e)
            ASSERT_TRUE(sameBits(list.normals()[e], reference.normals()[e])) << e;
        // Shared entries happened, and so did cases where a lookup by float value alone would
        // have answered differently from the ordered search.
        EXPECT_LT(list.count(), static_cast<int>(stream.size()) * 9 / 10);
        EXPECT_GT(differsFromFirstEqual, 0) << seed;
    }
}

TEST(TNormListTest, SharingModeMatchesTheOrderedSearchOnALargeList) {
    // Enough normals for the order to span many blocks, so that searches cross block
    // boundaries, narrow to neighbouring blocks and insert into split blocks; random
    // directions keep most entries distinct among the axis and near-axis ones.
    const std::vector<Vector> stream = normalStream(7, 200000);
    TNormList list;
    ASSERT_TRUE(list.Init(static_cast<int>(stream.size()), 1));
    test::OrderedSearchReference reference;
    for (size_t i = 0; i < stream.size(); ++i)
        ASSERT_EQ(list.AddNormal(stream[i]), reference.add(stream[i])) << "normal " << i;
    ASSERT_EQ(list.count(), static_cast<int>(reference.normals().size()));
    EXPECT_GT(list.count(), 50000);
    for (int e = 0; e < list.count(); ++e)
        ASSERT_TRUE(sameBits(list.normals()[e], reference.normals()[e])) << e;
}

TEST(TNormListTest, SharingModeMatchesTheOrderedSearchAtTheEndsOfSinglePrecision) {
    // Components that round to zero or to the smallest float, that overflow it or sit on
    // its largest value, and ones a hair off 1: every triple of them, in a shuffled order,
    // twice over.
    const Real values[] = {0.0L,
                           -0.0L,
                           1e-46L,
                           -1e-46L,
                           std::numeric_limits<float>::denorm_min(),
                           1e39L,
                           -1e39L,
                           std::numeric_limits<float>::max(),
                           1.0L,
                           1.0L - std::ldexp(1.0L, -30)};
    std::vector<Vector> stream;
    for (Real x : values)
        for (Real y : values)
            for (Real z : values) stream.push_back({x, y, z});
    std::shuffle(stream.begin(), stream.end(), std::mt19937(11));
    const size_t once = stream.size();
    for (size_t i = 0; i < once; ++i) stream.push_back(stream[i]);

    TNormList list;
    ASSERT_TRUE(list.Init(static_cast<int>(stream.size()), 1));
    test::OrderedSearchReference reference;
    for (size_t i = 0; i < stream.size(); ++i)
        ASSERT_EQ(list.AddNormal(stream[i]), reference.add(stream[i])) << "normal " << i;
    EXPECT_LT(list.count(), static_cast<int>(stream.size()));
}

TEST(TNormListTest, FullListsAndModes) {
    TNormList plain;
    ASSERT_TRUE(plain.Init(2, 0));
    EXPECT_EQ(plain.AddNormal({0, 0, 1}), 0);
    EXPECT_EQ(plain.AddNormal({0, 0, 1}), 1);
    EXPECT_EQ(plain.AddNormal({1, 0, 0}), -1);
    EXPECT_THAT(test::messageTexts(), ElementsAre("Norm List Set Error"));
    // Stored as (a, c, b).
    EXPECT_EQ(plain.normals()[0], (Vec3f{0, 1, 0}));

    test::clearMessages();
    TNormList shared;
    ASSERT_TRUE(shared.Init(2, 1));
    EXPECT_EQ(shared.AddNormal({0, 0, 1}), 0);
    EXPECT_EQ(shared.AddNormal({1, 0, 0}), 1);
    EXPECT_EQ(shared.AddNormal({-0.0L, 0, 1}), 0);
    EXPECT_EQ(shared.AddNormal({0, 1, 0}), -1);
    EXPECT_EQ(shared.AddNormal({1, 0, 0}), 1);
    EXPECT_THAT(test::messageTexts(), ElementsAre("Norm List Insert Error"));
    EXPECT_EQ(shared.count(), 2);

    shared.Clear();
    EXPECT_EQ(shared.count(), 0);
    EXPECT_EQ(shared.capacity(), 0);
    EXPECT_EQ(shared.mode(), 0);
}

}  // namespace
}  // namespace zovrik
