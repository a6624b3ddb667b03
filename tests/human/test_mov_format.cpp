// MOV files: the three versions read, part counts that differ from the file's, the written
// text, round trips, lines that do not parse, and saves that fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/text_encoding.h"
#include "tests/human/test_motion_support.h"
#include "tests/support/message_log.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

// Fixture with one human object whose motion list every test loads into, saves from and inspects;
// the scratch folder holds both the text the tests write and the files they save.
class MovFiles : public EngineObjectsTest {
protected:
    void SetUp() override {
        EngineObjectsTest::SetUp();
        h_ = appendHuman();
    }
    THumanMoveList& motions() { return object(h_).human.motions; }
    // Walks the motion list from its head along each element's next link, so the names come out in
    // list order, which is the order the loads appended them.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto* e = motions().head(); e; e = e->next.get()) out.push_back(e->name);
        return out;
    }
    // Follows next links to the tail; the list must hold at least one motion, since an empty list
    // gives a null head.
    const THumanMoveElement& last() {
        const THumanMoveElement* e = motions().head();
        while (e->next) e = e->next.get();
        return *e;
    }
    // Writes the text to the same scratch file name on every call, so each load reads only the
    // text of that call, and returns what _LoadMOV returns, 1 on success and 0 on failure.
    int load(const std::string& text) { return _LoadMOV(h_, dir_.write("motions.hmv", text).c_str()); }
    std::string fixture(const char* name) { return dataPath(std::string("mov/") + name).string(); }
    // Gives the figure count parts, none with a parent or a mirror, so that later loads take count
    // as the list's part count.
    void setPartCount(int count) {
        std::vector<int> parents(static_cast<size_t>(count), -1), mirrors(static_cast<size_t>(count), -1);
        ASSERT_EQ(_ModHML(h_, count, parents.data(), mirrors.data(), ""), 1);
    }

    ScratchDir dir_;
    int h_ = -1;
};

TEST_F(MovFiles, VersionZeroHasNoRootLinesAndEndsAtTheEndOfTheContent) {
    // 2 keys of 16 parts: 5 header lines and 32 rotation lines, then the next motion.
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v0.mov").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{utf8ToCp932("歩く"), "short"}));
    const THumanMoveElement& walk = *motions().head();
    EXPECT_EQ(walk.keyCount(), 2);
    EXPECT_EQ(walk.partCount(), 16);
    EXPECT_EQ(walk.repeat(), 1);
    EXPECT_EQ(walk.period(), 1.5);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(walk.root(k), Vector{});
        // Each fixture rotation encodes its key and part, so a rotation read into the wrong key or
        // part shows at once: key 1, part 8 must read {1, 0.5, 0.25, 0}.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(walk.key(k)[i], (Rotation{1, i / 16.0, k / 4.0, 0})) << k << " " << i;
    }
    const THumanMoveElement& shortMotion = last();
    EXPECT_EQ(shortMotion.keyCount(), 1);
    EXPECT_EQ(shortMotion.repeat(), 0);
    EXPECT_EQ(shortMotion.period(), 0.5);
    // The short motion's last part reads the file's sixteenth rotation, so its key has all 16
    // parts.
    EXPECT_EQ(shortMotion.key(0)[15], (Rotation{0, 0, 1, 15 / 16.0}));
}

TEST_F(MovFiles, VersionOneReadsRootsAndFillsMissingRotationsWithTheIdentity) {
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v1.mov").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"wave", "spin"}));
    const THumanMoveElement& wave = *motions().head();
    ASSERT_EQ(wave.keyCount(), 2);
    EXPECT_EQ(wave.repeat(), 0);
    EXPECT_EQ(wave.period(), 2.0);
    EXPECT_EQ(wave.root(0), (Vector{0.5, -0.25, 1}));
    EXPECT_EQ(wave.root(1), (Vector{1, 0, 0}));
    EXPECT_EQ(wave.key(0)[1], (Rotation{0, 1, 0, 0}));
    EXPECT_EQ(wave.key(1)[2], (Rotation{0.75, 0, 0, 0}));
    // Three rotations in the file, sixteen parts in the list.
    ASSERT_EQ(wave.key(1).count(), 16);
    // Parts 3 to 15 had no line in the file and read as the identity.
    for (int i = 3; i < 16; ++i) EXPECT_EQ(wave.key(1)[i], Rotation::identity()) << i;
    EXPECT_EQ(last().repeat(), 1);
    EXPECT_EQ(last().root(0), (Vector{0, 0, 0.125}));
}

TEST_F(MovFiles, VersionTwoEndsAtItsEndLineAndTakesOnlyTRUEAsRepeating) {
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v2.mov").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"march", "lower case flag"}));
    const THumanMoveElement& march = *motions().head();
    // The march motion is flagged with an upper case TRUE and repeats.
    EXPECT_EQ(march.repeat(), 1);
    EXPECT_EQ(march.root(1), (Vector{0.125, -0.25, 0.5}));
    EXPECT_EQ(march.key(1)[6], (Rotation{0.5, 0, 6 / 16.0, 0.5}));
    EXPECT_EQ(last().repeat(), 0);  // "true"
    EXPECT_EQ(last().period(), 0.25);
}

// A key holds the list's part count whatever count the file gives: with 14 parts the file's last
// two rotations are dropped, and with 18 the file's 16 fill parts 0 to 15 and the last two are the
// identity.
TEST_F(MovFiles, KeysTakeTheListsPartCountNotTheFiles) {
    setPartCount(14);
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v2.mov").c_str()), 1);
    const THumanMoveElement& narrow = *motions().head();
    ASSERT_EQ(narrow.partCount(), 14);
    ASSERT_EQ(narrow.key(1).count(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(narrow.key(1)[i], (Rotation{0.5, 0, i / 16.0, 0.5})) << i;

    // Clears the list before the part count changes, so the second load appends to an empty list.
    motions().clear();
    setPartCount(18);
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v2.mov").c_str()), 1);
    const THumanMoveElement& wide = *motions().head();
    ASSERT_EQ(wide.key(1).count(), 18);
    EXPECT_EQ(wide.key(1)[15], (Rotation{0.5, 0, 15 / 16.0, 0.5}));
    EXPECT_EQ(wide.key(1)[16], Rotation::identity());
    EXPECT_EQ(wide.key(1)[17], Rotation::identity());
}

// Loads append after what the list holds and never replace it, even motions of the same name: the
// new pose stays first and the second load of the same file adds its two motions again.
TEST_F(MovFiles, LoadingAppendsToTheList) {
    _AddHumanMoveListNew(h_, 2, 1);
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v1.mov").c_str()), 1);
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v1.mov").c_str()), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{kNewPoseName, "wave", "spin", "wave", "spin"}));
}

TEST_F(MovFiles, SavedTextIsVersionTwo) {
    _AddHumanMoveListNew(h_, 2, 1.25);
    const std::vector<Real> rotations = flatten({{0.5, -0.5, 0.25, 1.0 / 3}});
    ASSERT_EQ(_SetPauseVectorHML(h_, kNewPoseName, 1, 1, rotations.data(), 1.5, -2, 1e-7), 1);
    _SetHumanMoveListWaveFlg(h_, kNewPoseName, 0);
    ASSERT_EQ(_ChangeHumanMoveListName(h_, kNewPoseName, "a b"), 1);
    const auto file = dir_.file("out.hmv");
    _SaveMOV(h_, file.c_str());
    // Traced: the flag set to 0 writes FALSE, the period 1.25 writes 1.250000, key 0 keeps a zero
    // root and 16 identity rotations, and key 1 has root 1.5, -2 and 1e-7, where 1e-7 prints as
    // 0.000000. Its first rotation has 1/3, which prints as 0.333333, and the other 15 are the
    // identity.
    std::string expected = "MOV002\na b\n16\n2\nFALSE\n1.250000\n0.000000 0.000000 0.000000\n";
    for (int i = 0; i < 16; ++i) expected += "1.000000 0.000000 0.000000 0.000000\n";
    expected += "1.500000 -2.000000 0.000000\n0.500000 -0.500000 0.250000 0.333333\n";
    for (int i = 1; i < 16; ++i) expected += "1.000000 0.000000 0.000000 0.000000\n";
    expected += "MOV_END\n";
    EXPECT_EQ(readBytes(file), expected);
    // Only the saved file is left in the folder after the save.
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"out.hmv"});
}

// Six decimals round a value by at most 5e-7, which the tolerances below allow: 0.1234564 is
// written as 0.123456, 4e-7 off, and the period 0.123456789 as 0.123457, about 2.1e-7 off.
TEST_F(MovFiles, RoundTripGivesTheSameMotionsToSixDecimals) {
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v1.mov").c_str()), 1);
    _AddHumanMoveListNew(h_, 3, 0.123456789L);
    const Rotation r{0.1234564, -0.9876546, 1e-8, -0.5};
    ASSERT_EQ(_rotPartABSHumanMoveList(h_, kNewPoseName, 7, 2, r.w, r.x, r.y, r.z), 1);
    ASSERT_EQ(_movVectorHumanMoveList(h_, kNewPoseName, 1, -12.3456784, 0.0000004, 99), 1);
    const auto file = dir_.file("trip.hmv");
    _SaveMOV(h_, file.c_str());

    const int other = appendHuman();
    ASSERT_EQ(_LoadMOV(other, file.c_str()), 1);
    const THumanMoveElement* a = motions().head();
    const THumanMoveElement* b = object(other).human.motions.head();
    // Both lists are walked together; the null checks after the loop show that neither list held
    // more motions than the other.
    for (; a && b; a = a->next.get(), b = b->next.get()) {
        SCOPED_TRACE(a->name);
        EXPECT_STREQ(b->name, a->name);
        EXPECT_EQ(b->repeat(), a->repeat());
        EXPECT_NEAR(b->period(), a->period(), 5e-7);
        ASSERT_EQ(b->keyCount(), a->keyCount());
        ASSERT_EQ(b->partCount(), a->partCount());
        for (int k = 0; k < a->keyCount(); ++k) {
            expectNear(b->root(k), a->root(k), 5e-7);
            for (int i = 0; i < a->partCount(); ++i) expectRotation(b->key(k)[i], a->key(k)[i], 5e-7);
        }
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

// With no motions, a save leaves an existing file's bytes as they were, creates no file at a new
// path and shows no message.
TEST_F(MovFiles, AnEmptyListWritesNoFileAndLeavesAnOldOneAlone) {
    const auto file = dir_.write("old.hmv", "old");
    _SaveMOV(h_, file.c_str());
    EXPECT_EQ(readBytes(file), "old");
    _SaveMOV(h_, dir_.file("new.hmv").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("new.hmv")));
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(MovFiles, AFailedSaveKeepsTheOldFileAndSaysSo) {
    ASSERT_EQ(_LoadMOV(h_, fixture("motions_v2.mov").c_str()), 1);
    const auto file = dir_.write("keep.hmv", "old");
    {
        // The limit lasts only for this block; while it holds, the save cannot write all of its
        // text.
        FileSizeLimit limit(300);
        _SaveMOV(h_, file.c_str());
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：" + file.string() + "に書き込めません。"});
    // The old bytes remain and no other file is left in the folder, so a failed save changes
    // nothing on disk beyond the message.
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"keep.hmv"});
    // A folder that does not exist cannot take the file either.
    const std::string nowhere = dir_.file("missing/out.hmv").string();
    _SaveMOV(h_, nowhere.c_str());
    EXPECT_EQ(messageTexts().back(), "ファイル：" + nowhere + "に書き込めません。");
}

TEST_F(MovFiles, AnUnknownFirstLineAppendsNothing) {
    // Only a known first line starts a read: a fourth version, another format's line, lower case
    // and an empty line are all refused before anything is appended.
    for (const char* magic : {"MOV003", "HPS002", "mov002", ""}) {
        SCOPED_TRACE(magic);
        EXPECT_EQ(load(std::string(magic) + "\nwalk\n1\n1\nTRUE\n1.0\n0 0 0\n1 0 0 0\nMOV_END\n"), 0);
        EXPECT_EQ(motions().size(), 0);
    }
}

TEST_F(MovFiles, LinesThatDoNotParseFailTheLoadAndTakeBackEveryMotionItAppended) {
    // A whole version 2 motion with no end line: after it each case goes on with a second motion
    // that does not parse, so the load fails after "first" was already read.
    const std::string good = "MOV002\nfirst\n1\n2\nTRUE\n1.0\n0 0 0\n0 1 0 0\n1 2 3\n0 0 1 0\n";
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"rotation count not a number", good + "second\nsixteen\n2\nTRUE\n1.0\n"},
        {"rotation count negative", good + "second\n-1\n2\nTRUE\n1.0\n"},
        {"rotation count above 10000", good + "second\n10001\n2\nTRUE\n1.0\n"},
        {"key count not a number", good + "second\n1\nx2\nTRUE\n1.0\n"},
        {"key count above 10000", good + "second\n1\n20000\nTRUE\n1.0\n"},
        {"period not a number", good + "second\n1\n2\nTRUE\nlong\n"},
        {"root short", good + "second\n1\n2\nTRUE\n1.0\n0 0\n1 0 0 0\n"},
        {"rotation short", good + "second\n1\n2\nTRUE\n1.0\n0 0 0\n1 0 0\n"},
        {"key lines missing", good + "second\n1\n2\nTRUE\n1.0\n0 0 0\n1 0 0 0\n"},
        {"count lines missing", good + "second\n"},
        {"version 1, key lines missing", "MOV001\nfirst\n1\n1\nTRUE\n1\n0 0 0\n1 0 0 0\nbig\n1\n10000\nFALSE\n1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a list holding only the new pose, so the names check shows that
        // the failed load took back "first" as well as the motion it failed on.
        motions().clear();
        _AddHumanMoveListNew(h_, 2, 1);
        EXPECT_EQ(load(c.text), 0);
        EXPECT_EQ(names(), std::vector<std::string>{kNewPoseName});
        // No motion named "first" is left, and the query returns 0 for it.
        EXPECT_EQ(_GetHumanMoveListCycle(h_, "first"), 0);
        // The list takes appends as before.
        ASSERT_EQ(load("MOV002\nafter\n1\n1\nTRUE\n1\n0 0 0\n1 0 0 0\nMOV_END\n"), 1);
        EXPECT_EQ(names(), (std::vector<std::string>{kNewPoseName, "after"}));
    }
    // A count of 10000 is a count like any other when its lines are there.
    motions().clear();
    // The count limit is inclusive: 10001 and 20000 fail above, while 10000 keys with every line
    // present load. Each key's root x is its index, so key 9999 must read root {9999, 0, 0}.
    std::string big = "MOV001\nbig\n16\n10000\nFALSE\n1\n";
    std::string rotations = "0 1 0 0\n";
    for (int i = 1; i < 16; ++i) rotations += "1 0 0 0\n";
    for (int k = 0; k < 10000; ++k) big += std::to_string(k) + " 0 0\n" + rotations;
    ASSERT_EQ(load(big), 1);
    ASSERT_EQ(last().keyCount(), 10000);
    EXPECT_EQ(last().root(9999), (Vector{9999, 0, 0}));
    EXPECT_EQ(last().key(9999)[0], (Rotation{0, 1, 0, 0}));
    EXPECT_EQ(last().key(9999)[1], Rotation::identity());
}

TEST_F(MovFiles, VersionTwoWithoutItsEndLineOrWithABinaryLineIsDamaged) {
    const std::string whole = readBytes(dataPath("mov/motions_v2.mov"));
    ASSERT_EQ(load(whole), 1);
    motions().clear();
    // Damage cases: the end line missing; the end line cut after four characters; a line holding
    // only a space where the end line should be; a NUL byte before the end line; and a version 0
    // file whose last line holds only a NUL byte.
    const std::string damaged[] = {
        whole.substr(0, whole.rfind("MOV_END")),       // no end line
        whole.substr(0, whole.rfind("MOV_END") + 4),   // end line cut
        whole.substr(0, whole.rfind("MOV_END")) + "\n \n",
        whole.substr(0, whole.rfind("MOV_END")) + std::string("\0MOV_END\n", 9),
        "MOV000\na\n1\n1\nTRUE\n1\n1 0 0 0\n" + std::string("\0\n", 2),
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(load(text), 0);
        EXPECT_EQ(motions().size(), 0);
        // A damaged file fails quietly, with no message, and leaves the list empty.
        EXPECT_TRUE(messageTexts().empty());
    }
}

TEST_F(MovFiles, MotionsWithoutKeysAreKeptAndRefuseEveryKeyOperation) {
    // The "empty" motion has a key count of 0 and no root or rotation lines, so the next line
    // names the following motion.
    ASSERT_EQ(load("MOV002\nempty\n16\n0\nTRUE\n1.0\nnext\n1\n1\nFALSE\n2.0\n0 0 0\n1 0 0 0\nMOV_END\n"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"empty", "next"}));
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "empty"), 0);
    // A motion with no keys is kept in the list, but its cycle reads 0 and a key operation on it
    // returns 0.
    EXPECT_EQ(_InitVectorHumanMoveList(h_, "empty", 0), 0);
    EXPECT_EQ(_GetHumanMoveListCycle(h_, "next"), 1);
}

TEST_F(MovFiles, CarriageReturnsAndTrailingBlanksEndTheContentCleanly) {
    std::string text = readBytes(dataPath("mov/motions_v1.mov"));
    std::string crlf;
    // Turns every line feed into a carriage return and line feed; the roots must read the same, so
    // the carriage return does not reach the numbers.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(load(crlf), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"wave", "spin"}));
    EXPECT_EQ(motions().head()->root(0), (Vector{0.5, -0.25, 1}));
    motions().clear();
    // Blank and space-only lines after a version 0 motion end the content and do not start another
    // motion.
    EXPECT_EQ(load("MOV000\na\n1\n1\nTRUE\n1\n1 0 0 0\n\n  \n"), 1);
    EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

TEST_F(MovFiles, OverlongLinesAndNames) {
    // A name line of 256 bytes fails the load with a message and appends nothing.
    EXPECT_EQ(load("MOV002\n" + std::string(256, 'n') + "\n1\n1\nTRUE\n1\n0 0 0\n1 0 0 0\nMOV_END\n"), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"LONG NAME 2"});
    EXPECT_EQ(motions().size(), 0);
    // A name of 255 bytes is cut to 63 on a whole character.
    std::string name = "x";
    // One byte and then 127 two-byte pairs make 255 bytes; 63 bytes are the first byte and 31
    // whole pairs, so the cut ends between pairs.
    for (int i = 0; i < 127; ++i) name += "\x95\xe0";
    ASSERT_EQ(load("MOV002\n" + name + "\n1\n1\nTRUE\n1\n0 0 0\n1 0 0 0\nMOV_END\n"), 1);
    EXPECT_EQ(std::string(motions().head()->name), name.substr(0, 63));
}

TEST_F(MovFiles, AMissingFileShowsTheReadersMessageAndChangesNothing) {
    _AddHumanMoveListNew(h_, 2, 1);
    const std::string missing = dir_.file("missing.hmv").string();
    // A file that cannot be opened fails the load with the expected open message and leaves the
    // list's one motion as it was.
    EXPECT_EQ(_LoadMOV(h_, missing.c_str()), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：" + missing + "がオープンできません。"});
    EXPECT_EQ(names(), std::vector<std::string>{kNewPoseName});
}

TEST_F(MovFiles, EveryTruncationOfAFixtureReadsSafely) {
    for (const char* name : {"motions_v0.mov", "motions_v2.mov"}) {
        const std::string text = readBytes(dataPath(std::string("mov/") + name));
        // Loads every third prefix of each fixture: each must return 0 or 1, and any motion that
        // stays in the list must have keys of the full 16 parts.
        for (size_t n = 0; n < text.size(); n += 3) {
            motions().clear();
            const int result = load(text.substr(0, n));
            ASSERT_TRUE(result == 0 || result == 1) << name << " " << n;
            for (auto* e = motions().head(); e; e = e->next.get())
                for (int k = 0; k < e->keyCount(); ++k) ASSERT_EQ(e->key(k).count(), 16);
        }
    }
}

}  // namespace
