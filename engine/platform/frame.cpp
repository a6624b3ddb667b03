/*
 * Keeps the scene tree. Children are held by shared_ptr in their parent's list and point back by a
 * plain pointer, which destruction and detaching clear. Transforms are stored relative to the
 * parent and composed up the parent chain on demand, so placement queries convert through root
 * coordinates. The scene background lives on the root only.
 */
#include "engine/platform/frame.h"

#include <algorithm>

namespace zovrik::platform {

std::shared_ptr<Frame> Frame::create(Frame* parent) {
    std::shared_ptr<Frame> frame(new Frame(parent));
    // The parent's list and the returned pointer share ownership; a root is held by the returned
    // pointer alone.
    if (parent) parent->children_.push_back(frame);
    return frame;
}

Frame::~Frame() {
    // Children that someone else still holds must not point at a frame that is gone.
    for (const auto& child : children_) child->parent_ = nullptr;
}

void Frame::detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::shared_ptr<Frame>& f) { return f.get() == this; });
    if (it == siblings.end()) {  // cannot happen while create() is the only way in
        parent_ = nullptr;
        return;
    }
    // Keeps this frame alive until the function has finished with its members.
    std::shared_ptr<Frame> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
}

void Frame::detachChildren(const std::vector<Frame*>& frames) {
    bool any = false;
    for (Frame* frame : frames) {
        // Null entries, frames of other parents and duplicates are all skipped. After the first
        // mark, a frame's parent_ is already nullptr.
        if (!frame || frame->parent_ != this) continue;
        frame->leaving_ = true;
        frame->parent_ = nullptr;
        any = true;
    }
    if (!any) return;
    // Kept children move up over the leaving ones. A leaving frame that no one else holds is
    // destroyed only when the list is whole again.
    std::vector<std::shared_ptr<Frame>> gone;
    size_t kept = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->leaving_) {
            children_[i]->leaving_ = false;
            gone.push_back(std::move(children_[i]));
        } else {
            if (kept != i) children_[kept] = std::move(children_[i]);
            ++kept;
        }
    }
    children_.resize(kept);
}

bool Frame::addVisual(std::shared_ptr<MeshBuilder> visual) {
    // Duplicates are found by pointer identity, not by contents.
    if (!visual || std::find(visuals_.begin(), visuals_.end(), visual) != visuals_.end())
        return false;
    visuals_.push_back(std::move(visual));
    return true;
}

bool Frame::deleteVisual(const MeshBuilder* visual) {
    auto it = std::find_if(visuals_.begin(), visuals_.end(),
                           [visual](const auto& v) { return v.get() == visual; });
    if (visual == nullptr || it == visuals_.end()) return false;
    visuals_.erase(it);
    return true;
}

bool Frame::addLight(std::shared_ptr<Light> light) {
    if (!light || std::find(lights_.begin(), lights_.end(), light) != lights_.end()) return false;
    lights_.push_back(std::move(light));
    return true;
}

Transform Frame::worldTransform() const {
    // Example: a parent at origin (1, 0, 0) with identity axes and a local origin (0, 2, 0) give a
    // world origin of (1, 2, 0).
    return parent_ ? parent_->worldTransform().compose(local_) : local_;
}

Transform Frame::parentWorldTransform() const {
    // A root or detached frame has no parent, so its parent space is the identity.
    return parent_ ? parent_->worldTransform() : Transform{};
}

Transform Frame::referenceTransform(const Frame* reference) const {
    return reference ? reference->worldTransform() : parentWorldTransform();
}

bool Frame::setPosition(const Frame* reference, Vec3f position) {
    if (!isFinite(position)) return false;
    const Vec3f world = referenceTransform(reference).transformPoint(position);
    // Example with identity axes: a reference at world (5, 0, 0), position (1, 0, 0) and a parent
    // at world (2, 0, 0) give world (6, 0, 0) and local origin (4, 0, 0).
    local_.origin = parentWorldTransform().inverseTransformPoint(world);
    return true;
}

bool Frame::setOrientation(const Frame* reference, Vec3f direction, Vec3f up) {
    Vec3f x, y, z;
    // The axes are built before anything is changed, so a refusal leaves local_ as it was.
    if (!orthonormalAxes(direction, up, x, y, z)) return false;
    // Reference coordinates to the root's, then to the parent's.
    const Transform ref = referenceTransform(reference);
    const Transform parent = parentWorldTransform();
    local_.x = parent.inverseTransformVector(ref.transformVector(x));
    local_.y = parent.inverseTransformVector(ref.transformVector(y));
    local_.z = parent.inverseTransformVector(ref.transformVector(z));
    return true;
}

Vec3f Frame::position(const Frame* reference) const {
    return referenceTransform(reference).inverseTransformPoint(worldTransform().origin);
}

void Frame::orientation(const Frame* reference, Vec3f& direction, Vec3f& up) const {
    const Transform ref = referenceTransform(reference);
    const Transform world = worldTransform();
    // z and y are mapped as directions only, so the origin does not enter them.
    direction = ref.inverseTransformVector(world.z);
    up = ref.inverseTransformVector(world.y);
}

bool Frame::move(float) { return true; }

const Frame* Frame::root() const {
    const Frame* f = this;
    while (f->parent_) f = f->parent_;
    return f;
}

Frame* Frame::root() {
    Frame* f = this;
    while (f->parent_) f = f->parent_;
    return f;
}

// Writes on the root, so every frame of a tree sets and reads the same colour. A non-root frame's
// own background_ is never read.
void Frame::setSceneBackgroundRGB(float r, float g, float b) { root()->background_ = {r, g, b}; }

ColorRGB Frame::sceneBackground() const { return root()->background_; }

}  // namespace zovrik::platform
