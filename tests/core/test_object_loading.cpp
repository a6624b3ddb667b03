/*
 * Tests the object loaders: loadKindOf chooses a loader from the end of a file name, and
 * _LoadObject, _LoadObjectRok and _LoadObjectRokAxis append objects to the engine-wide list,
 * returning the new index or -1. The fixture empties engineState().objects before and after each
 * test, because the list is shared and indices start at 0 only on an empty list. Two loads are
 * compared through their mesh vertices. Failures are checked through the message log that the test
 * main installs.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/object_loading.h"
#include "engine/core/zovrik3d.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

using namespace zovrik;
using zovrik::test::dataPath;
using zovrik::test::messageTexts;

namespace {
class ObjectLoading : public ::testing::Test {
protected:
    // Loader results are list positions, so expected indices such as 0, 1, 2 hold only when each
    // test starts with an empty list.
    void SetUp() override { engineState().objects.clear(); }
    void TearDown() override { engineState().objects.clear(); }

    static std::string cube() { return dataPath("rok/cube.rok").string(); }

    // The geometry of the object's mesh, for comparing two loads.
    static std::vector<platform::Vec3f> verticesOf(int index) {
        // No null check: callers pass only indices they have just loaded successfully.
        return engineState().objects.find(index)->visual->vertices();
    }
};
}  // namespace

TEST(LoadKinds, ChosenByTheEndOfTheName) {
    struct Case {
        const char* name;
        LoadKind kind;
    } cases[] = {
        {"a.rok", LoadKind::Rok}, {"A.ROK", LoadKind::Rok}, {"figurerok", LoadKind::Rok},
        {"mesh.x", LoadKind::X},  {"mesh.X", LoadKind::X},  {"scene.max", LoadKind::X},
        {"x", LoadKind::X},       {"s.p3d", LoadKind::P3d}, {"S.P3D", LoadKind::P3d},
        {"ok", LoadKind::None},   {"a.txt", LoadKind::None}, {"rk", LoadKind::None},
        {"3d", LoadKind::None},   {"", LoadKind::None},
    };
    // Matching ignores case and needs no dot, only the ending: "figurerok" is Rok, and "scene.max"
    // and a bare "x" end in x. "rk", "ok" and "3d" are too short to end in rok or p3d.
    for (const Case& c : cases) EXPECT_EQ(loadKindOf(c.name), c.kind) << c.name;
}

TEST_F(ObjectLoading, RokFilesBecomeMeshObjectsAtTheSceneOrigin) {
    // Each call appends, so three loads of the same file return 0, 1 and 2 in turn.
    EXPECT_EQ(_LoadObject(cube().c_str()), 0);
    EXPECT_EQ(_LoadObjectRok(cube().c_str(), 1, 1, 1, 60.0), 1);
    EXPECT_EQ(_LoadObjectRokAxis(cube().c_str(), 0, 1, 1, 90.0, 1), 2);
    ASSERT_EQ(engineState().objects.count(), 3);
    TObjectElement* e = engineState().objects.find(0);
    EXPECT_EQ(e->kind, kMeshObject);
    ASSERT_NE(e->visual, nullptr);
    // Six faces, each emitted front and back.
    EXPECT_EQ(e->visual->faceCount(), 12);
    ASSERT_EQ(e->frame->visuals().size(), 1u);
    EXPECT_EQ(e->frame->parent(), &engineState().scene());
    EXPECT_EQ(e->meshData.pointCount, 0) << "the ROK tables are emptied after the build";
    // _LoadObject's defaults are those of _LoadObjectRok with smoothing at 90 degrees.
    EXPECT_EQ(verticesOf(0), verticesOf(2));
    // A successful load posts no message at all.
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(ObjectLoading, AxisCodeTurnsTheVertices) {
    // The two loads differ only in their last argument, so any vertex difference comes from the
    // axis code; code 1 serves as the unturned reference.
    ASSERT_EQ(_LoadObjectRokAxis(cube().c_str(), 0, 1, 1, 90.0, 1), 0);
    ASSERT_EQ(_LoadObjectRokAxis(cube().c_str(), 0, 1, 1, 90.0, 13), 1);
    const auto plain = verticesOf(0), turned = verticesOf(1);
    ASSERT_EQ(plain.size(), turned.size());
    // Axis code 13 maps (X, Y, Z) to (Y, -X, Z).
    for (size_t i = 0; i < plain.size(); ++i) {
        // Exact float equality is valid because the mapping only swaps and negates coordinates,
        // with no rounding.
        EXPECT_EQ(turned[i].x, plain[i].y);
        EXPECT_EQ(turned[i].y, -plain[i].x);
        EXPECT_EQ(turned[i].z, plain[i].z);
    }
}

TEST_F(ObjectLoading, FailedLoadsLeaveTheListAsItWas) {
    // One object is loaded first, so the test can check that failures neither add to nor remove
    // from a non-empty list.
    ASSERT_EQ(_LoadObject(cube().c_str()), 0);
    struct Case {
        const char* name;
        std::vector<std::string> messages;
    } cases[] = {
        {"", {}},
        {"notes.txt", {}},
        // Any name ending in x is an X load.
        {"/nonexistent/model.max", {"Xファイル:/nonexistent/model.maxがオープンできません。"}},
    };
    for (const Case& c : cases) {
        // Cleared per case so each case sees only its own messages.
        zovrik::test::clearMessages();
        // An empty name and an unknown ending fail silently; only a failed file open posts a
        // message.
        EXPECT_EQ(_LoadObject(c.name), -1) << c.name;
        EXPECT_EQ(messageTexts(), c.messages) << c.name;
    }
    zovrik::test::clearMessages();
    EXPECT_EQ(_LoadObjectRok("/nonexistent/a.rok", 0, 1, 1, 90.0), -1);
    ASSERT_FALSE(messageTexts().empty());
    // Only the first message is checked; more may follow it.
    EXPECT_EQ(messageTexts().front(), "ファイル：/nonexistent/a.rokがオープンできません。");
    EXPECT_EQ(engineState().objects.count(), 1);
    // The failed load must also detach any frame it made; the one child left belongs to the object
    // loaded at the start.
    EXPECT_EQ(engineState().scene().children().size(), 1u) << "no frame left behind in the scene";
}

TEST_F(ObjectLoading, LoadObjectStopsAtTenObjectsWhileTheOthersGoOn) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ(_LoadObject(cube().c_str()), i);
    // With ten objects in the list, _LoadObject refuses an eleventh and returns -1.
    EXPECT_EQ(_LoadObject(cube().c_str()), -1);
    // _LoadObjectRok applies no such cap and appends at index 10.
    EXPECT_EQ(_LoadObjectRok(cube().c_str(), 0, 1, 1, 90.0), 10);
    EXPECT_EQ(engineState().objects.count(), 11);
}
