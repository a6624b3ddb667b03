// The command exports: motions and poses numbered as commands, a command chosen by name
// starting its motion or showing its pose, stopping, and the speed factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/human/test_motion_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

const Vector kX{1, 0, 0};

// Each test starts with one human object holding the motions "walk" and "wave" and the poses
// "stand", "sit" and "wave", so "wave" names both a motion and a pose.
class Commands : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
        for (const char* name : {"walk", "wave"}) {
            // Each new motion gets 4 keys and a period of 2, which the player shows once the
            // motion is started; it is renamed from kNewPoseName at once.
            _AddHumanMoveListNew(h_, 4, 2);
            ASSERT_EQ(_ChangeHumanMoveListName(h_, kNewPoseName, name), 1);
        }
        for (const char* name : {"stand", "sit", "wave"}) {
            _addNewHumanPauseList(h_);
            ASSERT_EQ(_ChangeHumanPauseListName(h_, kNewPoseName, name), 1);
        }
    }
    // Asks for numbers 0, 1, 2 and so on until _GetCommadName returns 0, so the list ends at the
    // first number with no command.
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        char buffer[64];
        for (int n = 0; _GetCommadName(h_, n, buffer); ++n) out.push_back(buffer);
        return out;
    }

    int h_ = -1;
};

TEST_F(Commands, MotionsAreNumberedFirstThenPoses) {
    EXPECT_EQ(commands(), (std::vector<std::string>{"walk", "wave", "stand", "sit", "wave"}));
    char buffer[64] = "unchanged";
    // One past the last command (5) and a negative number both return 0 and leave the buffer as it
    // was.
    EXPECT_EQ(_GetCommadName(h_, 5, buffer), 0);
    EXPECT_EQ(_GetCommadName(h_, -1, buffer), 0);
    EXPECT_STREQ(buffer, "unchanged");
    // Without motions the poses start at 0.
    object(h_).human.motions.clear();
    EXPECT_EQ(commands(), (std::vector<std::string>{"stand", "sit", "wave"}));
}

TEST_F(Commands, AMotionStartsPlayingFromTheStartAndShadowsAPoseOfItsName) {
    // A nonzero play time shows that starting a command rewinds it to 0.
    object(h_).playTime = 3;
    EXPECT_EQ(_SetCommadName(h_, "wave"), 1);
    const TObjectElement& e = object(h_);
    EXPECT_EQ(e.moving, 1);
    EXPECT_EQ(e.playTime, 0);
    EXPECT_EQ(e.player.preparedRevision(), e.human.motions.find("wave")->revision());
    EXPECT_EQ(e.player.keyCount(), 4);
    EXPECT_EQ(e.player.period(), 2.0);
    // Another motion replaces it in the player.
    _SetHumanMoveListWaveFlg(h_, "walk", 0);
    EXPECT_EQ(_SetCommadName(h_, "walk"), 1);
    EXPECT_EQ(e.player.repeat(), 0);
}

TEST_F(Commands, APoseIsCopiedShownWithItsRootAndStopsTheMotion) {
    _SetMHLScale(h_, 2);
    _tranMarkABS(h_, 0, 0, 0, 1);  // the hip turns about (0, 0, 1)
    const Rotation hip = turn(90, kX);
    const std::vector<Real> rotations = flatten({hip});
    // One rotation, for the hip, and a root of (0.5, 0, -1); with the scale of 2 the root moves
    // the hip by (1, 0, -2).
    ASSERT_EQ(_SetHumanPause(h_, "sit", 1, rotations.data(), 0.5, 0, -1), 1);
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    // A playing motion with time 1.5, so the pose must stop it and rewind.
    object(h_).playTime = 1.5;

    EXPECT_EQ(_SetCommadName(h_, "sit"), 1);
    const TObjectElement& e = object(h_);
    EXPECT_EQ(e.moving, 0);
    EXPECT_EQ(e.playTime, 0);
    // The pose is copied out to all 16 parts, and parts not given stay at the identity.
    ASSERT_EQ(e.currentPose.count(), 16);
    EXPECT_EQ(e.currentPose[0], hip);
    EXPECT_EQ(e.currentPose[1], Rotation::identity());
    // With the joint at (0, 0, 1), the quarter turn about x sends it to (0, -1, 0), so the hip
    // origin lands at (0, 1, 1) + (1, 0, -2) = (1, 1, -1).
    const THumanModel& m = e.human.model;
    EXPECT_EQ(m.displayState(), kDisplayPose);
    EXPECT_EQ(m.currentPose()[0], hip);
    // The hip's frame: turned about its joint, then moved by the root times the scale.
    expectFrame(*m.part(0).frame, hip, Vector{0, 0, 1} - rotate(hip, {0, 0, 1}) + Vector{1, 0, -2});
}

TEST_F(Commands, AnUnknownNameChangesNothing) {
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    object(h_).playTime = 0.75;
    EXPECT_EQ(_SetCommadName(h_, "missing"), 0);
    EXPECT_EQ(object(h_).moving, 1);
    EXPECT_EQ(object(h_).playTime, 0.75L);
    EXPECT_EQ(object(h_).player.keyCount(), 4);
}

TEST_F(Commands, StoppingKeepsThePlayTimeAndThePose) {
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    object(h_).playTime = 1.25;
    // Pose part 3 is set by hand to check that stopping leaves it unchanged.
    object(h_).currentPose.resetTo(16);
    object(h_).currentPose[3] = {0, 1, 0, 0};
    _StopMove(h_);
    EXPECT_EQ(object(h_).moving, 0);
    EXPECT_EQ(object(h_).playTime, 1.25L);
    EXPECT_EQ(object(h_).currentPose[3], (Rotation{0, 1, 0, 0}));
}

TEST_F(Commands, TheSpeedIsTakenAsGiven) {
    EXPECT_EQ(object(h_).speed, 1);
    // Zero, negative and huge speeds are all stored unchanged.
    for (Real speed : {2.5L, 0.0L, -1.0L, 1e9L}) {
        _SetSpeed(h_, speed);
        EXPECT_EQ(object(h_).speed, speed);
    }
}

TEST_F(Commands, ObjectsThatAreNoHumanModelsAreLeftAlone) {
    const int mesh = appendMeshObject();
    char buffer[64] = "unchanged";
    // A mesh object and indices holding no human model must return 0 and change neither the buffer
    // nor the mesh's speed and motion state.
    for (int bad : {mesh, -1, 7}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(_GetCommadName(bad, 0, buffer), 0);
        EXPECT_EQ(_SetCommadName(bad, "walk"), 0);
        _StopMove(bad);
        _SetSpeed(bad, 5);
    }
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(object(mesh).speed, 1);
    EXPECT_EQ(object(mesh).moving, 0);
    // The human model next to it is untouched too.
    EXPECT_EQ(object(h_).speed, 1);
}

}  // namespace
