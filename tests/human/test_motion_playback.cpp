// Motions played by the drawn frames: _Render3DatTime advances the play time of a playing
// human model and shows the motion's pose at that time on the model's part frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine_state.h"
#include "engine/human/motion_smooth.h"
#include "tests/human/test_motion_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

const Vector kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Joints of the figure's parts, so that turns move the children about their joints.
const Vector kJoints[16] = {{0, 0, 1},      {0, 0, 1.2},    {0, 0, 1.6},    {0, 0, 0.95},
                            {0, 0.2, 1.5},  {0, -0.2, 1.5}, {0, 0.45, 1.5}, {0, -0.45, 1.5},
                            {0, 0.7, 1.5},  {0, -0.7, 1.5}, {0, 0.1, 0.9},  {0, -0.1, 0.9},
                            {0, 0.1, 0.5},  {0, -0.1, 0.5}, {0, 0.1, 0.1},  {0, -0.1, 0.1}};

class MotionPlayback : public EngineObjectsTest {
protected:
    static void SetUpTestSuite() {
        if (!engineState().running()) _InitOffscreen(64, 48, 0.1L, 5000.0L, 50.0L);
    }

    void SetUp() override {
        ASSERT_TRUE(engineState().running()) << "no offscreen view (run under Xvfb)";
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
        _SetMHLScale(h_, 1.5);
        for (int p = 0; p < 16; ++p) _tranMarkABS(h_, p, kJoints[p].x, kJoints[p].y, kJoints[p].z);
        // A walk of 4 keys over 2 seconds: hips sway, arms and thighs swing, the root bobs.
        for (int k = 0; k < 4; ++k) {
            std::vector<Rotation> r(16, Rotation::identity());
            const double s = k % 2 ? -1 : 1;
            r[0] = turn(10 * s, kZ);
            r[4] = turn(30 * s, kY);
            r[5] = turn(-30 * s, kY);
            r[10] = turn(-25 * s, kY);
            r[11] = turn(25 * s, kY);
            r[12] = turn(20.0 * (k % 3), kY);
            keys_.push_back({r, {0.1 * k, 0, 0.05 * (k % 2)}});
        }
        addMotion(object(h_).human.motions, "walk", keys_, 1, 2.0);
        reference_.SetUp(*referenceScene_);
        reference_.NewDefaultSkeleton();
        reference_.setScale(1.5);
        for (int p = 0; p < 16; ++p) reference_.MoveJoint(p, kJoints[p]);
    }

    // Expects every part frame of the figure where the reference model puts it when it
    // shows the motion evaluated on its own at time t.
    void expectFiguresPoseAt(Real t) {
        THumanMoveSmooth player;
        ASSERT_EQ(player.PrepareMotion("walk", object(h_).human.motions), 1);
        THumanPause pose;
        Vector root;
        ASSERT_EQ(player.EvaluateMotion(t, pose, root), 1);
        reference_.ShowPoseWithRoot(pose, root);
        const THumanModel& figure = object(h_).human.model;
        EXPECT_EQ(figure.displayState(), kDisplayPose);
        for (int p = 0; p < 16; ++p) {
            SCOPED_TRACE(p);
            for (const Vector& point : {Vector{}, kX, kY, kZ})
                expectNear(landed(*figure.part(p).frame, point), landed(*reference_.part(p).frame, point));
        }
    }

    int h_ = -1;
    std::vector<KeyPose> keys_;
    std::shared_ptr<platform::Frame> referenceScene_ = platform::Frame::create(nullptr);
    THumanModel reference_;
};

TEST_F(MotionPlayback, FramesAtSuppliedTimesAdvanceThePlayingMotionAndShowItsPose) {
    ASSERT_EQ(_Render3DatTime(10.0L), 1);
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    ASSERT_EQ(_Render3DatTime(10.04L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 0.04, 1e-15);
    ASSERT_EQ(_Render3DatTime(10.08L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 0.08, 1e-15);
    expectFiguresPoseAt(object(h_).playTime);

    // Half a second in is key 1: the hip, a root part, shows the key's rotation about its
    // joint and stands at the key's root times the model's scale.
    ASSERT_EQ(_Render3DatTime(10.5L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 0.5, 1e-15);
    const Rotation hip = shown(keys_[1].rotations[0]);
    expectFrame(*object(h_).human.model.part(0).frame, hip,
                kJoints[0] - rotate(hip, kJoints[0]) + keys_[1].root * 1.5L);
    expectFiguresPoseAt(0.5);
    // The current pose is the one shown.
    expectRotation(object(h_).currentPose[4], shown(keys_[1].rotations[4]));

    // Past the period the motion goes on from its start.
    ASSERT_EQ(_Render3DatTime(13.1L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 3.1, 1e-12);
    expectFiguresPoseAt(1.1);
}

TEST_F(MotionPlayback, SpeedScalesTheAdvanceAndStoppingHoldsThePose) {
    ASSERT_EQ(_Render3DatTime(20.0L), 1);
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    _SetSpeed(h_, 2);
    ASSERT_EQ(_Render3DatTime(20.3L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 0.6, 1e-15);
    expectFiguresPoseAt(0.6);

    // Speed 0: the motion stands still and is still shown at its play time.
    _SetSpeed(h_, 0);
    ASSERT_EQ(_Render3DatTime(21.0L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 0.6, 1e-15);

    // A negative speed plays backwards, through the start into the end of the period.
    _SetSpeed(h_, -1);
    ASSERT_EQ(_Render3DatTime(22.0L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), -0.4, 1e-15);
    expectFiguresPoseAt(1.6);

    // Stopped: the play time and the frames stay as they are.
    _SetSpeed(h_, 1);
    _StopMove(h_);
    const Vector before = landed(*object(h_).human.model.part(8).frame, kX);
    ASSERT_EQ(_Render3DatTime(22.7L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), -0.4, 1e-15);
    expectNear(landed(*object(h_).human.model.part(8).frame, kX), before, 0);
}

TEST_F(MotionPlayback, TheMotionAtATimeSetsThePlayTimeTheFramesGoOnFrom) {
    ASSERT_EQ(_Render3DatTime(30.0L), 1);
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    std::vector<Real> rotations(4 * 16);
    Real root[3];
    ASSERT_EQ(_GetPauseVectorHMLatTime(h_, 1.2L, "walk", 16, rotations.data(), root), 1);
    ASSERT_EQ(_Render3DatTime(30.25L), 1);
    EXPECT_NEAR(static_cast<double>(object(h_).playTime), 1.45, 1e-15);
    expectFiguresPoseAt(1.45);
}

TEST_F(MotionPlayback, AFigureThatDoesNotMoveIsLeftAsShown) {
    ASSERT_EQ(_Render3DatTime(40.0L), 1);
    ASSERT_EQ(_SetCommadName(h_, "walk"), 1);
    ASSERT_EQ(_Render3DatTime(40.5L), 1);
    // A pose chosen by name stops the motion; the frames then keep the pose.
    _addNewHumanPauseList(h_);
    const std::vector<Real> bent = flatten({turn(45, kX)});
    ASSERT_EQ(_SetHumanPause(h_, kNewPoseName, 1, bent.data(), 0, 0, 0), 1);
    ASSERT_EQ(_SetCommadName(h_, kNewPoseName), 1);
    ASSERT_EQ(_Render3DatTime(41.0L), 1);
    EXPECT_EQ(object(h_).playTime, 0);
    expectFrame(*object(h_).human.model.part(0).frame, turn(45, kX),
                kJoints[0] - rotate(turn(45, kX), kJoints[0]));
}

}  // namespace
