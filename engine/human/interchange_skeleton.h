#pragma once
// The skeleton of a human model as interchange files (glTF, BVH) describe it: one joint per
// part, hinged at the part's joint point, with its rest rotation and its offset from the
// parent's joint constant, so that a pose or motion moves only rotations (and the roots'
// translations). The engine places part k at world orientation O(k) = O(parent) · L(k) and
// puts the model point v at O(k) v + p(k); with the part's origin moved to its joint, the
// joint's node sits at J(k) − J(parent) in its parent's node and turns by L(k), where
// L(k) = S(k) in the standard pose and L(k) = conj(W) · P(k) · W · S(k) for a pose P, W being
// the product of the ancestors' standard rotations from the root down.
//
// Interchange files are right-handed with y up; the engine's model axes are x forward, y left,
// z up. The files' axes are (y, z, x) of the engine's: +Y up, +Z forward, +X the figure's
// left. Lengths stay as they are (the engine's unit is the metre).
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/human/human_model.h"
#include "engine/human/human_pose.h"

namespace zovrik {

// Engine model axes to the interchange files' y-up axes.
inline Vector toYUp(const Vector& v) { return {v.y, v.z, v.x}; }
inline Rotation toYUp(const Rotation& q) { return {q.w, q.y, q.z, q.x}; }

// Hands out names that are unique within one file: a name already taken gets "_2", "_3", ...
class UniqueNames {
public:
    std::string take(std::string wanted);

private:
    std::unordered_set<std::string> used_;
};

class InterchangeSkeleton {
public:
    // Reads the model's skeleton. False, with problem set to a message for the user, when the
    // model has no parts or a parent chain is cyclic.
    bool describe(const THumanModel& model, std::string& problem);

    int count() const { return static_cast<int>(parents_.size()); }
    // The part's parent, -1 for a root part.
    int parent(int k) const { return parents_[static_cast<size_t>(k)]; }
    // Parts ordered so that every parent comes before its children.
    const std::vector<int>& order() const { return order_; }
    const std::vector<int>& children(int k) const { return children_[static_cast<size_t>(k)]; }
    const Vector& joint(int k) const { return joints_[static_cast<size_t>(k)]; }
    // The joint's place in its parent's joint frame (engine axes): J(k) − J(parent), or J(k)
    // for a root part.
    Vector offset(int k) const;
    // The part's name as stored (Shift-JIS) turned into UTF-8; may be empty or repeated.
    const std::string& name(int k) const { return names_[static_cast<size_t>(k)]; }
    // The model's scale, which multiplies the roots' translations.
    double scale() const { return scale_; }

    // The rest rotations L(k) = S(k), each of unit length.
    void restRotations(std::vector<Rotation>& local) const;
    // The rotations L(k) of a pose (its first count() rotations; missing ones are the identity),
    // each of unit length.
    void poseRotations(const THumanPause& pose, std::vector<Rotation>& local) const;
    // Where a root part's joint goes when the figure is moved by root (engine axes).
    Vector rootTranslation(int k, const Vector& root) const;

private:
    std::vector<int> parents_;
    std::vector<int> order_;
    std::vector<std::vector<int>> children_;
    std::vector<Vector> joints_;
    std::vector<Rotation> standards_;  // unit length
    std::vector<Rotation> chains_;     // W(k): the ancestors' standard rotations
    std::vector<std::string> names_;
    double scale_ = 1.0;
};

}  // namespace zovrik
