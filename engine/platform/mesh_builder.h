#pragma once
// Mesh builders: the geometry the retained-mode scene draws. A mesh builder keeps its vertices,
// normals, faces, per-face colours, per-vertex texture coordinates and texture on the CPU in
// flat arrays (meshes reach 800,000 faces), and counts its changes so that a renderer uploads
// it again only after one.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/platform/vec3f.h"

namespace zovrik::platform {

class MeshBuilder;
class Texture;

// One corner of a face: indices into the mesh's vertex and normal tables.
struct Corner {
    int32_t vertex = 0;
    int32_t normal = 0;

    friend bool operator==(const Corner&, const Corner&) = default;
};

// A handle on one face of a mesh builder. It shares ownership of the mesh when the mesh is
// held by a shared_ptr (as it normally is), so it cannot dangle; a handle on a mesh that lives
// elsewhere is valid only while that mesh lives.
class Face {
public:
    // True when the handle names an existing face.
    bool isValid() const;
    // The face's number in its mesh, in the order faces were added.
    int index() const { return index_; }
    // Gives the face a colour; false (nothing changed) for an invalid handle.
    bool setColorRGB(float r, float g, float b);
    // The face's colour; black for an invalid handle.
    ColorRGB color() const;

private:
    friend class FaceArray;
    Face(std::shared_ptr<MeshBuilder> keepAlive, MeshBuilder* mesh, int index)
        : keepAlive_(std::move(keepAlive)), mesh_(mesh), index_(index) {}

    std::shared_ptr<MeshBuilder> keepAlive_;
    MeshBuilder* mesh_;
    int index_;
};

// The faces a mesh builder held when getFaces was called, in the order they were added. Shares
// ownership of the mesh like Face.
class FaceArray {
public:
    int size() const { return size_; }
    // The face at index; an invalid handle when index is outside 0 to size() - 1.
    Face getElement(int index) const;

private:
    friend class MeshBuilder;
    FaceArray(std::shared_ptr<MeshBuilder> keepAlive, MeshBuilder* mesh, int size)
        : keepAlive_(std::move(keepAlive)), mesh_(mesh), size_(size) {}

    std::shared_ptr<MeshBuilder> keepAlive_;
    MeshBuilder* mesh_;
    int size_;
};

// A mesh: vertices, normals and faces whose corners pair a vertex with a normal. Front faces
// are those whose corners run clockwise seen from the front. Create with std::make_shared; the
// frames it is added to share it. Not copyable.
class MeshBuilder : public std::enable_shared_from_this<MeshBuilder> {
public:
    MeshBuilder();
    MeshBuilder(const MeshBuilder&) = delete;
    MeshBuilder& operator=(const MeshBuilder&) = delete;

    // Appends vertices, normals and the faces described by faceData: for each face its corner
    // count n (at least 3) and n pairs (vertex index, normal index), then a final 0; entries
    // after the final 0 are ignored. Indices count from the start of the vertices and normals
    // of this call. New faces are white, new vertices have texture coordinates (0, 0).
    // False, adding nothing, when the data runs past the span, lacks the final 0, has a corner
    // count below 3 or an index outside the tables given, or the mesh would outgrow its
    // 32-bit indices.
    bool addFaces(std::span<const Vec3f> vertices, std::span<const Vec3f> normals,
                  std::span<const int32_t> faceData);

    int faceCount() const { return static_cast<int>(colors_.size()); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int normalCount() const { return static_cast<int>(normals_.size()); }

    const std::vector<Vec3f>& vertices() const { return vertices_; }
    const std::vector<Vec3f>& normals() const { return normals_; }
    // The corners of all faces, face after face.
    const std::vector<Corner>& corners() const { return corners_; }
    // Where each face's corners start in corners(), with one more entry holding the total, so
    // face i has the corners from faceOffsets()[i] up to faceOffsets()[i + 1].
    const std::vector<uint32_t>& faceOffsets() const { return faceOffsets_; }
    // One colour per face.
    const std::vector<ColorRGB>& faceColors() const { return colors_; }
    // One texture coordinate pair per vertex.
    const std::vector<Vec2f>& textureCoordinates() const { return textureCoordinates_; }

    // The corners of face i; empty when i is not a face of the mesh.
    std::span<const Corner> faceCorners(int face) const;
    // The colour of face i; black when i is not a face of the mesh.
    ColorRGB faceColor(int face) const;
    // Colours face i; false when it is not a face of the mesh.
    bool setFaceColorRGB(int face, float r, float g, float b);
    // Colours every face.
    void setColorRGB(float r, float g, float b);
    // Handles on the faces there are now.
    FaceArray getFaces();

    // Multiplies every vertex coordinate by the factor for its axis; normals are unchanged.
    void scale(float sx, float sy, float sz);
    // The axis-aligned bounds of the vertices; all zero for a mesh without vertices.
    Box getBox() const;

    // The texture drawn on the faces (shared with whoever else holds it), or nullptr for none.
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Sets one vertex's texture coordinates; false when it is not a vertex of the mesh.
    bool setTextureCoordinates(int vertex, float u, float v);
    // Sets every vertex's texture coordinates at once; false (nothing changed) unless there is
    // exactly one pair per vertex.
    bool setTextureCoordinates(std::span<const Vec2f> coordinates);

    // A number that grows with every change of geometry, colours, texture coordinates or
    // texture. Numbers (a new mesh's first one included) come from one counter shared by all
    // meshes, so a renderer that caches by mesh address cannot mistake a new mesh for an old
    // one it has already uploaded.
    uint64_t revision() const { return revision_; }

private:
    void changed();

    std::vector<Vec3f> vertices_;
    std::vector<Vec3f> normals_;
    std::vector<Corner> corners_;
    std::vector<uint32_t> faceOffsets_{0};
    std::vector<ColorRGB> colors_;
    std::vector<Vec2f> textureCoordinates_;
    std::shared_ptr<Texture> texture_;
    uint64_t revision_;
};

}  // namespace zovrik::platform
