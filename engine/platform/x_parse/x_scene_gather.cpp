#include "engine/platform/x_parse/x_scene_gather.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace zovrik::platform {
namespace {

// Assimp's X importer turns the file's left-handed data right-handed (z mirrored, corner order
// and v reversed). Converting to left-handed undoes exactly that, so the file's own values come
// back. Nothing else is asked for: no triangulation, joining or sorting, which would change the
// file's faces.
constexpr unsigned kImportFlags = aiProcess_ConvertToLeftHanded;

// Adding +0 turns -0 into +0, so both hash and compare alike.
uint32_t floatKey(float f) { return std::bit_cast<uint32_t>(f + 0.0f); }

struct VertexKey {
    Vec3f position;
    Vec2f uv;
    friend bool operator==(const VertexKey&, const VertexKey&) = default;
};

struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (float f : {k.position.x, k.position.y, k.position.z, k.uv.u, k.uv.v})
            h = (h ^ floatKey(f)) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

struct NormalHash {
    size_t operator()(const Vec3f& n) const {
        uint64_t h = 1469598103934665603ull;
        for (float f : {n.x, n.y, n.z}) h = (h ^ floatKey(f)) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

// A node's transform to the file's outer coordinates, and what it does to normals.
struct Placement {
    aiMatrix4x4 matrix;
    bool identity = true;
    bool mirrors = false;
    double normalMatrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    explicit Placement(const aiMatrix4x4& m) : matrix(m), identity(m == aiMatrix4x4()) {
        if (identity) return;
        const double a = m.a1, b = m.a2, c = m.a3;
        const double d = m.b1, e = m.b2, f = m.b3;
        const double g = m.c1, h = m.c2, i = m.c3;
        // Cofactors: the inverse transpose times the determinant.
        const double cof[3][3] = {{e * i - f * h, f * g - d * i, d * h - e * g},
                                  {c * h - b * i, a * i - c * g, b * g - a * h},
                                  {b * f - c * e, c * d - a * f, a * e - b * d}};
        const double det = a * cof[0][0] + b * cof[0][1] + c * cof[0][2];
        mirrors = det < 0;
        // Normals are renormalised afterwards; only the sign of the determinant matters.
        const double sign = mirrors ? -1.0 : 1.0;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) normalMatrix[r][k] = sign * cof[r][k];
    }

    Vec3f point(const aiVector3D& p) const {
        if (identity) return {p.x, p.y, p.z};
        const aiMatrix4x4& m = matrix;
        const double x = p.x, y = p.y, z = p.z;
        return {static_cast<float>(m.a1 * x + m.a2 * y + m.a3 * z + m.a4),
                static_cast<float>(m.b1 * x + m.b2 * y + m.b3 * z + m.b4),
                static_cast<float>(m.c1 * x + m.c2 * y + m.c3 * z + m.c4)};
    }

    Vec3f normal(const aiVector3D& n) const {
        if (identity) return {n.x, n.y, n.z};
        double v[3];
        for (int r = 0; r < 3; ++r)
            v[r] = normalMatrix[r][0] * n.x + normalMatrix[r][1] * n.y + normalMatrix[r][2] * n.z;
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
        return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    }
};

// The normal of a face's front side: the sum of the fan triangles' cross products, which with
// clockwise front faces in a left-handed world is (b - a) × (c - a) for a triangle.
Vec3f flatNormal(const std::vector<Vec3f>& corners) {
    Vec3f sum;
    for (size_t k = 1; k + 1 < corners.size(); ++k)
        sum = sum + cross(corners[k] - corners[0], corners[k + 1] - corners[0]);
    const float l = length(sum);
    return l > 0.0f ? sum * (1.0f / l) : Vec3f{};
}

// Gathers into an XMeshData, sharing vertices and normals.
class Gatherer {
public:
    explicit Gatherer(XMeshData& out) : out_(out) {}

    int32_t vertex(Vec3f p, Vec2f uv) {
        auto [it, added] =
            vertexIndex_.try_emplace(VertexKey{p, uv}, static_cast<int32_t>(out_.vertices.size()));
        if (added) {
            out_.vertices.push_back(p);
            out_.uvs.push_back(uv);
        }
        return it->second;
    }

    int32_t normal(Vec3f n) {
        auto [it, added] = normalIndex_.try_emplace(n, static_cast<int32_t>(out_.normals.size()));
        if (added) out_.normals.push_back(n);
        return it->second;
    }

    void useMaterial(unsigned index) {
        if (std::find(materialsInUse.begin(), materialsInUse.end(), index) == materialsInUse.end())
            materialsInUse.push_back(index);
    }

    XMeshData& out() { return out_; }
    std::vector<unsigned> materialsInUse;  // scene material indices, in the order faces use them

private:
    XMeshData& out_;
    std::unordered_map<VertexKey, int32_t, VertexKeyHash> vertexIndex_;
    std::unordered_map<Vec3f, int32_t, NormalHash> normalIndex_;
};

// The colour the faces of a material get. Assimp stands in an unnamed grey material for a file
// that has none; such faces stay white, as faces without a material are.
ColorRGB materialColor(const aiMaterial& material) {
    aiString name;
    if (material.Get(AI_MATKEY_NAME, name) != AI_SUCCESS) return {1.0f, 1.0f, 1.0f};
    aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
    material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
    return {diffuse.r, diffuse.g, diffuse.b};
}

// The material's colour texture file. A material with one TextureFilename has it as its diffuse
// texture; with several, Assimp files each under a kind of map guessed from its name ("bump",
// "specular", "env", ...), while to X they are all textures: the diffuse one is taken, else one of
// the others. A normal map (NormalmapFilename) holds no colours and is never taken.
std::string materialTextureName(const aiMaterial& material) {
    std::vector<aiTextureType> kinds = {aiTextureType_DIFFUSE};
    for (int type = aiTextureType_NONE; type <= AI_TEXTURE_TYPE_MAX; ++type)
        if (type != aiTextureType_DIFFUSE && type != aiTextureType_NORMALS)
            kinds.push_back(static_cast<aiTextureType>(type));
    for (aiTextureType kind : kinds) {
        aiString path;
        if (material.GetTextureCount(kind) > 0 &&
            material.GetTexture(kind, 0, &path) == AI_SUCCESS && path.length > 0)
            return std::string(path.C_Str(), path.length);
    }
    return {};
}

bool gatherMesh(const aiScene& scene, const aiMesh& mesh, const Placement& placement,
                Gatherer& g) {
    if (mesh.mMaterialIndex >= scene.mNumMaterials || !scene.mMaterials[mesh.mMaterialIndex])
        return false;
    const ColorRGB color = materialColor(*scene.mMaterials[mesh.mMaterialIndex]);
    g.useMaterial(mesh.mMaterialIndex);
    const bool hasNormals = mesh.HasNormals();
    const bool hasUvs = mesh.HasTextureCoords(0);
    XMeshData& out = g.out();

    std::vector<Vec3f> positions;
    std::vector<int32_t> vertexIds;
    std::vector<int32_t> normalIds;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3) continue;
        positions.clear();
        vertexIds.clear();
        normalIds.clear();
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            const unsigned i = face.mIndices[k];
            if (i >= mesh.mNumVertices) return false;
            const Vec3f p = placement.point(mesh.mVertices[i]);
            const Vec2f uv = hasUvs ? Vec2f{mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y}
                                    : Vec2f{};
            positions.push_back(p);
            vertexIds.push_back(g.vertex(p, uv));
            if (hasNormals) normalIds.push_back(g.normal(placement.normal(mesh.mNormals[i])));
        }
        if (placement.mirrors) {
            std::reverse(positions.begin(), positions.end());
            std::reverse(vertexIds.begin(), vertexIds.end());
            std::reverse(normalIds.begin(), normalIds.end());
        }
        if (!hasNormals) normalIds.assign(vertexIds.size(), g.normal(flatNormal(positions)));
        out.faceData.push_back(static_cast<int32_t>(vertexIds.size()));
        for (size_t k = 0; k < vertexIds.size(); ++k) {
            out.faceData.push_back(vertexIds[k]);
            out.faceData.push_back(normalIds[k]);
        }
        out.faceColors.push_back(color);
    }
    return true;
}

// Visits the nodes depth first, each before its children and the children in order, with an
// explicit stack: a file of many nested frames must not exhaust the call stack.
bool gatherNodes(const aiScene& scene, Gatherer& g) {
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending = {{scene.mRootNode, aiMatrix4x4()}};
    while (!pending.empty()) {
        const auto [node, outer] = pending.back();
        pending.pop_back();
        const aiMatrix4x4 toOuter = outer * node->mTransformation;
        const Placement placement(toOuter);
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            if (node->mMeshes[m] >= scene.mNumMeshes || !scene.mMeshes[node->mMeshes[m]])
                return false;
            if (!gatherMesh(scene, *scene.mMeshes[node->mMeshes[m]], placement, g)) return false;
        }
        for (unsigned c = node->mNumChildren; c-- > 0;) {
            if (!node->mChildren[c]) return false;
            pending.emplace_back(node->mChildren[c], toOuter);
        }
    }
    return true;
}

}  // namespace

bool gatherXFile(std::string_view bytes, XMeshData& out) {
    out = {};
    // Only X files: Assimp would otherwise try every format it knows on the content.
    if (bytes.size() < 16 || bytes.substr(0, 4) != "xof ") return false;
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kImportFlags, "x");
    } catch (...) {
        return false;
    }
    if (!scene || !scene->mRootNode) return false;

    Gatherer g(out);
    if (!gatherNodes(*scene, g)) return false;
    if (out.faceColors.empty()) return false;
    out.faceData.push_back(0);
    for (unsigned m : g.materialsInUse)
        out.textureNames.push_back(materialTextureName(*scene->mMaterials[m]));
    return true;
}

}  // namespace zovrik::platform
