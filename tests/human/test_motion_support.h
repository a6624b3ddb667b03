#pragma once
// Shared helpers of the motion tests: human objects in the engine's list, rotations compared
// as the figure shows them, and motions built key by key.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/human_motion.h"
#include "tests/human/human_test_support.h"

namespace zovrik::test {

// A mesh object (kind 0) without geometry; its index.
inline int appendMeshObject() {
    return engineState().objects.append(std::make_unique<TObjectElement>());
}

// The rotation as shown: unit length with w not negative.
inline Rotation shown(Rotation q) {
    normalize(q);
    return q;
}

inline void expectRotation(const Rotation& actual, const Rotation& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(static_cast<double>(actual.w), static_cast<double>(expected.w), tolerance);
    EXPECT_NEAR(static_cast<double>(actual.x), static_cast<double>(expected.x), tolerance);
    EXPECT_NEAR(static_cast<double>(actual.y), static_cast<double>(expected.y), tolerance);
    EXPECT_NEAR(static_cast<double>(actual.z), static_cast<double>(expected.z), tolerance);
}

// The same turn: rotations equal up to their sign (which a half turn leaves open).
inline void expectSameTurn(const Rotation& actual, const Rotation& expected, double tolerance = 1e-12) {
    const Real d = actual.w * expected.w + actual.x * expected.x + actual.y * expected.y +
                   actual.z * expected.z;
    expectRotation(actual, d < 0 ? Rotation{-expected.w, -expected.x, -expected.y, -expected.z} : expected,
                   tolerance);
}

// w, x, y, z per rotation, as the exports take them.
inline std::vector<Real> flatten(const std::vector<Rotation>& rotations) {
    std::vector<Real> out;
    for (const Rotation& q : rotations) out.insert(out.end(), {q.w, q.x, q.y, q.z});
    return out;
}

inline Rotation rotationAt(const std::vector<Real>& flat, int i) {
    const size_t at = 4 * static_cast<size_t>(i);
    return {flat[at], flat[at + 1], flat[at + 2], flat[at + 3]};
}

// One key of a motion being built: rotations of the parts that turn (the rest identity) and
// the root.
struct KeyPose {
    std::vector<Rotation> rotations;
    Vector root;
};

// Appends a motion of the list's part count with the given keys, repeat flag and period.
inline THumanMoveElement& addMotion(THumanMoveList& list, const std::string& name,
                                    const std::vector<KeyPose>& keys, int repeat, double period) {
    THumanMoveElement& motion = list.append(name, static_cast<int>(keys.size()));
    motion.setRepeat(repeat);
    motion.setPeriod(period);
    for (size_t k = 0; k < keys.size(); ++k) {
        THumanPause& key = motion.editKey(static_cast<int>(k));
        for (size_t i = 0; i < keys[k].rotations.size(); ++i) key[static_cast<int>(i)] = keys[k].rotations[i];
        motion.editRoot(static_cast<int>(k)) = keys[k].root;
    }
    return motion;
}

}  // namespace zovrik::test
