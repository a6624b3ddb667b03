// The model, pose, motion and scene files under a process locale whose decimal mark is a comma
// (as a Qt host adopts it from the environment): every save gives the bytes of a save in the
// "C" locale, and every load reads them back to the same values.
#include <clocale>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/human/test_motion_support.h"
#include "tests/support/message_log.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

class FormatLocale : public EngineObjectsTest {
protected:
    // The scene's model names figure.rok, which lies beside the HML fixtures.
    FormatLocale() : cwd_(dataPath("hml")) {}

    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        EngineObjectsTest::TearDown();
    }

    // Saves object h in every format into folder, as <folder>/scene.p3d and so on.
    static void saveAll(int h, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        ASSERT_EQ(_SaveHML(h, (folder / "model.hml").c_str()), 1);
        _SaveHPS(h, (folder / "poses.hps").c_str());
        _SaveMOV(h, (folder / "motions.hmv").c_str());
        _SaveP3D(h, (folder / "scene.p3d").c_str());
    }

    CurrentDirGuard cwd_;
    ScratchDir dir_;
};

TEST_F(FormatLocale, CommaDecimalLocaleSavesAndReadsTheCLocaleBytes) {
    // A scene with fractions in every kind of number the formats hold.
    const int h = _LoadObject(dataPath("p3d/scene_repeated.p3d").c_str());
    ASSERT_EQ(h, 0);
    _rotPartABS(h, 1, 0.8, 0.6, 0, 0);
    _tranMarkABS(h, 2, 0.125, -2.5, 1e-6);
    _SetMHLScale(h, 0.3333333);
    ASSERT_EQ(_rotPartABSHumanMoveList(h, "second", 1, 2, 0.6, 0, 0.8, 0), 1);
    ASSERT_EQ(_movVectorHumanMoveList(h, "second", 0, -12.25, 0.5, 7.75), 1);
    _addNewHumanPauseList(h);
    const ZReal rotations[] = {0.5, -0.5, 0.5, 0.5};
    ASSERT_EQ(_SetHumanPause(h, kNewPoseName, 1, rotations, 1.5, -0.25, 3.125), 1);
    saveAll(h, dir_.file("c"));
    ASSERT_NE(readBytes(dir_.file("c/model.hml")).find("0.333333"), std::string::npos);

    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");  // the locale is in force for the C library

    saveAll(h, dir_.file("de"));
    for (const char* file : {"model.hml", "poses.hps", "motions.hmv", "scene.p3d"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(readBytes(dir_.file(std::string("de/") + file)),
                  readBytes(dir_.file(std::string("c/") + file)));
    }

    // Read back under the same locale, each saves the bytes it was read from.
    const int model = _LoadHML(dir_.file("c/model.hml").c_str());
    ASSERT_EQ(model, 1);
    EXPECT_NEAR(object(model).human.model.scale(), 0.333333, 1e-12);
    const int scene = _LoadObject(dir_.file("c/scene.p3d").c_str());
    ASSERT_EQ(scene, 2);
    _DelObject(model);  // the scene becomes object 1
    // A figure of the scene's part count with empty lists, for the pose and motion files.
    const int lists = _LoadObject(dir_.file("c/scene.p3d").c_str());
    ASSERT_EQ(lists, 2);
    object(lists).human.poses.clear();
    object(lists).human.motions.clear();
    ASSERT_EQ(_LoadHPS(lists, dir_.file("c/poses.hps").c_str()), 1);
    ASSERT_EQ(_LoadMOV(lists, dir_.file("c/motions.hmv").c_str()), 1);
    EXPECT_TRUE(messageTexts().empty());

    saveAll(1, dir_.file("scene"));
    saveAll(lists, dir_.file("lists"));
    for (const char* file : {"model.hml", "poses.hps", "motions.hmv", "scene.p3d"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(readBytes(dir_.file(std::string("scene/") + file)),
                  readBytes(dir_.file(std::string("c/") + file)));
    }
    EXPECT_EQ(readBytes(dir_.file("lists/poses.hps")), readBytes(dir_.file("c/poses.hps")));
    EXPECT_EQ(readBytes(dir_.file("lists/motions.hmv")), readBytes(dir_.file("c/motions.hmv")));
}

}  // namespace
