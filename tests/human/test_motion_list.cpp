// The motion list through its exports: new motions, names, sizes, flags and periods, key
// rotations and roots, turning parts in model axes, mirroring half a cycle later, and the
// keys following the model's part count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/human/test_motion_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

// Unit axes for turn(), which takes an angle in degrees and an axis.
const Vector kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Each test starts with one freshly appended human object, and every export is called with its
// handle h_.
class MotionList : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
    }
    // Reaches the human's motion list directly, without going through the exports. Tests use it to
    // check stored values the exports don't report, and to build lists the exports refuse to make,
    // such as duplicate names or keyless motions.
    THumanMoveList& motions() { return object(h_).human.motions; }
    // Asks for names by index from 0 until the export returns 0. The 64-byte buffer holds the
    // longest accepted name, 63 bytes, plus its terminator.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        char buffer[64];
        for (int n = 0; _GetHumanMoveListName(h_, n, buffer); ++n) out.push_back(buffer);
        return out;
    }
    // Key k of the named motion: its 16 rotations and root.
    std::vector<Rotation> key(const char* name, int k, Vector* root = nullptr) {
        // Sixteen quaternions of four Reals each, the part count of the default model.
        std::vector<Real> flat(4 * 16);
        Real r[3];
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_EQ(_getPauseVectorHML(h_, name, k, 16, flat.data(), r), 1);
        // The root is optional; callers that only compare rotations pass nothing.
        if (root) *root = {r[0], r[1], r[2]};
        std::vector<Rotation> out;
        for (int i = 0; i < 16; ++i) out.push_back(rotationAt(flat, i));
        return out;
    }
    // A new 8-key motion renamed to name.
    void addNamed(const char* name, int keys = 8, Real period = 2) {
        // A new motion is always named kNewPoseName. Renaming it at once lets the next addNamed
        // append again, since a second add is skipped while the last motion still has that name.
        _AddHumanMoveListNew(h_, keys, period);
        ASSERT_EQ(_ChangeHumanMoveListName(h_, kNewPoseName, name), 1);
    }

    int h_ = -1;
};

// A fresh motion repeats (flag 1), and every key holds identity rotations with a zero root.
TEST_F(MotionList, ANewMotionRepeatsAndHoldsIdentityKeysAtTheOrigin) {
    _AddHumanMoveListNew(h_, 8, 2.5);
    EXPECT_EQ(names(), std::vector<std::string>{kNewPoseName});
    EXPECT_EQ(_GetHumanMoveListCycle(h_, kNewPoseName), 8);
    EXPECT_EQ(_GetHumanMoveListPeriod(h_, kNewPoseName), 2.5L);
    EXPECT_EQ(_GetHumanMoveListWaveFlg(h_, kNewPoseName), 1);
    for (int k = 0; k < 8; ++k) {
        Vector root{9, 9, 9};
        EXPECT_EQ(key(kNewPoseName, k, &root), std::vector<Rotation>(16, Rotation::identity()));
        EXPECT_EQ(root, Vector{});
    }
    // The period is kept as a double.
    _AddHumanMoveListNew(h_, 2, 0.1L);
    // This add was skipped because the last motion is still new, so the name still finds the 2.5 s
    // motion.
    EXPECT_EQ(_GetHumanMoveListPeriod(h_, kNewPoseName), 2.5L);  // the first is still found
    ASSERT_EQ(_ChangeHumanMoveListName(h_, kNewPoseName, "first"), 1);
    _AddHumanMoveListNew(h_, 2, 0.1L);
    // The expected value is 0.1 rounded to a double and widened back, not 0.1L, because the stored
    // period is only a double.
    EXPECT_EQ(_GetHumanMoveListPeriod(h_, kNewPoseName), static_cast<Real>(0.1));
}

// A zero, negative or over-kMaxMotionKeys key count is refused, as is an add while the last motion
// still has the new name.
TEST_F(MotionList, NewMotionsAreAddedOnlyWhenTheLastIsNotNewAndHaveAtLeastOneKey) {
    _AddHumanMoveListNew(h_, 4, 1);
    _AddHumanMoveListNew(h_, 4, 1);
    // The second add was skipped.
    EXPECT_EQ(motions().size(), 1);
    ASSERT_EQ(_ChangeHumanMoveListName(h_, kNewPoseName, "walk"), 1);
    _AddHumanMoveListNew(h_, 0, 1);
    _AddHumanMoveListNew(h_, -3, 1);
    _AddHumanMoveListNew(h_, kMaxMotionKeys + 1, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"walk"});
    _AddHumanMoveListNew(h_, 1, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"walk", kNewPoseName}));
    EXPECT_EQ(_GetHumanMoveListCycle(h_, kNewPoseName), 1);
}

TEST_F(MotionList, NamesAreListedRenamedAndDeletedByTheFirstMatch) {
    addNamed("walk");
    addNamed("run");
    addNamed("jump");
    char buffer[64] = "unchanged";
    // Index -1 and index 3 (three motions, indices 0 to 2) both fail, and the buffer keeps its
    // text.
    EXPECT_EQ(_GetHumanMoveListName(h_, -1, buffer), 0);
    EXPECT_EQ(_GetHumanMoveListName(h_, 3, buffer), 0);
    EXPECT_STREQ(buffer, "unchanged");

    // Renaming to a name already in use is refused, so names stay distinct through the exports.
    EXPECT_EQ(_ChangeHumanMoveListName(h_, "walk", "run"), 0);      // taken
    EXPECT_EQ(_ChangeHumanMoveListName(h_, "missing", "other"), 0);  // no such motion
    EXPECT_EQ(_ChangeHumanMoveListName(h_, "run", "sprint"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"walk", "sprint", "jump"}));

    EXPECT_EQ(_DeleteHumanMoveListName(h_, "missing"), 0);
    EXPECT_EQ(_DeleteHumanMoveListName(h_, "jump"), 1);
    // The last one gone, appending goes on after the new last.
    addNamed("crawl");
    EXPECT_EQ(_DeleteHumanMoveListName(h_, "walk"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"sprint", "crawl"}));

    // Two motions of one name (as a file read can give): the first is found and deleted.
    motions().append("twin", 2);
    motions().append("twin", 3);
    // Lookups stop at the first match: the 2-key twin first, then, once it is deleted, the 3-key
    // one.
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "twin"), 2);
    EXPECT_EQ(_DeleteHumanMoveListName(h_, "twin"), 1);
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "twin"), 3);

    // A name of 63 bytes is kept whole; a longer one is refused, not cut, and finds nothing.
    const std::string full(63, 'm');
    // Sixty-three bytes plus the terminator exactly fill a 64-byte name.
    EXPECT_EQ(_ChangeHumanMoveListName(h_, "crawl", full.c_str()), 1);
    EXPECT_EQ(_GetHumanMoveListCycle(h_, full.c_str()), 8);
    std::string longName = "x";
    for (int i = 0; i < 40; ++i) longName += "\x95\xe0";  // 歩
    // The rename fails, and the old full name stays in place at index 1.
    EXPECT_EQ(_ChangeHumanMoveListName(h_, full.c_str(), longName.c_str()), 0);
    EXPECT_EQ(names()[1], full);
    EXPECT_EQ(_GetHumanMoveListCycle(h_, longName.c_str()), 0);
    // One byte over the limit finds nothing; lookups don't cut the name short before comparing.
    EXPECT_EQ(_GetHumanMoveListCycle(h_, (full + "m").c_str()), 0);
}

// The repeat flag is stored raw (2 and -1 stay as given), but the getter reports any nonzero flag
// as 1.
TEST_F(MotionList, FlagsAndPeriodsAreStoredAsGiven) {
    addNamed("walk");
    _SetHumanMoveListWaveFlg(h_, "walk", 2);
    EXPECT_EQ(motions().find("walk")->repeat(), 2);
    EXPECT_EQ(_GetHumanMoveListWaveFlg(h_, "walk"), 1);
    _SetHumanMoveListWaveFlg(h_, "walk", -1);
    EXPECT_EQ(motions().find("walk")->repeat(), -1);
    EXPECT_EQ(_GetHumanMoveListWaveFlg(h_, "walk"), 1);
    _SetHumanMoveListWaveFlg(h_, "walk", 0);
    EXPECT_EQ(_GetHumanMoveListWaveFlg(h_, "walk"), 0);

    // Zero and negative periods are stored unchanged; nothing is checked on write.
    for (Real period : {0.75L, 0.0L, -3.0L}) {
        _setHumanMoveListPeriod(h_, "walk", period);
        EXPECT_EQ(_GetHumanMoveListPeriod(h_, "walk"), period);
    }
    // A motion without keys reports nothing and takes nothing.
    THumanMoveElement& keyless = motions().append("keyless", 0);
    keyless.setPeriod(4);
    _setHumanMoveListPeriod(h_, "keyless", 1);
    _SetHumanMoveListWaveFlg(h_, "keyless", 1);
    EXPECT_EQ(keyless.period(), 4);
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "keyless"), 0);
    EXPECT_EQ(_GetHumanMoveListPeriod(h_, "keyless"), 0.0L);
    EXPECT_EQ(_GetHumanMoveListWaveFlg(h_, "keyless"), 0);
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "missing"), 0);
    EXPECT_EQ(_GetHumanMoveListPeriod(h_, "missing"), 0.0L);
}

TEST_F(MotionList, KeysAreReadAndWrittenWithinTheirRange) {
    addNamed("walk", 4);
    const std::vector<Real> given = flatten({{0.5, 0.5, 0.5, 0.5}, {0, 1, 0, 0}});
    // Filling all 16 parts of key 3 first shows that the shorter write below resets parts 2 to 15
    // to the identity rather than leaving them as they were.
    ASSERT_EQ(_SetPauseVectorHML(h_, "walk", 3, 16, flatten(std::vector<Rotation>(16, {0, 0, 1, 0})).data(), 1, 1, 1), 1);
    // Fewer rotations than parts: the rest of the key becomes the identity.
    ASSERT_EQ(_SetPauseVectorHML(h_, "walk", 3, 2, given.data(), 1.5, -2, 0.25), 1);
    Vector root;
    std::vector<Rotation> expected(16, Rotation::identity());
    expected[0] = {0.5, 0.5, 0.5, 0.5};
    expected[1] = {0, 1, 0, 0};
    EXPECT_EQ(key("walk", 3, &root), expected);
    EXPECT_EQ(root, (Vector{1.5, -2, 0.25}));

    // Reading fewer leaves the rest of the caller's array; more reads only the part count.
    std::vector<Real> out(4 * 20, 7);
    Real r[3];
    ASSERT_EQ(_getPauseVectorHML(h_, "walk", 3, 1, out.data(), r), 1);
    EXPECT_EQ(rotationAt(out, 0), (Rotation{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(rotationAt(out, 1), (Rotation{7, 7, 7, 7}));
    // Asking for 20 writes only the 16 parts, so index 16 still holds 7.
    ASSERT_EQ(_getPauseVectorHML(h_, "walk", 3, 20, out.data(), r), 1);
    EXPECT_EQ(rotationAt(out, 15), Rotation::identity());
    EXPECT_EQ(rotationAt(out, 16), (Rotation{7, 7, 7, 7}));

    // Keys outside the motion, and missing motions, change nothing.
    for (int k : {-1, 4}) {
        EXPECT_EQ(_getPauseVectorHML(h_, "walk", k, 16, out.data(), r), 0);
        EXPECT_EQ(_SetPauseVectorHML(h_, "walk", k, 2, given.data(), 0, 0, 0), 0);
        EXPECT_EQ(_movVectorHumanMoveList(h_, "walk", k, 1, 1, 1), 0);
        EXPECT_EQ(_InitVectorHumanMoveList(h_, "walk", k), 0);
        EXPECT_EQ(_InitPartABSHumanMoveList(h_, "walk", 0, k), 0);
        EXPECT_EQ(_rotPartABSHumanMoveList(h_, "walk", 0, k, 0, 1, 0, 0), 0);
        EXPECT_EQ(_setSameLRHumanMoveList(h_, "walk", 0, k), 0);
    }
    // Parts -1 and 16 fall outside the 16-part model.
    for (int part : {-1, 16}) {
        EXPECT_EQ(_InitPartABSHumanMoveList(h_, "walk", part, 3), 0);
        EXPECT_EQ(_rotPartABSHumanMoveList(h_, "walk", part, 3, 0, 1, 0, 0), 0);
        EXPECT_EQ(_setSameLRHumanMoveList(h_, "walk", part, 3), 0);
    }
    EXPECT_EQ(_SetPauseVectorHML(h_, "missing", 0, 2, given.data(), 0, 0, 0), 0);
    // None of the refused calls above changed key 3.
    EXPECT_EQ(key("walk", 3), expected);
}

TEST_F(MotionList, RootsMoveAndReset) {
    addNamed("walk", 2);
    // Moves add up rather than overwrite: (1, -2, 3) + (0.5, 0.5, 0.5) = (1.5, -1.5, 3.5). Key 0
    // keeps its zero root.
    ASSERT_EQ(_movVectorHumanMoveList(h_, "walk", 1, 1, -2, 3), 1);
    ASSERT_EQ(_movVectorHumanMoveList(h_, "walk", 1, 0.5, 0.5, 0.5), 1);
    Vector root;
    key("walk", 1, &root);
    EXPECT_EQ(root, (Vector{1.5, -1.5, 3.5}));
    key("walk", 0, &root);
    EXPECT_EQ(root, Vector{});
    ASSERT_EQ(_InitVectorHumanMoveList(h_, "walk", 1), 1);
    key("walk", 1, &root);
    EXPECT_EQ(root, Vector{});
}

TEST_F(MotionList, PartsTurnInModelAxesWithTheirAncestorsFromTheSameKey) {
    addNamed("walk", 2);
    const Rotation r = turn(90, kZ);
    // Part 0 is a root: r on the left.
    const Rotation hip = turn(30, kX);
    // Turning the identity by hip leaves exactly hip.
    ASSERT_EQ(_rotPartABSHumanMoveList(h_, "walk", 0, 1, hip.w, hip.x, hip.y, hip.z), 1);
    EXPECT_EQ(key("walk", 1)[0], hip);
    // Part 4 (left upper arm) hangs from 1 (chest), which hangs from 0: r is carried through
    // the rotations of 0 and then 1 in key 1.
    const Rotation chest = turn(45, kY);
    const std::vector<Real> set = flatten({hip, chest});
    // Writes parts 0 and 1 of key 1; parts 2 to 15 become the identity.
    ASSERT_EQ(_SetPauseVectorHML(h_, "walk", 1, 2, set.data(), 0, 0, 0), 1);
    ASSERT_EQ(_rotPartABSHumanMoveList(h_, "walk", 4, 1, r.w, r.x, r.y, r.z), 1);
    // The model-axis turn r is taken into the part's own frame by conjugating it through each
    // ancestor, outermost first: hip, then chest. Conjugate is the inverse here because both are
    // unit quaternions.
    const Rotation carried = conjugate(chest) * (conjugate(hip) * r * hip) * chest;
    expectRotation(key("walk", 1)[4], carried, 1e-15);
    // Key 0 has identity ancestors: r itself.
    ASSERT_EQ(_rotPartABSHumanMoveList(h_, "walk", 4, 0, r.w, r.x, r.y, r.z), 1);
    EXPECT_EQ(key("walk", 0)[4], r);
    // Not normalised: a turn applied twice is the product.
    ASSERT_EQ(_rotPartABSHumanMoveList(h_, "walk", 4, 0, 2, 0, 0, 0), 1);
    // Turning by {2, 0, 0, 0} doubles every component, so the stored rotation is never normalised.
    EXPECT_EQ(key("walk", 0)[4], (Rotation{2 * r.w, 2 * r.x, 2 * r.y, 2 * r.z}));

    ASSERT_EQ(_InitPartABSHumanMoveList(h_, "walk", 4, 0), 1);
    EXPECT_EQ(key("walk", 0)[4], Rotation::identity());
}

TEST_F(MotionList, ACyclicParentChainRefusesTheTurn) {
    // Part 0's parent is 1 and part 1's parent is 0, a loop. Part 2 has no parent, and no part has
    // a mirror partner.
    const int parents[] = {1, 0, -1};
    const int mirrors[] = {-1, -1, -1};
    ASSERT_EQ(_ModHML(h_, 3, parents, mirrors, "a\nb\nc"), 1);
    addNamed("walk", 2);
    // Turning part 0 would have to walk the looping ancestors, so it is refused and key 0 keeps
    // the identity. Part 2 has no ancestors, so its turn is stored as given.
    EXPECT_EQ(_rotPartABSHumanMoveList(h_, "walk", 0, 0, 0, 1, 0, 0), 0);
    EXPECT_EQ(_rotPartABSHumanMoveList(h_, "walk", 2, 0, 0, 1, 0, 0), 1);
    EXPECT_EQ(motions().find("walk")->key(0)[0], Rotation::identity());
    EXPECT_EQ(motions().find("walk")->key(0)[2], (Rotation{0, 1, 0, 0}));
}

TEST_F(MotionList, MirroringWritesThePartnerHalfACycleLater) {
    addNamed("walk", 8);
    const Rotation arm{0.8, 0.2, 0.4, 0.4};
    // The partner gets the arm rotation with its x and z components negated.
    const Rotation mirroredArm{0.8, -0.2, 0.4, -0.4};
    const std::vector<Real> five = flatten({arm, arm, arm, arm, arm});
    struct Case {
        int part, key;
        int targetPart, targetKey;
    };
    // Left upper arm (4) in key 1 lands in the right upper arm (5) of key 5; key 6 wraps to
    // key 2; the hip (0) has no partner and is mirrored into itself.
    const Case cases[] = {{4, 1, 5, 5}, {4, 6, 5, 2}, {0, 3, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " in key " << c.key);
        // A write of zero rotations clears every key to identity parts with a zero root, so each
        // case starts clean.
        for (int k = 0; k < 8; ++k) ASSERT_EQ(_SetPauseVectorHML(h_, "walk", k, 0, nullptr, 0, 0, 0), 1);
        ASSERT_EQ(_SetPauseVectorHML(h_, "walk", c.key, 5, five.data(), 0, 0, 0), 1);
        ASSERT_EQ(_setSameLRHumanMoveList(h_, "walk", c.part, c.key), 1);
        for (int k = 0; k < 8; ++k) {
            const std::vector<Rotation> rotations = key("walk", k);
            for (int p = 0; p < 16; ++p) {
                // The source key keeps all five written parts; only the single target part changes
                // anywhere.
                Rotation expected = k == c.key && p < 5 ? arm : Rotation::identity();
                if (k == c.targetKey && p == c.targetPart) expected = mirroredArm;
                EXPECT_EQ(rotations[p], expected) << "key " << k << " part " << p;
            }
        }
    }
    // With one key the target is the key itself.
    addNamed("pose", 1);
    ASSERT_EQ(_SetPauseVectorHML(h_, "pose", 0, 5, five.data(), 0, 0, 0), 1);
    // With one key, half the count rounds down to 0, so the partner in the same key is written.
    ASSERT_EQ(_setSameLRHumanMoveList(h_, "pose", 4, 0), 1);
    EXPECT_EQ(key("pose", 0)[5], mirroredArm);
    EXPECT_EQ(key("pose", 0)[4], arm);
}

TEST_F(MotionList, KeysFollowTheModelsPartCount) {
    addNamed("walk", 2);
    const std::vector<Real> all = flatten(std::vector<Rotation>(16, {0, 0, 0, 1}));
    ASSERT_EQ(_SetPauseVectorHML(h_, "walk", 1, 16, all.data(), 1, 2, 3), 1);
    std::vector<int> parents(10, -1), mirrors(10, -1);
    // Ten parts, all roots with no partners; every stored key is cut to ten rotations.
    ASSERT_EQ(_ModHML(h_, 10, parents.data(), mirrors.data(), ""), 1);
    EXPECT_EQ(motions().partCount(), 10);
    EXPECT_EQ(motions().find("walk")->key(1).count(), 10);
    // Back to 16 parts. Parts 10 to 15 return as the identity, not their old values, while the
    // root and the key count survive.
    _NewHML(h_);
    const THumanMoveElement& walk = *motions().find("walk");
    ASSERT_EQ(walk.partCount(), 16);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(walk.key(1)[p], (p < 10 ? Rotation{0, 0, 0, 1} : Rotation::identity())) << p;
    EXPECT_EQ(walk.root(1), (Vector{1, 2, 3}));
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "walk"), 2);
    // New motions take the new count.
    ASSERT_EQ(_ModHML(h_, 10, parents.data(), mirrors.data(), ""), 1);
    _AddHumanMoveListNew(h_, 3, 1);
    EXPECT_EQ(motions().find(kNewPoseName)->key(2).count(), 10);
}

TEST_F(MotionList, ObjectsThatAreNoHumanModelsAreLeftAlone) {
    const int mesh = appendMeshObject();
    std::vector<Real> rotations(4 * 16, 3);
    Real root[3] = {3, 3, 3};
    char buffer[64] = "unchanged";
    // A mesh object, a negative handle, and an index with no object.
    for (int bad : {mesh, -1, 5}) {
        SCOPED_TRACE(bad);
        _AddHumanMoveListNew(bad, 4, 1);
        EXPECT_EQ(_GetHumanMoveListName(bad, 0, buffer), 0);
        EXPECT_EQ(_ChangeHumanMoveListName(bad, kNewPoseName, "x"), 0);
        EXPECT_EQ(_DeleteHumanMoveListName(bad, kNewPoseName), 0);
        EXPECT_EQ(_GetHumanMoveListCycle(bad, kNewPoseName), 0);
        EXPECT_EQ(_GetHumanMoveListPeriod(bad, kNewPoseName), 0.0L);
        EXPECT_EQ(_GetHumanMoveListWaveFlg(bad, kNewPoseName), 0);
        EXPECT_EQ(_getPauseVectorHML(bad, kNewPoseName, 0, 16, rotations.data(), root), 0);
        EXPECT_EQ(_SetPauseVectorHML(bad, kNewPoseName, 0, 16, rotations.data(), 0, 0, 0), 0);
        EXPECT_EQ(_movVectorHumanMoveList(bad, kNewPoseName, 0, 1, 1, 1), 0);
        EXPECT_EQ(_LoadMOV(bad, dataPath("mov/motions_v2.mov").c_str()), 0);
    }
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(rotations, std::vector<Real>(4 * 16, 3));
    // The human's own list stayed empty too, so none of the calls reached it.
    EXPECT_EQ(motions().size(), 0);
    EXPECT_EQ(object(mesh).human.motions.size(), 0);
}

}  // namespace
