// P3D files: blocks in any order and number through _LoadObject, stray lines, models without
// parts, and _SaveP3D with its round trip and failed saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/text_encoding.h"
#include "tests/human/test_motion_support.h"
#include "tests/support/message_log.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

// Fixture for the P3D tests. Each test runs with the hml data folder as its working directory and
// writes its own files into dir_.
class P3dFiles : public EngineObjectsTest {
protected:
    // The fixtures' model names figure.rok, which lies beside the HML fixtures.
    P3dFiles() : cwd_(dataPath("hml")) {}

    // Returns a path under p3d/ in the data folder as a string, so that c_str() can be handed to
    // the C-style exports.
    std::string fixture(const char* name) { return dataPath(std::string("p3d/") + name).string(); }
    // Returns a reference to the object's own human member, so tests see every change made through
    // the exports.
    TZidezeza3Z& human(int index) { return object(index).human; }
    // Walks the singly linked list from head() through next in list order; an empty list gives an
    // empty vector.
    static std::vector<std::string> motionNames(const TZidezeza3Z& h) {
        std::vector<std::string> out;
        for (auto* e = h.motions.head(); e; e = e->next.get()) out.push_back(e->name);
        return out;
    }
    static std::vector<std::string> poseNames(const TZidezeza3Z& h) {
        std::vector<std::string> out;
        for (auto* e = h.poses.head(); e; e = e->next.get()) out.push_back(e->name);
        return out;
    }
    // Expects the same motions and poses, to six decimals.
    static void expectSameLists(const TZidezeza3Z& a, const TZidezeza3Z& b) {
        // These checks must pass before the paired walks below. Those loops advance n alongside m
        // but only test m, so equal lengths keep n from running past its list. An ASSERT failing
        // here returns from this helper only.
        ASSERT_EQ(motionNames(b), motionNames(a));
        ASSERT_EQ(poseNames(b), poseNames(a));
        EXPECT_EQ(b.motions.partCount(), a.motions.partCount());
        for (auto *m = a.motions.head(), *n = b.motions.head(); m; m = m->next.get(), n = n->next.get()) {
            SCOPED_TRACE(m->name);
            EXPECT_EQ(n->repeat(), m->repeat());
            // 5e-7 is half a unit in the sixth decimal, so two values that print the same at six
            // decimals are accepted.
            EXPECT_NEAR(n->period(), m->period(), 5e-7);
            ASSERT_EQ(n->keyCount(), m->keyCount());
            for (int k = 0; k < m->keyCount(); ++k) {
                // Each key's root offset is compared, then its rotations one part at a time.
                expectNear(n->root(k), m->root(k), 5e-7);
                ASSERT_EQ(n->key(k).count(), m->key(k).count());
                for (int i = 0; i < m->key(k).count(); ++i) expectRotation(n->key(k)[i], m->key(k)[i], 5e-7);
            }
        }
        // The same walk as for the motions; the names check above keeps q in step with p.
        for (auto *p = a.poses.head(), *q = b.poses.head(); p; p = p->next.get(), q = q->next.get()) {
            SCOPED_TRACE(p->name);
            expectNear(q->root, p->root, 5e-7);
            ASSERT_EQ(q->pose.count(), p->pose.count());
            for (int i = 0; i < p->pose.count(); ++i) expectRotation(q->pose[i], p->pose[i], 5e-7);
        }
    }

    // Declared before dir_, so it is constructed first and destroyed last.
    CurrentDirGuard cwd_;
    ScratchDir dir_;
};

TEST_F(P3dFiles, BlocksInTheWrittenOrderGiveModelMotionsAndPoses) {
    // The first object loaded into an empty engine gets handle 0.
    const int h = _LoadObject(fixture("scene_written.p3d").c_str());
    ASSERT_EQ(h, 0);
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(object(h).kind, kHumanObject);
    const THumanModel& model = human(h).model;
    EXPECT_EQ(model.partCount(), 4);
    // A freshly loaded model shows its initial pose.
    EXPECT_EQ(model.displayState(), kDisplayInitialPose);
    EXPECT_STREQ(model.part(3).name, "rightarm");
    EXPECT_GT(model.groupCount(), 0);  // the meshes were built from figure.rok

    EXPECT_EQ(motionNames(human(h)), std::vector<std::string>{"reach"});
    const THumanMoveElement& reach = *human(h).motions.head();
    EXPECT_EQ(reach.repeat(), 0);
    ASSERT_EQ(reach.keyCount(), 2);
    ASSERT_EQ(reach.key(1).count(), 4);
    // Exact equality works because 0.875, 0.375 and 0.125 are eighths: they are exact in binary
    // and in six-decimal text.
    EXPECT_EQ(reach.key(1)[3], (Rotation{0.875, 0.375, 0, 0.125}));
    EXPECT_EQ(reach.root(1), (Vector{0, 0, 0.25}));
    EXPECT_EQ(poseNames(human(h)), std::vector<std::string>{"rest"});
    EXPECT_EQ(human(h).poses.head()->pose.count(), 4);
    EXPECT_EQ(human(h).poses.head()->pose[2], (Rotation{1, 0, 0.5, 0}));
}

TEST_F(P3dFiles, BlocksInReverseOrderWithBlankLinesLoadTheSameLists) {
    // The pose and motion blocks come before the model and are read at the list part count
    // 16; the model block then resizes them to its 4 parts, keeping the first rotations.
    const int written = _LoadObject(fixture("scene_written.p3d").c_str());
    // Handles follow load order, so the second file gets 1.
    const int reversed = _LoadObject(fixture("scene_reversed.p3d").c_str());
    ASSERT_EQ(written, 0);
    ASSERT_EQ(reversed, 1);
    EXPECT_EQ(human(reversed).model.partCount(), 4);
    EXPECT_EQ(human(reversed).poses.partCount(), 4);
    expectSameLists(human(written), human(reversed));
}

TEST_F(P3dFiles, RepeatedBlocksAppendInFileOrder) {
    const int h = _LoadObject(fixture("scene_repeated.p3d").c_str());
    ASSERT_EQ(h, 0);
    EXPECT_EQ(motionNames(human(h)), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(poseNames(human(h)), (std::vector<std::string>{"one", "two"}));
    // "first" was read before the model, at 16 parts, and follows it down to 4.
    const THumanMoveElement& first = *human(h).motions.head();
    // The motion list's part count now matches the model's 4 parts, not the 16 it was read at.
    EXPECT_EQ(first.partCount(), 4);
    EXPECT_EQ(first.key(1).count(), 4);
    EXPECT_EQ(first.key(1)[2], (Rotation{0.875, 0.25, 0.5, 0.125}));
    EXPECT_EQ(human(h).motions.head()->next->keyCount(), 3);
    // A second model block replaces the first.
    const std::string twice = readBytes(fixture("scene_written.p3d"));
    // Appending a copy whose "rightarm" is renamed gives the file two full sets of blocks. The
    // length 8 is that of "rightarm". If find returned npos, replace would throw
    // std::out_of_range.
    std::string renamed = twice;
    renamed.replace(renamed.find("rightarm"), 8, "otherarm");
    const auto file = dir_.write("twice.p3d", twice + renamed);
    const int again = _LoadObject(file.c_str());
    ASSERT_EQ(again, 1);
    EXPECT_EQ(human(again).model.partCount(), 4);
    EXPECT_STREQ(human(again).model.part(3).name, "otherarm");
    // Motions append across the two sets, so "reach" appears twice while the model takes the later
    // block.
    EXPECT_EQ(motionNames(human(again)), (std::vector<std::string>{"reach", "reach"}));
}

TEST_F(P3dFiles, AStrayLineOrAnOlderBlockFailsTheLoad) {
    const std::string written = readBytes(fixture("scene_written.p3d"));
    // Cuts the motion block from its magic up to the pose block's magic, so the motion block must
    // come before the pose block in the written fixture.
    const std::string movBlock = written.substr(written.find("MOV002"), written.find("HPS002") - written.find("MOV002"));
    std::string older = movBlock;
    // Overwrites the six magic characters with an older version number.
    older.replace(0, 6, "MOV001");
    struct Case {
        const char* what;
        std::string text;
    };
    // Every text here must make the whole load fail. The binary case builds its string with an
    // explicit length of 2, since a plain literal would end at the NUL. The "no block at all" case
    // holds only blank and whitespace lines.
    const Case cases[] = {
        {"stray line", written + "stray\n"},
        {"older motion block", older + written},
        {"older pose block", "HPS000\nrest\n1\n1 0 0 0\n" + written},
        {"broken motion block", movBlock.substr(0, movBlock.size() - 30)},
        {"line too long for a magic", std::string(80, 'H') + "\n" + written},
        {"model block without its end line",
         std::string(written).erase(written.find("HML_END\n"), 8)},
        {"pose block without its end line", written.substr(0, written.rfind("HPS_END"))},
        {"binary line between blocks", std::string(written).insert(written.find("MOV002"), std::string("\0\n", 2))},
        {"no block at all", "\n \r\n"},
    };
    // The test expects exactly one object after each case, namely this one, which shows that a
    // failed load adds none.
    _SampleModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that back() is this case's own message.
        clearMessages();
        const auto file = dir_.write("bad.p3d", c.text);
        EXPECT_EQ(_LoadObject(file.c_str()), -1);
        ASSERT_FALSE(messageTexts().empty());
        EXPECT_EQ(messageTexts().back(), "P3Dファイル:" + file.string() + "がオープンできません。");
        EXPECT_EQ(engineState().objects.count(), 1);
    }
}

TEST_F(P3dFiles, AMissingFileShowsTheReadersMessageThenTheLoads) {
    const std::string missing = dir_.file("missing.P3D").string();
    EXPECT_EQ(_LoadObject(missing.c_str()), -1);
    // The file reader reports first, then the P3D loader adds its own message.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"ファイル：" + missing + "がオープンできません。",
                                                        "P3Dファイル:" + missing + "がオープンできません。"}));
    EXPECT_EQ(engineState().objects.count(), 0);
    // A name too long for the load's buffer is refused as unopenable.
    clearMessages();
    // A 304-character name gets only the P3D message, with no reader message before it.
    const std::string longName = std::string(300, 'a') + ".p3d";
    EXPECT_EQ(_LoadObject(longName.c_str()), -1);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"P3Dファイル:" + longName + "がオープンできません。"});
}

TEST_F(P3dFiles, AModelWithoutPartsEndsAtItsEndLineAndTheBlocksAfterItAreRead) {
    std::string written = readBytes(fixture("scene_written.p3d"));
    // The model block declares 0 parts: its part blocks are passed over up to "HML_END".
    const size_t count = written.find("\n4\n1.000000\nPARTS");
    ASSERT_NE(count, std::string::npos);
    written.replace(count, 3, "\n0\n");
    const int h = _LoadObject(dir_.write("empty.p3d", written).c_str());
    ASSERT_EQ(h, 0);
    EXPECT_EQ(human(h).model.partCount(), 0);
    EXPECT_EQ(motionNames(human(h)), std::vector<std::string>{"reach"});
    EXPECT_EQ(poseNames(human(h)), std::vector<std::string>{"rest"});

    // A model imported from a ROK file has groups but no parts until it gets a skeleton.
    clearMessages();
    // Loaded as the second object, so its handle is 1.
    const int imported = _LoadObjectGroupsRok("figure.rok", 0, 0, 0, 0);
    ASSERT_EQ(imported, 1);
    ASSERT_EQ(human(imported).model.partCount(), 0);
    // Adds one new motion and one new pose, so that both a motion block and a pose block are
    // written.
    _AddHumanMoveListNew(imported, 2, 1.5);
    _addNewHumanPauseList(imported);
    const auto file = dir_.file("groups.p3d");
    _SaveP3D(imported, file.c_str());
    // With no parts, PARTS is followed directly by HML_END, and the motion block comes right
    // after.
    EXPECT_NE(readBytes(file).find("\n0\n1.000000\nPARTS\nHML_END\nMOV002\n"), std::string::npos);
    const int loaded = _LoadObject(file.c_str());
    ASSERT_EQ(loaded, 2);
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(human(loaded).model.partCount(), 0);
    EXPECT_GT(human(loaded).model.groupCount(), 0);
    expectSameLists(human(imported), human(loaded));
}

TEST_F(P3dFiles, AModelWithoutARokFileWritesNoEmptyLine) {
    // An empty ROK-name line would be skipped on reading and shift every line after it.
    const int bare = appendHuman();
    _addNewHumanPauseList(bare);
    const auto file = dir_.file("bare.p3d");
    _SaveP3D(bare, file.c_str());
    const std::string text = readBytes(file);
    EXPECT_EQ(text.rfind("HML003\n/\nFALSE FALSE FALSE ", 0), 0u) << text.substr(0, 40);
    // No empty line anywhere in the file.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    const int loaded = _LoadObject(file.c_str());
    ASSERT_EQ(loaded, 1);
    EXPECT_STREQ(human(loaded).model.rokName(), "");
    // A model with no skeleton read from a file keeps the 16 parts of a new human.
    EXPECT_EQ(human(loaded).model.partCount(), 16);
    expectSameLists(human(bare), human(loaded));
    // Saved again, the text is the same.
    _SaveP3D(loaded, dir_.file("again.p3d").c_str());
    // A save, load and second save give identical bytes.
    EXPECT_EQ(readBytes(dir_.file("again.p3d")), text);
}

TEST_F(P3dFiles, EveryTruncationOfAFixtureLoadsOrFailsCleanly) {
    const std::string text = readBytes(fixture("scene_repeated.p3d"));
    // Cuts every 7 bytes, starting from the empty file at n = 0. Each cut must either fail with -1
    // or load as handle 0.
    for (size_t n = 0; n < text.size(); n += 7) {
        const auto file = dir_.write("cut.p3d", text.substr(0, n));
        const int h = _LoadObject(file.c_str());
        ASSERT_TRUE(h == -1 || h == 0) << n;
        // -1 leaves 0 objects and 0 leaves 1, so a failed load must add no object.
        ASSERT_EQ(engineState().objects.count(), h + 1) << n;
        if (h < 0) continue;
        // Whatever was read follows the model's part count once the model came.
        const TZidezeza3Z& loaded = human(h);
        for (auto* m = loaded.motions.head(); m; m = m->next.get())
            for (int k = 0; k < m->keyCount(); ++k) ASSERT_EQ(m->key(k).count(), loaded.motions.partCount()) << n;
        // Deleting the object lets the next cut load into an empty engine, where handle 0 is
        // expected again.
        _DelObject(h);
    }
}

TEST_F(P3dFiles, SavingWritesOnlyTheBlocksThatHaveContent) {
    const int h = _LoadObject(fixture("scene_written.p3d").c_str());
    ASSERT_EQ(h, 0);
    // With its only pose deleted, the object has no pose block to write.
    ASSERT_EQ(_DeleteHumanPauseListName(h, "rest"), 1);
    _AddHumanMoveListNew(h, 3, 1.5);
    const auto file = dir_.file("saved.p3d");
    _SaveP3D(h, file.c_str());
    const std::string text = readBytes(file);
    EXPECT_EQ(text.rfind("HML003\nfigure.rok\n", 0), 0u);
    // The motion block must follow the model block's end line directly.
    const size_t movAt = text.find("HML_END\nMOV002\nreach\n4\n2\nFALSE\n");
    EXPECT_NE(movAt, std::string::npos);
    EXPECT_EQ(text.find("HPS002"), std::string::npos);
    // "MOV_END\n" is 8 bytes, so the file must end with the motion block.
    EXPECT_EQ(text.substr(text.size() - 8), "MOV_END\n");

    const int loaded = _LoadObject(file.c_str());
    ASSERT_EQ(loaded, 1);
    // A new motion takes the same default name as a new pose.
    EXPECT_EQ(motionNames(human(loaded)), (std::vector<std::string>{"reach", kNewPoseName}));
    EXPECT_EQ(human(loaded).poses.size(), 0);
    expectSameLists(human(h), human(loaded));

    // A model without anything else writes the model block alone.
    const int bare = appendHuman();
    _SaveP3D(bare, dir_.file("bare.p3d").c_str());
    const std::string bareText = readBytes(dir_.file("bare.p3d"));
    EXPECT_EQ(bareText.rfind("HML003\n", 0), 0u);
    // "HML_END\n" is also 8 bytes, so the model block is the last one written.
    EXPECT_EQ(bareText.substr(bareText.size() - 8), "HML_END\n");
}

TEST_F(P3dFiles, SavedScenesRoundTrip) {
    const int h = _LoadObject(fixture("scene_repeated.p3d").c_str());
    ASSERT_EQ(h, 0);
    // 0.6² + 0.8² = 1, a unit rotation. It changes the "second" motion so the saved data differs
    // from the fixture.
    const Rotation r{0.6, 0, 0.8, 0};
    ASSERT_EQ(_rotPartABSHumanMoveList(h, "second", 2, 1, r.w, r.x, r.y, r.z), 1);
    const auto file = dir_.file("trip.p3d");
    _SaveP3D(h, file.c_str());
    const int loaded = _LoadObject(file.c_str());
    ASSERT_EQ(loaded, 1);
    EXPECT_EQ(human(loaded).model.partCount(), 4);
    expectSameLists(human(h), human(loaded));
    // The HML outputs of both objects are also compared byte for byte, which covers the model as
    // well as the lists.
    EXPECT_EQ(_SaveHML(loaded, dir_.file("a.hml").c_str()), 1);
    EXPECT_EQ(_SaveHML(h, dir_.file("b.hml").c_str()), 1);
    EXPECT_EQ(readBytes(dir_.file("a.hml")), readBytes(dir_.file("b.hml")));
}

TEST_F(P3dFiles, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const int h = _LoadObject(fixture("scene_repeated.p3d").c_str());
    ASSERT_EQ(h, 0);
    const auto file = dir_.write("keep.p3d", "old");
    {
        // The limit applies only inside this scope, around the one save.
        FileSizeLimit limit(600);
        _SaveP3D(h, file.c_str());
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：" + file.string() + "に書き込めません。"});
    EXPECT_EQ(readBytes(file), "old");
    // Only keep.p3d remains in the folder, so no file is left behind under another name.
    EXPECT_EQ(folderEntries(dir_.path()), std::vector<std::string>{"keep.p3d"});
    // Saving needs a human model.
    const int mesh = appendMeshObject();
    // A mesh object gets no file at all.
    _SaveP3D(mesh, dir_.file("mesh.p3d").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("mesh.p3d")));
}

}  // namespace
