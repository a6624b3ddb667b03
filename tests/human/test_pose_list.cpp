// The named pose list: its exports, their failure results, and CopyNamedPose.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/text_encoding.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "tests/human/human_test_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

class PoseListTest : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
    }
    THumanPauseList& poses() { return object(h_).human.poses; }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        char buffer[64];
        for (int n = 0; _GetHumanPauseListName(h_, n, buffer); ++n) out.push_back(buffer);
        return out;
    }
    // Adds a pose named name whose rotation k is (0, k, 1, 0) and whose root is (1, 2, 3).
    void addPose(const std::string& name, int count = 16) {
        _addNewHumanPauseList(h_);
        std::vector<ZReal> r;
        for (int k = 0; k < count; ++k) r.insert(r.end(), {0, static_cast<ZReal>(k), 1, 0});
        ASSERT_EQ(_SetHumanPause(h_, kNewPoseName, count, r.data(), 1, 2, 3), 1);
        ASSERT_EQ(_ChangeHumanPauseListName(h_, kNewPoseName, name.c_str()), 1);
    }
    int h_ = -1;
};

TEST_F(PoseListTest, AddNewAddsOnePoseUntilTheNewOneIsRenamed) {
    _addNewHumanPauseList(h_);
    _addNewHumanPauseList(h_);
    EXPECT_EQ(names(), std::vector<std::string>{kNewPoseName});
    ASSERT_EQ(_ChangeHumanPauseListName(h_, kNewPoseName, "stand"), 1);
    _addNewHumanPauseList(h_);
    EXPECT_EQ(names(), (std::vector<std::string>{"stand", kNewPoseName}));
    // A new pose: identity rotations for the part count and root 0, 0, 0.
    std::vector<ZReal> r(16 * 4, 7);
    ZReal root[3] = {7, 7, 7};
    ASSERT_EQ(_getHumanPause(h_, kNewPoseName, 16, r.data(), root), 1);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(std::vector<ZReal>(r.begin() + 4 * k, r.begin() + 4 * k + 4),
                  (std::vector<ZReal>{1, 0, 0, 0}));
    EXPECT_EQ(root[0], 0);
    // The CP932 bytes of "新規のポーズ".
    EXPECT_EQ(std::string(kNewPoseName), utf8ToCp932("新規のポーズ"));
}

TEST_F(PoseListTest, NamesAreCountedFromZeroAndMissingOnesGiveZero) {
    addPose("a");
    addPose("b");
    char buffer[64] = "keep";
    EXPECT_EQ(_GetHumanPauseListName(h_, 1, buffer), 1);
    EXPECT_STREQ(buffer, "b");
    for (int n : {-1, 2, 100}) {
        std::strcpy(buffer, "keep");
        EXPECT_EQ(_GetHumanPauseListName(h_, n, buffer), 0);
        EXPECT_STREQ(buffer, "keep");
    }
}

TEST_F(PoseListTest, GetCopiesAtMostThePoseAndSetResetsTheRest) {
    addPose("wave");
    // More asked for than the pose holds: the rest of the caller's array stays.
    std::vector<ZReal> out(20 * 4, -9);
    ZReal root[3];
    ASSERT_EQ(_getHumanPause(h_, "wave", 20, out.data(), root), 1);
    EXPECT_EQ(out[4 * 15 + 1], 15);
    EXPECT_EQ(out[4 * 16], -9);
    EXPECT_EQ((std::vector<ZReal>(root, root + 3)), (std::vector<ZReal>{1, 2, 3}));
    // Fewer given than the pose holds: the others become the identity.
    const ZReal two[] = {0, 0, 0, 1, 0, 1, 0, 0};
    ASSERT_EQ(_SetHumanPause(h_, "wave", 2, two, -1, -2, -3), 1);
    ASSERT_EQ(_getHumanPause(h_, "wave", 16, out.data(), root), 1);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[5], 1);
    for (int k = 2; k < 16; ++k) EXPECT_EQ(out[4 * k], 1) << k;
    EXPECT_EQ(root[2], -3);
    // A name nobody has: 0, nothing written or changed.
    out.assign(out.size(), -9);
    EXPECT_EQ(_getHumanPause(h_, "none", 16, out.data(), root), 0);
    EXPECT_EQ(out[0], -9);
    EXPECT_EQ(_SetHumanPause(h_, "none", 2, two, 0, 0, 0), 0);
    EXPECT_EQ(_getHumanPause(h_, nullptr, 16, out.data(), root), 0);
}

TEST_F(PoseListTest, RenameRefusesTakenAndMissingNames) {
    addPose("a");
    addPose("b");
    EXPECT_EQ(_ChangeHumanPauseListName(h_, "a", "b"), 0);
    EXPECT_EQ(_ChangeHumanPauseListName(h_, "a", "a"), 0);
    EXPECT_EQ(_ChangeHumanPauseListName(h_, "zz", "c"), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(_ChangeHumanPauseListName(h_, "b", "c"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(PoseListTest, DeleteRemovesTheFirstOfTheNameAndKeepsTheOrder) {
    addPose("a");
    addPose("b");
    addPose("c");
    poses().append("a", 16);
    EXPECT_EQ(_DeleteHumanPauseListName(h_, "a"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(_DeleteHumanPauseListName(h_, "a"), 1);  // the last one
    EXPECT_EQ(_DeleteHumanPauseListName(h_, "a"), 0);
    addPose("d");  // appends after the new last pose
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(_DeleteHumanPauseListName(h_, "b"), 1);
    EXPECT_EQ(_DeleteHumanPauseListName(h_, "c"), 1);
    EXPECT_EQ(_DeleteHumanPauseListName(h_, "d"), 1);
    EXPECT_TRUE(names().empty());
    addPose("e");
    EXPECT_EQ(names(), std::vector<std::string>{"e"});
}

TEST_F(PoseListTest, NamesUpTo63BytesAreKeptLongerOnesRefused) {
    const std::string name63(63, 'p');
    addPose(name63);
    EXPECT_EQ(names().back(), name63);
    // "q" then 32 double-byte characters (65 bytes) does not fit the field: refused, not cut.
    std::string longName = "q";
    for (int i = 0; i < 32; ++i) longName += "\x83\x41";
    _addNewHumanPauseList(h_);
    EXPECT_EQ(_ChangeHumanPauseListName(h_, kNewPoseName, longName.c_str()), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{name63, kNewPoseName}));
    // Lookups compare whole names: one longer than any field finds nothing, even when its
    // first 63 bytes name a pose.
    EXPECT_EQ(_DeleteHumanPauseListName(h_, (name63 + "p").c_str()), 0);
    EXPECT_EQ(_getHumanPause(h_, (name63 + "p").c_str(), 0, nullptr, nullptr), 0);
    EXPECT_EQ(_DeleteHumanPauseListName(h_, name63.c_str()), 1);
}

TEST_F(PoseListTest, TurningAPartOfAPoseActsInModelAxes) {
    addPose("p");
    // Unit rotations, so that turning in model axes keeps lengths.
    std::vector<ZReal> unit;
    for (int k = 0; k < 16; ++k) {
        const Rotation q = turn(10.0 * k + 5, {0.6, 0, 0.8}) * turn(7.0 * k, {0, 1, 0});
        unit.insert(unit.end(), {q.w, q.x, q.y, q.z});
    }
    ASSERT_EQ(_SetHumanPause(h_, "p", 16, unit.data(), 0, 0, 0), 1);
    const Rotation r = turn(90, {0, 0, 1});
    // A root part: its rotation is multiplied by r on the left.
    std::vector<ZReal> before(64), after(64);
    _getHumanPause(h_, "p", 16, before.data(), nullptr);
    ASSERT_EQ(_rotPartABSHumanPauseList(h_, "p", 0, r.w, r.x, r.y, r.z), 1);
    _getHumanPause(h_, "p", 16, after.data(), nullptr);
    const Rotation q0{before[0], before[1], before[2], before[3]};
    const Rotation expected0 = r * q0;
    EXPECT_EQ((Rotation{after[0], after[1], after[2], after[3]}), expected0);

    // Part 6 (left elbow) under 4 and 1 and 0: the chain's combined rotation Q(0)·Q(1)·Q(4)·Q(6)
    // becomes r times what it was, while the ancestors keep theirs.
    auto q = [&](const std::vector<ZReal>& v, int k) {
        return Rotation{v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]};
    };
    _getHumanPause(h_, "p", 16, before.data(), nullptr);
    const Rotation chainBefore = q(before, 0) * q(before, 1) * q(before, 4) * q(before, 6);
    ASSERT_EQ(_rotPartABSHumanPauseList(h_, "p", 6, r.w, r.x, r.y, r.z), 1);
    _getHumanPause(h_, "p", 16, after.data(), nullptr);
    for (int k : {0, 1, 4}) EXPECT_EQ(q(after, k), q(before, k));
    const Rotation chainAfter = q(after, 0) * q(after, 1) * q(after, 4) * q(after, 6);
    const Rotation want = r * chainBefore;
    for (const auto& [a, b] : {std::pair{chainAfter.w, want.w}, {chainAfter.x, want.x},
                               {chainAfter.y, want.y}, {chainAfter.z, want.z}})
        EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), 1e-15);

    EXPECT_EQ(_rotPartABSHumanPauseList(h_, "none", 0, 1, 0, 0, 0), 0);
    for (int part : {-1, 16})
        EXPECT_EQ(_rotPartABSHumanPauseList(h_, "p", part, r.w, r.x, r.y, r.z), 0);
    // A cycle in the model's parents.
    std::vector<int> parents(16, 0), mirrors(16, -1);
    parents[0] = 1;
    parents[1] = 0;
    ASSERT_EQ(_ModHML(h_, 16, parents.data(), mirrors.data(), ""), 1);
    _getHumanPause(h_, "p", 16, before.data(), nullptr);
    EXPECT_EQ(_rotPartABSHumanPauseList(h_, "p", 6, r.w, r.x, r.y, r.z), 0);
    _getHumanPause(h_, "p", 16, after.data(), nullptr);
    EXPECT_EQ(after, before);
}

TEST_F(PoseListTest, CopyNamedPoseGrowsTheTargetAndResetsItsTail) {
    addPose("long", 16);
    THumanPause target;
    target.resetTo(2);
    Vector root;
    ASSERT_EQ(poses().CopyNamedPose("long", target, root), 1);
    EXPECT_EQ(target.count(), 16);
    EXPECT_EQ(target[15].x, 15);
    EXPECT_EQ(root, (Vector{1, 2, 3}));
    // A pose of four rotations: then identity up to the target's own count.
    THumanPauseElement& shortPose = poses().append("short", 4);
    shortPose.root = {4, 5, 6};
    shortPose.pose[3] = Rotation{0, 0, 0, 1};
    ASSERT_EQ(poses().CopyNamedPose("short", target, root), 1);
    EXPECT_EQ(target.count(), 16);
    EXPECT_EQ(target[3], (Rotation{0, 0, 0, 1}));
    for (int k = 4; k < 16; ++k) EXPECT_EQ(target[k], Rotation::identity()) << k;
    EXPECT_EQ(root, (Vector{4, 5, 6}));
    EXPECT_EQ(poses().CopyNamedPose("missing", target, root), 0);
    EXPECT_EQ(root, (Vector{4, 5, 6}));
}

TEST_F(PoseListTest, ListExportsOnAnythingButAHumanModelReturnZero) {
    addPose("p");
    engineState().objects.append(std::make_unique<TObjectElement>());  // a mesh object, index 1
    ZReal r[4] = {5, 5, 5, 5}, root[3];
    char buffer[64];
    for (int bad : {1, 2, -1}) {
        _addNewHumanPauseList(bad);
        EXPECT_EQ(_GetHumanPauseListName(bad, 0, buffer), 0);
        EXPECT_EQ(_getHumanPause(bad, "p", 1, r, root), 0);
        EXPECT_EQ(_SetHumanPause(bad, "p", 1, r, 0, 0, 0), 0);
        EXPECT_EQ(_ChangeHumanPauseListName(bad, "p", "q"), 0);
        EXPECT_EQ(_DeleteHumanPauseListName(bad, "p"), 0);
        EXPECT_EQ(_rotPartABSHumanPauseList(bad, "p", 0, 1, 0, 0, 0), 0);
        EXPECT_EQ(_LoadHPS(bad, "x.hps"), 0);
        _SaveHPS(bad, "x.hps");
    }
    EXPECT_EQ(r[0], 5);
    EXPECT_EQ(names(), std::vector<std::string>{"p"});
    EXPECT_TRUE(object(1).human.poses.head() == nullptr);
    EXPECT_FALSE(std::filesystem::exists("x.hps"));
}

}  // namespace
