#include "tools/sample_figure/figure_motions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace sample_figure {
namespace {

// Ancestors of a part from the root down, the part itself last.
std::vector<int> chainTo(const Skeleton16& s, int part) {
    std::vector<int> chain;
    for (int p = part; p >= 0 && static_cast<int>(chain.size()) < kPartCount; p = s.parent[p])
        chain.insert(chain.begin(), p);
    return chain;
}

// S(root) ... S(part).
Rot standardChain(const Skeleton16& s, int part) {
    Rot r;
    if (part < 0) return r;
    for (int p : chainTo(s, part)) r = r * s.standard[p];
    return r;
}

// P(root) ... P(part).
Rot poseChain(const Skeleton16& s, const Pose& pose, int part) {
    Rot r;
    if (part < 0) return r;
    for (int p : chainTo(s, part)) r = r * pose.rotation[p];
    return r;
}

// The direction a part points along in the standard posture (model axes).
Vec standardDirection(const Skeleton16& s, int part, Vec meshDirection) {
    return normalized(rotate(standardChain(s, part), meshDirection));
}

// The pose rotation that turns the part from its standard direction onto target (model axes),
// given the pose of its ancestors, then twists it about the target by twist degrees.
Rot aim(const Skeleton16& s, const Pose& pose, int part, Vec meshDirection, Vec target,
        double twist = 0) {
    const Vec from = standardDirection(s, part, meshDirection);
    const Vec to = rotate(conj(poseChain(s, pose, s.parent[part])), normalized(target));
    return about(to, twist) * fromTo(from, to);
}

// Mesh direction of a limb: from its joint towards its child's joint.
Vec limbDirection(const Skeleton16& s, Part part, Part child) {
    return normalized(s.joint[child] - s.joint[part]);
}

// Lifts or lowers the figure so that the lower of its two soles rests on the ground.
void standOnGround(const Skeleton16& s, Pose& pose) {
    pose.root.z = 0;
    double lowest = 1e9;
    for (Part foot : {kFootL, kFootR})
        for (Vec p : soleOf(foot)) lowest = std::min(lowest, posedPoint(s, pose, foot, p).z);
    pose.root.z = groundHeight() - lowest;
}

double phaseAngle(int key, int keys) { return 2 * std::numbers::pi * key / keys; }

// One leg through a stride, sampled at eighths, starting at its heel strike: hip flexion
// (forwards), knee flexion, and the foot's pitch against the ground (toes down), in degrees.
struct LegKey {
    double hip, knee, footPitch;
};
constexpr LegKey kStride[kWalkKeys] = {
    {24, 3, -14},   // heel strike, toes up
    {18, 15, 0},    // loading: the knee gives a little, the foot comes flat
    {6, 8, 0},      // mid-stance over a nearly straight leg
    {-7, 4, 2},     // the body passes over the foot
    {-15, 14, 14},  // heel off
    {-6, 44, 32},   // toe off
    {14, 58, 6},    // swing: the knee bends most to clear the ground
    {26, 24, -6},   // the leg reaches forward again
};

void setLeg(Pose& pose, Part thigh, Part shin, Part foot, const LegKey& k) {
    // A leg hanging down swings forwards with a negative turn about y.
    pose.rotation[thigh] = aboutY(-k.hip);
    pose.rotation[shin] = aboutY(k.knee);
    pose.rotation[foot] = aboutY(k.footPitch + k.hip - k.knee);
}

}  // namespace

std::vector<std::pair<Part, Rot>> standardPostureTurns() {
    return {
        {kUpperArmL, aboutX(-78)},  // from sideways to hanging, a little away from the body
        {kForearmL, aboutY(-16)},   // elbow slightly bent forwards
        {kHandL, aboutY(-4)},
    };
}

Vec posedPoint(const Skeleton16& s, const Pose& pose, int part, Vec point) {
    // L(k) = conj(W) P(k) W S(k) with W = S(root) ... S(parent of k): the part's local turn.
    auto local = [&](int k) {
        const Rot w = standardChain(s, s.parent[k]);
        return conj(w) * pose.rotation[k] * w * s.standard[k];
    };
    const std::vector<int> chain = chainTo(s, part);
    Vec p = point;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = s.joint[*it] + rotate(local(*it), p - s.joint[*it]);
    return p + pose.root;
}

Pose walkKey(const Skeleton16& s, int key) {
    Pose pose;
    const double a = phaseAngle(key, kWalkKeys);
    setLeg(pose, kThighL, kShinL, kFootL, kStride[key % kWalkKeys]);
    setLeg(pose, kThighR, kShinR, kFootR, kStride[(key + kWalkKeys / 2) % kWalkKeys]);

    // The pelvis turns with the forward leg, the chest against it, the head looks ahead.
    pose.rotation[kHips] = aboutZ(-5 * std::cos(a));
    pose.rotation[kChest] = aboutZ(4 * std::cos(a)) * aboutY(3);
    pose.rotation[kHead] = aboutY(-3) * aboutZ(-4 * std::cos(a));

    // Each arm swings against the leg of its own side; the elbow bends more going forwards.
    for (const auto& [upper, fore, thigh] :
         {std::tuple{kUpperArmL, kForearmL, kThighL}, std::tuple{kUpperArmR, kForearmR, kThighR}}) {
        const int legKey = (key + (thigh == kThighL ? 0 : kWalkKeys / 2)) % kWalkKeys;
        const double swing = -0.7 * (kStride[legKey].hip - 5);
        pose.rotation[upper] = aboutY(-swing);
        pose.rotation[fore] = aboutY(-(6 + 0.6 * std::max(0.0, swing)));
    }

    // The weight moves over the foot that carries it.
    pose.root.y = 0.015 * kUnitsPerMetre * std::cos(a - radians(110));
    standOnGround(s, pose);
    return pose;
}

Pose waveKey(const Skeleton16& s, int key) {
    Pose pose;
    const double a = phaseAngle(key, kWaveKeys);
    // The right arm raised out to the side, the forearm upright and swinging from the elbow,
    // the hand trailing the swing.
    pose.rotation[kUpperArmR] = aim(s, pose, kUpperArmR, limbDirection(s, kUpperArmR, kForearmR),
                                    {0.18, -0.82, 0.50});
    const double sway = radians(8 + 24 * std::sin(a));
    pose.rotation[kForearmR] = aim(s, pose, kForearmR, limbDirection(s, kForearmR, kHandR),
                                   {0.14, -std::sin(sway), std::cos(sway)}, -80);
    const double flap = radians(8 + 24 * std::sin(a) + 14 * std::sin(a - 1.0));
    pose.rotation[kHandR] = aim(s, pose, kHandR, limbDirection(s, kForearmR, kHandR),
                                {0.14, -std::sin(flap), std::cos(flap)}, 0);
    // A friendly tilt of the head, the other arm at rest.
    pose.rotation[kHead] = aboutX(-5) * aboutZ(-6);
    pose.rotation[kChest] = aboutX(-2);
    standOnGround(s, pose);
    return pose;
}

Pose standingPose() { return Pose{}; }

Pose sittingPose(const Skeleton16& s) {
    Pose pose;
    for (const auto& [thigh, shin, foot] :
         {std::tuple{kThighL, kShinL, kFootL}, std::tuple{kThighR, kShinR, kFootR}}) {
        pose.rotation[thigh] = aboutY(-86);
        pose.rotation[shin] = aboutY(82);
        pose.rotation[foot] = aboutY(4);
    }
    pose.rotation[kChest] = aboutY(6);
    // Hands resting on the knees.
    for (const auto& [upper, fore] :
         {std::pair{kUpperArmL, kForearmL}, std::pair{kUpperArmR, kForearmR}}) {
        pose.rotation[upper] = aboutY(-28);
        pose.rotation[fore] = aboutY(-48);
    }
    standOnGround(s, pose);
    return pose;
}

Pose cheeringPose(const Skeleton16& s) {
    Pose pose;
    pose.rotation[kChest] = aboutY(-4);
    pose.rotation[kHead] = aboutY(-12);
    for (double side : {1.0, -1.0}) {
        const Part upper = side > 0 ? kUpperArmL : kUpperArmR;
        const Part fore = side > 0 ? kForearmL : kForearmR;
        const Part hand = side > 0 ? kHandL : kHandR;
        const Vec up{0.06, side * 0.30, 0.95};
        pose.rotation[upper] = aim(s, pose, upper, limbDirection(s, upper, fore), up);
        pose.rotation[fore] = aim(s, pose, fore, limbDirection(s, fore, hand), up);
        pose.rotation[hand] = aim(s, pose, hand, limbDirection(s, fore, hand), up);
    }
    standOnGround(s, pose);
    return pose;
}

}  // namespace sample_figure
