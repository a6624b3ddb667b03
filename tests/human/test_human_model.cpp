// The human model's structure exports, display states and loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// Sixteen part names, one per line in part order 0 to 15, with no newline after the last; tests
// convert the text with utf8ToCp932 before comparing, because _GetHML hands the names back in that
// encoding.
const char kDefaultNamesUtf8[] =
    "腰\n胸\n頭\n尻\n左上腕\n右上腕\n左肘\n右肘\n左手\n右手\n左もも\n右もも\n左すね\n右すね\n左足\n右足";

// Compares raw pointers, so a mesh counts as shown only when that exact MeshBuilder object is one
// of the frame's own visuals; visuals of child frames are not searched.
bool hasVisual(const platform::Frame& frame, const platform::MeshBuilder* mesh) {
    for (const auto& v : frame.visuals())
        if (v.get() == mesh) return true;
    return false;
}

// A human object imported from the groups of tests/data/hml/figure.rok: groups 0, 1 and 2
// have faces, 3 and 4 none (point 11 alone makes group 4).
class FigureTest : public EngineObjectsTest {
protected:
    // Each test gets a fresh copy of the figure in its own scratch directory, so tests that copy
    // it under other names or save next to it leave the data tree alone.
    void SetUp() override {
        EngineObjectsTest::SetUp();
        std::filesystem::copy_file(dataPath("hml/figure.rok"), dir_.file("figure.rok"));
    }
    // The loader opens the file by base name in the current directory, so the guard makes the
    // scratch directory current for this one call and restores the old one on return; the result
    // is the new object's handle, or -1 when the name is refused.
    int importFigure(const char* name = "figure.rok") {
        CurrentDirGuard here(dir_.path());
        return _LoadObjectGroupsRok(name, 0, 1, 1, 90.0);
    }
    // Walks the groups in index order and keeps only meshes that exist and sit directly on the
    // root frame, so the result shows which groups a root-frame display state is showing.
    std::vector<const platform::MeshBuilder*> rootGroupMeshes(const THumanModel& m) {
        std::vector<const platform::MeshBuilder*> out;
        for (int g = 0; g < m.groupMeshes().count(); ++g)
            if (m.groupMeshes().mesh(g) && hasVisual(*m.rootFrame(), m.groupMeshes().mesh(g)))
                out.push_back(m.groupMeshes().mesh(g));
        return out;
    }
    // Scratch directory that holds figure.rok and anything the test writes or copies beside it.
    ScratchDir dir_;
};

// Handle 0 is expected because each test starts with an empty object list.
TEST_F(FigureTest, ImportBuildsOneMeshPerGroupWithFacesOnTheRootFrame) {
    ASSERT_EQ(importFigure(), 0);
    EXPECT_TRUE(messageTexts().empty());
    const THumanModel& m = model(0);
    EXPECT_EQ(object(0).kind, kHumanObject);
    // _CheckGroup reports 1 only for a group with faces, and an index outside 0 to 4 reports 0
    // rather than failing.
    EXPECT_EQ(_GetnGroup(0), 5);
    const int expected[] = {1, 1, 1, 0, 0};
    for (int g = 0; g < 5; ++g) EXPECT_EQ(_CheckGroup(0, g), expected[g]) << g;
    for (int g : {-1, 5}) EXPECT_EQ(_CheckGroup(0, g), 0);
    // A quadrilateral and two triangles, each with its back face.
    EXPECT_EQ(m.groupMeshes().mesh(0)->faceCount(), 2);
    // Two faces over four vertices: the back face adds no vertices of its own.
    EXPECT_EQ(m.groupMeshes().mesh(0)->vertexCount(), 4);
    EXPECT_EQ(m.groupMeshes().mesh(1)->vertexCount(), 3);
    // Only the three groups with faces get meshes, matching the 1, 1, 1, 0, 0 reported by
    // _CheckGroup.
    EXPECT_EQ(rootGroupMeshes(m).size(), 3u);
    EXPECT_EQ(m.displayState(), kDisplayWholeRok);
    // The origin mark has gone with the import.
    EXPECT_EQ(m.markMesh(), nullptr);
    // Exactly three visuals shows the origin mark was removed rather than left as a fourth.
    EXPECT_EQ(m.rootFrame()->visuals().size(), 3u);
    EXPECT_EQ(m.rootFrame()->parent(), &engineState().scene());
}

// Three spellings of one file are imported in turn; only the text after the last slash or
// backslash is used, so each resolves to figure.rok in the scratch directory.
TEST_F(FigureTest, StatusReportsTheBaseNameFlagsAndAngle) {
    CurrentDirGuard here(dir_.path());
    std::filesystem::create_directory("sub");
    for (const char* name : {"sub/figure.rok", "C:\\models\\figure.rok", "./sub\\..\\figure.rok"}) {
        // Each pass appends another object, so handles run 0, 1, 2; the test asks only that each
        // is non-negative.
        const int h = _LoadObjectGroupsRok(name, 1, 0, 1, 45.0);
        ASSERT_GE(h, 0) << name;
        char rok[64];
        // Outputs start at values the call must overwrite (9, 0, 7 and -1), so a field left
        // unwritten would show.
        unsigned char optimise = 9, smoothing = 9, removeFaces = 9;
        double angle = 0, scale = 0;
        ZReal origin[3] = {7, 7, 7};
        int parts = -1;
        // Returns 1 for a human object; rok receives only the base name, and 64 bytes is enough
        // because the name field holds 63 bytes plus its terminator.
        ASSERT_EQ(_GetHMLStatus(h, rok, &optimise, &smoothing, &removeFaces, &angle, origin,
                                &parts, &scale), 1);
        EXPECT_STREQ(rok, "figure.rok") << name;
        EXPECT_EQ(optimise, 1);
        EXPECT_EQ(smoothing, 1);
        EXPECT_EQ(removeFaces, 0);
        EXPECT_EQ(angle, 45.0);
        // The import sets the origin to zero, gives no parts until _NewHML runs, and starts with a
        // scale of 1.
        EXPECT_EQ(origin[0], 0);
        EXPECT_EQ(parts, 0);
        EXPECT_EQ(scale, 1.0);
        // The cosine comes from the 45-degree angle: cos 45° = sqrt(0.5) ≈ 0.7071, and the
        // tolerance allows only rounding.
        EXPECT_NEAR(model(h).smoothingCosine(), std::sqrt(0.5), 1e-15);
        // The file is read by its base name in the current directory.
        EXPECT_EQ(_GetnGroup(h), 5) << name;
    }
}

// The lookup ignores letter case, so FIGURE.ROK opens figure.rok, yet the status keeps the name as
// it was written.
TEST_F(FigureTest, RokFileWrittenWithAnotherCaseIsFound) {
    EXPECT_EQ(importFigure("FIGURE.ROK"), 0);
    EXPECT_EQ(_GetnGroup(0), 5);
    EXPECT_TRUE(messageTexts().empty());
    char rok[64];
    // Null is accepted for every output except rok, and those outputs are skipped.
    _GetHMLStatus(0, rok, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(rok, "FIGURE.ROK");
}

// A ROK file that cannot be opened still yields a human object at handle 0, with one message, no
// groups, and the origin mark removed just as after a good import.
TEST_F(FigureTest, UnreadableRokStillGivesAModelWithoutGroups) {
    EXPECT_EQ(importFigure("missing.rok"), 0);
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], "ファイル：missing.rokがオープンできません。");
    EXPECT_EQ(_GetnGroup(0), 0);
    EXPECT_EQ(model(0).markMesh(), nullptr);
}

// Only a final extension of .rok in any case is accepted; a refusal returns -1, posts one message
// naming the file, and changes neither the object list nor the scene.
TEST_F(FigureTest, NameWithoutTheRokExtensionFailsAndLeavesTheListAsItWas) {
    ASSERT_EQ(importFigure(), 0);
    const size_t sceneChildren = engineState().scene().children().size();
    // Another extension, .rok not last, no extension at all, and rok without its dot.
    for (const char* name : {"figure.obj", "figure.rok.bak", "figure", "figurerok"}) {
        // Cleared on each pass so that each refusal's message is compared on its own.
        clearMessages();
        EXPECT_EQ(importFigure(name), -1) << name;
        EXPECT_EQ(messageTexts(), std::vector<std::string>{std::string("rokファイル:") + name +
                                                           "がオープンできません。"});
    }
    // The one object is the figure imported before the loop.
    EXPECT_EQ(engineState().objects.count(), 1);
    EXPECT_EQ(engineState().scene().children().size(), sceneChildren);
    // A dotted base name still has its own extension.
    std::filesystem::copy_file(dir_.file("figure.rok"), dir_.file("my.figure.Rok"));
    // The extension is what follows the last dot, so this name is accepted and becomes handle 1.
    EXPECT_EQ(importFigure("my.figure.Rok"), 1);
    EXPECT_EQ(_GetnGroup(1), 5);
}

// An overlong name must be refused rather than shortened, because the shortened name would quietly
// open a different file that does exist.
TEST_F(FigureTest, RokNameLongerThanItsFieldIsRefusedNotCut) {
    // 70 bytes of base name: "a", 33 double-byte characters, ".rok". Cut to its 63-byte field
    // it would name the file below, which holds a figure of its own.
    std::string name = "a";
    // Each pass appends one two-byte CP932 sequence, so the cut at 63 bytes falls between
    // sequences and not inside one.
    for (int i = 0; i < 33; ++i) name += "\x82\xa0";
    name += ".rok";
    // The decoy has the name's first 63 bytes, "a" and 31 two-byte sequences (1 + 62), with no
    // extension, so a loader that cut the name would open it.
    std::filesystem::copy_file(dir_.file("figure.rok"), dir_.file(name.substr(0, 63)));
    clearMessages();
    EXPECT_EQ(importFigure(name.c_str()), -1);
    // The log is compared in UTF-8, so the expected message converts the CP932 name; the whole
    // name appears, not a cut one.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"rokファイル:" + cp932ToUtf8(name) +
                                                       "がオープンできません。"});
    EXPECT_EQ(engineState().objects.count(), 0);
    // A base name of exactly 63 bytes fits and opens that very file.
    const std::string name63 = std::string(59, 'b') + ".rok";
    std::filesystem::copy_file(dir_.file("figure.rok"), dir_.file(name63));
    ASSERT_EQ(importFigure(name63.c_str()), 0);
    char rok[64];
    _GetHMLStatus(0, rok, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The 63-byte name comes back whole.
    EXPECT_EQ(std::string(rok), name63);
    EXPECT_EQ(_GetnGroup(0), 5);
    // A name of 256 bytes or more is not cut into another file's name.
    clearMessages();
    // 304 bytes, past any field, must also be refused with exactly one message rather than
    // shortened.
    EXPECT_EQ(_LoadObjectGroupsRok(std::string(300, 'r').append(".rok").c_str(), 0, 0, 0, 0), -1);
    EXPECT_EQ(messageTexts().size(), 1u);
}

// The same length rule holds when the ROK name is read from inside an HML or P3D model file.
TEST_F(FigureTest, RokNameLongerThanItsFieldInAModelFileIsRefused) {
    // The model names a ROK file of 64 bytes; cut to 63 it would name this figure.
    std::filesystem::copy_file(dir_.file("figure.rok"), dir_.file(std::string(60, 'r') + ".ro"));
    CurrentDirGuard here(dir_.path());
    for (const char* file : {"hml/rok_name_too_long.hml", "hml/rok_name_too_long.p3d"}) {
        const std::string path = dataPath(file).string();
        clearMessages();
        // The loader is picked by the path's last character: ".hml" ends in 'l' and ".p3d" does
        // not.
        const int loaded = path.back() == 'l' ? _LoadHML(path.c_str()) : _LoadObject(path.c_str());
        EXPECT_EQ(loaded, -1) << file;
        ASSERT_FALSE(messageTexts().empty()) << file;
        // Only the last message is checked, and only for the closing phrase that every open
        // failure in these tests ends with, because the loader may post more than one message.
        EXPECT_NE(messageTexts().back().find("がオープンできません。"), std::string::npos) << file;
        EXPECT_EQ(engineState().objects.count(), 0) << file;
    }
}

TEST_F(FigureTest, DisplayStatesMoveTheMeshesBetweenRootAndPartFrames) {
    ASSERT_EQ(importFigure(), 0);
    // _NewHML gives the default sixteen parts; each group list has four slots, with -1 marking an
    // unused slot.
    _NewHML(0);
    const int part0[] = {0, -1, -1, -1}, part1[] = {1, 2, -1, -1}, part2[] = {4, 7, -1, -1};
    _ModifyPartsGroup(0, 0, part0);
    _ModifyPartsGroup(0, 1, part1);
    _ModifyPartsGroup(0, 2, part2);
    THumanModel& m = model(0);
    auto* g0 = m.groupMeshes().mesh(0);
    auto* g1 = m.groupMeshes().mesh(1);
    auto* g2 = m.groupMeshes().mesh(2);

    // The one-group state shows only the chosen group's mesh on the root frame.
    _DspOnlyGroups(0, 1);
    EXPECT_EQ(m.displayState(), kDisplayOneGroup);
    EXPECT_EQ(rootGroupMeshes(m), std::vector<const platform::MeshBuilder*>{g1});
    _DspOnlyGroups(0, 3);  // a group without a mesh shows nothing
    EXPECT_TRUE(rootGroupMeshes(m).empty());
    _DspOnlyGroups(0, 2);
    // Indexes outside 0 to 4 leave the earlier choice, group 2, in place.
    _DspOnlyGroups(0, 5);  // out of range: ignored
    _DspOnlyGroups(0, -1);
    EXPECT_EQ(rootGroupMeshes(m), std::vector<const platform::MeshBuilder*>{g2});

    // The one-part state shows on the root frame the meshes of all the part's groups, here g1 and
    // g2 for part 1.
    _DspOnlyParts(0, 1);
    EXPECT_EQ(m.displayState(), kDisplayOnePart);
    EXPECT_EQ(rootGroupMeshes(m), (std::vector<const platform::MeshBuilder*>{g1, g2}));
    _DspOnlyParts(0, 2);  // groups 4 (no mesh) and 7 (no such group)
    EXPECT_TRUE(rootGroupMeshes(m).empty());
    // 16 is past the last part, 15, yet the state stays one-part.
    _DspOnlyParts(0, 16);
    EXPECT_EQ(m.displayState(), kDisplayOnePart);

    // The initial pose clears the root frame and gives every part a frame under it holding its own
    // groups' meshes; part 2 names group 4, which has no mesh, and group 7, which does not exist,
    // so its frame is empty.
    _InitPause(0);
    EXPECT_EQ(m.displayState(), kDisplayInitialPose);
    EXPECT_TRUE(rootGroupMeshes(m).empty());
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(m.part(i).frame) << i;
    EXPECT_EQ(m.part(0).frame->visuals().size(), 1u);
    EXPECT_TRUE(hasVisual(*m.part(0).frame, g0));
    EXPECT_EQ(m.part(1).frame->visuals().size(), 2u);
    EXPECT_TRUE(m.part(2).frame->visuals().empty());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.part(i).frame->parent(), m.rootFrame());

    // Changing a part's groups in states 3 to 5 moves the meshes at once.
    const int moved[] = {0, 1, -1, -1};
    // Part 2 now names groups 0 and 1 while part 0 still names group 0, so the same mesh hangs on
    // two part frames at once.
    _ModifyPartsGroup(0, 2, moved);
    EXPECT_TRUE(hasVisual(*m.part(2).frame, g0));
    EXPECT_TRUE(hasVisual(*m.part(2).frame, g1));
    EXPECT_TRUE(hasVisual(*m.part(0).frame, g0));

    // The whole-ROK state empties every part frame and puts the three meshes back on the root
    // frame.
    _RokPause(0);
    EXPECT_EQ(m.displayState(), kDisplayWholeRok);
    EXPECT_EQ(rootGroupMeshes(m).size(), 3u);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(m.part(i).frame->visuals().empty()) << i;

    _StandardPause(0);
    EXPECT_EQ(m.displayState(), kDisplayStandardPose);
    EXPECT_TRUE(rootGroupMeshes(m).empty());
    EXPECT_TRUE(hasVisual(*m.part(1).frame, g1));
    // Sixteen rotations of four values each; only the first value is set, the rest are zero.
    const Real identity[16 * 4] = {1, 0, 0, 0};
    // Applying a pose moves to the pose state, where meshes stay on the part frames; part 1 shows
    // g2 from its groups 1 and 2.
    _PauseVector(0, 1, identity, 0, 0, 0);
    EXPECT_EQ(m.displayState(), kDisplayPose);
    EXPECT_TRUE(hasVisual(*m.part(1).frame, g2));
    // Choosing one group from a pose state takes the meshes off every part frame and puts only
    // that group's mesh on the root frame.
    _DspOnlyGroups(0, 0);
    EXPECT_EQ(rootGroupMeshes(m), std::vector<const platform::MeshBuilder*>{g0});
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(m.part(i).frame->visuals().empty()) << i;
}

// Editing the skeleton in the standard pose rebuilds the parts and hangs their meshes on the new
// part frames instead of the root frame.
TEST_F(FigureTest, ModHMLKeepsTheMeshesOnThePartsInStatesThreeToFive) {
    ASSERT_EQ(importFigure(), 0);
    _NewHML(0);
    const int groups[] = {1, -1, -1, -1};
    _ModifyPartsGroup(0, 9, groups);
    _StandardPause(0);
    // Twelve parts, part 0 the root and every other part its child, with no mirror partners; part
    // 9 lies below 12 and so survives.
    std::vector<int> parents(12, 0), mirrors(12, -1);
    parents[0] = -1;
    ASSERT_EQ(_ModHML(0, 12, parents.data(), mirrors.data(), ""), 1);
    THumanModel& m = model(0);
    EXPECT_EQ(m.displayState(), kDisplayStandardPose);
    ASSERT_TRUE(m.part(9).frame);
    EXPECT_TRUE(hasVisual(*m.part(9).frame, m.groupMeshes().mesh(1)));
    EXPECT_TRUE(rootGroupMeshes(m).empty());
}

TEST_F(FigureTest, ReplacedPartFramesLeaveTheSceneAndTheJointMarkStays) {
    ASSERT_EQ(importFigure(), 0);
    _NewHML(0);
    // Puts the joint mark's frame under the root frame beside the part frames.
    _EnableMark(0, 2);
    _InitPause(0);  // every part gets its frame
    THumanModel& m = model(0);
    // Weak pointers let the test see the old part frames destroyed without keeping them alive
    // itself.
    std::vector<std::weak_ptr<platform::Frame>> old;
    for (const auto& child : m.rootFrame()->children())
        if (child.get() != m.jointMarkFrame()) old.push_back(child);
    ASSERT_EQ(old.size(), 16u);
    // A new part count makes a new parts array: the old frames go, the mark's frame stays first.
    std::vector<int> parents(12, -1), mirrors(12, -1);
    ASSERT_EQ(_ModHML(0, 12, parents.data(), mirrors.data(), ""), 1);
    // Every old frame expires once the parts array is replaced.
    for (const auto& frame : old) EXPECT_TRUE(frame.expired());
    const auto& children = m.rootFrame()->children();
    // Thirteen children: the mark's frame followed by the twelve new part frames in part order.
    ASSERT_EQ(children.size(), 13u);
    EXPECT_EQ(children[0].get(), m.jointMarkFrame());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(children[static_cast<size_t>(i) + 1].get(), m.part(i).frame.get());
    // Deleting the object takes the whole model, mark and parts, out of the scene.
    const size_t sceneChildren = engineState().scene().children().size();
    // The scene loses exactly one child, the root frame, which carries the mark and part frames
    // with it.
    _DelObject(0);
    EXPECT_EQ(engineState().scene().children().size(), sceneChildren - 1);
}

TEST_F(FigureTest, AModelThatLoadsCanBeEditedAndSavedAgain) {
    ASSERT_EQ(importFigure(), 0);
    const int n = 150;  // more than any fixed count the engine once had for editing
    std::vector<int> parents(n), mirrors(n, -1);
    // Parent i - 1 makes a chain: part 0 is the root and each part hangs from the one before; only
    // the first two parts get names.
    for (int i = 0; i < n; ++i) parents[static_cast<size_t>(i)] = i - 1;
    ASSERT_EQ(_ModHML(0, n, parents.data(), mirrors.data(), "root\nnext"), 1);
    CurrentDirGuard here(dir_.path());
    // Saving and loading in the scratch directory lets the saved model find figure.rok again; the
    // five groups after the load show that it did.
    ASSERT_EQ(_SaveHML(0, "chain.hml"), 1);
    const int loaded = _LoadHML("chain.hml");
    ASSERT_EQ(loaded, 1);
    ASSERT_EQ(model(loaded).partCount(), n);
    EXPECT_EQ(_GetnGroup(loaded), 5);
    // Moving part 5 under the root and renaming part 1 must work on the loaded 150-part model, and
    // the result must save over the same file.
    parents[5] = 0;
    EXPECT_EQ(_ModHML(loaded, n, parents.data(), mirrors.data(), "root\nother"), 1);
    EXPECT_EQ(model(loaded).part(5).parent, 0);
    EXPECT_STREQ(model(loaded).part(1).name, "other");
    EXPECT_EQ(_SaveHML(loaded, "chain.hml"), 1);
}

using SkeletonTest = EngineObjectsTest;

// A human object without meshes, made as the ROK import makes one from an unreadable file.
int newHumanObject() {
    // A failed preparation returns -1 without appending anything; otherwise the new object's
    // handle is returned.
    auto element = std::make_unique<TObjectElement>();
    if (!PrepareHumanObject(*element)) return -1;
    return AppendHumanObject(std::move(element));
}

TEST_F(SkeletonTest, DefaultSkeletonHasTheJapaneseNamesParentsAndPartners) {
    const int h = newHumanObject();
    // Before _NewHML the object has no parts, so _GetHML returns 0 even with every output null.
    EXPECT_EQ(_GetHML(h, nullptr, nullptr, nullptr, nullptr, 0), 0);  // no parts yet
    _NewHML(h);
    int count = 0, parents[16], mirrors[16];
    char names[256];
    ASSERT_EQ(_GetHML(h, &count, parents, mirrors, names, sizeof names), 1);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(std::string(names), utf8ToCp932(kDefaultNamesUtf8));
    // Parts 1 and 3 hang from 0; parts 2, 4 and 5 from 1; the arms run 4→6→8 and 5→7→9, the legs
    // 3→10→12→14 and 3→11→13→15.
    const std::vector<int> expectedParents{-1, 0, 1, 0, 1, 1, 4, 5, 6, 7, 3, 3, 10, 11, 12, 13};
    // Partners pair 4 with 5, 6 with 7, and so on up to 14 with 15; parts 0 to 3 have none.
    const std::vector<int> expectedMirrors{-1, -1, -1, -1, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
    EXPECT_EQ(std::vector<int>(parents, parents + 16), expectedParents);
    EXPECT_EQ(std::vector<int>(mirrors, mirrors + 16), expectedMirrors);
    // Every part reports the centre side even though most have mirror partners.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(model(h).part(i).side, kSideCentre);
    EXPECT_EQ(model(h).currentPose().count(), 16);
}

TEST_F(SkeletonTest, GetHMLNeverWritesPastItsCapacity) {
    const int h = newHumanObject();
    _NewHML(h);
    const std::string joined = utf8ToCp932(kDefaultNamesUtf8);
    const int length = static_cast<int>(joined.size());
    int count, parents[16], mirrors[16];
    // Capacities around the joined length L: L + 2 and L + 1 hold the names and the terminator; L,
    // L - 1, 3 and 1 do not.
    for (int capacity : {length + 2, length + 1, length, length - 1, 3, 1}) {
        // Eight guard bytes of '#' past the capacity catch any write beyond it.
        std::vector<char> buffer(static_cast<size_t>(capacity) + 8, '#');
        const int result = _GetHML(h, &count, parents, mirrors, buffer.data(), capacity);
        // Success needs capacity > length, room for the terminator; on failure the buffer still
        // holds the first capacity bytes of the names, with no terminator.
        EXPECT_EQ(result, capacity > length ? 1 : 0) << capacity;
        if (result) EXPECT_EQ(std::string(buffer.data()), joined);
        else EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(capacity)),
                       joined.substr(0, static_cast<size_t>(capacity)));
        for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], '#') << capacity;
    }
}

TEST_F(SkeletonTest, NewHMLKeepsGroupsJointsAndRotationsOfExistingParts) {
    const int h = newHumanObject();
    _NewHML(h);
    const int groups[] = {3, -1, 2, -1};
    _ModifyPartsGroup(h, 7, groups);
    _tranMarkABS(h, 7, 0.5, -1, 2);
    _rotPartABS(h, 7, 0, 0, 1, 0);
    // Part 0 is the root and every other part its child; only parts 0 to 2 get names, so _NewHML
    // must restore both parents and names.
    const int parents[16] = {-1};
    const int mirrors[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_EQ(_ModHML(h, 16, parents, mirrors, "x\ny\nz"), 1);
    // With sixteen parts already present, _NewHML restores the default parents and names but keeps
    // each part's groups, joint and rotation.
    _NewHML(h);
    int g[4], side, parent;
    ZReal joint[3], rotation[4];
    ASSERT_EQ(_GetPart(h, 7, g, &side, joint, rotation, &parent), 1);
    EXPECT_EQ(std::vector<int>(g, g + 4), (std::vector<int>{3, -1, 2, -1}));
    EXPECT_EQ(joint[0], 0.5);
    EXPECT_EQ(joint[1], -1);
    EXPECT_EQ(joint[2], 2);
    // The rotation about y turned the part in model axes; parent 5 has the identity.
    EXPECT_EQ(rotation[0], 0);
    EXPECT_EQ(rotation[2], 1);
    // Part 7's default parent, 5, is back after the reset.
    EXPECT_EQ(parent, 5);
    EXPECT_EQ(std::string(model(h).part(0).name), "\x8d\x98");  // 腰
    // Part indexes outside 0 to 15 return 0.
    for (int bad : {-1, 16}) EXPECT_EQ(_GetPart(h, bad, g, &side, joint, rotation, &parent), 0);
}

// From three parts, _NewHML grows the model to sixteen, keeps part 1's joint (1, 2, 3), and
// resizes the pose already in the list to sixteen entries.
TEST_F(SkeletonTest, NewHMLFromAnotherPartCountEndsWithSixteenParts) {
    const int h = newHumanObject();
    const int parents[] = {-1, 0, 0};
    const int mirrors[] = {-1, 2, 1};
    ASSERT_EQ(_ModHML(h, 3, parents, mirrors, "a\nb\nc"), 1);
    _tranMarkABS(h, 1, 1, 2, 3);
    _addNewHumanPauseList(h);
    _NewHML(h);
    EXPECT_EQ(model(h).partCount(), 16);
    EXPECT_EQ(model(h).part(1).joint, (Vector{1, 2, 3}));
    EXPECT_EQ(object(h).human.poses.head()->pose.count(), 16);
}

TEST_F(SkeletonTest, NewHMLKeepsEveryRotationOfALargerFiguresPosesAndKeys) {
    const int h = newHumanObject();
    const int n = 20;
    std::vector<int> parents(n, -1), mirrors(n, -1);
    ASSERT_EQ(_ModHML(h, n, parents.data(), mirrors.data(), ""), 1);
    std::vector<ZReal> rotations;
    // The fourth value i makes each part's rotation distinct, so a lost or shifted entry would
    // show.
    for (int i = 0; i < n; ++i) rotations.insert(rotations.end(), {0, 1, 0, static_cast<ZReal>(i)});
    _addNewHumanPauseList(h);
    ASSERT_EQ(_SetHumanPause(h, kNewPoseName, n, rotations.data(), 0, 0, 0), 1);
    ASSERT_EQ(_ChangeHumanPauseListName(h, kNewPoseName, "pose"), 1);
    _AddHumanMoveListNew(h, 2, 1);
    ASSERT_EQ(_SetPauseVectorHML(h, kNewPoseName, 1, n, rotations.data(), 0, 0, 0), 1);
    ASSERT_EQ(_ChangeHumanMoveListName(h, kNewPoseName, "move"), 1);

    _NewHML(h);
    ASSERT_EQ(model(h).partCount(), 16);
    // Filled with 99 so any value left unwritten shows.
    std::vector<ZReal> pose(4 * n, 99), key(4 * n, 99);
    ASSERT_EQ(_getHumanPause(h, "pose", n, pose.data(), nullptr), 1);
    ASSERT_EQ(_getPauseVectorHML(h, "move", 1, n, key.data(), nullptr), 1);
    // Shrinking to sixteen parts leaves the stored pose and the motion key with all twenty
    // rotations.
    EXPECT_EQ(pose, rotations);
    EXPECT_EQ(key, rotations);
    // New poses and motions have the new figure's size.
    _addNewHumanPauseList(h);
    _AddHumanMoveListNew(h, 2, 1);
    EXPECT_EQ(object(h).human.poses.find(kNewPoseName)->pose.count(), 16);
    EXPECT_EQ(object(h).human.motions.find(kNewPoseName)->partCount(), 16);
}

TEST_F(SkeletonTest, ModHMLShrinksAndGrowsKeepingTheFirstParts) {
    const int h = newHumanObject();
    _NewHML(h);
    for (int i = 0; i < 16; ++i) {
        const int groups[] = {i, -1, -1, -1};
        _ModifyPartsGroup(h, i, groups);
        // Joint x = i lets each surviving part be traced back to its old index.
        _tranMarkABS(h, i, i, 0, 0);
    }
    // A pose with a distinct rotation per part.
    _addNewHumanPauseList(h);
    std::vector<ZReal> rotations;
    for (int i = 0; i < 16; ++i) rotations.insert(rotations.end(), {0, 1, 0, static_cast<ZReal>(i)});
    const std::string poseName = kNewPoseName;
    ASSERT_EQ(_SetHumanPause(h, poseName.c_str(), 16, rotations.data(), 0, 0, 0), 1);

    const int parents[] = {-1, 0, 1, 0, 1, 1, 4, 5, 6, 7};
    const int mirrors[] = {-1, -1, -1, -1, 5, 4, 7, 6, 9, 8};
    // Shrinking to ten keeps the first ten parts' groups and joints; only three names are given,
    // so part 5 has none.
    ASSERT_EQ(_ModHML(h, 10, parents, mirrors, "p0\np1\np2"), 1);
    const THumanModel& m = model(h);
    EXPECT_EQ(m.partCount(), 10);
    EXPECT_EQ(m.currentPose().count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.part(i).groups[0], i);
        EXPECT_EQ(m.part(i).joint.x, i);
    }
    EXPECT_STREQ(m.part(1).name, "p1");
    EXPECT_STREQ(m.part(5).name, "");

    std::vector<int> p16(16, 0), m16(16, -1);
    p16[0] = -1;
    // Growing back with null names gives parts 10 to 15 blank data: no groups, zero joint,
    // identity standard rotation.
    ASSERT_EQ(_ModHML(h, 16, p16.data(), m16.data(), nullptr), 1);
    for (int i = 10; i < 16; ++i) {
        EXPECT_EQ(m.part(i).groups[0], -1);
        EXPECT_EQ(m.part(i).joint, Vector{});
        EXPECT_EQ(m.part(i).standard, Rotation::identity());
    }
    std::vector<ZReal> out(16 * 4, 99);
    ASSERT_EQ(_getHumanPause(h, poseName.c_str(), 16, out.data(), nullptr), 1);
    // The stored pose keeps i in the fourth value for parts 0 to 9, while parts 10 to 15 read as
    // the identity, whose first value is 1.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[4 * i + 3], i);
    for (int i = 10; i < 16; ++i) EXPECT_EQ(out[4 * i], 1) << "identity for a regrown part";
}

TEST_F(SkeletonTest, ModHMLRefusesWhatTheSkeletonCannotHoldAndChangesNothing) {
    const int h = newHumanObject();
    _NewHML(h);
    // 31 bytes is the longest part name accepted; 32 is one too many.
    const std::string name31(31, 'n'), name32(32, 'n');
    struct Case {
        const char* what;
        int count;
        std::vector<int> parents, mirrors;
        std::string names;
    };
    const std::vector<int> ok2{-1, 0}, none2{-1, -1};
    const Case cases[] = {
        {"count 0", 0, {}, {}, ""},
        {"count -3", -3, {}, {}, ""},
        {"count above the limit", kMaxParts + 1, std::vector<int>(kMaxParts + 1, -1),
         std::vector<int>(kMaxParts + 1, -1), ""},
        {"parent -2", 2, {-1, -2}, none2, ""},
        {"parent = count", 2, {-1, 2}, none2, ""},
        {"mirror = count", 2, ok2, {-1, 2}, ""},
        {"mirror -5", 2, ok2, {-5, -1}, ""},
        {"name of 32 bytes", 2, ok2, none2, "a\n" + name32},
        // A part name is the last word of its HML line: no white space, no end line.
        {"name with a blank", 2, ok2, none2, "a\nleft arm"},
        {"name with a tab", 2, ok2, none2, "a\nleft\tarm"},
        {"name after a blank", 2, ok2, none2, " a\nb"},
        {"CR LF lines", 2, ok2, none2, "a\r\nb"},
        {"end line as a name", 2, ok2, none2, "HML_END\nb"},
    };
    // Each refused call returns 0 and leaves the default sixteen-part skeleton, checked through
    // the part count and part 1's parent.
    for (const Case& c : cases) {
        EXPECT_EQ(_ModHML(h, c.count, c.parents.data(), c.mirrors.data(), c.names.c_str()), 0)
            << c.what;
        EXPECT_EQ(model(h).partCount(), 16) << c.what;
        EXPECT_EQ(model(h).part(1).parent, 0) << c.what;
    }
    // A null parents or mirrors array is refused.
    EXPECT_EQ(_ModHML(h, 2, nullptr, none2.data(), ""), 0);
    EXPECT_EQ(_ModHML(h, 2, ok2.data(), nullptr, ""), 0);
    // The limits themselves are fine.
    EXPECT_EQ(_ModHML(h, 2, ok2.data(), none2.data(), (name31 + "\n" + name31).c_str()), 1);
    EXPECT_EQ(std::string(model(h).part(1).name), name31);
    // Missing and empty names are parts without a name.
    EXPECT_EQ(_ModHML(h, 2, ok2.data(), none2.data(), "\n"), 1);
    EXPECT_STREQ(model(h).part(0).name, "");
    // Up to the one part limit every path shares.
    std::vector<int> all(kMaxParts, -1);
    // Exactly kMaxParts parts are accepted, all roots without partners, where one more was refused
    // above.
    EXPECT_EQ(_ModHML(h, kMaxParts, all.data(), all.data(), ""), 1);
    EXPECT_EQ(model(h).partCount(), kMaxParts);
}

TEST_F(SkeletonTest, FilesAboveThePartLimitAreRefusedWithAMessage) {
    // Both declare one part more than the limit and stop: the count alone is refused.
    const std::string tooMany = "パーツ数" + std::to_string(kMaxParts + 1) + "は上限" +
                                std::to_string(kMaxParts) + "を超えています。";
    const std::string hml = dataPath("hml/too_many_parts.hml").string();
    clearMessages();
    EXPECT_EQ(_LoadHML(hml.c_str()), -1);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{
                                  tooMany, "rokファイル:" + hml + "がオープンできません。"}));
    const std::string p3d = dataPath("hml/too_many_parts.p3d").string();
    clearMessages();
    EXPECT_EQ(_LoadObject(p3d.c_str()), -1);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{
                                  tooMany, "P3Dファイル:" + p3d + "がオープンできません。"}));
    // Neither refused load left an object behind.
    EXPECT_EQ(engineState().objects.count(), 0);
}

TEST_F(SkeletonTest, ExportsIgnoreMissingObjectsAndMeshObjects) {
    // A plain element at handle 0 is not a human object; the human gets handle 1, so 0, 2 (no
    // object) and -1 are the handles every export must ignore.
    engineState().objects.append(std::make_unique<TObjectElement>());  // a mesh object
    const int human = newHumanObject();
    _NewHML(human);
    char buffer[512] = "untouched";
    int count = -7, parents[16], mirrors[16], groups[4] = {5, 5, 5, 5}, side, parent;
    ZReal joint[3], rotation[4] = {9, 9, 9, 9};
    const Real pose[4] = {0, 1, 0, 0};
    // Every export is called with each bad handle; the value-returning ones must return 0, and
    // none may write its outputs or change any object.
    for (int bad : {0, 2, -1}) {
        _NewHML(bad);
        EXPECT_EQ(_ModHML(bad, 1, parents, mirrors, ""), 0);
        EXPECT_EQ(_GetHML(bad, &count, parents, mirrors, buffer, sizeof buffer), 0);
        EXPECT_EQ(_GetHMLStatus(bad, buffer, nullptr, nullptr, nullptr, nullptr, nullptr,
                                &count, nullptr), 0);
        EXPECT_EQ(_GetnGroup(bad), 0);
        EXPECT_EQ(_CheckGroup(bad, 0), 0);
        EXPECT_EQ(_GetPart(bad, 0, groups, &side, joint, rotation, &parent), 0);
        _ModifyPartsGroup(bad, 0, groups);
        _SetMHLScale(bad, 3);
        _DspOnlyGroups(bad, 0);
        _DspOnlyParts(bad, 0);
        _RokPause(bad);
        _InitPause(bad);
        _StandardPause(bad);
        _OriginalPause(bad, 1, pose, 0, 0, 0);
        _PauseVector(bad, 1, pose, 0, 0, 0);
        _rotPartABS(bad, 0, 0, 1, 0, 0);
        _tranMarkABS(bad, 0, 1, 1, 1);
        _setSameLR(bad, 0);
        _EnableMark(bad, 0);
        _EnableMarkP(bad, 0, 0, 0);
        _DisableMark(bad);
        EXPECT_EQ(_SaveHML(bad, "never.hml"), 0);
    }
    // The outputs keep the values they were given before the loop.
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(count, -7);
    EXPECT_EQ(rotation[0], 9);
    // The mesh object still has no parts, so _NewHML(0) did nothing.
    EXPECT_EQ(engineState().objects.find(0)->human.model.partCount(), 0);
    EXPECT_FALSE(std::filesystem::exists("never.hml"));
    // The human model itself was not touched by calls that named other objects.
    EXPECT_EQ(model(human).scale(), 1.0);
    EXPECT_EQ(model(human).displayState(), kDisplayWholeRok);
    EXPECT_EQ(model(human).part(0).standard, Rotation::identity());
}

// Creating a human object puts its root frame in the scene and the origin mark mesh on that root
// frame.
TEST_F(SkeletonTest, SetUpPutsTheRootFrameAndOriginMarkInTheScene) {
    const int h = newHumanObject();
    const THumanModel& m = model(h);
    ASSERT_NE(m.rootFrame(), nullptr);
    EXPECT_EQ(m.rootFrame()->parent(), &engineState().scene());
    ASSERT_NE(m.markMesh(), nullptr);
    EXPECT_TRUE(hasVisual(*m.rootFrame(), m.markMesh()));
    // Deleting the object takes its frames out of the scene.
    const size_t children = engineState().scene().children().size();
    // The mark is the root frame's first visual; a weak pointer to it shows it is destroyed along
    // with the object.
    std::weak_ptr<platform::MeshBuilder> mark = m.rootFrame()->visuals()[0];
    _DelObject(h);
    EXPECT_EQ(engineState().scene().children().size(), children - 1);
    EXPECT_TRUE(mark.expired());
}

}  // namespace
