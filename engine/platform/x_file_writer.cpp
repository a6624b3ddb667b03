/*
 * Serialises a mesh builder into the binary X format in memory and saves it to disk. encodeXFile
 * starts a TokenWriter with the file header, declares the templates through writeTemplates, then
 * writes one Mesh object whose MeshNormals, MeshTextureCoords and MeshMaterialList children are
 * opened and closed in a fixed order, and takes the bytes with finish. TokenWriter holds back
 * integers and floats and writes each unbroken run of one kind as a single list when a structural
 * token follows or the kind changes, so callers emit numbers and tokens simply in reading order.
 * saveXFile hands the finished bytes to SafeSave.
 */
#include "engine/platform/x_file_writer.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/safe_save.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"

namespace zovrik::platform {
namespace {

// Tokens of the binary X format.
enum Token : uint16_t {
    kName = 0x01,
    kString = 0x02,
    kGuid = 0x05,
    kIntegerList = 0x06,
    kFloatList = 0x07,
    kOpenBrace = 0x0a,
    kCloseBrace = 0x0b,
    kOpenBracket = 0x0e,
    kCloseBracket = 0x0f,
    kDot = 0x12,
    kSemicolon = 0x14,
    kTemplate = 0x1f,
    kDword = 0x29,
    kFloat = 0x2a,
    kLpstr = 0x31,
    kArray = 0x34,
};

// Written as in the file: data1, then data2 and data3 as little-endian words, then the eight data4
// bytes as they stand.
struct Guid {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
};

// The standard templates' class ids.
constexpr Guid kVectorId{0x3d82ab5e, 0x62da, 0x11cf, {0xab, 0x39, 0x00, 0x20, 0xaf, 0x71, 0xe4, 0x33}};
constexpr Guid kMeshFaceId{0x3d82ab5f, 0x62da, 0x11cf, {0xab, 0x39, 0x00, 0x20, 0xaf, 0x71, 0xe4, 0x33}};
constexpr Guid kMeshId{0x3d82ab44, 0x62da, 0x11cf, {0xab, 0x39, 0x00, 0x20, 0xaf, 0x71, 0xe4, 0x33}};
constexpr Guid kMeshNormalsId{0xf6f23f43, 0x7686, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};
constexpr Guid kCoords2dId{0xf6f23f44, 0x7686, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};
constexpr Guid kMeshTextureCoordsId{0xf6f23f40, 0x7686, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};
constexpr Guid kColorRgbaId{0x35ff44e0, 0x6c7c, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};
constexpr Guid kColorRgbId{0xd3e16e81, 0x7835, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};
constexpr Guid kMaterialId{0x3d82ab4d, 0x62da, 0x11cf, {0xab, 0x39, 0x00, 0x20, 0xaf, 0x71, 0xe4, 0x33}};
constexpr Guid kTextureFilenameId{0xa42790e1, 0x7810, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};
constexpr Guid kMeshMaterialListId{0xf6f23f42, 0x7686, 0x11cf, {0x8f, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xa3}};

// Writes tokens little-endian. Numbers are gathered into integer and float lists, one list per
// unbroken run of numbers of one kind, as readers take the members of a data object from
// whatever lists follow.
class TokenWriter {
public:
    // The header string becomes the first bytes of the output, ahead of every token.
    explicit TokenWriter(std::string header) : bytes_(std::move(header)) {}

    // Every structural token first flushes the held numbers, so a list always sits directly before
    // the token that ends its run.
    void token(uint16_t t) {
        flush();
        word(t);
    }
    // A name is its token, its 32-bit byte length, then its bytes with no terminator.
    void name(std::string_view s) {
        token(kName);
        dword(static_cast<uint32_t>(s.size()));
        bytes_.append(s);
    }
    // The trailing semicolon goes out through word, since token(kString) has already flushed and
    // nothing can be held.
    void string(std::string_view s) {
        token(kString);
        dword(static_cast<uint32_t>(s.size()));
        bytes_.append(s);
        word(kSemicolon);
    }
    void guid(const Guid& g) {
        token(kGuid);
        dword(g.data1);
        word(g.data2);
        word(g.data3);
        bytes_.append(reinterpret_cast<const char*>(g.data4), sizeof g.data4);
    }
    // Switching kinds closes the other run: for 4 vertices and 2 triangles the Mesh body becomes
    // an integer list [4], a float list of 12, then an integer list of 9 (the face count, then 3
    // and three indices for each face).
    void integer(uint32_t v) {
        if (!floats_.empty()) flush();
        integers_.push_back(v);
    }
    void real(float f) {
        if (!integers_.empty()) flush();
        floats_.push_back(f);
    }

    // A data member of a template: its type token (or type name) and its name.
    void member(uint16_t type, std::string_view memberName) {
        token(type);
        name(memberName);
        token(kSemicolon);
    }
    void member(std::string_view type, std::string_view memberName) {
        name(type);
        name(memberName);
        token(kSemicolon);
    }
    // An array member sized by an earlier member.
    void arrayMember(uint16_t type, std::string_view memberName, std::string_view size) {
        token(kArray);
        token(type);
        arrayRest(memberName, size);
    }
    void arrayMember(std::string_view type, std::string_view memberName, std::string_view size) {
        token(kArray);
        name(type);
        arrayRest(memberName, size);
    }
    // The "[...]" of an open template.
    void openTemplate() {
        // Marks the template open, so its objects may hold child objects; Mesh and Material use
        // this to carry MeshNormals, MeshTextureCoords, MeshMaterialList and TextureFilename.
        token(kOpenBracket);
        token(kDot);
        token(kDot);
        token(kDot);
        token(kCloseBracket);
    }
    // The GUID follows the opening brace and comes before the members.
    void beginTemplate(std::string_view templateName, const Guid& id) {
        token(kTemplate);
        name(templateName);
        token(kOpenBrace);
        guid(id);
    }
    void beginObject(std::string_view templateName) {
        name(templateName);
        token(kOpenBrace);
    }
    void end() { token(kCloseBrace); }

    // Flushes the last run and moves the bytes out, which leaves the writer empty, so this is
    // called once, at the very end.
    std::string finish() {
        flush();
        return std::move(bytes_);
    }

private:
    // Writes memberName[size]; where size is the name of an earlier member.
    void arrayRest(std::string_view memberName, std::string_view size) {
        name(memberName);
        token(kOpenBracket);
        name(size);
        token(kCloseBracket);
        token(kSemicolon);
    }
    // Low byte first: 0x1234 is written as 34 12.
    void word(uint16_t v) {
        bytes_.push_back(static_cast<char>(v & 0xff));
        bytes_.push_back(static_cast<char>(v >> 8));
    }
    // 0x01020304 is written as 04 03 02 01.
    void dword(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((v >> shift) & 0xff));
    }
    // At most one list holds numbers here, because integer and real each flush the other kind
    // before adding to their own.
    void flush() {
        if (!integers_.empty()) {
            word(kIntegerList);
            dword(static_cast<uint32_t>(integers_.size()));
            for (uint32_t v : integers_) dword(v);
            integers_.clear();
        }
        if (!floats_.empty()) {
            word(kFloatList);
            dword(static_cast<uint32_t>(floats_.size()));
            static_assert(sizeof(float) == 4);
            // A float goes out as its bit pattern, through the same little-endian path as
            // integers.
            for (float f : floats_) dword(std::bit_cast<uint32_t>(f));
            floats_.clear();
        }
    }

    std::string bytes_;
    std::vector<uint32_t> integers_;
    std::vector<float> floats_;
};

// Declares every template the objects below use before any object appears; TextureFilename is
// declared only when a texture name will be written.
void writeTemplates(TokenWriter& w, bool withTexture) {
    w.beginTemplate("Vector", kVectorId);
    w.member(kFloat, "x");
    w.member(kFloat, "y");
    w.member(kFloat, "z");
    w.end();

    w.beginTemplate("MeshFace", kMeshFaceId);
    w.member(kDword, "nFaceVertexIndices");
    w.arrayMember(kDword, "faceVertexIndices", "nFaceVertexIndices");
    w.end();

    w.beginTemplate("Mesh", kMeshId);
    w.member(kDword, "nVertices");
    w.arrayMember("Vector", "vertices", "nVertices");
    w.member(kDword, "nFaces");
    w.arrayMember("MeshFace", "faces", "nFaces");
    w.openTemplate();
    w.end();

    w.beginTemplate("MeshNormals", kMeshNormalsId);
    w.member(kDword, "nNormals");
    w.arrayMember("Vector", "normals", "nNormals");
    w.member(kDword, "nFaceNormals");
    w.arrayMember("MeshFace", "faceNormals", "nFaceNormals");
    w.end();

    w.beginTemplate("Coords2d", kCoords2dId);
    w.member(kFloat, "u");
    w.member(kFloat, "v");
    w.end();

    w.beginTemplate("MeshTextureCoords", kMeshTextureCoordsId);
    w.member(kDword, "nTextureCoords");
    w.arrayMember("Coords2d", "textureCoords", "nTextureCoords");
    w.end();

    w.beginTemplate("ColorRGBA", kColorRgbaId);
    w.member(kFloat, "red");
    w.member(kFloat, "green");
    w.member(kFloat, "blue");
    w.member(kFloat, "alpha");
    w.end();

    w.beginTemplate("ColorRGB", kColorRgbId);
    w.member(kFloat, "red");
    w.member(kFloat, "green");
    w.member(kFloat, "blue");
    w.end();

    w.beginTemplate("Material", kMaterialId);
    w.member("ColorRGBA", "faceColor");
    w.member(kFloat, "power");
    w.member("ColorRGB", "specularColor");
    w.member("ColorRGB", "emissiveColor");
    w.openTemplate();
    w.end();

    if (withTexture) {
        w.beginTemplate("TextureFilename", kTextureFilenameId);
        w.member(kLpstr, "filename");
        w.end();
    }

    w.beginTemplate("MeshMaterialList", kMeshMaterialListId);
    w.member(kDword, "nMaterials");
    w.member(kDword, "nFaceIndexes");
    w.arrayMember(kDword, "faceIndexes", "nFaceIndexes");
    // Restricts this template's children to Material objects, given by name and GUID.
    w.token(kOpenBracket);
    w.name("Material");
    w.guid(kMaterialId);
    w.token(kCloseBracket);
    w.end();
}

// Adds three floats to the current float run.
void writeVector(TokenWriter& w, const Vec3f& v) {
    w.real(v.x);
    w.real(v.y);
    w.real(v.z);
}

}  // namespace

std::string encodeXFile(const MeshBuilder& mesh) {
    // No texture, or one without a file name, means no TextureFilename template or objects.
    const std::string textureName = (mesh.texture() ? mesh.texture()->fileName() : std::string());
    const bool withTexture = !textureName.empty();
    const int faceCount = mesh.faceCount();

    TokenWriter w("xof 0302bin 0032");
    writeTemplates(w, withTexture);

    // Mesh stays open until the final end(), so MeshNormals, MeshTextureCoords and
    // MeshMaterialList below become its children.
    w.beginObject("Mesh");
    w.integer(static_cast<uint32_t>(mesh.vertexCount()));
    for (const Vec3f& v : mesh.vertices()) writeVector(w, v);
    w.integer(static_cast<uint32_t>(faceCount));
    for (int f = 0; f < faceCount; ++f) {
        const auto corners = mesh.faceCorners(f);
        w.integer(static_cast<uint32_t>(corners.size()));
        for (const Corner& c : corners) w.integer(static_cast<uint32_t>(c.vertex));
    }

    w.beginObject("MeshNormals");
    w.integer(static_cast<uint32_t>(mesh.normalCount()));
    for (const Vec3f& n : mesh.normals()) writeVector(w, n);
    w.integer(static_cast<uint32_t>(faceCount));
    // The faces are walked again in the same order with the same corner counts, so face f of
    // faceNormals lines up with face f of faces, and each corner's normal index with its vertex
    // index.
    for (int f = 0; f < faceCount; ++f) {
        const auto corners = mesh.faceCorners(f);
        w.integer(static_cast<uint32_t>(corners.size()));
        for (const Corner& c : corners) w.integer(static_cast<uint32_t>(c.normal));
    }
    w.end();

    w.beginObject("MeshTextureCoords");
    // The count comes from the builder's coordinate table; each pair is written u then v.
    w.integer(static_cast<uint32_t>(mesh.textureCoordinates().size()));
    for (const Vec2f& uv : mesh.textureCoordinates()) {
        w.real(uv.u);
        w.real(uv.v);
    }
    w.end();

    // One material per run of equally coloured faces.
    std::vector<ColorRGB> materials;
    std::vector<uint32_t> faceMaterial;
    faceMaterial.reserve(static_cast<size_t>(faceCount));
    for (int f = 0; f < faceCount; ++f) {
        const ColorRGB c = mesh.faceColor(f);
        // Only a change from the previous face's colour starts a material: red, red, blue, red
        // gives materials [red, blue, red] and face indices [0, 0, 1, 2], so a colour that returns
        // later gets a new entry.
        if (materials.empty() || !(materials.back() == c)) materials.push_back(c);
        faceMaterial.push_back(static_cast<uint32_t>(materials.size() - 1));
    }
    w.beginObject("MeshMaterialList");
    w.integer(static_cast<uint32_t>(materials.size()));
    w.integer(static_cast<uint32_t>(faceCount));
    for (uint32_t m : faceMaterial) w.integer(m);
    for (const ColorRGB& c : materials) {
        w.beginObject("Material");
        // The Material body is faceColor (r, g, b, alpha 1), power 0, specularColor 0, 0, 0 and
        // emissiveColor 0, 0, 0: eleven floats in one run.
        for (float f : {c.r, c.g, c.b, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) w.real(f);
        if (withTexture) {
            w.beginObject("TextureFilename");
            w.string(textureName);
            w.end();
        }
        w.end();
    }
    // Closes MeshMaterialList; the end() that follows closes Mesh.
    w.end();

    w.end();
    return w.finish();
}

// A failed open or a short write returns before commit, so the rename never happens; fwrite is
// skipped for zero bytes.
bool saveXFile(const MeshBuilder& mesh, const std::string& fileName) {
    const std::string bytes = encodeXFile(mesh);
    SafeSave save(fileName.c_str());
    if (!save.file()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), save.file()) != bytes.size())
        return false;
    return save.commit();
}

}  // namespace zovrik::platform
