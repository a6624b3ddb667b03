#pragma once
// The sample figure's standard posture, its poses and the keys of its motions.
//
// A pose turns each part in model axes on top of the standard posture: part i ends up
// oriented as (P(root) ... P(i)) (S(root) ... S(i)), each part turning about its joint.
#include <array>
#include <utility>
#include <vector>

#include "tools/sample_figure/figure_maths.h"
#include "tools/sample_figure/figure_mesh.h"

namespace sample_figure {

// The skeleton as the engine keeps it: joints (mesh coordinates), standard rotations, parents.
struct Skeleton16 {
    std::array<Vec, kPartCount> joint;
    std::array<Rot, kPartCount> standard;
    std::array<int, kPartCount> parent;
};

struct Pose {
    std::array<Rot, kPartCount> rotation;  // identity by default
    Vec root;
};

// Turns of the left-side parts, in model axes, that take the modelled pose (arms stretched out)
// to the standard posture (arms hanging, elbows a little bent). The right side is their mirror.
std::vector<std::pair<Part, Rot>> standardPostureTurns();

inline constexpr int kWalkKeys = 8;
inline constexpr double kWalkPeriod = 1.2;  // seconds: a stride of two steps
inline constexpr int kWaveKeys = 8;
inline constexpr double kWavePeriod = 0.8;  // seconds: one swing out and back

// Key k of the walk on the spot: the left heel strikes at key 0, the right at key 4.
Pose walkKey(const Skeleton16& skeleton, int key);

// Key k of the wave with the right hand.
Pose waveKey(const Skeleton16& skeleton, int key);

// Three still poses.
Pose standingPose();
Pose sittingPose(const Skeleton16& skeleton);
Pose cheeringPose(const Skeleton16& skeleton);

// Where a point of a part's mesh lies when the figure shows the pose.
Vec posedPoint(const Skeleton16& skeleton, const Pose& pose, int part, Vec point);

}  // namespace sample_figure
