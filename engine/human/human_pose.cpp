#include "engine/human/human_pose.h"

#include <algorithm>
#include <cstring>

#include "engine/base/matrix3.h"
#include "engine/human/human_model.h"
#include "engine/platform/platform_handover.h"

namespace zovrik {

// ---- THumanPause -----------------------------------------------------------------------------

void THumanPause::resizeKeeping(int count) {
    rotations_.resize(static_cast<size_t>(std::max(count, 0)), Rotation::identity());
}

void THumanPause::sizeTo(int count) {
    if (count != this->count()) resetTo(count);
}

void THumanPause::resetTo(int count) {
    rotations_.assign(static_cast<size_t>(std::max(count, 0)), Rotation::identity());
}

// ---- THumanPauseList ---------------------------------------------------------------------------

namespace {
Rotation rotationAt(const Real* values, int i) {
    const Real* q = values + 4 * static_cast<ptrdiff_t>(i);
    return {q[0], q[1], q[2], q[3]};
}
}  // namespace

void THumanPauseList::resizeAll(int partCount) {
    partCount_ = partCount;
    for (THumanPauseElement* e = head_.get(); e; e = e->next.get()) e->pose.resizeKeeping(partCount);
}

void THumanPauseList::growAll(int partCount) {
    partCount_ = partCount;
    for (THumanPauseElement* e = head_.get(); e; e = e->next.get())
        if (e->pose.count() < partCount) e->pose.resizeKeeping(partCount);
}

THumanPauseElement& THumanPauseList::append(std::string_view name, int count) {
    auto element = std::make_unique<THumanPauseElement>();
    copyName(element->name, name);
    element->pose.resetTo(count);
    return link(std::move(element));
}

void THumanPauseList::addNew() {
    if (last_ && std::strcmp(last_->name, kNewPoseName) == 0) return;
    append(kNewPoseName, partCount_);
}

int THumanPauseList::getPose(std::string_view name, int n, Real* rotations, Real* root3) const {
    const THumanPauseElement* e = find(name);
    if (!e) return 0;
    if (root3) root3[0] = e->root.x, root3[1] = e->root.y, root3[2] = e->root.z;
    if (rotations) {
        const int m = std::min(n, e->pose.count());
        for (int i = 0; i < m; ++i) {
            const Rotation& q = e->pose[i];
            Real* out = rotations + 4 * static_cast<ptrdiff_t>(i);
            out[0] = q.w, out[1] = q.x, out[2] = q.y, out[3] = q.z;
        }
    }
    return 1;
}

int THumanPauseList::setPose(std::string_view name, int n, const Real* rotations,
                             const Vector& root) {
    THumanPauseElement* e = find(name);
    if (!e) return 0;
    e->root = root;
    const int m = rotations ? std::clamp(n, 0, e->pose.count()) : 0;
    for (int i = 0; i < m; ++i) e->pose[i] = rotationAt(rotations, i);
    for (int i = m; i < e->pose.count(); ++i) e->pose[i] = Rotation::identity();
    return 1;
}

int THumanPauseList::rotatePartInModelAxes(std::string_view name, int part, const Rotation& r,
                                           const int* parents, int parentCount) {
    THumanPauseElement* e = find(name);
    if (!e) return 0;
    THumanPause& q = e->pose;
    // The chain follows the model's parents; a parent that is not a part of both the model and
    // the pose ends it.
    const int limit = std::min(q.count(), parentCount);
    auto parentOf = [&](int i) {
        const int p = i < parentCount ? parents[i] : -1;
        return p >= 0 && p < limit ? p : -1;
    };
    return turnPartInModelAxes(q.count(), part, r, [&](int i) -> Rotation& { return q[i]; }, parentOf);
}

int THumanPauseList::CopyNamedPose(std::string_view name, THumanPause& pose, Vector& root) const {
    const THumanPauseElement* e = find(name);
    if (!e) return 0;
    root = e->root;
    const int stored = e->pose.count();
    if (pose.count() < stored) pose.resetTo(stored);
    for (int i = 0; i < stored; ++i) pose[i] = e->pose[i];
    for (int i = stored; i < pose.count(); ++i) pose[i] = Rotation::identity();
    return 1;
}

// ---- Showing the model in a pose ----------------------------------------------------------------

namespace {
// A platform frame handed the identity rotation looks along the model's x axis with its own z
// axis, a quarter turn about z from the model's axes in which the group meshes are built. A
// part frame therefore gets its orientation O turned by that quarter turn first, so that it
// carries a model point m to p + R(O) m: the identity leaves the mesh as modelled, and every
// part turns about its own joint.
constexpr Rotation kPlatformQuarterTurn{0.70710678118654752440L, 0, 0, 0.70710678118654752440L};

void placePartFrame(platform::Frame& frame, const platform::Frame* root, const Vector& p,
                    const Rotation& orientation) {
    placeFrame(frame, root, p, orientation * kPlatformQuarterTurn);
}
}  // namespace

void THumanModel::enterPartStates() {
    if (displayState_ >= kDisplayInitialPose) return;
    detachMeshes();
    displayState_ = kDisplayInitialPose;  // so that attaching finds the part states
    attachToParts();
}

void THumanModel::ShowInitialPose() {
    enterPartStates();
    displayState_ = kDisplayInitialPose;
    if (partCount_ < 1) return;
    for (THumanPart& part : parts_)
        if (part.frame) placePartFrame(*part.frame, rootFrame_.get(), Vector{}, Rotation::identity());
}

void THumanModel::ShowStandardPose() {
    enterPartStates();
    displayState_ = kDisplayStandardPose;
    if (partCount_ < 1) return;
    placePartFrames(false, Vector{});
}

void THumanModel::ShowPose(int count, const Real* rotations, const Vector* root) {
    enterPartStates();
    displayState_ = kDisplayPose;
    const int n = rotations ? std::clamp(count, 0, std::min(partCount_, currentPose_.count())) : 0;
    for (int i = 0; i < n; ++i) currentPose_[i] = rotationAt(rotations, i);
    if (partCount_ < 1) return;
    placePartFrames(true, root ? *root * static_cast<Real>(scale_) : Vector{});
}

void THumanModel::ShowPoseWithRoot(const THumanPause& pose, const Vector& root) {
    enterPartStates();
    displayState_ = kDisplayPose;
    // Parts the pose has no rotation for get the identity (their standard posture), not what
    // was shown before.
    const int n = std::min({pose.count(), partCount_, currentPose_.count()});
    for (int i = 0; i < n; ++i) currentPose_[i] = pose[i];
    for (int i = std::max(n, 0); i < currentPose_.count(); ++i) currentPose_[i] = Rotation::identity();
    if (partCount_ < 1) return;
    placePartFrames(true, root * static_cast<Real>(scale_));
}

// For part k with standard rotation S(k), joint J(k) and W(k) the product of its ancestors'
// standard rotations from the root down, the local rotation is L(k) = S(k) in the standard
// pose and L(k) = conj(W)·P(k)·W·S(k) in a pose P. The frame's orientation is
// L(root)·...·L(k), and its position is where the mesh's origin lands when the mesh is turned
// by L(k) about J(k), then by L(a) about J(a) for each ancestor a from the parent up. Each
// part's turn composes with its parent's, so every part is computed once, parents first:
//   O(k) = O(parent)·L(k),   p(k) = p(parent) + R(O(parent)) (J(k) − R(L(k)) J(k)).
bool THumanModel::placePartFrames(bool posed, const Vector& offset) {
    const int n = partCount_;
    std::fill(placed_.begin(), placed_.end(), 0);
    for (int i = 0; i < n; ++i) {
        if (placed_[static_cast<size_t>(i)]) continue;
        // The chain of parts not yet computed, from i up; n entries mean a cycle.
        int length = 0;
        for (int k = i; k != -1 && !placed_[static_cast<size_t>(k)]; k = parentOf(k)) {
            if (length == n) return false;
            ancestors_[static_cast<size_t>(length++)] = k;
        }
        for (int j = length - 1; j >= 0; --j) {
            const int k = ancestors_[static_cast<size_t>(j)];
            const size_t ks = static_cast<size_t>(k);
            const int p = parentOf(k);
            const THumanPart& part = parts_[ks];
            Rotation local = part.standard;
            if (posed) {
                const Rotation pose = k < currentPose_.count() ? currentPose_[k] : Rotation::identity();
                Rotation world = pose;
                if (p >= 0) {
                    const Rotation w = standardChain_[static_cast<size_t>(p)] * parts_[static_cast<size_t>(p)].standard;
                    standardChain_[ks] = w;
                    world = conjugate(w) * pose * w;
                } else {
                    standardChain_[ks] = Rotation::identity();
                }
                worldRotations_[ks] = world;
                local = world * part.standard;
            }
            const Vector turn = part.joint - rotate(local, part.joint);
            if (p < 0) {
                orientations_[ks] = local;
                positions_[ks] = turn;
            } else {
                const size_t ps = static_cast<size_t>(p);
                orientations_[ks] = orientations_[ps] * local;
                positions_[ks] = positions_[ps] + rotate(orientations_[ps], turn);
            }
            placed_[ks] = 1;
        }
    }
    for (int k = 0; k < n; ++k) {
        THumanPart& part = parts_[static_cast<size_t>(k)];
        if (part.frame)
            placePartFrame(*part.frame, rootFrame_.get(), positions_[static_cast<size_t>(k)] + offset,
                           orientations_[static_cast<size_t>(k)]);
    }
    return true;
}

// ---- Editing the standard pose ---------------------------------------------------------------------

int THumanModel::RotatePartInModelAxes(int part, const Rotation& r) {
    return turnPartInModelAxes(
        partCount_, part, r,
        [&](int i) -> Rotation& { return parts_[static_cast<size_t>(i)].standard; },
        [&](int i) { return parentOf(i); });
}

void THumanModel::MoveJoint(int part, const Vector& d) {
    if (part < 0 || part >= partCount_) return;
    parts_[static_cast<size_t>(part)].joint += d;
}

void THumanModel::MakeSameLR(int part) {
    if (partCount_ < 1 || part < 0 || part >= partCount_) return;
    THumanPart& p = parts_[static_cast<size_t>(part)];
    const int m = mirrorOf(part);
    if (m < 0) {
        p.standard.x = p.standard.z = 0;
        // A rotation about x and z alone has nothing left to normalise: it becomes the identity.
        if (p.standard.w == 0 && p.standard.y == 0)
            p.standard = Rotation::identity();
        else
            normalize(p.standard);
        p.joint.y = 0;
        return;
    }
    THumanPart& partner = parts_[static_cast<size_t>(m)];
    partner.standard = mirrored(p.standard);
    partner.joint = mirrored(p.joint);
}

}  // namespace zovrik
