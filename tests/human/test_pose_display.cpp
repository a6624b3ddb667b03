// Where the part frames go in the display states 3 to 5: checked by where model points land.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/human_model.h"
#include "tests/human/human_test_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

const Vector kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// A model in its own scene: part 0 the root at the origin, part 1 a shoulder at (0, 0, 1),
// part 2 an elbow at (1, 0, 1), each hanging from the one before.
class ArmModel : public ::testing::Test {
protected:
    void SetUp() override {
        model_.SetUp(*scene_);
        const int parents[] = {-1, 0, 1};
        const int mirrors[] = {-1, -1, -1};
        ASSERT_EQ(model_.ModifySkeleton(3, parents, mirrors, "body\nupper\nlower"), 1);
        model_.MoveJoint(1, {0, 0, 1});
        model_.MoveJoint(2, {1, 0, 1});
    }
    const platform::Frame& frame(int part) const { return *model_.part(part).frame; }
    // Shows rotations (identity where not given) as _PauseVector does.
    void showPose(std::vector<Rotation> rotations, const Vector* root = nullptr) {
        std::vector<Real> flat;
        for (const Rotation& q : rotations) flat.insert(flat.end(), {q.w, q.x, q.y, q.z});
        model_.ShowPose(static_cast<int>(rotations.size()), flat.data(), root);
    }

    std::shared_ptr<platform::Frame> scene_ = platform::Frame::create(nullptr);
    THumanModel model_;
};

TEST_F(ArmModel, PartTurnedAboutItsJointCarriesItsChildren) {
    showPose({Rotation{}, turn(90, kX), Rotation{}});
    EXPECT_EQ(model_.displayState(), kDisplayPose);
    expectFrame(frame(0), Rotation{}, {0, 0, 0});
    // The shoulder stays where it is; the arm beyond it swings about the x axis through it.
    expectNear(landed(frame(1), {0, 0, 1}), {0, 0, 1});
    expectNear(landed(frame(1), {1, 0, 1}), {1, 0, 1});
    expectNear(landed(frame(1), {0, 0, 2}), {0, -1, 1});
    expectNear(landed(frame(2), {1, 0, 3}), {1, -2, 1});
    expectFrame(frame(2), turn(90, kX), {0, 1, 1});
}

TEST_F(ArmModel, StandardRotationCarriesChildrenAndTurnsTheirJointsAboutTheParentsJoint) {
    ASSERT_EQ(model_.RotatePartInModelAxes(1, turn(90, kZ)), 1);
    model_.ShowStandardPose();
    EXPECT_EQ(model_.displayState(), kDisplayStandardPose);
    // The elbow (1, 0, 1) turns about the shoulder to (0, 1, 1); the hand (2, 0, 1) to (0, 2, 1).
    expectNear(landed(frame(1), {1, 0, 1}), {0, 1, 1});
    expectNear(landed(frame(2), {1, 0, 1}), {0, 1, 1});
    expectNear(landed(frame(2), {2, 0, 1}), {0, 2, 1});
    expectFrame(frame(0), Rotation{}, {0, 0, 0});
}

TEST_F(ArmModel, PoseOnTopOfAStandardPostureActsInModelAxes) {
    ASSERT_EQ(model_.RotatePartInModelAxes(1, turn(90, kZ)), 1);
    // A quarter turn of the lower arm about the model's x axis, through the elbow as the
    // standard pose places it at (0, 1, 1): the hand (0, 2, 1) there rises to (0, 1, 2).
    showPose({Rotation{}, Rotation{}, turn(90, kX)});
    expectNear(landed(frame(2), {1, 0, 1}), {0, 1, 1});
    expectNear(landed(frame(2), {2, 0, 1}), {0, 1, 2});
    expectFrame(frame(2), turn(90, kX) * turn(90, kZ), landed(frame(2), {0, 0, 0}));
    // The upper arm keeps its standard posture.
    expectNear(landed(frame(1), {1, 0, 1}), {0, 1, 1});
}

TEST_F(ArmModel, RotatingAPartInModelAxesLeavesItsParentsWhereTheyAre) {
    ASSERT_EQ(model_.RotatePartInModelAxes(1, turn(90, kZ)), 1);
    model_.ShowStandardPose();
    const Vector handBefore = landed(frame(2), {2, 0, 1});
    ASSERT_EQ(model_.RotatePartInModelAxes(2, turn(90, kZ)), 1);
    model_.ShowStandardPose();
    expectNear(landed(frame(1), {1, 0, 1}), {0, 1, 1});
    // The hand turns a further quarter about z through the elbow at (0, 1, 1).
    expectNear(handBefore, {0, 2, 1});
    expectNear(landed(frame(2), {2, 0, 1}), {-1, 1, 1});
    expectFrame(frame(2), turn(180, kZ), landed(frame(2), {0, 0, 0}));
}

TEST_F(ArmModel, InitialPoseAndIdentityStandardPoseLeaveEveryFrameAtTheOrigin) {
    showPose({turn(30, kY), turn(90, kX), turn(45, kZ)});
    model_.ShowInitialPose();
    EXPECT_EQ(model_.displayState(), kDisplayInitialPose);
    for (int i = 0; i < 3; ++i) expectFrame(frame(i), Rotation{}, {0, 0, 0});

    // Identity rotations and joints at the origin: state 4 is state 3.
    const int parents[] = {-1, 0, 1};
    const int mirrors[] = {-1, -1, -1};
    THumanModel plain;
    plain.SetUp(*scene_);
    ASSERT_EQ(plain.ModifySkeleton(3, parents, mirrors, ""), 1);
    plain.ShowStandardPose();
    for (int i = 0; i < 3; ++i) expectFrame(*plain.part(i).frame, Rotation{}, {0, 0, 0});
}

TEST_F(ArmModel, RootPositionMovesTheWholeFigureByTheScale) {
    model_.setScale(2.0);
    const std::vector<Rotation> pose{turn(20, kY), turn(90, kX), turn(-40, kZ)};
    showPose(pose);
    std::vector<Vector> without;
    for (int i = 0; i < 3; ++i) without.push_back(landed(frame(i), {0.5, 0.25, 1}));
    const Vector root{1, -2, 0.5};
    showPose(pose, &root);
    for (int i = 0; i < 3; ++i) expectNear(landed(frame(i), {0.5, 0.25, 1}), without[i] + 2 * root);
}

TEST_F(ArmModel, FewerRotationsReplaceOnlyTheFirstOnesOfTheCurrentPose) {
    showPose({Rotation{}, turn(90, kX), turn(90, kY)});
    const Vector hand = landed(frame(2), {2, 0, 1});
    showPose({turn(0, kX)});  // part 0 only: the arm keeps its pose
    expectNear(landed(frame(2), {2, 0, 1}), hand);
    EXPECT_NEAR(static_cast<double>(model_.currentPose()[2].y), std::sin(3.14159265358979 / 4), 1e-12);
}

TEST_F(ArmModel, PlayerPoseWithFewerRotationsPutsTheOtherPartsInTheStandardPosture) {
    model_.RotatePartInModelAxes(2, turn(30, kZ));  // a standard posture of its own
    showPose({Rotation{}, turn(90, kX), turn(90, kY)});
    // The motion player's pose covers part 0 alone: the arm does not keep the pose above.
    THumanPause one;
    one.resetTo(1);
    one[0] = turn(45, kZ);
    model_.ShowPoseWithRoot(one, Vector{});
    std::vector<Vector> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(landed(frame(i), {2, 0.5, 1}));
    EXPECT_EQ(model_.currentPose()[1], Rotation::identity());
    EXPECT_EQ(model_.currentPose()[2], Rotation::identity());
    showPose({turn(45, kZ), Rotation{}, Rotation{}});
    for (int i = 0; i < 3; ++i) expectNear(landed(frame(i), {2, 0.5, 1}), shown[static_cast<size_t>(i)]);
}

TEST_F(ArmModel, CyclicChainStopsThePoseBeforeAnyFrameIsSet) {
    showPose({Rotation{}, turn(90, kX), Rotation{}});
    const Vector before = landed(frame(1), {0, 0, 2});
    // Parts 1 and 2 now hang from each other.
    const int parents[] = {-1, 2, 1};
    const int mirrors[] = {-1, -1, -1};
    ASSERT_EQ(model_.ModifySkeleton(3, parents, mirrors, ""), 1);
    showPose({turn(90, kY), turn(45, kZ), Rotation{}});
    expectNear(landed(frame(1), {0, 0, 2}), before);
    expectFrame(frame(0), Rotation{}, {0, 0, 0});
    // Turning a part in model axes refuses the cycle too.
    const Rotation standard = model_.part(2).standard;
    EXPECT_EQ(model_.RotatePartInModelAxes(2, turn(90, kX)), 0);
    EXPECT_EQ(model_.part(2).standard, standard);
}

// Left arm (part 1) and right arm (part 2) on a body (part 0) turned about z.
class MirroredArms : public ::testing::Test {
protected:
    void SetUp() override {
        model_.SetUp(*scene_);
        const int parents[] = {-1, 0, 0};
        const int mirrors[] = {-1, 2, 1};
        ASSERT_EQ(model_.ModifySkeleton(3, parents, mirrors, "body\nleft\nright"), 1);
        model_.MoveJoint(1, {0.2, 0.5, 1.5});
        model_.RotatePartInModelAxes(1, turn(30, kX) * turn(50, kZ) * turn(-20, kY));
    }
    std::shared_ptr<platform::Frame> scene_ = platform::Frame::create(nullptr);
    THumanModel model_;
};

TEST_F(MirroredArms, SameLRGivesThePartnerTheMirrorImage) {
    const Rotation s = model_.part(1).standard;
    model_.MakeSameLR(1);
    EXPECT_EQ(model_.part(2).standard, (Rotation{s.w, -s.x, s.y, -s.z}));
    EXPECT_EQ(model_.part(2).joint, (Vector{0.2, -0.5, 1.5}));
    EXPECT_EQ(model_.part(1).standard, s);
    // Drawn, every point of the right arm is the mirror image of the matching left-arm point.
    model_.ShowStandardPose();
    for (const Vector& m : {Vector{0.2, 0.5, 1.5}, Vector{0.7, 0.9, 1.2}, Vector{-0.3, 1.5, 2}})
        expectNear(landed(*model_.part(2).frame, {m.x, -m.y, m.z}),
                   mirrored(landed(*model_.part(1).frame, m)));
}

TEST_F(MirroredArms, SameLROnAPartWithoutPartnerMakesItSymmetric) {
    model_.MoveJoint(0, {0.1, 0.3, 0.9});
    model_.RotatePartInModelAxes(0, Rotation{0.5, 0.5, 0.5, 0.5});
    model_.MakeSameLR(0);
    // x and z dropped from (0.5, 0.5, 0.5, 0.5) and the rest normalised; the joint's y is 0.
    const Rotation& s = model_.part(0).standard;
    EXPECT_NEAR(static_cast<double>(s.w), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(static_cast<double>(s.y), std::sqrt(0.5), 1e-15);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.z, 0);
    EXPECT_EQ(model_.part(0).joint, (Vector{0.1, 0, 0.9}));
    // A pure turn about x has nothing left: the identity rather than a division by zero.
    model_.RotatePartInModelAxes(0, conjugate(s));
    model_.RotatePartInModelAxes(0, Rotation{0, 1, 0, 0});
    ASSERT_EQ(model_.part(0).standard.w, 0);
    model_.MakeSameLR(0);
    EXPECT_EQ(model_.part(0).standard, Rotation::identity());
}

using PoseExports = EngineObjectsTest;

TEST_F(PoseExports, DisplayStatesThroughTheExports) {
    auto element = std::make_unique<TObjectElement>();
    ASSERT_TRUE(PrepareHumanObject(*element));
    const int object = AppendHumanObject(std::move(element));
    THumanModel& m = engineState().objects.find(object)->human.model;
    const int parents[] = {-1, 0};
    const int mirrors[] = {-1, -1};
    ASSERT_EQ(_ModHML(object, 2, parents, mirrors, "a\nb"), 1);
    _tranMarkABS(object, 1, 0, 0, 1);
    const Rotation q = turn(90, kX);
    _rotPartABS(object, 0, q.w, q.x, q.y, q.z);
    const Real rotations[] = {1, 0, 0, 0, q.w, q.x, q.y, q.z};
    _OriginalPause(object, 2, rotations, 5, 5, 5);
    // Standard: the whole figure turned about x through the origin; pose: part 1 a further
    // quarter about x through its joint, now at (0, -1, 0).
    expectNear(landed(*m.part(1).frame, {0, 0, 1}), {0, -1, 0});
    expectNear(landed(*m.part(1).frame, {0, 0, 2}), {0, -1, -1});
    _SetMHLScale(object, 0.5);
    _PauseVector(object, 2, rotations, 2, 4, 6);
    expectNear(landed(*m.part(1).frame, {0, 0, 2}), {1, 1, 2});
    _StandardPause(object);
    expectNear(landed(*m.part(1).frame, {0, 0, 2}), {0, -2, 0});
    _InitPause(object);
    expectNear(landed(*m.part(1).frame, {0, 0, 2}), {0, 0, 2});
}

}  // namespace
