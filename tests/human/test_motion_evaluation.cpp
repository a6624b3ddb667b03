// The motion player: periodic series for repeating motions, quintic segments otherwise,
// checked against tables of times and expected poses and roots worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/human/motion_smooth.h"
#include "tests/human/test_motion_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

const Vector kX{1, 0, 0}, kZ{0, 0, 1};
const Vector kTilted{0.6, 0.8, 0};

Rotation negated(const Rotation& q) { return {-q.w, -q.x, -q.y, -q.z}; }

// K keys of three turning parts and a moving root; neighbouring keys (and the last and the
// first) are less than a half turn apart, so every part returns to itself.
std::vector<KeyPose> wavingKeys(int K) {
    std::vector<KeyPose> keys;
    for (int k = 0; k < K; ++k) {
        const double phase = 2 * std::numbers::pi * k / K;
        keys.push_back({{turn(40 * std::sin(phase), kX), turn(25 + 30 * std::cos(phase), kTilted),
                         turn(15.0 * (k % 3), kZ)},
                        {0.1 * k, -0.05 * k * k, std::sin(phase)}});
    }
    return keys;
}

class MotionPlayer : public ::testing::Test {
protected:
    void SetUp() override { list_.resizeAll(3); }

    // Prepares the motion and evaluates it at t.
    void evaluate(const THumanMoveElement& motion, Real t) {
        ASSERT_EQ(player_.prepare(motion), 1);
        ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
    }

    THumanMoveList list_;
    THumanMoveSmooth player_;
    THumanPause pose_;
    Vector root_;
};

// ---- Repeating motions: the periodic series ---------------------------------------------------

TEST_F(MotionPlayer, SeriesMeetsEveryKeyAtItsTimeForEvenKeyCounts) {
    for (int K : {2, 4, 8, 16}) {
        SCOPED_TRACE(K);
        list_.clear();
        const std::vector<KeyPose> keys = wavingKeys(K);
        const THumanMoveElement& motion = addMotion(list_, "wave", keys, 1, 2.0);
        ASSERT_EQ(player_.prepare(motion), 1);
        for (int k = 0; k < K; ++k) {
            // The key's own time, and the same time a period later and earlier.
            for (Real t : {2.0L * k / K, 2.0L + 2.0L * k / K, -2.0L + 2.0L * k / K}) {
                ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
                ASSERT_EQ(pose_.count(), 3);
                for (int p = 0; p < 3; ++p) expectRotation(pose_[p], shown(keys[k].rotations[p]));
                expectNear(root_, keys[k].root, 1e-12);
            }
        }
    }
}

TEST_F(MotionPlayer, SeriesRootsFollowTheTrigonometricInterpolation) {
    // Root x through 4 keys 1, 2, 0, -2 over T = 4: a0 = 0.5, a1 = 0.5, b1 = 2 and the
    // alternating row 0.5 halved, so x(θ) = 0.25 + 0.5 cos θ + 2 sin θ + 0.25 cos 2θ.
    const double h = std::sqrt(0.5);
    const THumanMoveElement& even =
        addMotion(list_, "even", {{{}, {1, 0, 0}}, {{}, {2, 0, 0}}, {{}, {0, 0, 0}}, {{}, {-2, 0, 0}}}, 1, 4);
    // Three keys 0, 3, -3: M = 1, only the alternating row is left, -4 halved to -2:
    // x(θ) = -2 cos(3θ/2), which does not pass through the keys of an odd count.
    const THumanMoveElement& odd =
        addMotion(list_, "odd", {{{}, {0, 0, 0}}, {{}, {3, 0, 0}}, {{}, {-3, 0, 0}}}, 1, 3);
    struct Row {
        const THumanMoveElement* motion;
        Real t;
        double x;
    };
    const Row rows[] = {
        {&even, 0, 1},
        {&even, 0.5, 0.25 + 2.5 * h},            // θ = π/4
        {&even, 1, 2},
        {&even, 1.5, 0.25 - 0.5 * h + 2 * h},    // θ = 3π/4
        {&even, 3, -2},
        {&even, 4.5, 0.25 + 2.5 * h},            // a period later
        {&even, -3.5, 0.25 + 2.5 * h},           // a period earlier
        {&odd, 0, -2},
        {&odd, 1, 2},                            // θ = 2π/3: -2 cos π
        {&odd, 0.5, -2 * std::cos(std::numbers::pi / 2)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.motion->name << " at " << static_cast<double>(r.t));
        evaluate(*r.motion, r.t);
        EXPECT_NEAR(static_cast<double>(root_.x), r.x, 1e-12);
        EXPECT_NEAR(static_cast<double>(root_.y), 0, 1e-12);
    }
}

TEST_F(MotionPlayer, SeriesWrapsThePeriodWithoutAJump) {
    const THumanMoveElement& motion = addMotion(list_, "wave", wavingKeys(4), 1, 2.0);
    ASSERT_EQ(player_.prepare(motion), 1);
    THumanPause at;
    Vector rootAt;
    // At T the first key again; at 5T/4 the same as at T/4.
    for (auto [a, b] : {std::pair<Real, Real>{2.0L, 0.0L}, {2.5L, 0.5L}, {7.3L, 1.3L}}) {
        ASSERT_EQ(player_.EvaluateMotion(a, pose_, root_), 1);
        ASSERT_EQ(player_.EvaluateMotion(b, at, rootAt), 1);
        for (int p = 0; p < 3; ++p) expectRotation(pose_[p], at[p], 1e-12);
        expectNear(root_, rootAt, 1e-12);
    }
    // Just before and just after the end of the period the figure is nearly the same.
    ASSERT_EQ(player_.EvaluateMotion(2.0L - 1e-6L, pose_, root_), 1);
    ASSERT_EQ(player_.EvaluateMotion(2.0L + 1e-6L, at, rootAt), 1);
    for (int p = 0; p < 3; ++p) expectRotation(pose_[p], at[p], 1e-4);
}

TEST_F(MotionPlayer, APartTurningOnceRoundIsSignFlippingAndTurnsWithoutAJump) {
    // Part 0 turns a full 360° about z over 8 keys: its quaternion ends near the negation of
    // its start. Part 1 stands still.
    const int K = 8;
    const double T = 1.6;
    std::vector<KeyPose> keys;
    for (int k = 0; k < K; ++k) keys.push_back({{turn(360.0 * k / K, kZ)}, {}});
    const THumanMoveElement& motion = addMotion(list_, "spin", keys, 1, T);
    ASSERT_EQ(player_.prepare(motion), 1);
    EXPECT_EQ(player_.partKinds(), (std::vector<unsigned char>{0, 1, 1}));

    // The half-frequency series reproduces the turn itself: at every time, keys or not, the
    // part has turned by 360° × t / T.
    for (double t : {0.0, 0.1, 0.2, 0.33, 0.8, 1.1, 1.5, 1.59, 1.6, 1.7, 3.3}) {
        SCOPED_TRACE(t);
        ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
        expectSameTurn(pose_[0], turn(360.0 * t / T, kZ));
        EXPECT_GE(pose_[0].w, 0);
        expectRotation(pose_[1], Rotation::identity(), 1e-12);
    }
    // Small steps across the end of the period turn the part by small angles.
    Rotation previous;
    ASSERT_EQ(player_.EvaluateMotion(T - 0.05, pose_, root_), 1);
    previous = pose_[0];
    for (double t = T - 0.05; t <= T + 0.05; t += 0.01) {
        ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
        const double cosHalf = std::fabs(static_cast<double>(
            pose_[0].w * previous.w + pose_[0].x * previous.x + pose_[0].y * previous.y + pose_[0].z * previous.z));
        EXPECT_GT(cosHalf, std::cos(std::numbers::pi / 180 * 3)) << t;  // under 6° per step
        previous = pose_[0];
    }
}

// ---- Other motions: quintic segments -------------------------------------------------------------

TEST_F(MotionPlayer, PolynomialsMeetTheKeysFiveKeysOverFourSeconds) {
    std::vector<KeyPose> keys = wavingKeys(5);
    const THumanMoveElement& motion = addMotion(list_, "steps", keys, 0, 4.0);
    ASSERT_EQ(player_.prepare(motion), 1);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(player_.EvaluateMotion(k, pose_, root_), 1);
        for (int p = 0; p < 3; ++p) expectRotation(pose_[p], shown(keys[k].rotations[p]), 1e-12);
        expectNear(root_, keys[k].root, 1e-12);
    }
    // Key 4 is reached at the end of the period, then the motion starts again at key 0.
    ASSERT_EQ(player_.EvaluateMotion(4.0L - 1e-12L, pose_, root_), 1);
    for (int p = 0; p < 3; ++p) expectRotation(pose_[p], shown(keys[4].rotations[p]), 1e-9);
    expectNear(root_, keys[4].root, 1e-9);
    for (Real t : {4.0L, 8.0L, -4.0L}) {
        ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
        for (int p = 0; p < 3; ++p) expectRotation(pose_[p], shown(keys[0].rotations[p]), 1e-12);
        expectNear(root_, keys[0].root, 1e-12);
    }
}

TEST_F(MotionPlayer, PolynomialRootsFollowTheQuinticSegments) {
    // Four keys 0, 1, 4, 9 one second apart (T = 3). The parabola's extension is exact, the
    // first differences are 2i and the second differences (divisor 24) all 1, so segment s
    // is (s + u)² - u²/2 + u³ - u⁴/2: at u = 1/2 that is (s + 1/2)² - 1/32.
    const THumanMoveElement& squares =
        addMotion(list_, "squares", {{{}, {0, 0, 0}}, {{}, {1, 0, 0}}, {{}, {4, 0, 0}}, {{}, {9, 0, 0}}}, 0, 3);
    // Two keys 0 and 1 over T = 1: the samples are extended by repeating the ends, so the
    // differences are 7/12 at both ends and ±5/8, giving
    // x(u) = 7/12 u + 5/16 u² + 35/12 u³ - 75/16 u⁴ + 15/8 u⁵.
    const THumanMoveElement& pair = addMotion(list_, "pair", {{{}, {0, 0, 0}}, {{}, {1, 0, 0}}}, 0, 1);
    auto quintic = [](double u) {
        return 7.0 / 12 * u + 5.0 / 16 * u * u + 35.0 / 12 * std::pow(u, 3) - 75.0 / 16 * std::pow(u, 4) +
               15.0 / 8 * std::pow(u, 5);
    };
    struct Row {
        const THumanMoveElement* motion;
        Real t;
        double x;
    };
    const Row rows[] = {
        {&squares, 0, 0},           {&squares, 0.5, 0.25 - 1.0 / 32}, {&squares, 1, 1},
        {&squares, 1.5, 2.25 - 1.0 / 32}, {&squares, 2, 4},           {&squares, 2.5, 6.25 - 1.0 / 32},
        {&squares, 3.5, 0.25 - 1.0 / 32},                             // the next period
        {&pair, 0, 0},              {&pair, 0.25, quintic(0.25)},     {&pair, 0.5, 0.5},
        {&pair, 0.75, quintic(0.75)}, {&pair, 1, 0},                  // back to key 0 at T
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.motion->name << " at " << static_cast<double>(r.t));
        evaluate(*r.motion, r.t);
        EXPECT_NEAR(static_cast<double>(root_.x), r.x, 1e-12);
    }
    EXPECT_NEAR(quintic(1), 1, 1e-12);  // the segment ends on key 1
}

TEST_F(MotionPlayer, TwoKeysMoveSmoothlyFromTheFirstTowardsTheSecond) {
    const Rotation bent = turn(90, kX);
    const THumanMoveElement& motion = addMotion(list_, "bend", {{{}, {}}, {{bent}, {}}}, 0, 2.0);
    ASSERT_EQ(player_.prepare(motion), 1);
    double previousAngle = -1;
    for (double t = 0; t < 2.0; t += 0.125) {
        ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
        // Turning about x only, further at every step.
        EXPECT_NEAR(static_cast<double>(pose_[0].y), 0, 1e-12);
        EXPECT_NEAR(static_cast<double>(pose_[0].z), 0, 1e-12);
        const double angle = 2 * std::atan2(static_cast<double>(pose_[0].x), static_cast<double>(pose_[0].w));
        EXPECT_GT(angle, previousAngle) << t;
        previousAngle = angle;
    }
    EXPECT_GT(previousAngle, 1.5);
    ASSERT_EQ(player_.EvaluateMotion(2.0, pose_, root_), 1);
    expectRotation(pose_[0], Rotation::identity(), 1e-12);
}

// ---- Both methods ----------------------------------------------------------------------------

TEST_F(MotionPlayer, KeysStoredWithTheOtherSignMoveTheSame) {
    const std::vector<KeyPose> keys = wavingKeys(6);
    std::vector<KeyPose> flipped = keys;
    for (int k : {1, 2, 4}) flipped[k].rotations[1] = negated(flipped[k].rotations[1]);
    flipped[3].rotations[0] = negated(flipped[3].rotations[0]);
    for (int repeat : {0, 1}) {
        SCOPED_TRACE(repeat);
        list_.clear();
        const THumanMoveElement& a = addMotion(list_, "a", keys, repeat, 3.0);
        const THumanMoveElement& b = addMotion(list_, "b", flipped, repeat, 3.0);
        THumanMoveSmooth other;
        ASSERT_EQ(player_.prepare(a), 1);
        ASSERT_EQ(other.prepare(b), 1);
        THumanPause pose;
        Vector root;
        for (double t : {0.0, 0.3, 0.7, 1.25, 2.9}) {
            ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
            ASSERT_EQ(other.EvaluateMotion(t, pose, root), 1);
            for (int p = 0; p < 3; ++p) expectRotation(pose[p], pose_[p], 1e-12);
        }
    }
}

TEST_F(MotionPlayer, NegativeTimesCountBackFromTheEndOfThePeriod) {
    for (int repeat : {0, 1}) {
        SCOPED_TRACE(repeat);
        list_.clear();
        const THumanMoveElement& motion = addMotion(list_, "m", wavingKeys(5), repeat, 2.5);
        ASSERT_EQ(player_.prepare(motion), 1);
        THumanPause at;
        Vector rootAt;
        for (auto [negative, positive] :
             {std::pair<Real, Real>{-0.5L, 2.0L}, {-2.4L, 0.1L}, {-7.25L, 0.25L}, {-1e-30L, 2.5L}}) {
            ASSERT_EQ(player_.EvaluateMotion(negative, pose_, root_), 1);
            ASSERT_EQ(player_.EvaluateMotion(positive == 2.5L ? std::nextafter(2.5L, 0.0L) : positive, at, rootAt), 1);
            for (int p = 0; p < 3; ++p) expectRotation(pose_[p], at[p], 1e-9);
            expectNear(root_, rootAt, 1e-9);
        }
    }
}

TEST_F(MotionPlayer, ASingleKeyIsShownAtEveryTime) {
    const Rotation q{2, 0, 0, 2};  // not of unit length: shown normalised
    for (int repeat : {0, 1}) {
        SCOPED_TRACE(repeat);
        list_.clear();
        const THumanMoveElement& motion = addMotion(list_, "still", {{{q, negated(q)}, {1, -2, 3}}}, repeat, 0.5);
        ASSERT_EQ(player_.prepare(motion), 1);
        for (Real t : {0.0L, 0.2L, 0.5L, 3.7L, -1.1L}) {
            ASSERT_EQ(player_.EvaluateMotion(t, pose_, root_), 1);
            expectRotation(pose_[0], shown(q), 1e-15);
            expectRotation(pose_[1], shown(q), 1e-15);
            expectRotation(pose_[2], Rotation::identity(), 1e-15);
            EXPECT_EQ(root_, (Vector{1, -2, 3}));
        }
    }
}

TEST_F(MotionPlayer, TheOutputPoseTakesTheMotionsPartCount) {
    const THumanMoveElement& motion = addMotion(list_, "m", wavingKeys(4), 1, 1.0);
    pose_.resetTo(7);
    evaluate(motion, 0.3);
    EXPECT_EQ(pose_.count(), 3);
    EXPECT_EQ(player_.partCount(), 3);
    EXPECT_EQ(player_.keyCount(), 4);
}

TEST_F(MotionPlayer, MotionsThatCannotBePlayedAreRefused) {
    const THumanMoveElement& good = addMotion(list_, "good", wavingKeys(4), 1, 1.0);
    THumanMoveElement& still = addMotion(list_, "still", wavingKeys(4), 0, 0.0);
    addMotion(list_, "backwards", wavingKeys(4), 1, -1.0);
    list_.append("keyless", 0);

    // A missing name leaves the player as it was.
    ASSERT_EQ(player_.PrepareMotion("good", list_), 1);
    EXPECT_EQ(player_.PrepareMotion("missing", list_), 0);
    EXPECT_EQ(player_.preparedRevision(), good.revision());
    EXPECT_EQ(player_.EvaluateMotion(0.1, pose_, root_), 1);

    // A period of 0 or below, or no keys, empties it.
    for (const char* name : {"still", "backwards", "keyless"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(player_.PrepareMotion("good", list_), 1);
        EXPECT_EQ(player_.PrepareMotion(name, list_), 0);
        EXPECT_TRUE(player_.empty());
        EXPECT_EQ(player_.keyCount(), 0);
        pose_.resetTo(3);
        pose_[0] = {0, 1, 0, 0};
        EXPECT_EQ(player_.EvaluateMotion(0.1, pose_, root_), 0);
        EXPECT_EQ(pose_[0], (Rotation{0, 1, 0, 0}));
    }
    // A period set later makes the motion playable.
    still.setPeriod(2.0);
    EXPECT_EQ(player_.PrepareMotion("still", list_), 1);
    EXPECT_EQ(player_.repeat(), 0);
    EXPECT_EQ(player_.period(), 2.0);
}

// ---- _GetPauseVectorHMLatTime --------------------------------------------------------------------

class MotionAtTime : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
        keys_ = wavingKeys(4);
        for (KeyPose& key : keys_) key.rotations.resize(16, Rotation::identity());
        addMotion(motions(), "walk", keys_, 1, 2.0);
    }
    THumanMoveList& motions() { return object(h_).human.motions; }

    int h_ = -1;
    std::vector<KeyPose> keys_;
};

TEST_F(MotionAtTime, GivesTheMotionAtSpeedTimesTheTimeAndKeepsThatAsThePlayTime) {
    _SetSpeed(h_, 2);
    std::vector<Real> rotations(4 * 18, 9);
    Real root[3] = {9, 9, 9};
    // 0.25 s at speed 2 is 0.5 s into the motion: key 1.
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 0.25, "walk", 18, rotations.data(), root), 1);
    EXPECT_EQ(object(h_).playTime, 0.5L);
    for (int p = 0; p < 16; ++p) expectRotation(rotationAt(rotations, p), shown(keys_[1].rotations[p]));
    // Beyond the part count the caller's rotations become the identity.
    EXPECT_EQ(rotationAt(rotations, 16), Rotation::identity());
    EXPECT_EQ(rotationAt(rotations, 17), Rotation::identity());
    expectNear({root[0], root[1], root[2]}, keys_[1].root, 1e-12);

    // Fewer rotations than parts: only those are written.
    std::vector<Real> two(4 * 3, 7);
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 0.5, "walk", 2, two.data(), root), 1);
    expectRotation(rotationAt(two, 1), shown(keys_[2].rotations[1]));
    EXPECT_EQ(rotationAt(two, 2), (Rotation{7, 7, 7, 7}));
}

TEST_F(MotionAtTime, MotionsThatCannotBePlayedGiveZeroAndWriteNothing) {
    addMotion(motions(), "still", keys_, 1, 0.0);
    std::vector<Real> rotations(4 * 16, 9);
    Real root[3] = {9, 9, 9};
    for (const char* name : {"missing", "still"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(_GetPauseVectorHMLatTime(h_, 0.1, name, 16, rotations.data(), root), 0);
        EXPECT_EQ(rotations, std::vector<Real>(4 * 16, 9));
        EXPECT_EQ(root[0], 9);
        EXPECT_EQ(object(h_).playTime, 0);
    }
    EXPECT_EQ(_GetPauseVectorHMLatTime(h_ + 1, 0.1, "walk", 16, rotations.data(), root), 0);
    const int mesh = appendMeshObject();
    EXPECT_EQ(_GetPauseVectorHMLatTime(mesh, 0.1, "walk", 16, rotations.data(), root), 0);
    EXPECT_EQ(rotations, std::vector<Real>(4 * 16, 9));
}

TEST_F(MotionAtTime, EditsToTheMotionShowAtTheNextCall) {
    std::vector<Real> rotations(4 * 16);
    Real root[3];
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 0.5, "walk", 16, rotations.data(), root), 1);
    const uint64_t prepared = object(h_).player.preparedRevision();
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 0.7, "walk", 16, rotations.data(), root), 1);
    EXPECT_EQ(object(h_).player.preparedRevision(), prepared);

    // A key edited through the exports.
    const std::vector<Real> bent = flatten({turn(70, kZ)});
    ASSERT_EQ(_SetPauseVectorHML(h_, "walk", 1, 1, bent.data(), 5, 6, 7), 1);
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 0.5, "walk", 16, rotations.data(), root), 1);
    expectRotation(rotationAt(rotations, 0), shown(turn(70, kZ)));
    expectRotation(rotationAt(rotations, 1), Rotation::identity());
    EXPECT_NEAR(static_cast<double>(root[2]), 7, 1e-12);

    // The repeat flag switched off: key 1 of 4 is now at T / 3.
    _SetHumanMoveListWaveFlg(h_, "walk", 0);
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 2.0 / 3, "walk", 16, rotations.data(), root), 1);
    expectRotation(rotationAt(rotations, 0), shown(turn(70, kZ)));

    // A motion deleted and made again under the same name.
    ASSERT_EQ(_DeleteHumanMoveListName(h_, "walk"), 1);
    addMotion(motions(), "walk", {{{turn(10, kX)}, {}}}, 1, 1.0);
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 0.5, "walk", 16, rotations.data(), root), 1);
    expectRotation(rotationAt(rotations, 0), shown(turn(10, kX)));

    // A period set to 0 makes the motion unplayable at once.
    _setHumanMoveListPeriod(h_, "walk", 0);
    EXPECT_EQ(_GetPauseVectorHMLatTime(h_, 0.5, "walk", 16, rotations.data(), root), 0);
}

}  // namespace
