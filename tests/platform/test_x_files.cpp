// X mesh files: reading hand-written and real files into a mesh builder, the binary writer and
// its round trip through the reader, _SaveX, mesh objects loaded from X files, and files that
// crash, exhaust or flood the parser, which must cost only the parsing helper.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImageReader>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <optional>
#include <sys/resource.h>

#include "engine/core/engine_state.h"
#include "engine/core/x_mesh_object.h"
#include "engine/core/zovrik3d.h"
#include "engine/geometry/procedural_objects.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"
#include "engine/platform/x_file_reader.h"
#include "engine/platform/x_file_writer.h"
#include "engine/platform/x_mesh_wire.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

namespace zovrik::platform {
namespace {

namespace fs = std::filesystem;

// Texture coordinates pass through 1 - v twice on the way in, which may round the last bit.
constexpr float kUvTolerance = 1e-6f;

std::string fixture(const std::string& name) { return test::dataPath("x/" + name).string(); }
std::string sharedX(const std::string& name) { return test::sharedDataPath("x/" + name).string(); }

// One face as a reader sees it: its corners' positions, normals and texture coordinates.
struct FaceView {
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;
    std::vector<Vec2f> uvs;
    ColorRGB color;
};

FaceView faceOf(const MeshBuilder& mesh, int f) {
    FaceView view;
    for (const Corner& c : mesh.faceCorners(f)) {
        view.positions.push_back(mesh.vertices()[static_cast<size_t>(c.vertex)]);
        view.normals.push_back(mesh.normals()[static_cast<size_t>(c.normal)]);
        view.uvs.push_back(mesh.textureCoordinates()[static_cast<size_t>(c.vertex)]);
    }
    view.color = mesh.faceColor(f);
    return view;
}

void expectNear(const Vec3f& a, const Vec3f& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

void expectSameFace(const FaceView& got, const FaceView& want, float tolerance,
                    const std::string& what) {
    ASSERT_EQ(got.positions.size(), want.positions.size()) << what;
    for (size_t k = 0; k < want.positions.size(); ++k) {
        const std::string corner = what + ", corner " + std::to_string(k);
        expectNear(got.positions[k], want.positions[k], tolerance, corner + " position");
        expectNear(got.normals[k], want.normals[k], tolerance, corner + " normal");
        EXPECT_NEAR(got.uvs[k].u, want.uvs[k].u, kUvTolerance) << corner << " u";
        EXPECT_NEAR(got.uvs[k].v, want.uvs[k].v, kUvTolerance) << corner << " v";
    }
    EXPECT_NEAR(got.color.r, want.color.r, tolerance) << what;
    EXPECT_NEAR(got.color.g, want.color.g, tolerance) << what;
    EXPECT_NEAR(got.color.b, want.color.b, tolerance) << what;
}

void expectSameFaces(const MeshBuilder& got, const MeshBuilder& want, float tolerance,
                     const std::string& what) {
    ASSERT_EQ(got.faceCount(), want.faceCount()) << what;
    for (int f = 0; f < want.faceCount(); ++f)
        expectSameFace(faceOf(got, f), faceOf(want, f), tolerance,
                       what + ", face " + std::to_string(f));
}

// Faces whose corners run clockwise seen from the side their normals point to: the front side.
int facesFrontingTheirNormals(const MeshBuilder& mesh) {
    int agreeing = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceView v = faceOf(mesh, f);
        Vec3f area, normal;
        for (size_t k = 1; k + 1 < v.positions.size(); ++k)
            area = area + cross(v.positions[k] - v.positions[0], v.positions[k + 1] - v.positions[0]);
        for (const Vec3f& n : v.normals) normal = normal + n;
        if (dot(area, normal) > 0) ++agreeing;
    }
    return agreeing;
}

// two_materials.x as written in the file: faces of material 0 (red) first, in file order, then
// material 1 (blue).
const FaceView kRedQuad{{{0, 1, 0}, {0, 1, 2}, {3, 1, 2}, {3, 1, 0}},
                        {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                        {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                        {1, 0, 0}};
const FaceView kRedTriangle{{{0, 1, 0}, {3, 1, 0}, {-1.25f, 0.5f, -3}},
                            {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                            {{0, 0}, {1, 0}, {0.5f, -2.5f}},
                            {1, 0, 0}};
const FaceView kBlueTriangle{{{0, 1, 2}, {1.5f, 2.5f, 4}, {3, 1, 2}},
                             {{0, 0.6f, -0.8f}, {0, 0.6f, -0.8f}, {0, 0.6f, -0.8f}},
                             {{0, 1}, {0.25f, 0.75f}, {1, 1}},
                             {0, 0.25f, 1}};

void expectTwoMaterialsAsWritten(const MeshBuilder& mesh, const std::string& what) {
    ASSERT_EQ(mesh.faceCount(), 3) << what;
    EXPECT_EQ(mesh.vertexCount(), 6) << what;
    EXPECT_EQ(mesh.normalCount(), 3) << what;
    expectSameFace(faceOf(mesh, 0), kRedQuad, 0.0f, what + ": quad");
    expectSameFace(faceOf(mesh, 1), kRedTriangle, 0.0f, what + ": red triangle");
    expectSameFace(faceOf(mesh, 2), kBlueTriangle, 0.0f, what + ": blue triangle");
}

TEST(XFileReader, HandWrittenFileArrivesWithItsOwnCoordinatesWindingAndMaterials) {
    MeshBuilder mesh;
    XFileLoadInfo info;
    ASSERT_TRUE(loadXFile(mesh, fixture("two_materials.x"), &info));
    expectTwoMaterialsAsWritten(mesh, "two_materials.x");
    EXPECT_EQ(facesFrontingTheirNormals(mesh), 2);  // the blue triangle's normal is made up
    EXPECT_EQ(info.textureFiles, std::vector<std::string>{fixture("checker.bmp")});
    EXPECT_EQ(info.texture, fixture("checker.bmp"));
    ASSERT_NE(mesh.texture(), nullptr);
    EXPECT_EQ(mesh.texture()->width(), 2);
    EXPECT_EQ((mesh.texture() ? mesh.texture()->fileName() : std::string()), fixture("checker.bmp"));
}

TEST(XFileReader, FrameTransformsApplyAndAMirrorTurnsTheCornersRound) {
    MeshBuilder mesh;
    ASSERT_TRUE(loadXFile(mesh, fixture("frames.x")));
    ASSERT_EQ(mesh.faceCount(), 2);
    constexpr ColorRGB kWhite{1, 1, 1};
    const FaceView turnedAndMoved{{{13, 22, 29}, {14, 22, 29}, {13, 22, 28}},
                                  {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
                                  {{0, 0}, {0, 0}, {0, 0}},
                                  kWhite};
    const FaceView mirrored{{{1, 0, -1}, {0, 1, -1}, {0, 0, -1}},
                            {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                            {{0, 0}, {0, 0}, {0, 0}},
                            kWhite};
    expectSameFace(faceOf(mesh, 0), turnedAndMoved, 1e-6f, "turned, then moved");
    expectSameFace(faceOf(mesh, 1), mirrored, 1e-6f, "mirrored");
    EXPECT_EQ(faceOf(mesh, 1).positions, mirrored.positions);
}

TEST(XFileReader, MeshWithoutNormalsOrMaterialsGetsFlatFrontNormalsAndStaysWhite) {
    MeshBuilder mesh;
    XFileLoadInfo info;
    ASSERT_TRUE(loadXFile(mesh, fixture("plain_quad.x"), &info));
    const FaceView quad{{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}},
                        {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
                        {1, 1, 1}};
    ASSERT_EQ(mesh.faceCount(), 1);
    EXPECT_EQ(mesh.normalCount(), 1);
    expectSameFace(faceOf(mesh, 0), quad, 0.0f, "plain quad");
    EXPECT_EQ(mesh.texture(), nullptr);
    EXPECT_TRUE(info.textureFiles.empty());
}

// Assimp sorts a material's texture files into kinds of maps by their names; to X they are all
// textures, except a normal map.
TEST(XFileReader, MaterialTexturesOfEveryKindButNormalMapsAreTaken) {
    test::ScratchDir dir;
    for (const char* image : {"bump_skin.bmp", "skin.bmp", "skin_spec.bmp", "skin_normals.bmp"})
        fs::copy_file(fixture("checker.bmp"), dir.file(image));
    const struct {
        const char* what;
        const char* textures;  // the data objects inside the material
        std::vector<std::string> taken;  // any of these
    } cases[] = {
        {"one file named like a bump map", "TextureFilename { \"bump_skin.bmp\"; }",
         {"bump_skin.bmp"}},
        {"a bump map and a plain one",
         "TextureFilename { \"bump_skin.bmp\"; } TextureFilename { \"skin.bmp\"; }",
         {"skin.bmp"}},
        {"a bump map and a specular one",
         "TextureFilename { \"bump_skin.bmp\"; } TextureFilename { \"skin_spec.bmp\"; }",
         {"bump_skin.bmp", "skin_spec.bmp"}},
        {"a normal map alone", "NormalmapFilename { \"skin_normals.bmp\"; }", {}},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string("xof 0302txt 0032\nMesh {\n 3; 0;0;0;, 0;1;0;, 1;0;0;;\n 1; 3;0,1,2;;\n"
                        " MeshMaterialList {\n  1; 1; 0;;\n  Material {\n   1;1;1;1;; 0; 0;0;0;;"
                        " 0;0;0;;\n   ") +
            c.textures + "\n  }\n }\n}\n";
        MeshBuilder mesh;
        XFileLoadInfo info;
        ASSERT_TRUE(loadXFile(mesh, dir.write("model.x", text).string(), &info)) << c.what;
        if (c.taken.empty()) {
            EXPECT_EQ(info.texture, "") << c.what;
            EXPECT_EQ(mesh.texture(), nullptr) << c.what;
            continue;
        }
        std::vector<std::string> taken;
        for (const std::string& t : c.taken) taken.push_back(dir.file(t).string());
        EXPECT_THAT(taken, ::testing::Contains(info.texture)) << c.what;
        EXPECT_NE(mesh.texture(), nullptr) << c.what;
    }
}

TEST(XFileReader, UnreadableFilesFailAndLeaveTheMeshAsItWas) {
    test::ScratchDir dir;
    const std::string frameOnly =
        dir.write("frame_only.x", "xof 0302txt 0032\nFrame Empty {\n}\n").string();
    const std::string empty = dir.write("empty.x", "").string();
    const std::string unknownFlavour =
        dir.write("unknown.x", "xof 0302abc 0032\nMesh {\n}\n").string();
    const std::string badName = dir.write("bad_name.x", std::string("xof 0302bin 0032") +
                                                            std::string("\x01\x00\xff\xff\xff\x7f", 6))
                                    .string();
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"missing file", dir.file("missing.x").string()},
        {"empty file", empty},
        {"not an X file", fixture("not_x.x")},
        {"cut off in the middle of a vertex", fixture("truncated.x")},
        {"unknown format in the header", unknownFlavour},
        {"binary name token longer than the file", badName},
        {"a frame and no mesh", frameOnly},
        {"a folder", dir.path().string()},
    };
    for (const auto& c : cases) {
        auto mesh = std::make_shared<MeshBuilder>();
        const std::vector<Vec3f> vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        const std::vector<Vec3f> normals = {{0, 0, -1}};
        const std::vector<int32_t> faceData = {3, 0, 0, 1, 0, 2, 0, 0};
        ASSERT_TRUE(mesh->addFaces(vertices, normals, faceData));
        const uint64_t revision = mesh->revision();
        XFileLoadInfo info;
        info.texture = "left over";
        EXPECT_FALSE(loadXFile(*mesh, c.file, &info)) << c.what;
        EXPECT_EQ(mesh->faceCount(), 1) << c.what;
        EXPECT_EQ(mesh->vertexCount(), 3) << c.what;
        EXPECT_EQ(mesh->revision(), revision) << c.what;
        EXPECT_TRUE(info.texture.empty()) << c.what;
    }
}

TEST(XFileReader, TextureNamesResolveBesideTheXFile) {
    test::ScratchDir dir;
    fs::create_directories(dir.file("sub"));
    const std::string x = dir.file("model.x").string();
    const std::string tex = dir.write("tex.bmp", "image").string();
    const std::string inner = dir.write("sub/inner.bmp", "image").string();
    const std::string upper = dir.write("Upper.BMP", "image").string();
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"tex.bmp", tex},
        {"sub\\inner.bmp", inner},
        {"sub/inner.bmp", inner},
        {"C:\\work\\maps\\tex.bmp", tex},
        {"C:\\\\work\\\\tex.bmp", tex},
        {"/nowhere/on/this/machine/tex.bmp", tex},
        {"upper.bmp", upper},
        {"missing.bmp", ""},
        {"maps\\", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveXTextureFile(x, c.name), c.expected) << c.name;
    EXPECT_EQ(resolveXTextureFile(x, inner), inner) << "an absolute path of this machine";
    // An X file named without a folder looks in the current one.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    EXPECT_EQ(resolveXTextureFile("model.x", "tex.bmp"), "tex.bmp");
    fs::current_path(before);
}

// The real files, each with the face count it declares (the sum over its meshes).
struct RealFile {
    const char* name;
    int faces;
    std::vector<std::string> textures;  // resolved texture files, by base name, in material order
    const char* texture;                // the one set on the mesh, "" for none
    int fronting;  // faces whose corners run clockwise seen from where their normals point
};

std::string baseNames(const std::vector<std::string>& files) {
    std::string names;
    for (const std::string& f : files) names += fs::path(f).filename().string() + " ";
    return names;
}

TEST(RealXFiles, LoadWithTheirDeclaredFaceCountsAndTextures) {
    ZOVRIK_REQUIRE_SHARED_DATA("x/SOURCES.md");
    const bool tga = QImageReader::supportedImageFormats().contains("tga");
    const std::vector<RealFile> files = {
        {"tiger.x", 599, {"tiger.bmp"}, "tiger.bmp", 599},
        {"airplane_2.x",
         596,
         {"bihull.bmp", "bihull.bmp", "wings.bmp", "bihull.bmp", "bihull.bmp", "bihull.bmp"},
         "bihull.bmp",
         596},
        {"cell.x", 12, {"cellfloor.jpg", "cellwall.jpg", "cellceiling.jpg"}, "cellfloor.jpg", 12},
        {"cube_on_plane.x", 1073, {}, "", 1073},
        // Four of the cube's faces carry normals pointing inwards in the file itself.
        {"test_cube_text.x", 12, {}, "", 8},
        {"test_cube_binary.x", 12, {}, "", 8},
        {"test_cube_compressed.x", 12, {}, "", 8},
        {"kwxport_test_cubewithvcolors.x",
         12,
         {"bottom.tga", "top.tga", "updown.tga"},
         tga ? "bottom.tga" : "",
         12},
    };
    for (const RealFile& file : files) {
        MeshBuilder mesh;
        XFileLoadInfo info;
        ASSERT_TRUE(loadXFile(mesh, sharedX(file.name), &info)) << file.name;
        EXPECT_EQ(mesh.faceCount(), file.faces) << file.name;
        std::vector<std::string> expected;
        for (const std::string& t : file.textures) expected.push_back(sharedX(t));
        EXPECT_EQ(info.textureFiles, expected) << file.name << ": " << baseNames(info.textureFiles);
        EXPECT_EQ(info.texture, *file.texture ? sharedX(file.texture) : "") << file.name;
        EXPECT_EQ(mesh.texture() != nullptr, *file.texture != '\0') << file.name;
        EXPECT_EQ(facesFrontingTheirNormals(mesh), file.fronting) << file.name;
        ::testing::Test::RecordProperty(
            file.name, std::to_string(mesh.faceCount()) + " faces, " +
                           std::to_string(mesh.vertexCount()) + " vertices, " +
                           std::to_string(mesh.normalCount()) + " normals");
    }
}

TEST(RealXFiles, TextBinaryAndCompressedCubesLoadAlikeUnderTheirMirroredRootFrame) {
    ZOVRIK_REQUIRE_SHARED_DATA("x/test_cube_text.x");
    MeshBuilder text, binary, compressed;
    ASSERT_TRUE(loadXFile(text, sharedX("test_cube_text.x")));
    ASSERT_TRUE(loadXFile(binary, sharedX("test_cube_binary.x")));
    ASSERT_TRUE(loadXFile(compressed, sharedX("test_cube_compressed.x")));
    // The binary files hold the material colour as a float that the text rounds to six places.
    expectSameFaces(binary, text, 1e-6f, "binary against text");
    expectSameFaces(compressed, binary, 0.0f, "compressed against binary");
    // The file's first face (-1,-1,1) (-1,-1,-1) (1,-1,-1) with normal (0,-1,0), under the root
    // frame that swaps y and z, corners turned round.
    const FaceView first{{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
                         {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
                         {{0, 0}, {0, 0}, {0, 0}},
                         {0.639216f, 0.639216f, 0.639216f}};
    expectSameFace(faceOf(text, 0), first, 1e-6f, "first face of the text cube");
}

// A mesh with everything the writer has to carry: polygons of three to five corners, fewer
// normals than vertices, texture coordinates, colours in runs (A A B A) and a texture.
std::shared_ptr<MeshBuilder> makeRichMesh(const std::string& textureFile) {
    auto mesh = std::make_shared<MeshBuilder>();
    const std::vector<Vec3f> vertices = {{0, 0, 0},        {1, 0, 0},   {1, 0, 1},
                                         {0, 0, 1},        {2, 1, 0.5f}, {-0.125f, 3, -7},
                                         {1e-3f, -2, 1e5f}};
    const std::vector<Vec3f> normals = {{0, 1, 0}, {0, -1, 0}, {0.6f, 0, 0.8f}, {0, 0, -1}};
    const std::vector<int32_t> faceData = {3, 0, 0, 1, 0, 2, 0,                 //
                                           4, 0, 1, 3, 1, 2, 1, 1, 1,           //
                                           5, 1, 2, 4, 2, 5, 3, 6, 3, 2, 2,     //
                                           3, 6, 3, 5, 0, 4, 2,                 //
                                           0};
    EXPECT_TRUE(mesh->addFaces(vertices, normals, faceData));
    const std::vector<Vec2f> uvs = {{0, 0},       {1, 0},      {1, 1},   {0, 1},
                                    {0.5f, 0.3f}, {-2.25f, 7}, {0.1f, 0.9f}};
    EXPECT_TRUE(mesh->setTextureCoordinates(uvs));
    mesh->setFaceColorRGB(0, 0.2f, 0.4f, 0.6f);
    mesh->setFaceColorRGB(1, 0.2f, 0.4f, 0.6f);
    mesh->setFaceColorRGB(2, 1, 0.5f, 0);
    mesh->setFaceColorRGB(3, 0.2f, 0.4f, 0.6f);
    if (!textureFile.empty()) mesh->setTexture(Texture::load(textureFile));
    return mesh;
}

std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(XFileWriter, BinaryFileReadsBackWithTheSameFacesNormalsCoordinatesColoursAndTexture) {
    test::ScratchDir dir;
    fs::copy_file(fixture("checker.bmp"), dir.file("skin.bmp"));
    // The texture named relative to the current folder is named by its absolute path in the
    // file, so the file finds it from another folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const auto mesh = makeRichMesh("skin.bmp");
    fs::current_path(before);
    ASSERT_NE(mesh->texture(), nullptr);
    fs::create_directories(dir.file("saved"));
    const std::string file = dir.file("saved/rich.x").string();
    ASSERT_TRUE(saveXFile(*mesh, file));
    EXPECT_EQ(readBytes(file).substr(0, 16), "xof 0302bin 0032");
    EXPECT_EQ(readBytes(file), encodeXFile(*mesh));

    MeshBuilder back;
    XFileLoadInfo info;
    ASSERT_TRUE(loadXFile(back, file, &info));
    expectSameFaces(back, *mesh, 0.0f, "rich mesh");
    EXPECT_EQ(back.vertexCount(), mesh->vertexCount());
    EXPECT_EQ(back.normalCount(), mesh->normalCount());
    EXPECT_EQ(info.texture, dir.file("skin.bmp").string());
    EXPECT_NE(back.texture(), nullptr);
}

TEST(XFileWriter, LargerMeshesAndUntexturedOnesRoundTrip) {
    test::ScratchDir dir;
    for (int divisions : {3, 17, 64}) {
        MeshBuilder sphere;
        ASSERT_TRUE(buildSphere(sphere, 2.5L, divisions));
        sphere.setColorRGB(1, 1, 1);
        const std::string file = dir.file("sphere" + std::to_string(divisions) + ".x").string();
        ASSERT_TRUE(saveXFile(sphere, file));
        MeshBuilder back;
        XFileLoadInfo info;
        ASSERT_TRUE(loadXFile(back, file, &info));
        expectSameFaces(back, sphere, 0.0f, "sphere of " + std::to_string(divisions));
        EXPECT_EQ(back.vertexCount(), sphere.vertexCount());
        EXPECT_EQ(back.texture(), nullptr);
        EXPECT_TRUE(info.textureFiles.empty());
    }
}

// Lowers the largest file this process may write, so that a write fails part way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int);
};

TEST(XFileWriter, FailedSavesLeaveTheOldFileAndNoTemporaryFile) {
    test::ScratchDir dir;
    const std::string file = dir.write("old.x", "the old file").string();
    MeshBuilder sphere;
    ASSERT_TRUE(buildSphere(sphere, 1, 20));
    {
        FileSizeLimit limit(512);
        EXPECT_FALSE(saveXFile(sphere, file));
    }
    EXPECT_EQ(readBytes(file), "the old file");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    EXPECT_FALSE(saveXFile(sphere, dir.file("no_such_folder/new.x").string()));
    EXPECT_FALSE(saveXFile(sphere, dir.path().string()));  // a folder stands there
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    ASSERT_TRUE(saveXFile(sphere, file));
    EXPECT_EQ(readBytes(file), encodeXFile(sphere));
}

class XMeshObjects : public ::testing::Test {
protected:
    void TearDown() override { engineState().objects.clear(); }
};

TEST_F(XMeshObjects, SaveXWritesTheLoadedFileBackWithItsOwnCoordinates) {
    test::ScratchDir dir;
    const int object = loadXMeshObject(fixture("two_materials.x").c_str());
    ASSERT_EQ(object, 0);
    const std::string file = dir.file("saved.x").string();
    EXPECT_EQ(_SaveX(object, file.c_str()), 0);
    MeshBuilder back;
    ASSERT_TRUE(loadXFile(back, file));
    expectTwoMaterialsAsWritten(back, "saved and read back");
    EXPECT_NE(back.texture(), nullptr);

    // 1 reports a failed save; a missing object or a human model is no failure and writes nothing.
    EXPECT_EQ(_SaveX(object, dir.file("missing/saved.x").string().c_str()), 1);
    EXPECT_EQ(_SaveX(object, nullptr), 1);
    EXPECT_EQ(_SaveX(1, dir.file("none.x").string().c_str()), 0);
    EXPECT_EQ(_SaveX(-1, dir.file("none.x").string().c_str()), 0);
    auto human = std::make_unique<TObjectElement>();
    human->kind = kHumanObject;
    human->visual = std::make_shared<MeshBuilder>();
    ASSERT_EQ(engineState().objects.append(std::move(human)), 1);
    EXPECT_EQ(_SaveX(1, dir.file("human.x").string().c_str()), 0);
    EXPECT_FALSE(fs::exists(dir.file("none.x")));
    EXPECT_FALSE(fs::exists(dir.file("human.x")));
}

TEST_F(XMeshObjects, LoadedObjectHangsAtTheSceneOriginAndAFailureAddsNothing) {
    Frame& scene = engineState().scene();
    const size_t sceneChildren = scene.children().size();

    const int object = loadXMeshObject(fixture("frames.x").c_str());
    ASSERT_EQ(object, 0);
    TObjectElement* e = engineState().objects.find(object, kMeshObject);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->frame, nullptr);
    ASSERT_NE(e->visual, nullptr);
    EXPECT_EQ(e->visual->faceCount(), 2);
    EXPECT_EQ(e->frame->parent(), &scene);
    EXPECT_EQ(e->frame->position(&scene), (Vec3f{0, 0, 0}));
    ASSERT_EQ(e->frame->visuals().size(), 1u);
    EXPECT_EQ(e->frame->visuals()[0], e->visual);
    EXPECT_TRUE(test::messageTexts().empty());

    const std::string missing = fixture("no_such_model.x");
    for (const std::string& name : {missing, fixture("truncated.x")}) {
        test::clearMessages();
        EXPECT_EQ(loadXMeshObject(name.c_str()), -1) << name;
        EXPECT_EQ(test::messageTexts(),
                  std::vector<std::string>{"Xファイル:" + name + "がオープンできません。"});
        EXPECT_EQ(engineState().objects.count(), 1) << name;
        EXPECT_EQ(scene.children().size(), sceneChildren + 1) << name;
    }
}

}  // namespace
}  // namespace zovrik::platform

namespace zovrik::platform {
namespace {

// The reply of the parsing helper, read as hostile input.

XMeshData twoTriangles() {
    XMeshData m;
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    m.uvs = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    m.normals = {{0, 0, -1}, {0, 0, 1}};
    m.faceData = {3, 0, 0, 1, 0, 2, 0, 3, 1, 1, 3, 1, 2, 1, 0};
    m.faceColors = {{1, 0, 0}, {0, 0.5f, 1}};
    m.textureNames = {"skin.bmp", ""};
    return m;
}

TEST(XMeshReply, WellFormedReplyComesBackWhole) {
    const XMeshData sent = twoTriangles();
    const std::optional<XMeshData> got = decodeXMesh(encodeXMesh(sent));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->vertices, sent.vertices);
    EXPECT_EQ(got->uvs, sent.uvs);
    EXPECT_EQ(got->normals, sent.normals);
    EXPECT_EQ(got->faceData, sent.faceData);
    EXPECT_EQ(got->faceColors, sent.faceColors);
    EXPECT_EQ(got->textureNames, sent.textureNames);
}

TEST(XMeshReply, EveryShortenedOrLengthenedReplyIsRefused) {
    const std::string reply = encodeXMesh(twoTriangles());
    for (size_t n = 0; n < reply.size(); ++n)
        EXPECT_FALSE(decodeXMesh(std::string_view(reply).substr(0, n))) << "cut at " << n;
    EXPECT_FALSE(decodeXMesh(reply + '\0')) << "one byte left over";
}

TEST(XMeshReply, ContentThatCannotMakeAMeshIsRefused) {
    const struct {
        const char* what;
        void (*damage)(XMeshData&);
    } cases[] = {
        {"vertex index past the vertices", [](XMeshData& m) { m.faceData[1] = 4; }},
        {"negative vertex index", [](XMeshData& m) { m.faceData[3] = -1; }},
        {"normal index past the normals", [](XMeshData& m) { m.faceData[9] = 2; }},
        {"face of two corners", [](XMeshData& m) { m.faceData = {2, 0, 0, 1, 0, 0}; }},
        {"corner count running past the data", [](XMeshData& m) { m.faceData[7] = 5; }},
        {"no final 0", [](XMeshData& m) { m.faceData.pop_back(); }},
        {"data after the final 0", [](XMeshData& m) { m.faceData.push_back(0); }},
        {"fewer colours than faces", [](XMeshData& m) { m.faceColors.pop_back(); }},
        {"more colours than faces", [](XMeshData& m) { m.faceColors.push_back({1, 1, 1}); }},
        {"no face",
         [](XMeshData& m) {
             m.faceData = {0};
             m.faceColors.clear();
         }},
        {"NaN position", [](XMeshData& m) { m.vertices[2].y = std::nanf(""); }},
        {"infinite normal",
         [](XMeshData& m) { m.normals[1].z = std::numeric_limits<float>::infinity(); }},
        {"NaN texture coordinate", [](XMeshData& m) { m.uvs[3].v = std::nanf(""); }},
        {"infinite colour",
         [](XMeshData& m) { m.faceColors[0].g = -std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& c : cases) {
        XMeshData m = twoTriangles();
        c.damage(m);
        EXPECT_FALSE(decodeXMesh(encodeXMesh(m))) << c.what;
    }
}

// Counts are believed only as far as the bytes that follow bear them out: a reply claiming
// billions of vertices is refused before any table is sized for them.
TEST(XMeshReply, CountsBeyondTheBytesReceivedAreRefused) {
    const std::string reply = encodeXMesh(twoTriangles());
    auto withCount = [&](int which, uint32_t value) {
        std::string r = reply;
        std::memcpy(r.data() + 4 + 4 * which, &value, 4);
        return r;
    };
    for (int which = 0; which < 5; ++which)
        for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000000u}) {
            EXPECT_FALSE(decodeXMesh(withCount(which, value)))
                << "count " << which << " set to " << value;
        }
    std::string badName = reply;
    const uint32_t hugeName = 0xFFFFFFF0u;
    // The first texture name's length, after the fixed part.
    const size_t nameAt = reply.size() - (4 + 8) - (4 + 0);
    std::memcpy(badName.data() + nameAt, &hugeName, 4);
    EXPECT_FALSE(decodeXMesh(badName));
    std::string badMagic = reply;
    badMagic[3] = '2';
    EXPECT_FALSE(decodeXMesh(badMagic));
}

// Files that crash, exhaust or flood the parser. Each is refused with the X load failure, and the
// test process, standing for the host, lives on.

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// nesting frames one inside the other, each moving by 1 along x, around one triangle.
std::string nestedFrames(int nesting) {
    std::string text = "xof 0302txt 0032\n";
    const std::string frame =
        "Frame{FrameTransformMatrix{1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,"
        "1.0,0.0,0.0,1.0;;}\n";
    text.reserve(static_cast<size_t>(nesting) * (frame.size() + 2) + 100);
    for (int i = 0; i < nesting; ++i) text += frame;
    text += "Mesh{3;0.0;0.0;0.0;,0.0;1.0;0.0;,1.0;0.0;0.0;;1;3;0,1,2;;}\n";
    for (int i = 0; i < nesting; ++i) text += "}\n";
    return text;
}

// An MSZIP-compressed X file holding the binary X file binary: its header with "bzip", the
// whole size, and one block of raw deflate data behind "CK".
std::string compressedXFile(const std::string& binary) {
    const std::string body = binary.substr(16);
    const QByteArray zlib = qCompress(QByteArray(body.data(), static_cast<qsizetype>(body.size())), 9);
    // qCompress gives a 4-byte length, a 2-byte zlib header, the deflate data, a 4-byte check.
    const std::string deflate(zlib.constData() + 6, static_cast<size_t>(zlib.size() - 10));
    std::string file = binary.substr(0, 8) + "bzip" + binary.substr(12, 4);
    const uint32_t total = static_cast<uint32_t>(binary.size());
    const uint16_t block = static_cast<uint16_t>(body.size());
    const uint16_t packed = static_cast<uint16_t>(deflate.size() + 2);
    file.append(reinterpret_cast<const char*>(&total), 4);
    file.append(reinterpret_cast<const char*>(&block), 2);
    file.append(reinterpret_cast<const char*>(&packed), 2);
    return file + "CK" + deflate;
}

// Where the vertex count of the writer's Mesh stands: its integer list of one entry after the
// Mesh token and its opening brace.
size_t vertexCountOffset(const std::string& binary, int vertexCount) {
    static constexpr char kMeshToken[] = "\x01\x00\x04\x00\x00\x00Mesh\x0a\x00\x06\x00\x01\x00\x00\x00";
    const std::string meshToken(kMeshToken, sizeof kMeshToken - 1);
    const size_t at = binary.rfind(meshToken);
    if (at == std::string::npos) return std::string::npos;
    uint32_t count = 0;
    std::memcpy(&count, binary.data() + at + meshToken.size(), 4);
    return count == static_cast<uint32_t>(vertexCount) ? at + meshToken.size() : std::string::npos;
}

class HostileXFiles : public ::testing::Test {
protected:
    void SetUp() override { test::clearMessages(); }
    void TearDown() override { engineState().objects.clear(); }

    // Loads file as a mesh object and checks that it failed as a damaged X file does.
    void expectRefused(const std::string& file, const std::string& what) {
        test::clearMessages();
        EXPECT_EQ(loadXMeshObject(file.c_str()), -1) << what;
        EXPECT_EQ(test::messageTexts(),
                  std::vector<std::string>{"Xファイル:" + file + "がオープンできません。"})
            << what;
        EXPECT_EQ(engineState().objects.count(), 0) << what;
    }

    test::ScratchDir dir;
};

TEST_F(HostileXFiles, FilesThatCrashTheParserAreRefused) {
    // The parser reads a null material, and aborts on a binary string that ends with the file.
    expectRefused(fixture("material_list_without_material.x"), "material list without material");
    expectRefused(fixture("binary_string_cut_short.x"), "binary string cut short");
    // A real binary file cut inside its last string.
    if (fs::exists(sharedX("test_cube_binary.x"))) {
        const std::string cut =
            dir.write("cut.x", readBytes(sharedX("test_cube_binary.x")).substr(0, 2534)).string();
        expectRefused(cut, "test_cube_binary.x cut at 2,534 bytes");
    }
    // The host is unharmed and loads the next file.
    EXPECT_EQ(loadXMeshObject(fixture("two_materials.x").c_str()), 0);
}

// The walk over the frame hierarchy keeps no call stack per frame: 20,000 nested frames load.
// The parser itself recurses, and overflows its stack in the helper on 60,000.
TEST_F(HostileXFiles, DeeplyNestedFramesLoadOrFailWithoutHarm) {
    MeshBuilder mesh;
    ASSERT_TRUE(loadXFile(mesh, dir.write("deep.x", nestedFrames(20000)).string()));
    ASSERT_EQ(mesh.faceCount(), 1);
    EXPECT_EQ(faceOf(mesh, 0).positions,
              (std::vector<Vec3f>{{20000, 0, 0}, {20000, 1, 0}, {20001, 0, 0}}));
    expectRefused(dir.write("deeper.x", nestedFrames(60000)).string(), "60,000 nested frames");
}

// The writer's own file, compressed, loads like the binary one; with one byte of its vertex count
// changed it declares 688 million vertices, which the parser would go on to allocate (8 GB) and
// fill. The helper runs out of its memory limit at once, and the host's memory stays as it was.
TEST_F(HostileXFiles, CompressedFileDeclaringBillionsOfBytesIsRefusedWithoutTheHostPaying) {
    MeshBuilder sphere;
    ASSERT_TRUE(buildSphere(sphere, 1.5L, 6));
    const std::string binary = encodeXFile(sphere);
    MeshBuilder back;
    ASSERT_TRUE(loadXFile(back, dir.write("sphere.x", compressedXFile(binary)).string()));
    expectSameFaces(back, sphere, 0.0f, "compressed writer file");

    const size_t count = vertexCountOffset(binary, sphere.vertexCount());
    ASSERT_NE(count, std::string::npos);
    std::string damaged = binary;
    damaged[count + 3] = '\x29';
    const long before = peakResidentKb();
    expectRefused(dir.write("huge.x", compressedXFile(damaged)).string(), "688 million vertices");
    EXPECT_LT(peakResidentKb() - before, 200 * 1024);
}

// No file the writer made loads when cut anywhere in its mesh (vertices, faces, normals, texture
// coordinates, materials); none harms the host.
TEST_F(HostileXFiles, AWrittenFileCutAnywhereInItsMeshIsRefused) {
    MeshBuilder triangle;
    const std::vector<Vec3f> vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<Vec3f> normals = {{0, 0, -1}};
    ASSERT_TRUE(triangle.addFaces(vertices, normals, std::vector<int32_t>{3, 0, 0, 1, 0, 2, 0, 0}));
    const std::string bytes = encodeXFile(triangle);
    const size_t mesh = bytes.rfind(std::string("\x04\x00\x00\x00Mesh", 8));
    ASSERT_NE(mesh, std::string::npos);
    const std::string file = dir.file("cut.x").string();
    std::vector<size_t> loaded;
    for (size_t n = mesh; n < bytes.size(); ++n) {
        dir.write("cut.x", bytes.substr(0, n));
        MeshBuilder back;
        if (loadXFile(back, file)) loaded.push_back(n);
    }
    EXPECT_THAT(loaded, ::testing::IsEmpty());
    MeshBuilder whole;
    EXPECT_TRUE(loadXFile(whole, dir.write("whole.x", bytes).string()));
}

// A helper that never answers, or answers without end, is killed at the engine's limits. The
// helpers here are scripts that write their process id and turn into the misbehaving program.
TEST_F(HostileXFiles, AHelperThatHangsOrFloodsIsKilledAtTheLimits) {
    const struct {
        const char* what;
        const char* program;
    } cases[] = {{"hangs", "sleep 600"}, {"floods", "cat /dev/zero"}};
    XParseLimits limits;
    limits.wait = std::chrono::milliseconds(500);
    limits.replyBytes = 1 << 20;
    for (const auto& c : cases) {
        const fs::path script = dir.write(
            "helper.sh", std::string("#!/bin/sh\necho $$ > \"") + dir.file("pid").string() +
                             "\"\nexec " + c.program + "\n");
        fs::permissions(script, fs::perms::owner_all);
        ScopedEnv helper("ZOVRIK_X_PARSER", script.string());
        MeshBuilder mesh;
        EXPECT_FALSE(loadXFile(mesh, fixture("two_materials.x"), nullptr, limits)) << c.what;
        EXPECT_EQ(mesh.faceCount(), 0) << c.what;
        const pid_t pid = std::stoi(readBytes(dir.file("pid").string()));
        EXPECT_NE(kill(pid, 0), 0) << c.what << ": helper " << pid << " still there";
    }
}

TEST_F(HostileXFiles, WithoutItsHelperNoXFileLoads) {
    EXPECT_EQ(fs::path(xParserProgram()).filename(), "zovrik3d-xparse");
    EXPECT_TRUE(fs::exists(xParserProgram())) << xParserProgram();
    {
        ScopedEnv missing("ZOVRIK_X_PARSER", dir.file("no_such_helper").string());
        EXPECT_EQ(xParserProgram(), dir.file("no_such_helper").string());
        expectRefused(fixture("two_materials.x"), "helper missing");
        // A program that is no helper: it ends well but sends no mesh.
        ScopedEnv wrong("ZOVRIK_X_PARSER", "/bin/true");
        expectRefused(fixture("two_materials.x"), "helper sending nothing");
    }
    EXPECT_EQ(loadXMeshObject(fixture("two_materials.x").c_str()), 0);
}

}  // namespace
}  // namespace zovrik::platform
