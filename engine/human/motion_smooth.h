#pragma once
// The motion player: turns a motion's keys into a smooth function of time and evaluates it.
// A repeating motion becomes a periodic trigonometric series through its keys; any other
// becomes piecewise quintic polynomials from key to key. Preparing costs O(parts × keys²);
// evaluating costs O(parts × keys) for a series and a fixed amount per part for polynomials,
// and allocates nothing once the output pose has the motion's part count.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/human/human_motion.h"
#include "engine/human/human_pose.h"

namespace zovrik {

class THumanMoveSmooth {
public:
    THumanMoveSmooth() = default;
    THumanMoveSmooth(const THumanMoveSmooth&) = delete;
    THumanMoveSmooth& operator=(const THumanMoveSmooth&) = delete;

    // Looks the motion up by name and prepares it. 0 when there is none (the player keeps
    // what it had), and 0 with the player emptied for a motion without keys or parts or with
    // a period that is not above 0.
    int PrepareMotion(std::string_view name, const THumanMoveList& list);
    // Prepares the given motion; results as PrepareMotion's for a motion that was found.
    int prepare(const THumanMoveElement& motion);

    // The pose and root at time t (seconds; any time, reduced into one period). pose gets the
    // motion's part count when its count differs; every rotation is of unit length with w not
    // negative. 0, and the player emptied, when nothing is prepared.
    int EvaluateMotion(Real t, THumanPause& pose, Vector& root);

    // Frees the coefficients: all counts 0.
    void clear();

    bool empty() const { return rotations_.empty(); }
    int partCount() const { return partCount_; }
    int keyCount() const { return keyCount_; }
    int repeat() const { return repeat_; }
    double period() const { return period_; }
    // Repeat method: 1 for a part whose rotation returns to itself after one period, 0 for one
    // that returns with its sign flipped.
    const std::vector<unsigned char>& partKinds() const { return kinds_; }
    // The revision of the motion prepared (THumanMoveElement::revision); 0 when empty.
    uint64_t preparedRevision() const { return revision_; }

private:
    void preparePolynomials(const THumanMoveElement& motion);
    void prepareSeries(const THumanMoveElement& motion);
    void evaluatePolynomials(Real t, THumanPause& pose, Vector& root) const;
    void evaluateSeries(Real t, THumanPause& pose, Vector& root);

    int partCount_ = 0;
    int keyCount_ = 0;
    int repeat_ = 0;
    double period_ = 0;
    std::vector<unsigned char> kinds_;
    // Polynomials: record (segment s, part p, power e) at (s × P + p) × 6 + e, roots at
    // s × 6 + e. Series: record (row j, part p) at p × K + j, roots at j.
    std::vector<Rotation> rotations_;
    std::vector<Vector> roots_;
    // Series evaluation: the cosines and sines of one time, sized when prepared.
    std::vector<Real> wave_;
    uint64_t revision_ = 0;
};

}  // namespace zovrik
