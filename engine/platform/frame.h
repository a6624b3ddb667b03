#pragma once
// Frames: the nodes of the retained-mode scene tree. Each frame places its visuals, its lights
// and its child frames with a rigid transform relative to its parent.
#include <memory>
#include <vector>

#include "engine/platform/light.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/vec3f.h"

namespace zovrik::platform {

// A rigid transform given by three unit axes and an origin: a point with local coordinates
// (a, b, c) lies at origin + a·x + b·y + c·z. The axes are right-angled with x = y × z.
struct Transform {
    Vec3f x{1.0f, 0.0f, 0.0f};
    Vec3f y{0.0f, 1.0f, 0.0f};
    Vec3f z{0.0f, 0.0f, 1.0f};
    Vec3f origin;

    // Local point to the outer coordinates.
    Vec3f transformPoint(Vec3f p) const { return origin + transformVector(p); }
    // Local direction to the outer coordinates (no translation).
    Vec3f transformVector(Vec3f v) const { return x * v.x + y * v.y + z * v.z; }
    // Outer point to local coordinates; the axes being right-angled units, the inverse is the
    // transpose.
    Vec3f inverseTransformPoint(Vec3f p) const { return inverseTransformVector(p - origin); }
    // Outer direction to local coordinates.
    Vec3f inverseTransformVector(Vec3f v) const { return {dot(v, x), dot(v, y), dot(v, z)}; }
    // This transform applied after inner: maps inner's local coordinates to this one's outer.
    Transform compose(const Transform& inner) const {
        return {transformVector(inner.x), transformVector(inner.y), transformVector(inner.z),
                transformPoint(inner.origin)};
    }
};

// A node of the scene tree. A parent owns its children (shared_ptr); a child refers to its
// parent by plain pointer, which the parent clears when it goes or the child is detached, so it
// never dangles. Frames are only ever held by shared_ptr (see create).
class Frame {
public:
    // A new frame with the identity transform, added as the last child of parent; with parent
    // nullptr it is the root of a new scene tree, owned by the caller alone.
    static std::shared_ptr<Frame> create(Frame* parent);

    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The parent, or nullptr for a root or a detached frame.
    Frame* parent() const { return parent_; }
    // The child frames, in the order they were created.
    const std::vector<std::shared_ptr<Frame>>& children() const { return children_; }
    // Takes the frame out of its parent's children, keeping its transform relative to the old
    // parent as its transform relative to nothing. The frame lives on only while someone else
    // holds it. A root is left alone.
    void detach();
    // Detaches every one of frames that is a child of this frame, in one pass over the
    // children: the remaining children keep their order. Detaching many siblings one by one
    // costs a search and a shift of the children each; this costs one pass for them all.
    // Frames that are not children of this one are left alone.
    void detachChildren(const std::vector<Frame*>& frames);

    // Adds a mesh builder to be drawn with this frame's transform; the frame shares its
    // ownership. False (nothing added) for nullptr or a mesh builder already here.
    bool addVisual(std::shared_ptr<MeshBuilder> visual);
    // Removes a visual; false when it is not one of this frame's.
    bool deleteVisual(const MeshBuilder* visual);
    // The visuals, in the order they were added.
    const std::vector<std::shared_ptr<MeshBuilder>>& visuals() const { return visuals_; }

    // Adds a light placed by this frame (a directional light shines along the frame's z axis);
    // the frame shares its ownership. False for nullptr or a light already here.
    bool addLight(std::shared_ptr<Light> light);
    // The lights, in the order they were added.
    const std::vector<std::shared_ptr<Light>>& lights() const { return lights_; }

    // Places the frame's origin at position as seen from reference (nullptr: the parent).
    // Reference is a frame of the same tree; a frame of another tree is read as if its root
    // coincided with this frame's root. The frame's axes are kept. False, changing nothing,
    // when a coordinate is not finite.
    bool setPosition(const Frame* reference, Vec3f position);
    // Turns the frame so that, seen from reference (nullptr: the parent), its z axis points
    // along direction and its y axis along up made orthogonal to direction (x = y × z). The
    // origin is kept. False, changing nothing, when direction has no length or up is parallel
    // to it (or a value is not finite).
    bool setOrientation(const Frame* reference, Vec3f direction, Vec3f up);
    // The frame's origin as seen from reference (nullptr: the parent).
    Vec3f position(const Frame* reference) const;
    // The frame's z axis (direction) and y axis (up) as seen from reference (nullptr: the
    // parent), both of unit length.
    void orientation(const Frame* reference, Vec3f& direction, Vec3f& up) const;
    // The transform relative to the parent (to nothing for a root).
    const Transform& localTransform() const { return local_; }
    // The transform from this frame's coordinates to its root's.
    Transform worldTransform() const;

    // Advances the frame and its subtree by a time step. Frames carry no velocities or move
    // callbacks, so nothing changes; true.
    bool move(float delta);

    // Sets the background colour of the scene this frame belongs to (kept on the root).
    void setSceneBackgroundRGB(float r, float g, float b);
    // The background colour of this frame's scene; black until set.
    ColorRGB sceneBackground() const;

    // The root of this frame's tree (the frame itself for a root).
    const Frame* root() const;
    Frame* root();

private:
    explicit Frame(Frame* parent) : parent_(parent) {}
    // The transform of reference's coordinates, nullptr standing for the parent.
    Transform referenceTransform(const Frame* reference) const;
    Transform parentWorldTransform() const;

    Frame* parent_;
    bool leaving_ = false;  // marked by detachChildren while it runs
    std::vector<std::shared_ptr<Frame>> children_;
    std::vector<std::shared_ptr<MeshBuilder>> visuals_;
    std::vector<std::shared_ptr<Light>> lights_;
    Transform local_;
    ColorRGB background_;
};

}  // namespace zovrik::platform
