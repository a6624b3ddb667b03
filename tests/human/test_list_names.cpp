// Names of poses and motions: the lists refuse a name their files cannot give back, and every
// name they take survives a save and a load.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/name_check.h"
#include "tests/human/human_test_support.h"

using namespace zovrik;
using namespace zovrik::test;

namespace {

// Rename and list through the exports of one of the two lists.
struct ListExports {
    const char* what;
    int (*rename)(int, const char*, const char*);
    int (*nameAt)(int, int, char*);
    void (*addNew)(int);
};

void addNewPose(int h) { _addNewHumanPauseList(h); }
void addNewMotion(int h) { _AddHumanMoveListNew(h, 2, 1); }

const ListExports kLists[] = {
    {"poses", _ChangeHumanPauseListName, _GetHumanPauseListName, addNewPose},
    {"motions", _ChangeHumanMoveListName, _GetHumanMoveListName, addNewMotion},
};

std::vector<std::string> namesOf(const ListExports& list, int h) {
    std::vector<std::string> out;
    char buffer[64];
    for (int n = 0; list.nameAt(h, n, buffer); ++n) out.push_back(buffer);
    return out;
}

class ListNames : public EngineObjectsTest {};

TEST_F(ListNames, NamesTheFilesCannotCarryAreRefusedAndChangeNothing) {
    const std::string refused[] = {
        "",
        " lead",
        "\tlead",
        "two\nlines",
        "two\rlines",
        "ends\r",
        "HPS_END",
        "MOV_END",
        "HML_END",
        std::string(64, 'n'),
    };
    for (const ListExports& list : kLists) {
        const int h = appendHuman();
        list.addNew(h);
        ASSERT_EQ(list.rename(h, kNewPoseName, "kept"), 1) << list.what;
        for (const std::string& name : refused) {
            EXPECT_EQ(list.rename(h, "kept", name.c_str()), 0) << list.what << " '" << name << "'";
            EXPECT_EQ(namesOf(list, h), std::vector<std::string>{"kept"}) << list.what;
        }
    }
}

// Readers refuse what renaming refuses: a file naming a pose, a motion or a part after an end
// line loads nothing, in every version and inside a P3D.
TEST_F(ListNames, FilesNamingAnEntryAfterAnEndLineAreRefused) {
    ScratchDir dir;
    const std::string pose = "1 0 0 0\n";
    const std::string motionBody = "1\n1\nFALSE\n1.000000\n0 0 0\n" + pose;
    struct Case {
        const char* what;
        const char* file;
        std::string text;
    };
    const Case cases[] = {
        {"HPS000 pose", "a.hps", "HPS000\nMOV_END\n1\n" + pose},
        {"HPS002 pose", "b.hps", "HPS002\nHML_END\n1\n0 0 0\n" + pose + "HPS_END\n"},
        {"MOV002 motion", "c.mov", "MOV002\nHPS_END\n" + motionBody + "MOV_END\n"},
        {"MOV000 motion", "d.mov", "MOV000\nMOV_END\n1\n1\nFALSE\n1.000000\n" + pose},
        {"P3D motion", "e.p3d", "MOV002\nHML_END\n" + motionBody + "MOV_END\n"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.write(c.file, c.text).string();
        const int h = appendHuman();
        const int loaded = std::string(c.file).ends_with(".hps") ? _LoadHPS(h, file.c_str())
                           : std::string(c.file).ends_with(".mov") ? _LoadMOV(h, file.c_str())
                                                                   : _LoadObject(file.c_str());
        EXPECT_EQ(loaded, std::string(c.file).ends_with(".p3d") ? -1 : 0) << c.what;
        for (const ListExports& list : kLists) EXPECT_TRUE(namesOf(list, h).empty()) << c.what;
    }
    // A part named after the model's end line, in an HML file and in a P3D model block.
    std::ifstream mesh(dataPath("hml/figure.rok"), std::ios::binary);
    dir.write("figure.rok", std::string(std::istreambuf_iterator<char>(mesh), {}));
    const std::string model = "HML003\nfigure.rok\nTRUE FALSE TRUE 60.000000\n0 0 0\n1\n1.0\n"
                              "PARTS\n0\n0 -1 -1 -1\nA\n0 0 0\n1 0 0 0\n-1 -1 HML_END\n"
                              "HML_END\n";
    EXPECT_EQ(_LoadHML(dir.write("f.hml", model).c_str()), -1);
    EXPECT_EQ(_LoadObject(dir.write("g.p3d", model).c_str()), -1);
    // The same model with a plain part name loads: the refusal is the name's alone.
    std::string plain = model;
    plain.replace(plain.find("-1 -1 HML_END"), 13, "-1 -1 body");
    EXPECT_GE(_LoadHML(dir.write("h.hml", plain).c_str()), 0);
}

TEST_F(ListNames, EveryNameTakenComesBackFromAP3dFile) {
    // Inner and trailing blanks, near-keywords, 63 bytes and double-byte text are all lines the
    // readers give back whole.
    const std::vector<std::string> taken = {
        "walk slowly", "trailing ", "HPS_END ", "hps_end", "MOV_END2", std::string(63, 'n'),
        "\x95\xe0\x82\xad"};  // 歩く
    ScratchDir dir;
    const std::string file = dir.file("names.p3d").string();
    const int h = appendHuman();
    for (const ListExports& list : kLists)
        for (const std::string& name : taken) {
            list.addNew(h);
            ASSERT_EQ(list.rename(h, kNewPoseName, name.c_str()), 1) << list.what << " '" << name << "'";
        }
    _SaveP3D(h, file.c_str());
    const int loaded = _LoadObject(file.c_str());
    ASSERT_GE(loaded, 0);
    for (const ListExports& list : kLists) EXPECT_EQ(namesOf(list, loaded), taken) << list.what;
}

TEST(NameCheck, PartNamesAreWordsOfAtMost31Bytes) {
    EXPECT_TRUE(isStorablePartName(""));
    EXPECT_TRUE(isStorablePartName(std::string(31, 'p')));
    EXPECT_TRUE(isStorablePartName("\x8d\xb6\x8e\xe8"));  // 左手
    for (const std::string& bad : {std::string(32, 'p'), std::string("a b"), std::string("a\tb"),
                                  std::string("a\vb"), std::string("a\fb"), std::string("a\n"),
                                  std::string("\rb"), std::string("HML_END"),
                                  std::string("a\0b", 3)})
        EXPECT_FALSE(isStorablePartName(bad)) << bad;
    EXPECT_FALSE(isStorableListName(std::string("a\0b", 3)));
}

}  // namespace
