// HPS files: both versions read, the written text, round trips, bad lines and failed saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/text_encoding.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "tests/human/human_test_support.h"
#include "tests/support/message_log.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

class HpsFiles : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        // Each test gets a fresh human object whose pose list has the part count of 16 that the
        // padding checks rely on.
        h_ = appendHuman();
    }
    THumanPauseList& poses() { return object(h_).human.poses; }
    // Gives the pose names in list order, following the next links from the head.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto* e = poses().head(); e; e = e->next.get()) out.push_back(e->name);
        return out;
    }
    // Writes the text to poses.hps in the scratch folder, overwriting any earlier one, and loads
    // it into h_. The result is _LoadHPS's 1 or 0.
    int load(const std::string& text) {
        return _LoadHPS(h_, dir_.write("poses.hps", text).c_str());
    }
    std::string fixture(const char* name) { return dataPath(std::string("hps/") + name).string(); }

    ScratchDir dir_;
    int h_ = -1;
};

TEST_F(HpsFiles, VersionZeroHasNoRootsAndEndsAtTheEndOfTheContent) {
    // Version 0 has no root line, so each root stays the zero vector, and the file needs no end
    // line.
    ASSERT_EQ(_LoadHPS(h_, fixture("poses_v0.hps").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{utf8ToCp932("立つ"), "wave arm"}));
    const THumanPauseElement* stand = poses().head();
    EXPECT_EQ(stand->root, Vector{});
    // Three rotations read, sized up to the part count with identities.
    ASSERT_EQ(stand->pose.count(), 16);
    EXPECT_EQ(stand->pose[0], (Rotation{0.5, 0.5, -0.5, 0.5}));
    for (int k = 1; k < 16; ++k) EXPECT_EQ(stand->pose[k], Rotation::identity()) << k;
    EXPECT_EQ(stand->next->pose[0], (Rotation{0.707107, 0, 0.707107, 0}));
}

TEST_F(HpsFiles, VersionTwoReadsRootsAndSizesEachPoseToAtLeastThePartCount) {
    // Each pose gets at least the part count of rotations: shorter ones are padded with
    // identities, and longer ones keep every rotation read.
    ASSERT_EQ(_LoadHPS(h_, fixture("poses_v2.hps").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{kNewPoseName, "twenty", "ten parts"}));
    const THumanPauseElement* first = poses().head();
    EXPECT_EQ(first->root, (Vector{0.1, -0.2, 0.3}));
    EXPECT_EQ(first->pose[5], (Rotation{0.965926, 0.258819, 0, 0}));
    // 20 rotations into a list of part count 16: 20 kept, the last 4 are the identity.
    const THumanPauseElement* twenty = first->next.get();
    ASSERT_EQ(twenty->pose.count(), 20);
    EXPECT_EQ(twenty->root, (Vector{1, 2, 3}));
    for (int k = 0; k < 16; ++k) EXPECT_EQ(twenty->pose[k], (Rotation{0, 1, 0, 0})) << k;
    for (int k = 16; k < 20; ++k) EXPECT_EQ(twenty->pose[k], Rotation::identity()) << k;
    // 10 rotations: 16, the last 6 the identity.
    const THumanPauseElement* ten = twenty->next.get();
    ASSERT_EQ(ten->pose.count(), 16);
    EXPECT_EQ(ten->pose[9], (Rotation{0, 0, 1, 0}));
    for (int k = 10; k < 16; ++k) EXPECT_EQ(ten->pose[k], Rotation::identity()) << k;
}

TEST_F(HpsFiles, LoadingAppendsSoTheSameFileTwiceGivesEveryPoseTwice) {
    _addNewHumanPauseList(h_);
    // Loading does not replace the list: the new pose stays first and each load appends its poses
    // after it.
    ASSERT_EQ(_LoadHPS(h_, fixture("poses_v0.hps").c_str()), 1);
    ASSERT_EQ(_LoadHPS(h_, fixture("poses_v0.hps").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{kNewPoseName, utf8ToCp932("立つ"), "wave arm",
                                                 utf8ToCp932("立つ"), "wave arm"}));
}

TEST_F(HpsFiles, SavedTextIsVersionTwoWithEveryRotation) {
    _addNewHumanPauseList(h_);
    const std::vector<ZReal> rotations{0.5, -0.5, 0.25, 1.0 / 3};
    // One rotation is set on the new pose, with root (1.5, -2, 1e-7). Every number is written with
    // six decimals, so 1e-7 comes out as 0.000000.
    ASSERT_EQ(_SetHumanPause(h_, kNewPoseName, 1, rotations.data(), 1.5, -2, 1e-7), 1);
    ASSERT_EQ(_ChangeHumanPauseListName(h_, kNewPoseName, "a b"), 1);
    // A pose of three rotations is written with its own count of 3 and is not padded to the part
    // count on save.
    poses().append("three", 3);
    const auto file = dir_.file("out.hps");
    _SaveHPS(h_, file.c_str());
    // Each pose is written as its name line, its rotation count, its root and one line per
    // rotation, and the file ends with HPS_END.
    std::string expected = "HPS002\na b\n16\n1.500000 -2.000000 0.000000\n"
                           "0.500000 -0.500000 0.250000 0.333333\n";
    for (int k = 1; k < 16; ++k) expected += "1.000000 0.000000 0.000000 0.000000\n";
    expected += "three\n3\n0.000000 0.000000 0.000000\n";
    for (int k = 0; k < 3; ++k) expected += "1.000000 0.000000 0.000000 0.000000\n";
    expected += "HPS_END\n";
    EXPECT_EQ(readBytes(file), expected);
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"out.hps"});
}

TEST_F(HpsFiles, RoundTripGivesTheSameNamesRootsAndRotationsToSixDecimals) {
    ASSERT_EQ(_LoadHPS(h_, fixture("poses_v2.hps").c_str()), 1);
    // Changes one rotation, so the round trip carries a value that is not from the fixture.
    ASSERT_EQ(_rotPartABSHumanPauseList(h_, "twenty", 3, 0.6, 0, 0.8, 0), 1);
    const auto file = dir_.file("trip.hps");
    _SaveHPS(h_, file.c_str());

    // A second human object with its own new model receives the saved file, so two separate lists
    // are compared.
    auto element = std::make_unique<TObjectElement>();
    ASSERT_TRUE(PrepareHumanObject(*element));
    const int other = AppendHumanObject(std::move(element));
    _NewHML(other);
    ASSERT_EQ(_LoadHPS(other, file.c_str()), 1);
    const THumanPauseElement* a = poses().head();
    const THumanPauseElement* b = object(other).human.poses.head();
    // Walks both lists together. The checks after the loop require both lists to end at the same
    // pose.
    for (; a && b; a = a->next.get(), b = b->next.get()) {
        EXPECT_STREQ(b->name, a->name);
        EXPECT_NEAR(static_cast<double>(b->root.x - a->root.x), 0, 5e-7);
        EXPECT_NEAR(static_cast<double>(b->root.y - a->root.y), 0, 5e-7);
        EXPECT_NEAR(static_cast<double>(b->root.z - a->root.z), 0, 5e-7);
        ASSERT_EQ(b->pose.count(), a->pose.count());
        for (int k = 0; k < a->pose.count(); ++k) {
            const Rotation& p = a->pose[k];
            const Rotation& q = b->pose[k];
            EXPECT_NEAR(static_cast<double>(q.w - p.w), 0, 5e-7);
            EXPECT_NEAR(static_cast<double>(q.x - p.x), 0, 5e-7);
            EXPECT_NEAR(static_cast<double>(q.y - p.y), 0, 5e-7);
            EXPECT_NEAR(static_cast<double>(q.z - p.z), 0, 5e-7);
        }
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST_F(HpsFiles, EmptyListWritesNoFileAndLeavesAnOldOneAlone) {
    const auto file = dir_.write("old.hps", "old");
    // An empty list writes nothing: the old file keeps its content and no new file is created.
    _SaveHPS(h_, file.c_str());
    EXPECT_EQ(readBytes(file), "old");
    _SaveHPS(h_, dir_.file("new.hps").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("new.hps")));
}

TEST_F(HpsFiles, FailedSaveKeepsTheOldFileAndSaysSo) {
    ASSERT_EQ(_LoadHPS(h_, fixture("poses_v2.hps").c_str()), 1);
    const auto file = dir_.write("keep.hps", "old");
    {
        // 300 bytes is too few for the fixture's poses, so the write fails. The old content stays
        // and no other file is left.
        FileSizeLimit limit(300);
        _SaveHPS(h_, file.c_str());
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：" + file.string() + "に書き込めません。"});
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"keep.hps"});
}

TEST_F(HpsFiles, LinesThatDoNotParseFailTheLoadAndTakeBackEveryPoseItAppended) {
    // good is a complete first pose of two rotations. Each case adds a broken second pose, and the
    // failed load must take back the first pose too, while keeping the pose that was there before.
    const std::string good = "HPS002\nfirst\n2\n0 0 0\n1 0 0 0\n0 1 0 0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // A count of 10001 is refused, while 10000 is accepted further down. In the version 0 case,
    // the second pose declares 10000 rotations and has none.
    const Case cases[] = {
        {"count not a number", good + "second\ntwo\n0 0 0\n"},
        {"count negative", good + "second\n-4\n0 0 0\n"},
        {"count above 10000", good + "second\n10001\n0 0 0\n"},
        {"root not numbers", good + "second\n1\nleft 0 0\n1 0 0 0\n"},
        {"root short", good + "second\n1\n0 0\n1 0 0 0\n"},
        {"rotation short", good + "second\n2\n0 0 0\n1 0 0 0\n1 0 0\nHPS_END\n"},
        {"count line missing", good + "second\n"},
        {"version 0, rotation lines missing", "HPS000\nfirst\n1\n1 0 0 0\nbig\n10000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        poses().clear();
        _addNewHumanPauseList(h_);
        EXPECT_EQ(load(c.text), 0);
        EXPECT_EQ(names(), std::vector<std::string>{kNewPoseName});
        // The list takes appends as before.
        _addNewHumanPauseList(h_);
        ASSERT_EQ(load("HPS002\nafter\n1\n0 0 0\n1 0 0 0\nHPS_END\n"), 1);
        EXPECT_EQ(names(), (std::vector<std::string>{kNewPoseName, "after"}));
    }
    // 10000 is a count like any other when its lines are there.
    poses().clear();
    // Version 0 needs no root lines and no end line, so the 10000 rotation lines are all the pose
    // needs.
    std::string big = "HPS000\nbig\n10000\n";
    for (int k = 0; k < 10000; ++k) big += "0 1 0 0\n";
    ASSERT_EQ(load(big), 1);
    ASSERT_EQ(poses().head()->pose.count(), 10000);
    EXPECT_EQ(poses().head()->pose[15], (Rotation{0, 1, 0, 0}));
    EXPECT_EQ(poses().head()->pose[16], Rotation::identity());
}

TEST_F(HpsFiles, OverlongLinesAndNames) {
    // A line of 256 bytes fails in the reader.
    EXPECT_EQ(load("HPS002\n" + std::string(256, 'n') + "\n1\n0 0 0\n1 0 0 0\nHPS_END\n"), 0);
    // The message carries the number, 2, of the overlong name line, and no pose is appended.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"LONG NAME 2"});
    EXPECT_EQ(poses().size(), 0);
    // A name of 255 bytes is cut to 63 on a whole character.
    std::string name = "x";
    for (int i = 0; i < 127; ++i) name += "\x93\xfa";
    // One byte and 127 double-byte characters make 255 bytes. 63 bytes are 1 plus 31 whole
    // characters, so the cut falls between characters.
    ASSERT_EQ(load("HPS002\n" + name + "\n1\n0 0 0\n1 0 0 0\nHPS_END\n"), 1);
    EXPECT_EQ(std::string(poses().head()->name), name.substr(0, 63));
}

TEST_F(HpsFiles, TrailingBlanksAreTheEndOfTheContent) {
    // A CR LF file leaves its last LF unread after the last rotation line.
    std::string text = readBytes(dataPath("hps/poses_v0.hps"));
    std::string crlf;
    // Turns every LF of the fixture into CR LF.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(load(crlf), 1);
    EXPECT_EQ(poses().size(), 2);
    poses().clear();
    // Version 2 accepts CR LF on its end line and blank or space-only lines after it.
    EXPECT_EQ(load("HPS002\na\n1\n0 0 0\n1 0 0 0\nHPS_END\r\n\n  \n"), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

TEST_F(HpsFiles, VersionTwoWithoutItsEndLineOrWithABinaryLineIsDamaged) {
    const std::string whole = "HPS002\na\n1\n0 0 0\n1 0 0 0\nb\n1\n0 0 0\n0 1 0 0\nHPS_END\n";
    ASSERT_EQ(load(whole), 1);
    poses().clear();
    // Dropping 8 bytes removes "HPS_END\n", and dropping 3 leaves "HPS_E". The last three texts
    // hold NUL bytes: after a pose, before an end line in version 0, and before the magic. Each
    // fails without a message and adds no pose.
    const std::string damaged[] = {
        whole.substr(0, whole.size() - 8),         // no end line
        whole.substr(0, whole.size() - 3),         // end line cut
        "HPS002\na\n1\n0 0 0\n1 0 0 0\n\n  \n",  // blanks where the end line belongs
        "HPS002\na\n1\n0 0 0\n1 0 0 0\n" + std::string("\0\0\0\0", 4),
        "HPS000\na\n1\n1 0 0 0\n" + std::string("\0HPS_END\n", 9),
        std::string("\0HPS002\n", 8),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_EQ(load(text), 0);
        EXPECT_EQ(poses().size(), 0);
        EXPECT_TRUE(messageTexts().empty());
    }
}

TEST_F(HpsFiles, MissingFileShowsTheReadersMessageAndChangesNothing) {
    _addNewHumanPauseList(h_);
    const std::string missing = dir_.file("missing.hps").string();
    // The only message is the reader's open failure, and the existing pose list is untouched.
    EXPECT_EQ(_LoadHPS(h_, missing.c_str()), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：" + missing + "がオープンできません。"});
    EXPECT_EQ(names(), std::vector<std::string>{kNewPoseName});
}

TEST_F(HpsFiles, EveryTruncationOfAFixtureReadsSafely) {
    const std::string text = readBytes(dataPath("hps/poses_v2.hps"));
    // Cuts the version 2 fixture every fifth byte. Each load must give 0 or 1, and no pose may
    // grow past the fixture's largest, 20 rotations.
    for (size_t n = 0; n < text.size(); n += 5) {
        poses().clear();
        const int result = load(text.substr(0, n));
        ASSERT_TRUE(result == 0 || result == 1) << n;
        for (auto* e = poses().head(); e; e = e->next.get()) ASSERT_LE(e->pose.count(), 20);
    }
}

}  // namespace
