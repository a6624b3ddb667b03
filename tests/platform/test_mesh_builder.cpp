// Mesh builders: face-data parsing and its rejection of bad data, colours through the face
// array, scaling, bounds and the change counter.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"
#include "tests/support/test_paths.h"

namespace zovrik::platform {
namespace {

using ::testing::ElementsAre;

// Colour that every face takes when it is added.
constexpr ColorRGB kWhite{1, 1, 1};

// A unit square's corners and two normals; faces: a triangle and a quad.
const std::vector<Vec3f> kVertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Normal 0 serves the triangle and normal 1 the quad.
const std::vector<Vec3f> kNormals = {{0, 0, -1}, {0, 0, 1}};
// Each face is a corner count followed by that many (vertex, normal) index pairs, and a lone 0
// ends the list. Here that is 3 corners (0,0) (1,0) (2,0), then 4 corners (3,1) (2,1) (1,1) (0,1),
// then 0: 17 ints in all.
const std::vector<int32_t> kFaceData = {3, 0, 0, 1, 0, 2, 0,        //
                                        4, 3, 1, 2, 1, 1, 1, 0, 1,  //
                                        0};

// Snapshot of every count and the revision, compared before and after a rejected call.
struct MeshState {
    int faces, vertices, normals;
    size_t corners;
    uint64_t revision;
};

// corners() is the flat list of all faces' corners, so its size is 3 + 4 = 7 for kFaceData.
MeshState stateOf(const MeshBuilder& m) {
    return {m.faceCount(), m.vertexCount(), m.normalCount(), m.corners().size(), m.revision()};
}

TEST(MeshBuilderAddFaces, ParsesCornersAndStartsWhiteAndUntextured) {
    auto mesh = std::make_shared<MeshBuilder>();
    ASSERT_TRUE(mesh->addFaces(kVertices, kNormals, kFaceData));
    EXPECT_EQ(mesh->faceCount(), 2);
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->normalCount(), 2);
    EXPECT_EQ(mesh->vertices(), kVertices);
    EXPECT_EQ(mesh->normals(), kNormals);
    EXPECT_THAT(mesh->faceCorners(0), ElementsAre(Corner{0, 0}, Corner{1, 0}, Corner{2, 0}));
    EXPECT_THAT(mesh->faceCorners(1),
                ElementsAre(Corner{3, 1}, Corner{2, 1}, Corner{1, 1}, Corner{0, 1}));
    // One offset per face plus a final one: the quad starts after the triangle's 3 corners, and 7
    // is the total.
    EXPECT_THAT(mesh->faceOffsets(), ElementsAre(0u, 3u, 7u));
    EXPECT_THAT(mesh->faceColors(), ElementsAre(kWhite, kWhite));
    // One texture coordinate per vertex, all zero until set.
    EXPECT_EQ(mesh->textureCoordinates(), std::vector<Vec2f>(4));
    EXPECT_EQ(mesh->texture(), nullptr);
    // A face index outside 0..1 gives an empty list rather than failing.
    EXPECT_TRUE(mesh->faceCorners(2).empty());
    EXPECT_TRUE(mesh->faceCorners(-1).empty());
}

// The second call's indices refer to its own vertex and normal tables and are shifted by what the
// mesh already holds. Its vertex 2 becomes 4 + 2 = 6, and its normal 0 becomes 2 + 0 = 2.
TEST(MeshBuilderAddFaces, SecondCallIndicesCountFromItsOwnTables) {
    auto mesh = std::make_shared<MeshBuilder>();
    ASSERT_TRUE(mesh->addFaces(kVertices, kNormals, kFaceData));
    mesh->setFaceColorRGB(0, 1, 0, 0);
    const std::vector<Vec3f> moreVertices = {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}};
    const std::vector<Vec3f> moreNormals = {{1, 0, 0}};
    // One triangle, vertices 2, 1, 0 all with normal 0, then the ending 0.
    const std::vector<int32_t> moreFaces = {3, 2, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(mesh->addFaces(moreVertices, moreNormals, moreFaces));

    EXPECT_EQ(mesh->faceCount(), 3);
    EXPECT_EQ(mesh->vertexCount(), 7);
    EXPECT_EQ(mesh->normalCount(), 3);
    EXPECT_THAT(mesh->faceCorners(2), ElementsAre(Corner{6, 2}, Corner{5, 2}, Corner{4, 2}));
    EXPECT_EQ(mesh->vertices()[4], (Vec3f{5, 5, 5}));
    // Earlier faces keep their corners and colours; the new face is white.
    EXPECT_THAT(mesh->faceCorners(0), ElementsAre(Corner{0, 0}, Corner{1, 0}, Corner{2, 0}));
    EXPECT_THAT(mesh->faceColors(), ElementsAre(ColorRGB{1, 0, 0}, kWhite, kWhite));
    // Texture coordinates grow with the vertices, from 4 to 7.
    EXPECT_EQ(mesh->textureCoordinates().size(), 7u);
}

// Each bad call starts from a valid mesh and must leave faces, vertices, normals, corners,
// revision and texture coordinates as they were. A call is taken whole or not at all.
TEST(MeshBuilderAddFaces, BadFaceDataIsRejectedWithNothingAdded) {
    constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();
    const struct {
        const char* name;
        std::vector<int32_t> data;
    } cases[] = {
        {"empty", {}},
        {"no final zero", {3, 0, 0, 1, 0, 2, 0}},
        {"two corners", {2, 0, 0, 1, 0, 0}},
        {"one corner", {1, 0, 0, 0}},
        {"negative count", {-3, 0, 0, 1, 0, 2, 0, 0}},
        {"pairs run past the end", {4, 0, 0, 1, 0, 2, 0}},
        {"huge count", {kHuge, 0, 0, 1, 0, 2, 0, 0}},
        {"negative vertex", {3, -1, 0, 1, 0, 2, 0, 0}},
        {"vertex past the table", {3, 0, 0, 1, 0, 4, 0, 0}},
        {"negative normal", {3, 0, 0, 1, -1, 2, 0, 0}},
        {"normal past the table", {3, 0, 0, 1, 2, 2, 0, 0}},
        {"good face, then a bad one", {3, 0, 0, 1, 0, 2, 0, 3, 0, 0, 1, 0, 9, 0, 0}},
    };
    // A fresh mesh per case keeps one case's state from hiding another's.
    for (const auto& c : cases) {
        auto mesh = std::make_shared<MeshBuilder>();
        ASSERT_TRUE(mesh->addFaces(kVertices, kNormals, kFaceData));
        const MeshState before = stateOf(*mesh);
        EXPECT_FALSE(mesh->addFaces(kVertices, kNormals, c.data)) << c.name;
        const MeshState after = stateOf(*mesh);
        EXPECT_EQ(after.faces, before.faces) << c.name;
        EXPECT_EQ(after.vertices, before.vertices) << c.name;
        EXPECT_EQ(after.normals, before.normals) << c.name;
        EXPECT_EQ(after.corners, before.corners) << c.name;
        EXPECT_EQ(after.revision, before.revision) << c.name;
        EXPECT_EQ(mesh->textureCoordinates().size(), 4u) << c.name;
    }
}

// Every strict prefix of the 17 ints, from empty to missing only the final 0, either lacks the
// ending 0 or stops inside a face.
TEST(MeshBuilderAddFaces, EveryTruncationOfValidDataIsRejected) {
    for (size_t length = 0; length < kFaceData.size(); ++length) {
        MeshBuilder mesh;
        const std::span<const int32_t> prefix(kFaceData.data(), length);
        EXPECT_FALSE(mesh.addFaces(kVertices, kNormals, prefix)) << "length " << length;
        EXPECT_EQ(mesh.faceCount(), 0) << "length " << length;
        EXPECT_EQ(mesh.vertexCount(), 0) << "length " << length;
    }
}

TEST(MeshBuilderAddFaces, IndicesAreCheckedAgainstThisCallsTablesOnly) {
    // Index 4 would name an earlier call's vertex if indices counted from the mesh's start.
    auto mesh = std::make_shared<MeshBuilder>();
    ASSERT_TRUE(mesh->addFaces(kVertices, kNormals, kFaceData));
    const std::vector<Vec3f> three = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Only three vertices are passed, so index 4 is out of range even though the mesh already has
    // four vertices from the first call.
    EXPECT_FALSE(mesh->addFaces(three, kNormals, std::vector<int32_t>{3, 0, 0, 1, 0, 4, 0, 0}));
    EXPECT_EQ(mesh->faceCount(), 2);
}

// Face handles from the face array write through to the mesh's own colours.
TEST(MeshBuilderColours, FacesThroughTheFaceArrayAndTheWholeMesh) {
    auto mesh = std::make_shared<MeshBuilder>();
    ASSERT_TRUE(mesh->addFaces(kVertices, kNormals, kFaceData));
    FaceArray faces = mesh->getFaces();
    ASSERT_EQ(faces.size(), 2);
    EXPECT_TRUE(faces.getElement(1).setColorRGB(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(mesh->faceColor(0), kWhite);
    EXPECT_EQ(mesh->faceColor(1), (ColorRGB{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(faces.getElement(1).color(), (ColorRGB{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(faces.getElement(1).index(), 1);

    // -1 and 2 lie outside the two faces. The handle is invalid, refuses a colour, and reads as
    // black.
    for (int i : {-1, 2}) {
        Face outside = faces.getElement(i);
        EXPECT_FALSE(outside.isValid()) << i;
        EXPECT_FALSE(outside.setColorRGB(0, 0, 0)) << i;
        EXPECT_EQ(outside.color(), (ColorRGB{0, 0, 0})) << i;
    }
    EXPECT_FALSE(mesh->setFaceColorRGB(2, 0, 0, 0));

    // Sets every face to one colour.
    mesh->setColorRGB(0.1f, 0.2f, 0.3f);
    EXPECT_THAT(mesh->faceColors(), ElementsAre(ColorRGB{0.1f, 0.2f, 0.3f},
                                                ColorRGB{0.1f, 0.2f, 0.3f}));
}

// A Face handle shares ownership of its mesh, so the mesh outlives the caller's last pointer.
TEST(MeshBuilderColours, FaceHandlesKeepTheMeshAlive) {
    auto mesh = std::make_shared<MeshBuilder>();
    ASSERT_TRUE(mesh->addFaces(kVertices, kNormals, kFaceData));
    std::weak_ptr<MeshBuilder> watch = mesh;
    Face face = mesh->getFaces().getElement(0);
    mesh.reset();
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(face.setColorRGB(0, 1, 0));
    EXPECT_EQ(watch.lock()->faceColor(0), (ColorRGB{0, 1, 0}));
    // Reassigning to the invalid handle at index 5 drops the last owner, and the weak pointer then
    // expires.
    face = watch.lock()->getFaces().getElement(5);  // an invalid handle holds nothing
    EXPECT_TRUE(watch.expired());
}

// A stack-held mesh still yields working face handles that write into it.
TEST(MeshBuilderColours, FaceArrayOnAMeshNotHeldBySharedPtr) {
    MeshBuilder mesh;
    ASSERT_TRUE(mesh.addFaces(kVertices, kNormals, kFaceData));
    FaceArray faces = mesh.getFaces();
    ASSERT_EQ(faces.size(), 2);
    EXPECT_TRUE(faces.getElement(0).setColorRGB(0, 0, 1));
    EXPECT_EQ(mesh.faceColor(0), (ColorRGB{0, 0, 1}));
}

TEST(MeshBuilderGeometry, ScaleAndBox) {
    // With no vertices the box is all zeros.
    MeshBuilder empty;
    EXPECT_EQ(empty.getBox(), (Box{{0, 0, 0}, {0, 0, 0}}));

    MeshBuilder mesh;
    const std::vector<Vec3f> vertices = {{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}};
    ASSERT_TRUE(mesh.addFaces(vertices, kNormals, std::vector<int32_t>{3, 0, 0, 1, 0, 2, 1, 0}));
    // The box is the per-axis minimum and maximum of the vertices: x -1..4, y -5..2, z -7..6.
    EXPECT_EQ(mesh.getBox(), (Box{{-1, -5, -7}, {4, 2, 6}}));

    // Each vertex is multiplied by the factors per axis, so z changes sign. The normals stay as
    // they were, and the box is taken again: z runs from 6 × -1 = -6 to -7 × -1 = 7.
    mesh.scale(2, 1, -1);
    EXPECT_THAT(mesh.vertices(), ElementsAre(Vec3f{-2, 2, -3}, Vec3f{8, -5, -6}, Vec3f{0, 0, 7}));
    EXPECT_EQ(mesh.normals(), kNormals);
    EXPECT_EQ(mesh.getBox(), (Box{{-2, -5, -6}, {8, 2, 7}}));

    // A box wholly off the origin does not reach back to it.
    MeshBuilder far;
    // All coordinates are at least 10, so a box that included the origin would start at 0.
    const std::vector<Vec3f> offOrigin = {{10, 11, 12}, {13, 14, 15}, {10, 14, 12}};
    ASSERT_TRUE(far.addFaces(offOrigin, kNormals, std::vector<int32_t>{3, 0, 0, 1, 0, 2, 0, 0}));
    EXPECT_EQ(far.getBox(), (Box{{10, 11, 12}, {13, 14, 15}}));
}

// Texture coordinates are set by vertex index, which must lie in 0..3 for four vertices.
TEST(MeshBuilderTexture, CoordinatesPerVertex) {
    MeshBuilder mesh;
    ASSERT_TRUE(mesh.addFaces(kVertices, kNormals, kFaceData));
    EXPECT_TRUE(mesh.setTextureCoordinates(3, 0.5f, -2.0f));
    EXPECT_EQ(mesh.textureCoordinates()[3], (Vec2f{0.5f, -2.0f}));
    EXPECT_FALSE(mesh.setTextureCoordinates(4, 1, 1));
    EXPECT_FALSE(mesh.setTextureCoordinates(-1, 1, 1));

    // A list of three for four vertices is refused and leaves the stored coordinates as they were.
    const std::vector<Vec2f> tooFew(3, Vec2f{9, 9});
    EXPECT_FALSE(mesh.setTextureCoordinates(tooFew));
    EXPECT_EQ(mesh.textureCoordinates()[0], (Vec2f{0, 0}));
    const std::vector<Vec2f> all = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    EXPECT_TRUE(mesh.setTextureCoordinates(all));
    EXPECT_EQ(mesh.textureCoordinates(), all);
}

// Each change in the list must raise the revision strictly, and the reads in between must not
// change it.
TEST(MeshBuilderRevision, EveryChangeRaisesItAndReadsDoNot) {
    test::ScratchDir scratch;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(scratch.file("t.png").string())));
    // The texture file is saved first so that setTexture has a real texture to take.
    const std::shared_ptr<Texture> texture = Texture::load(scratch.file("t.png").string());
    ASSERT_NE(texture, nullptr);

    auto mesh = std::make_shared<MeshBuilder>();
    const struct {
        const char* name;
        std::function<void(MeshBuilder&)> change;
    } changes[] = {
        {"addFaces", [](MeshBuilder& m) { m.addFaces(kVertices, kNormals, kFaceData); }},
        {"setColorRGB", [](MeshBuilder& m) { m.setColorRGB(0.5f, 0.5f, 0.5f); }},
        {"face colour", [](MeshBuilder& m) { m.getFaces().getElement(1).setColorRGB(1, 0, 0); }},
        {"scale", [](MeshBuilder& m) { m.scale(2, 2, 2); }},
        {"one texture coordinate", [](MeshBuilder& m) { m.setTextureCoordinates(0, 1, 1); }},
        {"all texture coordinates",
         [](MeshBuilder& m) { m.setTextureCoordinates(std::vector<Vec2f>(4)); }},
        {"setTexture", [&texture](MeshBuilder& m) { m.setTexture(texture); }},
        {"addFaces again", [](MeshBuilder& m) { m.addFaces(kVertices, kNormals, kFaceData); }},
        {"texture removed", [](MeshBuilder& m) { m.setTexture(nullptr); }},
    };
    // The revision before any change, raised by each step in turn.
    uint64_t last = mesh->revision();
    for (const auto& c : changes) {
        c.change(*mesh);
        EXPECT_GT(mesh->revision(), last) << c.name;
        last = mesh->revision();
        (void)mesh->getBox();
        (void)mesh->getFaces().getElement(0).color();
        (void)mesh->faceCorners(0);
        // getBox, a face colour read and faceCorners do not count as changes.
        EXPECT_EQ(mesh->revision(), last) << "reads after " << c.name;
    }

    // Two fresh meshes never share a number, so a renderer caching by address cannot confuse
    // a new mesh with a freed one.
    MeshBuilder a, b;
    EXPECT_NE(a.revision(), b.revision());
}

}  // namespace
}  // namespace zovrik::platform
