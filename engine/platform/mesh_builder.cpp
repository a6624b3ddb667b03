/*
 * Stores and edits the geometry of mesh builders and hands out face handles on them. addFaces
 * checks all its input before touching the mesh, then appends to flat vertex, normal, corner,
 * offset and colour arrays that stay in step. Every edit that reaches these arrays or the texture
 * calls changed(), which draws a fresh number from one process-wide counter, so a cache can tell
 * from the revision alone whether its copy is current. Face and FaceArray reach back into the mesh
 * through its index-checked accessors.
 */
#include "engine/platform/mesh_builder.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/platform/texture.h"

namespace zovrik::platform {

namespace {

// Pre-incremented, so the first revision is 1; atomic, so meshes built on different threads still
// get distinct numbers.
uint64_t nextRevision() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

constexpr ColorRGB kWhite{1.0f, 1.0f, 1.0f};

}  // namespace

bool Face::isValid() const { return mesh_ && index_ >= 0 && index_ < mesh_->faceCount(); }

bool Face::setColorRGB(float r, float g, float b) {
    return mesh_ && mesh_->setFaceColorRGB(index_, r, g, b);
}

ColorRGB Face::color() const { return mesh_ ? mesh_->faceColor(index_) : ColorRGB{}; }

Face FaceArray::getElement(int index) const {
    // A null mesh makes the handle invalid: setColorRGB then returns false and color() gives
    // black.
    if (index < 0 || index >= size_) return Face(nullptr, nullptr, index);
    return Face(keepAlive_, mesh_, index);
}

MeshBuilder::MeshBuilder() : revision_(nextRevision()) {}

void MeshBuilder::changed() { revision_ = nextRevision(); }

bool MeshBuilder::addFaces(std::span<const Vec3f> vertices, std::span<const Vec3f> normals,
                           std::span<const int32_t> faceData) {
    // Corners hold bases plus indices as int32_t, so both tables must stay within int32_t's range;
    // the sizes are compared by subtraction so the check cannot wrap.
    constexpr size_t kMaxIndex = std::numeric_limits<int32_t>::max();
    if (vertices.size() > kMaxIndex - vertices_.size() ||
        normals.size() > kMaxIndex - normals_.size())
        return false;

    // Check everything first, so bad data leaves the mesh as it was.
    const size_t vertexLimit = vertices.size();
    const size_t normalLimit = normals.size();
    size_t pos = 0;
    size_t newFaces = 0;
    size_t newCorners = 0;
    for (;;) {
        // Running out of data before the terminating 0 rejects the call.
        if (pos >= faceData.size()) return false;
        const int32_t n = faceData[pos++];
        if (n == 0) break;
        // The bound is the number of whole pairs left: with 5 entries left, n = 3 needs 6 and
        // fails.
        if (n < 3 || static_cast<size_t>(n) > (faceData.size() - pos) / 2) return false;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t v = faceData[pos++];
            const int32_t m = faceData[pos++];
            if (v < 0 || static_cast<size_t>(v) >= vertexLimit || m < 0 ||
                static_cast<size_t>(m) >= normalLimit)
                return false;
        }
        ++newFaces;
        newCorners += static_cast<size_t>(n);
    }
    // Face offsets are uint32_t, so the total corner count must fit in one.
    if (newCorners > std::numeric_limits<uint32_t>::max() - corners_.size()) return false;
    // A call that adds nothing succeeds without changing the revision.
    if (vertices.empty() && normals.empty() && newFaces == 0) return true;

    const auto vertexBase = static_cast<int32_t>(vertices_.size());
    const auto normalBase = static_cast<int32_t>(normals_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    normals_.insert(normals_.end(), normals.begin(), normals.end());
    // New vertices get value-initialised texture coordinates, (0, 0).
    textureCoordinates_.resize(vertices_.size());
    corners_.reserve(corners_.size() + newCorners);
    faceOffsets_.reserve(faceOffsets_.size() + newFaces);
    colors_.reserve(colors_.size() + newFaces);
    pos = 0;
    // This second pass reads data the first pass checked, so it stops at the same terminating 0
    // and every index is in range.
    for (int32_t n = faceData[pos++]; n != 0; n = faceData[pos++]) {
        for (int32_t k = 0; k < n; ++k, pos += 2)
            corners_.push_back({vertexBase + faceData[pos], normalBase + faceData[pos + 1]});
        // The offset pushed after a face's corners ends that face and starts the next: one
        // triangle on an empty mesh makes the offsets {0, 3}.
        faceOffsets_.push_back(static_cast<uint32_t>(corners_.size()));
        colors_.push_back(kWhite);
    }
    changed();
    return true;
}

std::span<const Corner> MeshBuilder::faceCorners(int face) const {
    if (face < 0 || face >= faceCount()) return {};
    const uint32_t begin = faceOffsets_[static_cast<size_t>(face)];
    // faceOffsets_ starts with 0 and gains one entry per face, so face + 1 is always a valid index
    // here.
    const uint32_t end = faceOffsets_[static_cast<size_t>(face) + 1];
    return std::span<const Corner>(corners_).subspan(begin, end - begin);
}

ColorRGB MeshBuilder::faceColor(int face) const {
    if (face < 0 || face >= faceCount()) return {};
    return colors_[static_cast<size_t>(face)];
}

bool MeshBuilder::setFaceColorRGB(int face, float r, float g, float b) {
    if (face < 0 || face >= faceCount()) return false;
    colors_[static_cast<size_t>(face)] = {r, g, b};
    changed();
    return true;
}

void MeshBuilder::setColorRGB(float r, float g, float b) {
    // The revision changes even when the mesh has no faces.
    std::fill(colors_.begin(), colors_.end(), ColorRGB{r, g, b});
    changed();
}

FaceArray MeshBuilder::getFaces() {
    // Empty when the mesh is not held by a shared_ptr; its owner then keeps it alive.
    return FaceArray(weak_from_this().lock(), this, faceCount());
}

void MeshBuilder::scale(float sx, float sy, float sz) {
    // Normals are left as they are, even under a non-uniform scale.
    for (Vec3f& v : vertices_) v = {v.x * sx, v.y * sy, v.z * sz};
    changed();
}

Box MeshBuilder::getBox() const {
    if (vertices_.empty()) return {};
    // Seeding with the first vertex rather than zero keeps the origin out of the bounds of a mesh
    // that does not reach it.
    Box box{vertices_.front(), vertices_.front()};
    for (const Vec3f& v : vertices_) {
        box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
        box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
    }
    return box;
}

void MeshBuilder::setTexture(std::shared_ptr<Texture> texture) {
    // Setting the texture already held leaves the revision alone.
    if (texture == texture_) return;
    texture_ = std::move(texture);
    changed();
}

bool MeshBuilder::setTextureCoordinates(int vertex, float u, float v) {
    if (vertex < 0 || vertex >= vertexCount()) return false;
    textureCoordinates_[static_cast<size_t>(vertex)] = {u, v};
    changed();
    return true;
}

bool MeshBuilder::setTextureCoordinates(std::span<const Vec2f> coordinates) {
    // textureCoordinates_ is kept as long as vertices_, so this demands exactly one pair per
    // vertex.
    if (coordinates.size() != textureCoordinates_.size()) return false;
    std::copy(coordinates.begin(), coordinates.end(), textureCoordinates_.begin());
    changed();
    return true;
}

}  // namespace zovrik::platform
