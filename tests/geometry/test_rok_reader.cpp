// The ROK reader: what the three passes store, the clamping of references, the palette,
// groups, and the exact messages of every broken file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/zovrik3d.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_reader.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

namespace zovrik {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string fixture(const std::string& name) { return test::dataPath("rok/" + name).string(); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines joined with LF, no line break after the last.
std::string lines(std::initializer_list<std::string> all) {
    std::string text;
    for (const std::string& l : all) text += (text.empty() ? "" : "\n") + l;
    return text;
}

// A three-point, three-edge triangle without a header; line 1 is "POINT", line 9 "FACE0",
// line 10 the face.
std::string triangleBody() {
    return lines({"POINT", "1 0 0 0 1 0 0 0", "2 0 0 0 1 1 0 0", "3 0 0 0 1 0 1 0", "LINE0",
                  "1 2 0 0", "2 3 0 0", "3 1 0 0", "FACE0", "3 0 1 1 2 3"});
}

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

void expectEmpty(const TRokData& d) {
    EXPECT_EQ(d.pointCount, 0);
    EXPECT_EQ(d.edgeCount, 0);
    EXPECT_EQ(d.faceCount, 0);
    EXPECT_EQ(d.paletteCount, 0);
    EXPECT_TRUE(d.points.empty());
    EXPECT_TRUE(d.edges.empty());
    EXPECT_TRUE(d.faces.empty());
    EXPECT_TRUE(d.palette.empty());
    EXPECT_FALSE(d.reader.loaded());
}

TEST(RokReader, StoresPointsEdgesFacesWithMappedCoordinates) {
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("triangle.rok").c_str()), 1);
    EXPECT_THAT(test::messageTexts(), IsEmpty());
    ASSERT_EQ(d.pointCount, 3);
    ASSERT_EQ(d.edgeCount, 3);
    ASSERT_EQ(d.faceCount, 1);
    ASSERT_EQ(d.points.size(), 3u);

    // File (1, 2, 3) is stored as (-3, 1, -2).
    EXPECT_EQ(d.points[0].position, (Vector{-3, 1, -2}));
    EXPECT_EQ(d.points[1].position, (Vector{-3, 4, -2}));
    EXPECT_EQ(d.points[2].position, (Vector{-3, 1, -5}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.points[i].line, 4 + i);
        EXPECT_EQ(d.points[i].vertex, -1);
        EXPECT_EQ(d.points[i].useCount, 0);
    }
    EXPECT_EQ(d.edges[2].first, 2);
    EXPECT_EQ(d.edges[2].second, 0);
    EXPECT_EQ(d.edges[2].line, 10);

    const TFace& f = d.faces[0];
    EXPECT_EQ(f.edgeCount, 3);
    EXPECT_THAT(f.edges, ElementsAre(0, 1, 2, 0));
    EXPECT_EQ(f.points[0], 0);
    EXPECT_EQ(f.points[1], 1);
    EXPECT_EQ(f.points[2], 2);
    EXPECT_EQ(f.color, 9);
    EXPECT_EQ(f.line, 12);
    // The text is released once stored.
    EXPECT_FALSE(d.reader.loaded());
}

TEST(RokReader, CornersFollowTheEdgeRingWhicheverWayEdgesRun) {
    test::ScratchDir dir;
    // Edges (2,1), (3,2), (1,3): every edge written backwards gives the same corners.
    const std::string backwards = lines({"POINT", "1 0 0 0 1 0 0 0", "2 0 0 0 1 1 0 0",
                                         "3 0 0 0 1 0 1 0", "LINE0", "2 1 0 0", "3 2 0 0",
                                         "1 3 0 0", "FACE0", "3 0 1 1 2 3"});
    // A quadrilateral listed from its third edge on starts its ring there.
    const std::string quad = lines({"POINT", "1 0 0 0 1 0 0 0", "2 0 0 0 1 1 0 0",
                                    "3 0 0 0 1 1 1 0", "4 0 0 0 1 0 1 0", "LINE0", "1 2 0 0",
                                    "2 3 0 0", "3 4 0 0", "4 1 0 0", "FACE0", "4 0 1 3 4 1 2"});
    struct Case {
        const char* name;
        std::string text;
        std::vector<int32_t> corners;
    };
    for (const Case& c : {Case{"forwards", triangleBody(), {0, 1, 2}},
                          Case{"backwards", backwards, {0, 1, 2}},
                          Case{"quad", quad, {2, 3, 0, 1}}}) {
        TRokData d;
        ASSERT_EQ(ReadRok(d, dir.write("f.rok", c.text).c_str()), 1) << c.name;
        const TFace& f = d.faces[0];
        EXPECT_THAT(std::vector<int32_t>(f.points.begin(), f.points.begin() + f.edgeCount),
                    ElementsAreArray(c.corners))
            << c.name;
    }
}

TEST(RokReader, ClampsEdgeAndFaceReferencesIntoTheirTables) {
    test::ScratchDir dir;
    const std::string text =
        lines({"POINT", "1 0 0 0 1 0 0 0", "2 0 0 0 1 1 0 0", "3 0 0 0 1 0 1 0", "LINE0",
               "0 99 0 0", "2 -5 0 0", "3 2147483647 0 0", "1 -2147483648 0 0", "FACE0",
               "3 0 1 0 2 99", "4 0 2 -7 1 2 3"});
    TRokData d;
    ASSERT_EQ(ReadRok(d, dir.write("clamp.rok", text).c_str()), 1);
    EXPECT_THAT(test::messageTexts(), IsEmpty());
    // An entry starts with a digit, so only the second point can be written negative.
    const std::vector<std::pair<int, int>> expected = {{0, 2}, {1, 0}, {2, 2}, {0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(d.edges[i].first, expected[i].first) << i;
        EXPECT_EQ(d.edges[i].second, expected[i].second) << i;
    }
    EXPECT_THAT(d.faces[0].edges, ElementsAre(0, 1, 3, 0));
    EXPECT_THAT(d.faces[1].edges, ElementsAre(0, 0, 1, 2));
}

TEST(RokReader, PointWithoutCoordinatesStaysAtTheOriginInGroupZero) {
    test::ScratchDir dir;
    const std::string text = lines({"POINT", "1 7 0 0 0 5 6 7", "2 7 0 0 1 1 0 0",
                                    "3 0 0 0 1 0 1 0", "LINE0", "1 2 0 0", "2 3 0 0", "3 1 0 0",
                                    "FACE0", "3 0 1 1 2 3"});
    TRokData d;
    ASSERT_EQ(ReadRok(d, dir.write("flag.rok", text).c_str()), 1);
    EXPECT_EQ(d.points[0].position, (Vector{0, 0, 0}));
    EXPECT_EQ(d.points[0].group, 0);
    EXPECT_EQ(d.points[0].vertex, 0);
    EXPECT_EQ(d.points[0].line, 0);
    EXPECT_EQ(d.points[1].group, 7);
    EXPECT_EQ(d.points[1].vertex, -1);
}

TEST(RokReader, BadRealInAPointCountsAsZeroAndReadingGoesOn) {
    test::ScratchDir dir;
    const std::string text = lines({"POINT", "1 0 0 0 1 abc 2 3", "2 0 0 0 1 1 0 0",
                                    "3 0 0 0 1 0 1 0", "LINE0", "1 2 0 0", "2 3 0 0", "3 1 0 0",
                                    "FACE0", "3 0 1 1 2 3"});
    TRokData d;
    ASSERT_EQ(ReadRok(d, dir.write("real.rok", text).c_str()), 1);
    EXPECT_THAT(test::messageTexts(), ElementsAre("実数異常 'abc'"));
    EXPECT_EQ(d.points[0].position, (Vector{-3, 0, -2}));
}

TEST(RokReader, DefaultPaletteAndPaletteSections) {
    const std::vector<uint32_t> defaults = {
        rgb(233, 233, 233), rgb(144, 255, 255), rgb(144, 144, 255), rgb(255, 174, 174),
        rgb(144, 255, 144), rgb(255, 255, 91),  rgb(255, 232, 217), rgb(198, 93, 53),
        rgb(255, 255, 255), rgb(0, 0, 0),       rgb(231, 187, 150), rgb(255, 18, 18),
        rgb(248, 248, 248)};
    {
        TRokData d;
        ASSERT_EQ(ReadRok(d, fixture("triangle.rok").c_str()), 1);
        EXPECT_EQ(d.paletteCount, 13);
        EXPECT_THAT(d.palette, ElementsAreArray(defaults));
    }
    {
        // Three PALC0 entries replace entries 0 to 2; the other trailer sections are skipped
        // and nothing after LINE2 is read.
        TRokData d;
        ASSERT_EQ(ReadRok(d, fixture("trailer.rok").c_str()), 1);
        EXPECT_THAT(test::messageTexts(), IsEmpty());
        std::vector<uint32_t> expected = defaults;
        expected[0] = rgb(1, 2, 3);
        expected[1] = rgb(4, 5, 6);
        expected[2] = rgb(7, 8, 9);
        EXPECT_EQ(d.paletteCount, 13);
        EXPECT_THAT(d.palette, ElementsAreArray(expected));
    }
    {
        // 20 entries make a palette of 20; only the low byte of each component counts.
        test::ScratchDir dir;
        std::string text = triangleBody() + "\nEND00\nPALC0 20 0\n";
        for (int i = 0; i < 20; ++i)
            text += std::to_string(i) + " " + std::to_string(256 + i) + " -1 0 0 0 0\n";
        text += "0\n";
        TRokData d;
        ASSERT_EQ(ReadRok(d, dir.write("pal20.rok", text).c_str()), 1);
        EXPECT_EQ(d.paletteCount, 20);
        ASSERT_EQ(d.palette.size(), 20u);
        for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(d.palette[i], rgb(i, i, 255)) << i;
    }
    {
        // A longer PALC0 before a shorter one: the palette has the last section's size and
        // the earlier entries past it are dropped, not written beyond the table.
        test::ScratchDir dir;
        std::string text = triangleBody() + "\nEND00\nPALC0 16 0\n";
        for (int i = 0; i < 16; ++i) text += "5 5 5 0 0 0 0\n";
        text += "0\nPALC0 1 0\n9 9 9 0 0 0 0\n0\n";
        TRokData d;
        ASSERT_EQ(ReadRok(d, dir.write("twice.rok", text).c_str()), 1);
        ASSERT_EQ(d.palette.size(), 13u);
        EXPECT_EQ(d.palette[0], rgb(9, 9, 9));
        EXPECT_EQ(d.palette[12], rgb(5, 5, 5));
    }
}

TEST(RokReader, AssignsFaceGroupsAndCountsGroups) {
    TRokData d;
    ASSERT_EQ(ReadRok(d, fixture("groups.rok").c_str()), 1);
    // Point 8 is in group 3, edges in groups 1 and 2.
    EXPECT_EQ(AssignRokGroups(d), 4);
    EXPECT_EQ(d.groupCount, 4);
    // The middle face's edges disagree (three in group 2, one in group 1): group 0.
    EXPECT_EQ(d.faces[0].group, 1);
    EXPECT_EQ(d.faces[1].group, 0);
    EXPECT_EQ(d.faces[2].group, 2);

    TRokData negative;
    test::ScratchDir dir;
    const std::string text = lines({"POINT", "1 -4 0 0 1 0 0 0", "2 -4 0 0 1 1 0 0",
                                    "3 -4 0 0 1 0 1 0", "LINE0", "1 2 -3 0", "2 3 -3 0",
                                    "3 1 -3 0", "FACE0", "3 0 1 1 2 3"});
    ASSERT_EQ(ReadRok(negative, dir.write("neg.rok", text).c_str()), 1);
    EXPECT_EQ(AssignRokGroups(negative), 1);
    EXPECT_EQ(negative.faces[0].group, -3);

    // The largest group number a file may use, on a point and on an edge.
    for (const char* where : {"point", "edge"}) {
        const bool onPoint = std::string(where) == "point";
        const std::string capped =
            lines({"POINT", onPoint ? "1 65535 0 0 1 0 0 0" : "1 0 0 0 1 0 0 0",
                   "2 0 0 0 1 1 0 0", "3 0 0 0 1 0 1 0", "LINE0",
                   onPoint ? "1 2 0 0" : "1 2 65535 0", "2 3 0 0", "3 1 0 0", "FACE0",
                   "3 0 1 1 2 3"});
        TRokData d;
        ASSERT_EQ(ReadRok(d, dir.write("cap.rok", capped).c_str()), 1) << where;
        EXPECT_EQ(AssignRokGroups(d), 65536) << where;
    }
    EXPECT_THAT(test::messageTexts(), IsEmpty());
}

TEST(RokReader, ResetEmptiesEverythingButTheAxisCode) {
    TRokData d;
    d.axis = 13;
    ASSERT_EQ(ReadRok(d, fixture("cube.rok").c_str()), 1);
    AssignRokGroups(d);
    ResetRokData(d);
    expectEmpty(d);
    EXPECT_EQ(d.groupCount, 0);
    EXPECT_EQ(d.axis, 13);
    EXPECT_EQ(d.normList.count(), 0);
    // Reading again after a reset, and reading over earlier data, start afresh.
    ASSERT_EQ(ReadRok(d, fixture("cube.rok").c_str()), 1);
    ASSERT_EQ(ReadRok(d, fixture("triangle.rok").c_str()), 1);
    EXPECT_EQ(d.pointCount, 3);
    EXPECT_EQ(d.points.size(), 3u);
    EXPECT_EQ(d.axis, 13);
}

TEST(RokReader, SkipsALeadingBinaryHeader) {
    test::ScratchDir dir;
    std::string header(128, 'x');
    header[0] = '\0';
    TRokData d;
    ASSERT_EQ(ReadRok(d, dir.write("mac.rok", header + triangleBody()).c_str()), 1);
    EXPECT_EQ(d.faceCount, 1);
    // The header is not counted in lines.
    EXPECT_EQ(d.points[0].line, 2);
}

struct BrokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
};

// Each file fails with exactly these messages, in this order, and leaves nothing behind.
TEST(RokReader, BrokenFilesShowTheirMessagesInOrder) {
    const std::string body = triangleBody();
    const std::string header = "ROKU4 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const std::vector<BrokenCase> cases = {
        {"points 1, 2, 4",
         lines({"POINT", "1 0 0 0 1 0 0 0", "2 0 0 0 1 1 0 0", "4 0 0 0 1 0 1 0"}),
         {"ポイント数異常", "Load Error at 4"}},
        {"CR LF counts two lines",
         "POINT\r\n1 0 0 0 1 0 0 0\r\n2 0 0 0 1 1 0 0\r\n4 0 0 0 1 0 1 0\r\n",
         {"ポイント数異常", "Load Error at 7"}},
        {"faces 1, 3", body + "\n3 0 3 1 2 3", {"面数異常", "Load Error at 11"}},
        {"face of 5 edges", body + "\n5 0 2 1 2 3 1 2", {"面数異常", "Load Error at 11"}},
        {"face of 2 edges", body + "\n2 0 2 1 2", {"面数異常", "Load Error at 11"}},
        {"face of 0 edges", body + "\n0 0 2", {"面数異常", "Load Error at 11"}},
        // The keyword's line break is consumed with it.
        {"unknown keyword", body + "\nFACE1\n", {"コマンド誤記 'FACE1'", "Load Error at 12"}},
        {"trailer keyword before END00", body + "\nPALC0 0 0 0",
         {"コマンド誤記 'PALC0'", "Load Error at 11"}},
        {"geometry keyword after END00", body + "\nEND00\nPOINT\n",
         {"コマンド誤記 'POINT'", "Load Error at 13"}},
        {"ROKU4 after END00", header + body + "\nEND00 ROKU4 1",
         {"コマンド誤記 'ROKU4'", "Load Error at 12"}},
        {"bad integer while counting", lines({"POINT", "1 0 0 0 1 0 0 0", "LINE0", "1 x 0 0"}),
         {"整数異常 'x'", "Load Error at 4"}},
        {"bad coordinate flag", lines({"POINT", "1 0 0 0 f 0 0 0"}),
         {"整数異常 'f'", "Load Error at 2"}},
        {"over-long keyword", body + "\n" + std::string(32, 'A'),
         {"LONG NAME 11", "Load Error at 11"}},
        {"file ends inside a face", lines({"POINT", "1 0 0 0 1 0 0 0", "LINE0", "1 1 0 0",
                                           "FACE0", "3 0 1 1 1"}),
         {"整数異常 ''", "Load Error at 6"}},
        {"short binary header", std::string("\0abc", 4), {"Load Error at 1"}},
        // The group token is only read by the storing pass.
        {"bad group", lines({"POINT", "1 g 0 0 1 0 0 0", "LINE0", "1 1 0 0", "FACE0",
                             "3 0 1 1 1 1"}),
         {"整数異常 'g'", "Step2 Error"}},
        // Group numbers above 65535 would make a figure keep tables for every number below.
        {"point group above the cap", lines({"POINT", "1 65536 0 0 1 0 0 0"}),
         {"グループ番号異常 '65536'", "Load Error at 2"}},
        {"point group read as %d", lines({"POINT", "1 0 0 0 1 0 0 0", "2 +70000x 0 0 1 0 0 0"}),
         {"グループ番号異常 '+70000x'", "Load Error at 3"}},
        {"edge group above the cap", lines({"POINT", "1 0 0 0 1 0 0 0", "LINE0", "1 1 2147483647 0"}),
         {"グループ番号異常 '2147483647'", "Load Error at 4"}},
        {"no faces", lines({"POINT", "1 0 0 0 1 0 0 0", "LINE0", "1 1 0 0"}), {"Step2 Error"}},
        {"no edges", lines({"POINT", "1 0 0 0 1 0 0 0", "FACE0"}), {"Step2 Error"}},
        {"nothing at all", header, {"Step2 Error"}},
        {"bad real in a light", body + "\nEND00\nLIT00 1 0\n0.5 zz 1 0\n0",
         {"実数異常 'zz'", "Step2 Error"}},
        {"light entries missing", body + "\nEND00\nLIT00 1 0", {"実数異常 ''", "Step2 Error"}},
        // A huge count with nothing behind it neither allocates nor loops.
        {"palette count beyond the file", body + "\nEND00\nPALC0 2000000000 0",
         {"整数異常 ''", "Step2 Error"}},
    };
    test::ScratchDir dir;
    for (const BrokenCase& c : cases) {
        test::clearMessages();
        TRokData d;
        EXPECT_EQ(ReadRok(d, dir.write("broken.rok", c.text).c_str()), 0) << c.name;
        EXPECT_THAT(test::messageTexts(), ElementsAreArray(c.messages)) << c.name;
        expectEmpty(d);
    }

    test::clearMessages();
    TRokData d;
    const std::string missing = dir.file("missing.rok").string();
    EXPECT_EQ(ReadRok(d, missing.c_str()), 0);
    EXPECT_THAT(test::messageTexts(),
                ElementsAre("ファイル：" + missing + "がオープンできません。"));
}

// Files that read successfully, with nothing shown.
TEST(RokReader, AcceptedVariations) {
    const std::string body = triangleBody();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no header, no END00", body},
        {"trailing blanks after END00", body + "\nEND00\r\n\r\n  \t"},
        {"trailing blanks after the last entry", body + "\n\n\n"},
        {"LINE2 ends the read", body + "\nEND00\nLINE2 POINT ) 1e999 FOO"},
        {"empty sections and repeats",
         lines({"POINT", "LINE0", "FACE0", "POINT", "1 0 0 0 1 0 0 0", "2 0 0 0 1 1 0 0",
                "POINT", "3 0 0 0 1 0 1 0", "LINE0", "1 2 0 0", "2 3 0 0", "LINE0", "3 1 0 0",
                "FACE0", "3 0 1 1 2 3", "END00", "VIEW0 1 2 3 4 5", "BAKC0 0 0 0"})},
        {"huge background count at the end", body + "\nEND00\nBAKC0 2000000000"},
        {"negative background count", body + "\nEND00\nBAKC0 -5\nVIEW0"},
    };
    test::ScratchDir dir;
    for (const auto& [name, text] : cases) {
        test::clearMessages();
        TRokData d;
        EXPECT_EQ(ReadRok(d, dir.write("ok.rok", text).c_str()), 1) << name;
        EXPECT_THAT(test::messageTexts(), IsEmpty()) << name;
        EXPECT_EQ(d.faceCount, 1) << name;
        EXPECT_EQ(d.pointCount, 3) << name;
    }
}

// Through the exports a host calls: huge_group.rok (149 bytes) puts a point in group 20,000,000,
// which would have the figure keep group tables for twenty million numbers. The file is
// refused as corrupt and the figure has no groups; a file at the cap still loads.
TEST(RokReaderExports, FigureFromAFileWithAGroupNumberAboveTheCapHasNoGroups) {
    std::vector<std::string> shown;
    _SetMessageHandler(
        [](const char*, const char* text, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(text);
        },
        &shown);
    test::ScratchDir dir;
    // Group imports read the ROK file by its base name from the current folder.
    std::filesystem::copy_file(fixture("huge_group.rok"), dir.file("huge_group.rok"));
    std::string capped = readFile(fixture("huge_group.rok"));
    capped.replace(capped.find("20000000"), 8, "65535");
    dir.write("capped.rok", capped);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const int refused = _LoadObjectGroupsRok("huge_group.rok", 0, 1, 1, 90.0);
    const std::vector<std::string> refusal = shown;
    shown.clear();
    const int loaded = _LoadObjectGroupsRok("capped.rok", 0, 1, 1, 90.0);
    std::filesystem::current_path(previous);
    test::installMessageLog();

    ASSERT_GE(refused, 0);
    EXPECT_EQ(_GetnGroup(refused), 0);
    EXPECT_THAT(refusal, ElementsAre("グループ番号異常 '20000000'", "Load Error at 3"));
    ASSERT_GE(loaded, 0);
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_EQ(_GetnGroup(loaded), 65536);
    // The face is in group 0; the lone point makes group 65535, which has no faces.
    EXPECT_EQ(_CheckGroup(loaded, 0), 1);
    EXPECT_EQ(_CheckGroup(loaded, 65535), 0);
    _DelObject(loaded);
    _DelObject(refused);
}

// Every prefix of a valid file either reads or fails cleanly with a step message last.
TEST(RokReader, EveryTruncationOfAValidFileFailsCleanlyOrReads) {
    const std::string full = readFile(fixture("cube.rok"));
    ASSERT_FALSE(full.empty());
    test::ScratchDir dir;
    for (size_t length = 0; length <= full.size(); ++length) {
        test::clearMessages();
        TRokData d;
        const int ok = ReadRok(d, dir.write("cut.rok", full.substr(0, length)).c_str());
        const std::vector<std::string> shown = test::messageTexts();
        if (!ok) {
            expectEmpty(d);
            ASSERT_FALSE(shown.empty()) << length;
            const std::string& last = shown.back();
            EXPECT_TRUE(last.starts_with("Load Error at ") || last == "Step2 Error") << length;
            continue;
        }
        // A coordinate cut short is shown and read as 0.
        for (const std::string& m : shown) EXPECT_TRUE(m.starts_with("実数異常")) << length;
        ASSERT_EQ(d.points.size(), static_cast<size_t>(d.pointCount));
        ASSERT_EQ(d.faces.size(), static_cast<size_t>(d.faceCount));
        for (const TFace& f : d.faces)
            for (int j = 0; j < f.edgeCount; ++j) {
                EXPECT_GE(f.points[j], 0);
                EXPECT_LT(f.points[j], d.pointCount);
            }
    }
}

}  // namespace
}  // namespace zovrik
