// The origin mark (a cube with differently coloured faces at the root frame's origin while the
// model has no imported meshes) and the joint mark (three coloured arrows that the editors put
// on the selected part's joint or at any point).
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/human/human_model.h"
#include "engine/platform/platform_handover.h"

namespace zovrik {
namespace {

using platform::Vec3f;

constexpr float kOriginHalf = 0.6f;

// Mesh coordinates throughout: these are the platform's own axes.
void addOriginCube(platform::MeshBuilder& mesh) {
    const float a = kOriginHalf;
    const std::array<Vec3f, 8> corners = {{{-a, -a, -a},
                                           {-a, -a, a},
                                           {a, -a, a},
                                           {a, -a, -a},
                                           {-a, a, -a},
                                           {-a, a, a},
                                           {a, a, a},
                                           {a, a, -a}}};
    const std::array<Vec3f, 6> normals = {
        {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}}};
    const int faces[6][4] = {{0, 3, 2, 1}, {3, 7, 6, 2}, {4, 5, 6, 7},
                             {0, 1, 5, 4}, {0, 4, 7, 3}, {2, 6, 5, 1}};
    const platform::ColorRGB colors[6] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                          {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    // Each face is stored as its corner count followed by one (vertex, normal) index pair per
    // corner, and face f uses normal f.
    std::vector<int32_t> data;
    for (int f = 0; f < 6; ++f) {
        data.push_back(4);
        for (int c : faces[f]) data.insert(data.end(), {c, f});
    }
    // A trailing 0 ends the face list.
    data.push_back(0);
    // The count is read before adding, so the colours go to the new faces and never to existing
    // ones.
    const int first = mesh.faceCount();
    if (!mesh.addFaces(corners, normals, data)) return;
    for (int f = 0; f < 6; ++f)
        mesh.setFaceColorRGB(first + f, colors[f].r, colors[f].g, colors[f].b);
}

// Collects convex solids face by face. Each face gets one flat normal pointing away from its
// solid's centre, and its corners are ordered like the origin cube's: (p1 - p0) × (p2 - p1)
// points along the normal, the side the platform draws.
class SolidBuilder {
public:
    void face(std::vector<Vec3f> corners, Vec3f centre) {
        // The normal comes from the first three corners, which is enough for the planar convex
        // faces built here.
        Vec3f normal = cross(corners[1] - corners[0], corners[2] - corners[1]);
        Vec3f middle;
        for (const Vec3f& c : corners) middle = middle + c * (1.0f / static_cast<float>(corners.size()));
        // A normal pointing towards the solid's centre means the corners run the wrong way, so
        // both the corners and the normal are flipped.
        if (dot(normal, middle - centre) < 0) {
            std::reverse(corners.begin(), corners.end());
            normal = -normal;
        }
        // n is the index that the normal pushed next will have.
        const int n = static_cast<int>(normals_.size());
        normals_.push_back(normal * (1.0f / length(normal)));
        data_.push_back(static_cast<int32_t>(corners.size()));
        for (const Vec3f& c : corners) {
            // Each face gets its own copies of its corners, so no vertex is shared between faces
            // with different normals.
            data_.push_back(static_cast<int32_t>(vertices_.size()));
            data_.push_back(n);
            vertices_.push_back(c);
        }
    }
    bool addTo(platform::MeshBuilder& mesh) {
        // Ends the list with 0, like the origin cube's data.
        data_.push_back(0);
        return mesh.addFaces(vertices_, normals_, data_);
    }

private:
    std::vector<Vec3f> vertices_;
    std::vector<Vec3f> normals_;
    std::vector<int32_t> data_;
};

constexpr float kShaftHalfLength = 0.3f;
constexpr float kShaftHalfWidth = 0.01f;
constexpr float kHeadHalfWidth = 0.03f;
constexpr float kTip = 0.36f;
// 6 shaft faces, plus the pyramid's base, plus its 4 sides. The colouring below relies on this
// count and on faces being added arrow by arrow.
constexpr int kFacesPerArrow = 11;

// An arrow along axis e (u and v across it): a box shaft from -0.3 to +0.3 and a four-sided
// pyramid head from its base at +0.3 to its tip at +0.36. 6 + 5 faces.
void addArrow(SolidBuilder& solids, Vec3f e, Vec3f u, Vec3f v) {
    auto at = [&](float along, float across, float up) { return e * along + u * across + v * up; };
    const float l = kShaftHalfLength, w = kShaftHalfWidth, h = kHeadHalfWidth;
    // The shaft runs from −l to +l, so the origin is its centre.
    const Vec3f shaftCentre{};
    Vec3f box[2][4];
    for (int end = 0; end < 2; ++end) {
        const float t = end ? l : -l;
        box[end][0] = at(t, -w, -w);
        box[end][1] = at(t, w, -w);
        box[end][2] = at(t, w, w);
        box[end][3] = at(t, -w, w);
    }
    solids.face({box[0][0], box[0][1], box[0][2], box[0][3]}, shaftCentre);
    solids.face({box[1][0], box[1][1], box[1][2], box[1][3]}, shaftCentre);
    for (int s = 0; s < 4; ++s) {
        const int t = (s + 1) % 4;
        solids.face({box[0][s], box[0][t], box[1][t], box[1][s]}, shaftCentre);
    }
    const Vec3f base[4] = {at(l, -h, -h), at(l, h, -h), at(l, h, h), at(l, -h, h)};
    const Vec3f tip = at(kTip, 0, 0);
    // A point inside the pyramid, a quarter of its height above the base: 0.3 + 0.06 / 4 = 0.315
    // along e. Every head face, the base included, then faces away from it.
    const Vec3f headCentre = at(l + (kTip - l) / 4, 0, 0);
    solids.face({base[0], base[1], base[2], base[3]}, headCentre);
    for (int s = 0; s < 4; ++s) solids.face({base[s], base[(s + 1) % 4], tip}, headCentre);
}

void addJointArrows(platform::MeshBuilder& mesh) {
    const Vec3f x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    SolidBuilder solids;
    // The arrows are added along x, then z, then y, matching the order of thirds below: x red, z
    // blue, y green.
    addArrow(solids, x, y, z);
    addArrow(solids, z, x, y);
    addArrow(solids, y, z, x);
    const int first = mesh.faceCount();
    if (!solids.addTo(mesh)) return;
    mesh.setColorRGB(1, 0, 0);
    const platform::ColorRGB thirds[3] = {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // f / kFacesPerArrow picks the arrow: faces 0–10 are the first, 11–21 the second and 22–32 the
    // third, so f = 15 is blue.
    for (int f = 0; f < 3 * kFacesPerArrow; ++f) {
        const platform::ColorRGB& c = thirds[f / kFacesPerArrow];
        mesh.setFaceColorRGB(first + f, c.r, c.g, c.b);
    }
}

}  // namespace

// The mesh and the frame are created only once, and the cube is added only while the mesh is
// empty, so a repeated SetUp does not duplicate the cube's faces. Always returns 1.
int THumanModel::SetUp(platform::Frame& scene) {
    if (!markMesh_) markMesh_ = std::make_shared<platform::MeshBuilder>();
    if (!rootFrame_) rootFrame_ = platform::Frame::create(&scene);
    rootFrame_->setPosition(&scene, {0, 0, 0});
    if (markMesh_->faceCount() == 0) addOriginCube(*markMesh_);
    rootFrame_->addVisual(markMesh_);
    return 1;
}

void THumanModel::releaseOriginMark() {
    // The cube is detached from the root frame before the mesh pointer is dropped; the guard
    // covers a model whose SetUp never ran.
    if (rootFrame_ && markMesh_) rootFrame_->deleteVisual(markMesh_.get());
    markMesh_.reset();
}

void THumanModel::buildJointMark() {
    if (!jointMarkMesh_) jointMarkMesh_ = std::make_shared<platform::MeshBuilder>();
    // The mark's frame is a child of the root frame, so placeJointMark gives positions relative to
    // it.
    if (!jointMarkFrame_) jointMarkFrame_ = platform::Frame::create(rootFrame_.get());
    if (jointMarkMesh_->faceCount() == 0) addJointArrows(*jointMarkMesh_);
}

void THumanModel::placeJointMark(const Vector& at) {
    jointMarkFrame_->setPosition(rootFrame_.get(), toPlatform(at));
}

void THumanModel::EnableMark(int part) {
    // Does nothing before SetUp or for a part index past the last part.
    if (part >= partCount_ || !rootFrame_) return;
    // The state moves NotBuilt → Hidden → AtJoint, building the mesh once and attaching it only
    // when it is hidden.
    if (jointMarkState_ == kMarkNotBuilt) {
        buildJointMark();
        jointMarkState_ = kMarkHidden;
    }
    if (jointMarkState_ == kMarkHidden) {
        jointMarkFrame_->addVisual(jointMarkMesh_);
        jointMarkState_ = kMarkAtJoint;
    }
    // A negative part puts the mark at (0, 0, −scale) in model coordinates.
    placeJointMark(part >= 0 ? parts_[static_cast<size_t>(part)].joint
                             : Vector{0, 0, -static_cast<Real>(scale_)});
}

void THumanModel::EnableMarkAt(const Vector& point) {
    if (!rootFrame_) return;
    if (jointMarkState_ == kMarkNotBuilt) {
        buildJointMark();
        jointMarkState_ = kMarkHidden;
    }
    // From AtJoint or AtPoint the mesh is already attached, so only the state changes.
    if (jointMarkState_ == kMarkHidden) jointMarkFrame_->addVisual(jointMarkMesh_);
    jointMarkState_ = kMarkAtPoint;
    placeJointMark(point);
}

void THumanModel::DisableMark() {
    // Only a shown mark is detached; a second call does nothing.
    if (jointMarkState_ != kMarkAtJoint && jointMarkState_ != kMarkAtPoint) return;
    jointMarkFrame_->deleteVisual(jointMarkMesh_.get());
    jointMarkState_ = kMarkHidden;
}

}  // namespace zovrik
