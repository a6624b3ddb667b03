// The bundled sample figure (samples/): opened through the exports the way the editor opens
// it, and made again by its generator byte for byte.
#include <iconv.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/zovrik3d.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Two levels above the test data folder, then samples.
const fs::path kSamples = fs::path(ZOVRIK_TEST_DATA).parent_path().parent_path() / "samples";
// The generator program is expected to sit next to the built library.
const fs::path kGenerator = fs::path(ZOVRIK_LIBRARY).parent_path() / "generate_sample_figure";
// The number of parts in the default skeleton, and the length of every per-part array passed to
// the exports.
constexpr int kParts = 16;

// Names are compared in CP932 because the exports take and return them in that encoding. The
// output is sized at twice the input plus one, more than enough since a three-byte UTF-8 kanji
// becomes two bytes.
std::string cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string in = utf8, out(utf8.size() * 2 + 1, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv lowers dstLeft by each byte it writes, so out.size() - dstLeft is the converted
    // length.
    out.resize(out.size() - dstLeft);
    return out;
}

std::string fileBytes(const fs::path& path) {
    // Binary mode keeps every byte unchanged; a file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Rotations (w, x, y, z) and directions in model axes: x forward, y left, z up.
struct Quat {
    // The defaults make the identity rotation.
    long double w = 1, x = 0, y = 0, z = 0;
};
struct Vec3 {
    long double x = 0, y = 0, z = 0;
};
Quat operator*(Quat p, Quat q) {
    // Hamilton product: used with turn, p * q applies q first and then p.
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
            p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}
Vec3 turn(Quat q, Vec3 v) {
    // q v q* turns v by the unit quaternion q; the conjugate is formed by negating x, y and z.
    const Quat r = q * Quat{0, v.x, v.y, v.z} * Quat{q.w, -q.x, -q.y, -q.z};
    return {r.x, r.y, r.z};
}
Vec3 unit(Vec3 v) {
    const long double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}
// Keeping w and y and negating x and z reflects a rotation across the x–z plane. That is the
// left–right mirror in these axes, where y points left.
Quat mirrored(Quat q) { return {q.w, -q.x, q.y, -q.z}; }
// The angle in degrees between two rotations.
double degreesBetween(Quat a, Quat b) {
    // The absolute value treats q and -q as the same rotation, and clamping keeps rounding above 1
    // out of acos. Example: identity against a quarter turn about z gives d ≈ 0.7071, so the angle
    // is 2 × 45 = 90 degrees.
    const long double d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return static_cast<double>(2 * std::acos(std::min(1.0L, d)) * 180 / M_PIl);
}

// The default skeleton: names, parents and mirror partners.
struct PartSpec {
    const char* name;
    int parent, mirror;
};
// Entries are in part order. Parent -1 marks the root and mirror -1 a part on the centre line.
// Partners name each other: 4 and 5, 6 and 7, and so on.
const PartSpec kSkeleton[kParts] = {
    {"腰", -1, -1},   {"胸", 0, -1},    {"頭", 1, -1},    {"尻", 0, -1},
    {"左上腕", 1, 5}, {"右上腕", 1, 4}, {"左肘", 4, 7},   {"右肘", 5, 6},
    {"左手", 6, 9},   {"右手", 7, 8},   {"左もも", 3, 11}, {"右もも", 3, 10},
    {"左すね", 10, 13}, {"右すね", 11, 12}, {"左足", 12, 15}, {"右足", 13, 14}};
// Values 0 to 15 match the rows of kSkeleton.
enum { kWaist, kChest, kHead, kHips, kUpperArmL, kUpperArmR, kForearmL, kForearmR,
       kHandL, kHandR, kThighL, kThighR, kShinL, kShinR, kFootL, kFootR };

// A figure loaded from the samples folder, which holds the mesh its model names.
class SampleFigure : public ::testing::Test {
protected:
    void load(const char* file, int (*loader)(const char*)) {
        const fs::path before = fs::current_path();
        // The loader runs from the samples folder because the figure names its mesh by a bare file
        // name (figure.rok, as _GetHMLStatus reports).
        fs::current_path(kSamples);
        object_ = loader(file);
        // The directory is restored before the asserts, since a failed ASSERT returns early and
        // would otherwise leave it changed.
        fs::current_path(before);
        ASSERT_GE(object_, 0) << file;
        // The streamed message is evaluated only when the assertion fails, so front() is never
        // called on an empty log.
        ASSERT_TRUE(zovrik::test::messageTexts().empty())
            << zovrik::test::messageTexts().front();
    }
    void SetUp() override { load("figure.p3d", _LoadObject); }
    void TearDown() override {
        // object_ stays -1 when the load failed, and nothing is deleted then.
        if (object_ >= 0) _DelObject(object_);
    }

    struct PartState {
        // Up to four mesh groups per part; unused slots hold -1.
        int groups[4], side, parent;
        Vec3 joint;
        Quat standard;
    };
    PartState part(int p) const {
        PartState s{};
        long double joint[3], rotation[4];
        // joint receives x, y, z and rotation receives w, x, y, z, all as long double.
        EXPECT_EQ(_GetPart(object_, p, s.groups, &s.side, joint, rotation, &s.parent), 1);
        s.joint = {joint[0], joint[1], joint[2]};
        s.standard = {rotation[0], rotation[1], rotation[2], rotation[3]};
        return s;
    }
    // S(root) ... S(p): the part's orientation in the standard posture.
    Quat standardChain(int p) const {
        const PartState s = part(p);
        // Built by recursion from the root, with the parent's chain on the left so the part's own
        // rotation applies first. This ends because the root's parent is -1.
        return s.parent < 0 ? s.standard : standardChain(s.parent) * s.standard;
    }
    // Where a limb points in the standard posture, from its joint towards its child's.
    Vec3 standardDirection(int p, int child) const {
        const Vec3 a = part(p).joint, b = part(child).joint;
        // The vector between the two joints is in rest-model coordinates; turning it by the
        // standard chain gives the limb's direction in the standard posture.
        return unit(turn(standardChain(p), {b.x - a.x, b.y - a.y, b.z - a.z}));
    }

    struct Frame {
        std::array<Quat, kParts> rotation;
        Vec3 root;
    };
    Frame motionAt(const std::string& name, long double seconds) const {
        long double r[4 * kParts], root[3];
        // r receives four long doubles per part in part order; root receives x, y, z.
        EXPECT_EQ(_GetPauseVectorHMLatTime(object_, seconds, name.c_str(), kParts, r, root), 1);
        Frame f;
        for (int p = 0; p < kParts; ++p)
            f.rotation[p] = {r[4 * p], r[4 * p + 1], r[4 * p + 2], r[4 * p + 3]};
        f.root = {root[0], root[1], root[2]};
        return f;
    }
    // P(root) ... P(p) in a frame: how the pose turns the part in model axes.
    Quat poseChain(const Frame& f, int p) const {
        const int parent = part(p).parent;
        // The same chain as standardChain, but made from the frame's pose rotations; each parent
        // is looked up again through _GetPart.
        return parent < 0 ? f.rotation[p] : poseChain(f, parent) * f.rotation[p];
    }
    // Where a limb points in a frame of a motion.
    Vec3 posedDirection(const Frame& f, int p, int child) const {
        // The pose chain is applied on top of the standard direction, so a pose rotation of
        // identity leaves the limb as in the standard posture.
        return turn(poseChain(f, p), standardDirection(p, child));
    }

    int object_ = -1;
};

TEST_F(SampleFigure, EveryPartCarriesItsOwnGroupOfTheMesh) {
    EXPECT_EQ(_GetnGroup(object_), kParts);
    char rok[64] = {};
    int parts = 0;
    // Outputs not needed are passed as null; only the mesh name and the part count are read.
    ASSERT_EQ(_GetHMLStatus(object_, rok, nullptr, nullptr, nullptr, nullptr, nullptr, &parts,
                            nullptr),
              1);
    EXPECT_STREQ(rok, "figure.rok");
    EXPECT_EQ(parts, kParts);
    for (int p = 0; p < kParts; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(_CheckGroup(object_, p), 1);
        const PartState s = part(p);
        // Part p uses mesh group p alone; the other three slots are -1.
        EXPECT_EQ(s.groups[0], p);
        EXPECT_EQ(s.groups[1], -1);
        EXPECT_EQ(s.groups[2], -1);
        EXPECT_EQ(s.groups[3], -1);
    }
}

TEST_F(SampleFigure, SkeletonIsTheDefaultOne) {
    int count = 0, parents[kParts], mirrors[kParts];
    char names[1024];
    // The names come back as a single CP932 buffer, one name per line.
    ASSERT_EQ(_GetHML(object_, &count, parents, mirrors, names, sizeof names), 1);
    ASSERT_EQ(count, kParts);
    std::string expected;
    for (int p = 0; p < kParts; ++p) {
        EXPECT_EQ(parents[p], kSkeleton[p].parent) << p;
        EXPECT_EQ(mirrors[p], kSkeleton[p].mirror) << p;
        // The newline goes before every name but the first, so there is none at the end.
        expected += (p ? "\n" : "") + cp932(kSkeleton[p].name);
    }
    EXPECT_EQ(names, expected);
}

TEST_F(SampleFigure, JointsSitWhereTheBodyBends) {
    for (int p = 0; p < kParts; ++p) {
        SCOPED_TRACE(kSkeleton[p].name);
        const Vec3 j = part(p).joint;
        if (kSkeleton[p].mirror < 0) {
            // Parts on the centre line have their joints at y = 0.
            EXPECT_NEAR(static_cast<double>(j.y), 0, 1e-9);
        } else {
            // Left parts on the left (+y), mirrored by their partners.
            const Vec3 m = part(kSkeleton[p].mirror).joint;
            EXPECT_NEAR(static_cast<double>(j.x - m.x), 0, 1e-9);
            EXPECT_NEAR(static_cast<double>(j.y + m.y), 0, 1e-9);
            // Partners share x and z and have opposite y.
            EXPECT_NEAR(static_cast<double>(j.z - m.z), 0, 1e-9);
            // A part is on the +y side exactly when its name begins with the left prefix.
            EXPECT_EQ(j.y > 0, std::string(kSkeleton[p].name).rfind("左", 0) == 0);
        }
    }
    auto z = [&](int p) { return part(p).joint.z; };
    auto y = [&](int p) { return part(p).joint.y; };
    // Up the spine: pelvis, chest, neck, with the shoulders above the chest's joint.
    EXPECT_LT(z(kWaist), z(kChest));
    EXPECT_LT(z(kChest), z(kUpperArmL));
    EXPECT_LT(z(kUpperArmL), z(kHead));
    // Down the legs: hip below the pelvis, then knee, then ankle.
    EXPECT_LT(z(kThighL), z(kHips));
    // The knee must lie at least 0.3 units below the hip, and the ankle 0.3 below the knee.
    EXPECT_LT(z(kShinL), z(kThighL) - 0.3);
    EXPECT_LT(z(kFootL), z(kShinL) - 0.3);
    // Out along the arms as modelled: shoulder, elbow, wrist.
    EXPECT_LT(y(kUpperArmL), y(kForearmL) - 0.2);
    EXPECT_LT(y(kForearmL), y(kHandL) - 0.2);
}

TEST_F(SampleFigure, StandardPostureLetsTheArmsHangAndTheLegsStand) {
    for (const auto& [limb, child] : {std::pair{kUpperArmL, kForearmL}, {kUpperArmR, kForearmR},
                                      {kForearmL, kHandL}, {kForearmR, kHandR},
                                      {kThighL, kShinL}, {kThighR, kShinR},
                                      {kShinL, kFootL}, {kShinR, kFootR}}) {
        SCOPED_TRACE(kSkeleton[limb].name);
        // A unit direction with z below -0.9 points within about 26 degrees of straight down.
        EXPECT_LT(standardDirection(limb, child).z, -0.9);
    }
}

TEST_F(SampleFigure, HoldsTheWalkTheWaveAndThreePosesByName) {
    const std::string walk = cp932("歩く"), wave = cp932("手を振る");
    struct MotionSpec {
        std::string name;
        int keys;
        double period;
    };
    // Key count and period in seconds for each motion, in list order.
    const MotionSpec motions[] = {{walk, 8, 1.2}, {wave, 8, 0.8}};
    const std::string poses[] = {cp932("立つ"), cp932("座る"), cp932("万歳")};

    char name[64];
    for (int n = 0; n < 2; ++n) {
        const MotionSpec& m = motions[n];
        ASSERT_EQ(_GetHumanMoveListName(object_, n, name), 1);
        EXPECT_EQ(name, m.name);
        EXPECT_EQ(_GetHumanMoveListCycle(object_, m.name.c_str()), m.keys);
        EXPECT_NEAR(static_cast<double>(_GetHumanMoveListPeriod(object_, m.name.c_str())),
                    m.period, 1e-9);
        EXPECT_EQ(_GetHumanMoveListWaveFlg(object_, m.name.c_str()), 1);
    }
    // Index 2 is past the two motions, so the call returns 0.
    EXPECT_EQ(_GetHumanMoveListName(object_, 2, name), 0);
    for (int n = 0; n < 3; ++n) {
        ASSERT_EQ(_GetHumanPauseListName(object_, n, name), 1);
        EXPECT_EQ(name, poses[n]);
        long double r[4 * kParts], root[3];
        EXPECT_EQ(_getHumanPause(object_, poses[n].c_str(), kParts, r, root), 1);
    }
    EXPECT_EQ(_GetHumanPauseListName(object_, 3, name), 0);
    // The walk is the first command: the one the editor plays when asked to start moving.
    ASSERT_EQ(_GetCommadName(object_, 0, name), 1);
    EXPECT_EQ(name, walk);
}

TEST_F(SampleFigure, WalkRepeatsWithEachSideHalfACycleBehindTheOther) {
    const std::string walk = cp932("歩く");
    const long double period = _GetHumanMoveListPeriod(object_, walk.c_str());
    // Sampling runs both between and beyond one period, so the export must interpolate and wrap
    // times past the period.
    for (long double t : {0.0L, 0.07L, 0.15L, 0.4L, 0.93L}) {
        SCOPED_TRACE(static_cast<double>(t));
        const Frame now = motionAt(walk, t);
        const Frame later = motionAt(walk, t + period);
        const Frame half = motionAt(walk, t + period / 2);
        for (int p = 0; p < kParts; ++p) {
            SCOPED_TRACE(kSkeleton[p].name);
            // Times a period apart differ by rounding only: millionths of a degree.
            EXPECT_LT(degreesBetween(now.rotation[p], later.rotation[p]), 1e-4);
            // What the left limb does now, the right one does half a cycle later.
            const int other = kSkeleton[p].mirror < 0 ? p : kSkeleton[p].mirror;
            EXPECT_LT(degreesBetween(half.rotation[other], mirrored(now.rotation[p])), 1e-3);
        }
        EXPECT_NEAR(static_cast<double>(now.root.z - later.root.z), 0, 1e-9);
        // Half a cycle later the root's sideways offset is reversed.
        EXPECT_NEAR(static_cast<double>(half.root.y + now.root.y), 0, 1e-5);
    }
}

TEST_F(SampleFigure, WalkSwingsLegsAndArmsAgainstEachOther) {
    const std::string walk = cp932("歩く");
    const long double period = _GetHumanMoveListPeriod(object_, walk.c_str());
    double rootLow = 1e9, rootHigh = -1e9, kneeMost = 0;
    // Sixteen evenly spaced samples over one period.
    for (int k = 0; k < 16; ++k) {
        const Frame f = motionAt(walk, period * k / 16);
        // Difference of the forward (x) components of the two thigh directions: positive when the
        // left leg is ahead.
        const double legForward = static_cast<double>(
            posedDirection(f, kThighL, kShinL).x - posedDirection(f, kThighR, kShinR).x);
        const double armForward = static_cast<double>(
            posedDirection(f, kUpperArmL, kForearmL).x - posedDirection(f, kUpperArmR, kForearmR).x);
        // Whichever leg is ahead, the arm of that side is behind.
        if (std::abs(legForward) > 0.2) {
            EXPECT_LT(legForward * armForward, 0) << k;
        }
        // The angle of the left shin's pose rotation from identity measures how far the knee
        // bends.
        kneeMost = std::max(kneeMost, degreesBetween(f.rotation[kShinL], Quat{}));
        rootLow = std::min(rootLow, static_cast<double>(f.root.z));
        rootHigh = std::max(rootHigh, static_cast<double>(f.root.z));
    }
    EXPECT_GT(kneeMost, 40);  // the swinging leg bends at the knee
    EXPECT_GT(rootHigh - rootLow, 0.01);  // the body rises and falls with the steps
    EXPECT_LT(rootHigh - rootLow, 0.2);
}

TEST_F(SampleFigure, WaveSwingsTheRaisedRightForearm) {
    const std::string wave = cp932("手を振る");
    const long double period = _GetHumanMoveListPeriod(object_, wave.c_str());
    double leanLeast = 1e9, leanMost = -1e9;
    for (int k = 0; k < 8; ++k) {
        const Frame f = motionAt(wave, period * k / 8);
        EXPECT_GT(posedDirection(f, kUpperArmR, kForearmR).z, 0.2) << k;  // raised
        const Vec3 fore = posedDirection(f, kForearmR, kHandR);
        EXPECT_GT(fore.z, 0.6) << k;                                       // upright
        EXPECT_LT(posedDirection(f, kUpperArmL, kForearmL).z, -0.9) << k;  // the other hangs
        // The forearm's tilt from vertical in the y–z plane, positive towards -y, the right side.
        // An upright forearm gives 0.
        const double lean = std::atan2(static_cast<double>(-fore.y), static_cast<double>(fore.z));
        leanLeast = std::min(leanLeast, lean);
        leanMost = std::max(leanMost, lean);
    }
    // The forearm must swing across more than 30 degrees.
    EXPECT_GT((leanMost - leanLeast) * 180 / M_PI, 30);
}

TEST_F(SampleFigure, ModelFileHoldsTheSameSkeleton) {
    std::vector<PartState> fromScene;
    for (int p = 0; p < kParts; ++p) fromScene.push_back(part(p));
    // The scene-loaded object is deleted first, so the model file is loaded into an otherwise
    // unchanged list.
    _DelObject(object_);
    load("figure.hml", _LoadHML);
    EXPECT_EQ(_GetnGroup(object_), kParts);
    for (int p = 0; p < kParts; ++p) {
        SCOPED_TRACE(p);
        const PartState s = part(p);
        EXPECT_EQ(s.groups[0], fromScene[p].groups[0]);
        EXPECT_EQ(s.parent, fromScene[p].parent);
        EXPECT_EQ(s.joint.z, fromScene[p].joint.z);
        EXPECT_EQ(s.standard.x, fromScene[p].standard.x);
    }
}

TEST(SampleFigureGenerator, MakesTheCommittedFilesAgainByteForByte) {
    ASSERT_TRUE(fs::exists(kGenerator)) << kGenerator;
    zovrik::test::ScratchDir scratch;
    // Paths are quoted for the shell, and all output is discarded.
    const std::string command =
        "'" + kGenerator.string() + "' '" + scratch.path().string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status: WIFEXITED rules out a crash, and WEXITSTATUS must be 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    for (const char* file : {"figure.rok", "figure.hml", "figure.p3d"}) {
        SCOPED_TRACE(file);
        const std::string made = fileBytes(scratch.file(file));
        EXPECT_FALSE(made.empty());
        // Compared with == inside EXPECT_TRUE, so a mismatch prints the hint and not both files.
        EXPECT_TRUE(made == fileBytes(kSamples / file)) << "regenerate with: make samples";
    }
}

}  // namespace
