/*
 * Builds the joint hierarchy that interchange files need from a human model. describe copies each
 * part's parent, joint, unit standard rotation and UTF-8 name, then orders the parts parents first
 * and accumulates each part's chain W, the product of its ancestors' standard rotations. Every
 * other method reads these arrays, so describe has to succeed before any of them is called.
 * poseRotations turns an engine pose P into local rotations conj(W) · P · W · S, and
 * rootTranslation scales a root move by the model's scale.
 */
#include "engine/human/interchange_skeleton.h"

#include <cstring>

#include "engine/base/text_encoding.h"

namespace zovrik {

namespace {

// Returns q scaled to unit length, or the identity when its squared length is zero, NaN or
// infinite; the negated test also catches NaN, so normalize never divides by zero.
Rotation unitOrIdentity(Rotation q) {
    const Real squares = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (!(squares > 0) || !std::isfinite(static_cast<double>(squares))) return Rotation::identity();
    normalize(q);
    return q;
}

}  // namespace

std::string UniqueNames::take(std::string wanted) {
    std::string name = wanted;
    // Tries wanted, then wanted_2, wanted_3, and so on, while insert reports the name as already
    // used; taking "arm" three times gives "arm", "arm_2" and "arm_3".
    for (int n = 2; !used_.insert(name).second; ++n) name = wanted + "_" + std::to_string(n);
    return name;
}

bool InterchangeSkeleton::describe(const THumanModel& model, std::string& problem) {
    const int n = model.partCount();
    if (n < 1) {
        problem = "人体モデルにパーツがありません。";
        return false;
    }
    // assign clears the parents and children left by an earlier describe; the other arrays are
    // overwritten part by part below.
    parents_.assign(static_cast<size_t>(n), -1);
    children_.assign(static_cast<size_t>(n), {});
    joints_.resize(static_cast<size_t>(n));
    standards_.resize(static_cast<size_t>(n));
    chains_.assign(static_cast<size_t>(n), Rotation::identity());
    names_.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const THumanPart& part = model.part(k);
        const size_t ks = static_cast<size_t>(k);
        parents_[ks] = model.parentOf(k);
        joints_[ks] = part.joint;
        standards_[ks] = unitOrIdentity(part.standard);
        // The stored name field may have no terminator, so strnlen is bounded by the field's size.
        names_[ks] = cp932ToUtf8(std::string_view(part.name, strnlen(part.name, sizeof part.name)));
        if (parents_[ks] >= 0) children_[static_cast<size_t>(parents_[ks])].push_back(k);
    }
    // Parents first, walking down from the roots; a part never reached hangs on a cycle.
    order_.clear();
    order_.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        if (parents_[static_cast<size_t>(k)] < 0) order_.push_back(k);
    // order_ grows while it is scanned, which makes this a breadth-first walk; it is indexed by
    // position because push_back may reallocate.
    for (size_t i = 0; i < order_.size(); ++i)
        for (int c : children_[static_cast<size_t>(order_[i])]) order_.push_back(c);
    if (static_cast<int>(order_.size()) != n) {
        problem = "パーツの親子関係が循環しています。";
        return false;
    }
    // Each parent comes before its children in order_, so chains_[p] is final before a child reads
    // it, and roots keep the identity; for root r, child a and grandchild b, W(a) = S(r) and W(b)
    // = S(r) · S(a).
    for (int k : order_) {
        const int p = parents_[static_cast<size_t>(k)];
        if (p >= 0)
            chains_[static_cast<size_t>(k)] =
                chains_[static_cast<size_t>(p)] * standards_[static_cast<size_t>(p)];
    }
    scale_ = model.scale();
    return true;
}

Vector InterchangeSkeleton::offset(int k) const {
    const int p = parent(k);
    return p < 0 ? joint(k) : joint(k) - joint(p);
}

void InterchangeSkeleton::restRotations(std::vector<Rotation>& local) const {
    local = standards_;
}

void InterchangeSkeleton::poseRotations(const THumanPause& pose, std::vector<Rotation>& local) const {
    const int n = count();
    local.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const size_t ks = static_cast<size_t>(k);
        const Rotation p = k < pose.count() ? unitOrIdentity(pose[k]) : Rotation::identity();
        const Rotation& w = chains_[ks];
        local[ks] = unitOrIdentity(conjugate(w) * p * w * standards_[ks]);
    }
}

Vector InterchangeSkeleton::rootTranslation(int k, const Vector& root) const {
    return joint(k) + root * static_cast<Real>(scale_);
}

}  // namespace zovrik
