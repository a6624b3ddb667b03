// HML files: every version read, the written text, round trips and failed saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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

// Reads HML text into a fresh model of its own scene; the reader stays open for inspection.
class HmlRead : public ::testing::Test {
protected:
    // Writes the text to model.hml in the scratch folder and reads it through the shared reader
    // and model. A result of -1 means the reader could not load the file at all; otherwise it is
    // ReadHML's result, 1 for a good read and 0 for a damaged one. The model is not cleared here,
    // so tests that read more than once call model_.Clear() first.
    int read(const std::string& text) {
        const auto path = dir_.write("model.hml", text);
        if (!reader_.Load(path.c_str())) return -1;
        return model_.ReadHML(reader_);
    }
    // Fixtures go through read as text, so each one is copied into the scratch folder and the
    // reader's position afterwards refers to that copy.
    int readFixture(const std::string& name) { return read(readBytes(dataPath("hml/" + name))); }
    // Gives the next line after wherever ReadHML stopped, or "<failed>" when ReadLine fails. An
    // empty string therefore means a line was read and it was empty.
    std::string nextLine() {
        char line[256];
        return reader_.ReadLine(line, sizeof line) ? line : "<failed>";
    }

    ScratchDir dir_;
    // Kept as a member rather than a local of read, so tests can ask for its position and its
    // further lines after the model is read.
    TRokFile reader_;
    THumanModel model_;
};

// Kept in UTF-8 and converted with utf8ToCp932 before comparing, since the names the model reads
// compare equal only in that code page.
const std::vector<std::string> kDefaultNames = {
    "腰", "胸", "頭", "尻", "左上腕", "右上腕", "左肘", "右肘",
    "左手", "右手", "左もも", "右もも", "左すね", "右すね", "左足", "右足"};
// From part 4 on, each mirror is the index with its lowest bit flipped: 4 pairs with 5, 6 with 7
// and so on. The four centre parts have no mirror.
const int kDefaultMirrors[16] = {-1, -1, -1, -1, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
// Part 0 is the root. For example, part 12 hangs from 10, which hangs from 3, which hangs from 0.
const int kDefaultParents[16] = {-1, 0, 1, 0, 1, 1, 4, 5, 6, 7, 3, 3, 10, 11, 12, 13};

TEST_F(HmlRead, VersionsZeroToTwoGetTheDefaultNamesAndPartnersAndTheirOwnScale) {
    struct Case {
        const char* file;
        double scale;
    };
    for (const Case& c : {Case{"model_v0.hml", 1.0}, Case{"model_v1.hml", 1.5},
                          Case{"model_v2.hml", 0.75}}) {
        SCOPED_TRACE(c.file);
        // model_ is shared by the iterations, so each read must start from an empty model.
        model_.Clear();
        ASSERT_EQ(readFixture(c.file), 1);
        EXPECT_EQ(model_.partCount(), 16);
        EXPECT_EQ(model_.scale(), c.scale);
        EXPECT_STREQ(model_.rokName(), "figure.rok");
        EXPECT_FALSE(model_.optimise());
        EXPECT_TRUE(model_.removeFaces());
        EXPECT_TRUE(model_.smoothing());
        EXPECT_EQ(model_.smoothingAngle(), 90.0);
        for (int i = 0; i < 16; ++i) {
            const THumanPart& p = model_.part(i);
            EXPECT_EQ(std::string(p.name), utf8ToCp932(kDefaultNames[static_cast<size_t>(i)])) << i;
            EXPECT_EQ(p.mirror, kDefaultMirrors[i]) << i;
            // Only the first of the four integers of the links line is taken.
            EXPECT_EQ(p.parent, kDefaultParents[i]) << i;
            // The fixtures are built so that part i has group i mod 5 and joint (i/8, 1/2 - i/4,
            // i/2). Part 3, for example, has group 3 and joint (0.375, -0.25, 1.5).
            EXPECT_EQ(p.groups[0], i % 5);
            EXPECT_EQ(p.groups[1], -1);
            // Parts 0 to 3 are centre parts. Beyond them, odd indexes are right and even ones
            // left, so part 5 is right and part 4 left.
            EXPECT_EQ(p.side, i < 4 ? kSideCentre : i % 2 ? kSideRight : kSideLeft) << i;
            EXPECT_EQ(p.joint, (Vector{i * 0.125L, 0.5L - i * 0.25L, i * 0.5L})) << i;
        }
        // Part 4 carries a standard rotation taken from the file, while part 5 keeps the identity.
        EXPECT_NEAR(static_cast<double>(model_.part(4).standard.x), 0.707107, 1e-12);
        EXPECT_EQ(model_.part(5).standard, Rotation::identity());
    }
}

TEST_F(HmlRead, VersionTwoAndThreeEndAtHmlEndAndLeaveTheRestUnread) {
    ASSERT_EQ(readFixture("model_v2.hml"), 1);
    // After HML_END the reader stands at the following line, an HPS section that ReadHML leaves
    // unread.
    EXPECT_EQ(nextLine(), "HPS002");
    // Version 1 does not know "HML_END": the model ends at the first part line without a
    // digit, and the scan for another magic runs to the end of the content.
    model_.Clear();
    ASSERT_EQ(readFixture("model_v1.hml"), 1);
    EXPECT_EQ(model_.partCount(), 16);
    // A position equal to the size means the whole content was consumed.
    EXPECT_EQ(reader_.position(), reader_.size());
}

TEST_F(HmlRead, VersionThreeCarriesItsOwnNamesPartnersSidesAndSettings) {
    ASSERT_EQ(readFixture("model_v3.hml"), 1);
    EXPECT_EQ(model_.partCount(), 4);
    EXPECT_EQ(model_.scale(), 2.5);
    EXPECT_EQ(model_.origin(), (Vector{0.5, -1.25, 2}));
    EXPECT_TRUE(model_.optimise());
    EXPECT_FALSE(model_.removeFaces());
    EXPECT_TRUE(model_.smoothing());
    EXPECT_EQ(model_.smoothingAngle(), 60.0);
    // The cosine follows from the 60-degree angle on the settings line, since cos 60° is 0.5.
    EXPECT_NEAR(model_.smoothingCosine(), 0.5, 1e-15);
    const char* names[] = {"腰", "左腕", "右腕", "頭"};
    const int mirrors[] = {-1, 2, 1, -1}, parents[] = {-1, 0, 0, 0};
    const int sides[] = {kSideCentre, kSideLeft, kSideRight, kSideCentre};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::string(model_.part(i).name), utf8ToCp932(names[i]));
        EXPECT_EQ(model_.part(i).mirror, mirrors[i]);
        EXPECT_EQ(model_.part(i).parent, parents[i]);
        EXPECT_EQ(model_.part(i).side, sides[i]);
    }
    // Part 2 lists groups 2 and 4, and the two unused slots of its four hold -1.
    EXPECT_EQ(std::vector<int>(model_.part(2).groups, model_.part(2).groups + 4),
              (std::vector<int>{2, 4, -1, -1}));
    EXPECT_EQ(model_.part(1).joint, (Vector{0, 0.4L, 2}));
    // 0.92388 and 0.382683 are the cosine and sine of 22.5 degrees to six places.
    EXPECT_EQ(model_.part(1).standard, (Rotation{0.92388L, 0, 0.382683L, 0}));
    EXPECT_EQ(nextLine(), "");  // at the end
}

TEST_F(HmlRead, VersionZeroHasNoScaleLineAndOtherCountsGetNoDefaultNames) {
    // Version 0: the fifth line is the part count and the sixth "PARTS".
    const std::string v0 =
        "HML000\nx.rok\nFALSE FALSE FALSE 0.0\n0 0 0\n2\nPARTS\n"
        "0\n1 -1 -1 -1 \nA\n0 0 0\n1 0 0 0\n-1 0 0 0\n"
        "1\n2 -1 -1 -1 \nL\n0 1 0\n1 0 0 0\n0 0 0 0\n";
    // Each block is index, groups, side letter, joint, rotation and links. Part 1's groups line
    // gives groups[0] = 2, and its links line "0 0 0 0" gives parent 0.
    ASSERT_EQ(read(v0), 1);
    EXPECT_EQ(model_.partCount(), 2);
    EXPECT_EQ(model_.scale(), 1.0);
    EXPECT_EQ(model_.part(1).groups[0], 2);
    EXPECT_EQ(model_.part(1).parent, 0);
    // A 15-part version 1 file: no default names, no partners.
    std::string v1 = "HML001\nx.rok\nFALSE FALSE FALSE 0.0\n0 0 0\n15\n3.0\nPARTS\n";
    for (int i = 0; i < 15; ++i)
        v1 += std::to_string(i) + "\n-1 -1 -1 -1 \nA\n0 0 0\n1 0 0 0\n" + std::to_string(i - 1) + " 3 3 3\n";
    model_.Clear();
    ASSERT_EQ(read(v1), 1);
    EXPECT_EQ(model_.partCount(), 15);
    EXPECT_EQ(model_.scale(), 3.0);
    for (int i = 0; i < 15; ++i) {
        EXPECT_STREQ(model_.part(i).name, "");
        EXPECT_EQ(model_.part(i).mirror, -1);
        EXPECT_EQ(model_.part(i).parent, i - 1);
    }
}

// The version 3 fixture as an editor on another system might have saved it.
std::string indented(const std::string& text, bool crlf) {
    // Starts with an empty line and a line of two spaces. Each line is indented by a tab and a
    // space or by three spaces, chosen by the offset where it starts, and ends with LF or CR LF.
    // After a line starting at an odd offset, an empty line is added, or a line holding one space
    // under CR LF.
    std::string out = "\n  \n";
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out += (start % 3 ? "\t " : "   ") + text.substr(start, end - start) + (crlf ? "\r\n" : "\n");
        if (start % 2) out += crlf ? " \r\n" : "\n";
        start = end + 1;
    }
    return out;
}

// The comparison is of written text: the plain read is written once through an in-memory stream,
// and each indented variant must write exactly the same bytes.
TEST_F(HmlRead, BlankLinesLeadingBlanksAndCrLfReadTheSame) {
    const std::string text = readBytes(dataPath("hml/model_v3.hml"));
    ASSERT_EQ(read(text), 1);
    std::string plain;
    {
        char* buffer = nullptr;
        size_t size = 0;
        // open_memstream allocates the buffer itself. Its pointer and size are valid only after
        // fclose, and the caller frees it.
        FILE* f = open_memstream(&buffer, &size);
        model_.WriteHML(f);
        std::fclose(f);
        plain.assign(buffer, size);
        std::free(buffer);
    }
    for (bool crlf : {false, true}) {
        // A fresh model and reader per variant, so nothing from the plain read or the LF variant
        // carries into the CR LF one.
        THumanModel other;
        TRokFile reader;
        const auto path = dir_.write("indented.hml", indented(text, crlf));
        ASSERT_TRUE(reader.Load(path.c_str()));
        ASSERT_EQ(other.ReadHML(reader), 1) << crlf;
        char* buffer = nullptr;
        size_t size = 0;
        FILE* f = open_memstream(&buffer, &size);
        other.WriteHML(f);
        std::fclose(f);
        EXPECT_EQ(std::string(buffer, size), plain) << crlf;
        std::free(buffer);
    }
}

TEST_F(HmlRead, FlagWordsAreMatchedWholeAndCaseSensitive) {
    // A header with zero parts goes straight from PARTS to HML_END. Only the exact word TRUE sets
    // a flag: lowercase true and TRUEX both count as false, while the angle after the words is
    // read either way.
    const std::string head = "HML003\nx.rok\n";
    const std::string tail = " 30.5\n0 0 0\n0\n1.0\nPARTS\nHML_END\n";
    struct Case {
        const char* words;
        bool optimise, removeFaces, smoothing;
    };
    for (const Case& c : {Case{"true TRUE TRUE", false, true, true},
                          Case{"TRUE TRUEX FALSE", true, false, false},
                          Case{"FALSE FALSE TRUE", false, false, true}}) {
        model_.Clear();
        ASSERT_EQ(read(head + c.words + tail), 1) << c.words;
        EXPECT_EQ(model_.optimise(), c.optimise) << c.words;
        EXPECT_EQ(model_.removeFaces(), c.removeFaces) << c.words;
        EXPECT_EQ(model_.smoothing(), c.smoothing) << c.words;
        EXPECT_EQ(model_.smoothingAngle(), 30.5);
    }
}

// A minimal version 3 model with two parts named a and b, where each links line is parent, mirror
// and name. Tests change it by replacing substrings that occur once in it, such as "\n2\n1.0" for
// the part count.
const char kTwoParts[] =
    "HML003\nx.rok\nTRUE TRUE TRUE 90.0\n0 0 0\n2\n1.0\nPARTS\n"
    "0\n-1 -1 -1 -1 \nA\n0 0 0\n1 0 0 0\n-1 -1 a\n"
    "1\n-1 -1 -1 -1 \nA\n0 0 1\n1 0 0 0\n0 -1 b\nHML_END\n";

TEST_F(HmlRead, BrokenPartBlocksEndTheReadWithZero) {
    struct Case {
        const char* what;
        std::string from, to;
        std::vector<std::string> messages;
    };
    // The 64-byte line is the links line of part b, the nineteenth line of the text, which is the
    // number the message carries. The first two cases fail without any message.
    const Case cases[] = {
        {"index out of sequence", "\n1\n-1", "\n2\n-1", {}},
        {"side letter", "\nA\n0 0 1", "\nX\n0 0 1", {}},
        {"line of 64 bytes", "0 -1 b", "0 -1 " + std::string(59, 'b'), {"LONG NAME 19"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = kTwoParts;
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), c.from.size(), c.to);
        // The message log and the model are emptied per case, so the expected messages are those
        // of this read alone.
        clearMessages();
        model_.Clear();
        EXPECT_EQ(read(text), 0);
        EXPECT_EQ(messageTexts(), c.messages);
        // What was read before stays.
        EXPECT_STREQ(model_.part(0).name, "a");
    }
    // A 63-byte line is fine.
    std::string text = kTwoParts;
    // Five bytes of "0 -1 " and 58 bytes of name make 63. The name field keeps only the first 31
    // of those 58 bytes.
    text.replace(text.find("0 -1 b"), 6, "0 -1 " + std::string(58, 'b'));
    model_.Clear();
    EXPECT_EQ(read(text), 1);
    EXPECT_EQ(std::string(model_.part(1).name), std::string(31, 'b'));
}

TEST_F(HmlRead, BlocksPastThePartCountAreReadAndDropped) {
    std::string text = kTwoParts;
    // The count now says one part while two blocks follow. The second block is parsed and
    // discarded, and the reader still stops after HML_END, so the appended line comes next.
    text.replace(text.find("\n2\n1.0"), 6, "\n1\n1.0");
    text += "after\n";
    ASSERT_EQ(read(text), 1);
    EXPECT_EQ(model_.partCount(), 1);
    EXPECT_STREQ(model_.part(0).name, "a");
    EXPECT_EQ(nextLine(), "after");
    // A bad block past the count still fails the read: it is read as any other.
    text.replace(text.find("\nA\n0 0 1"), 8, "\nQ\n0 0 1");
    model_.Clear();
    EXPECT_EQ(read(text), 0);
}

TEST_F(HmlRead, LongPartNamesAreCutOnAWholeCharacter) {
    // "n" and 16 double-byte characters: 33 bytes; the field keeps "n" and 15 of them.
    std::string name = "n";
    for (int i = 0; i < 16; ++i) name += "\x8d\xb6";
    std::string text = kTwoParts;
    text.replace(text.find("0 -1 b"), 6, "0 -1 " + name);
    // Part 0 gets the same characters without the leading n, a 32-byte name.
    text.replace(text.find("-1 -1 a"), 7, "-1 -1 " + name.substr(1));
    ASSERT_EQ(read(text), 1);
    EXPECT_EQ(std::string(model_.part(1).name), name.substr(0, 31));
    // Without the "n" the 16 characters need 32 bytes: 15 whole ones (30 bytes) stay.
    EXPECT_EQ(std::string(model_.part(0).name), name.substr(1, 30));
}

TEST_F(HmlRead, UnparsedCountIsNoCountAndNoMagicIsAnEmptyModel) {
    std::string text = kTwoParts;
    // A count line that is not a number gives zero parts, yet the read still succeeds.
    text.replace(text.find("\n2\n1.0"), 6, "\nmany\n1.0");
    ASSERT_EQ(read(text), 1);
    EXPECT_EQ(model_.partCount(), 0);
    model_.Clear();
    // HML004 is not taken as a magic, so none is found: the read succeeds with an empty model and
    // an empty rok name.
    ASSERT_EQ(read("just some text\nHML004\n"), 1);
    EXPECT_EQ(model_.partCount(), 0);
    EXPECT_STREQ(model_.rokName(), "");
    // A count too large to be a skeleton is refused rather than allocated.
    text = kTwoParts;
    text.replace(text.find("\n2\n1.0"), 6, "\n2000000000\n1.0");
    model_.Clear();
    EXPECT_EQ(read(text), 0);
    EXPECT_EQ(model_.partCount(), 0);
}

TEST_F(HmlRead, VersionsTwoAndThreeCutShortOrWithABinaryLineAreDamaged) {
    const std::string whole = kTwoParts;
    // kTwoParts reads cleanly first, so each case below fails only because of its one change.
    ASSERT_EQ(read(whole), 1);
    struct Case {
        const char* what;
        std::string text;
    };
    std::string fewerBlocks = whole;
    // Erases from the second block's index line up to HML_END, leaving one block against a count
    // of two.
    fewerBlocks.erase(fewerBlocks.find("1\n-1 -1 -1 -1"), fewerBlocks.find("HML_END") - fewerBlocks.find("1\n-1 -1 -1 -1"));
    std::string version2 = whole;
    version2.replace(0, 6, "HML002");
    // "HML_END" plus 5 leaves "HML_E", and "90.0" plus 2 leaves "90" as the last bytes of the
    // file. The links line "0" keeps the parent and loses the mirror. The binary line is a NUL and
    // an LF placed before the second block.
    const Case cases[] = {
        {"no end line", whole.substr(0, whole.find("HML_END"))},
        {"end line cut", whole.substr(0, whole.find("HML_END") + 5)},
        {"version 2 without end line", version2.substr(0, version2.find("HML_END"))},
        {"number cut inside the header", whole.substr(0, whole.find("90.0") + 2)},
        {"fewer blocks than the count", fewerBlocks},
        {"joint line short", std::string(whole).replace(whole.find("0 0 1\n"), 6, "0 0\n")},
        {"rotation line short", std::string(whole).replace(whole.find("1 0 0 0\n0 -1"), 8, "1 0 0\n")},
        {"links line without its mirror", std::string(whole).replace(whole.find("0 -1 b"), 6, "0")},
        {"another line where the end line belongs", std::string(whole).replace(whole.find("HML_END"), 7, "MOV002")},
        {"binary line", std::string(whole).insert(whole.find("1\n-1 -1"), std::string("\0\n", 2))},
        {"binary line before the magic", std::string("\0\n", 2) + whole},
        {"no end line after a model without parts", "HML003\nx.rok\nTRUE TRUE TRUE 90.0\n0 0 0\n0\n1.0\nPARTS\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_.Clear();
        EXPECT_EQ(read(c.text), 0);
    }
    // Versions 0 and 1 stay as lenient as they were: their end is the end of the content.
    std::string v1 = std::string(whole).replace(0, 6, "HML001");
    // The version 1 copy needs links lines of the parent alone, "-1" and "0", and it is read
    // without an end line.
    v1.replace(v1.find("-1 -1 a"), 7, "-1");
    v1.replace(v1.find("0 -1 b"), 6, "0");
    model_.Clear();
    EXPECT_EQ(read(v1.substr(0, v1.find("HML_END"))), 1);
    EXPECT_EQ(model_.part(1).parent, 0);
    model_.Clear();
    // Cutting before the second block still gives the declared two parts, the missing one keeping
    // defaults.
    EXPECT_EQ(read(v1.substr(0, v1.find("\n1\n-1 -1"))), 1);  // the second block missing
    EXPECT_EQ(model_.partCount(), 2);
}

TEST_F(HmlRead, PartCountsTheFileCannotHoldAreRefusedBeforeAllocating) {
    // Every part block takes at least 28 bytes in versions 2 and 3.
    std::string text = kTwoParts;
    // kTwoParts is 136 bytes, and nine parts would need at least 9 × 28 = 252, so the count is
    // refused and no parts are made.
    text.replace(text.find("\n2\n1.0"), 6, "\n9\n1.0");
    model_.Clear();
    EXPECT_EQ(read(text), 0);
    EXPECT_EQ(model_.partCount(), 0);
    // 99999 parts with no blocks at all is refused the same way.
    text = "HML003\nx.rok\nTRUE TRUE TRUE 90.0\n0 0 0\n99999\n1.0\nPARTS\nHML_END\n";
    model_.Clear();
    EXPECT_EQ(read(text), 0);
    EXPECT_EQ(model_.partCount(), 0);
    // Version 1 may declare more parts than it holds (they keep defaults), up to 100.
    for (const int count : {100, 101}) {
        SCOPED_TRACE(count);
        model_.Clear();
        EXPECT_EQ(read("HML001\nx.rok\nTRUE TRUE TRUE 90.0\n0 0 0\n" + std::to_string(count) + "\n1.0\nPARTS\n"),
                  count <= 100 ? 1 : 0);
        EXPECT_EQ(model_.partCount(), count <= 100 ? count : 0);
    }
}

TEST_F(HmlRead, EveryTruncationOfAFixtureReadsSafely) {
    for (const char* file : {"model_v0.hml", "model_v2.hml", "model_v3.hml"}) {
        const std::string text = readBytes(dataPath(std::string("hml/") + file));
        // Cuts each fixture every third byte, starting from the empty file. A cut the reader
        // cannot load is skipped. Every read must give 0 or 1 and never more than the 16 parts the
        // fixtures hold at most.
        for (size_t n = 0; n < text.size(); n += 3) {
            THumanModel m;
            TRokFile reader;
            const auto path = dir_.write("cut.hml", text.substr(0, n));
            if (!reader.Load(path.c_str())) continue;
            const int result = m.ReadHML(reader);
            ASSERT_TRUE(result == 0 || result == 1) << file << " " << n;
            ASSERT_LE(m.partCount(), 16);
        }
    }
}

// ---- Loading and saving through the exports -----------------------------------------------

class HmlFiles : public EngineObjectsTest {
protected:
    // The fixtures name figure.rok by a relative path. Each test therefore has it beside the two
    // HML files and changes into the scratch folder with CurrentDirGuard before loading.
    void SetUp() override {
        EngineObjectsTest::SetUp();
        std::filesystem::copy_file(dataPath("hml/figure.rok"), dir_.file("figure.rok"));
        for (const char* f : {"model_v0.hml", "model_v3.hml"})
            std::filesystem::copy_file(dataPath(std::string("hml/") + f), dir_.file(f));
    }
    ScratchDir dir_;
};

TEST_F(HmlFiles, LoadBuildsTheGroupMeshesOnThePartFrames) {
    CurrentDirGuard here(dir_.path());
    // The first object loaded gets index 0. Meshes are made per group from the rok file and hung
    // on the frames of the parts that list the groups; here none hangs on the root frame.
    ASSERT_EQ(_LoadHML("model_v3.hml"), 0);
    EXPECT_TRUE(messageTexts().empty());
    const THumanModel& m = model(0);
    EXPECT_EQ(object(0).kind, kHumanObject);
    EXPECT_EQ(m.displayState(), kDisplayInitialPose);
    EXPECT_EQ(_GetnGroup(0), 5);
    EXPECT_EQ(m.markMesh(), nullptr);
    EXPECT_TRUE(m.rootFrame()->visuals().empty());
    // Part 2 carries groups 2 and 4; group 4 has no faces, so one mesh.
    ASSERT_TRUE(m.part(2).frame);
    EXPECT_EQ(m.part(2).frame->visuals().size(), 1u);
    EXPECT_EQ(m.part(2).frame->visuals()[0].get(), m.groupMeshes().mesh(2));
    EXPECT_TRUE(m.part(3).frame->visuals().empty());
    // The mesh options come from the file: optimised, smoothed.
    EXPECT_TRUE(m.optimise());
    // The pose list follows the part count.
    EXPECT_EQ(object(0).human.poses.partCount(), 4);
    // A new pose takes its rotation count from the model's four parts.
    _addNewHumanPauseList(0);
    EXPECT_EQ(object(0).human.poses.head()->pose.count(), 4);
}

TEST_F(HmlFiles, RokFileIsFoundUnderAnotherCase) {
    CurrentDirGuard here(dir_.path());
    std::string text = readBytes("model_v3.hml");
    text.replace(text.find("figure.rok"), 10, "Figure.ROK");
    dir_.write("upper.hml", text);
    // The rok file is found although the names differ in case, yet the status reports the name as
    // it is written in the HML file. The null pointers skip the other status outputs.
    ASSERT_EQ(_LoadHML("upper.hml"), 0);
    EXPECT_EQ(_GetnGroup(0), 5);
    char rok[64];
    _GetHMLStatus(0, rok, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(rok, "Figure.ROK");
}

TEST_F(HmlFiles, MissingRokLeavesTheSkeletonWithoutMeshes) {
    CurrentDirGuard here(dir_.path());
    std::filesystem::remove("figure.rok");
    // Without the rok file, the load still succeeds with one message. The 16-part skeleton is
    // read, but no group meshes exist and the parts have no frames.
    ASSERT_EQ(_LoadHML("model_v0.hml"), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：figure.rokがオープンできません。"});
    EXPECT_EQ(_GetnGroup(0), 0);
    int count = 0, parents[16], mirrors[16];
    char names[512];
    // _GetHML fills in the count, parents and mirrors, writes the names into the 512-byte buffer,
    // and returns 1.
    EXPECT_EQ(_GetHML(0, &count, parents, mirrors, names, sizeof names), 1);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(model(0).displayState(), kDisplayInitialPose);
    EXPECT_FALSE(model(0).part(0).frame);
}

TEST_F(HmlFiles, UnreadableHmlFailsAndLeavesTheListAsItWas) {
    CurrentDirGuard here(dir_.path());
    ASSERT_EQ(_LoadHML("model_v3.hml"), 0);
    const size_t sceneChildren = engineState().scene().children().size();
    clearMessages();
    // A missing file gives the reader's message and then the loader's own, while a file that opens
    // but fails to parse gives only the loader's. Either way the object list and the scene keep
    // what the first load made.
    EXPECT_EQ(_LoadHML("absent.hml"), -1);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"ファイル：absent.hmlがオープンできません。",
                                                        "rokファイル:absent.hmlがオープンできません。"}));
    // The side letter Z in the second block breaks the parse.
    dir_.write("broken.hml", std::string(kTwoParts).replace(std::string(kTwoParts).find("\nA\n0 0 1"), 8, "\nZ\n0 0 1"));
    clearMessages();
    EXPECT_EQ(_LoadHML("broken.hml"), -1);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"rokファイル:broken.hmlがオープンできません。"});
    EXPECT_EQ(engineState().objects.count(), 1);
    EXPECT_EQ(engineState().scene().children().size(), sceneChildren);
}

TEST_F(HmlFiles, SavedFileIsTheVersionThreeTextByteForByte) {
    CurrentDirGuard here(dir_.path());
    ASSERT_EQ(_LoadHML("model_v3.hml"), 0);
    // Saving writes version 3, so the version 3 fixture comes back byte for byte. The folder
    // listing shows that the save leaves no other file behind.
    ASSERT_EQ(_SaveHML(0, "saved.hml"), 1);
    EXPECT_EQ(readBytes("saved.hml"), readBytes(dataPath("hml/model_v3.hml")));
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"figure.rok", "model_v0.hml",
                                                             "model_v3.hml", "saved.hml"}));
}

TEST_F(HmlFiles, RoundTripKeepsEverythingToSixDecimals) {
    CurrentDirGuard here(dir_.path());
    // The source is the version 0 fixture as object 0. The saved copy loads as object 1 and is
    // compared with it field by field.
    ASSERT_EQ(_LoadHML("model_v0.hml"), 0);
    // Edits that only the new version can hold.
    const int parents[] = {-1, 0, 1, 0, 1, 1, 4, 5, 6, 7, 3, 3, 10, 11, 12, 13};
    const int mirrors[] = {-1, -1, -1, -1, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 3};
    // The names one and two are passed separated by a newline, and part 1 reads back as two. The
    // mirrors differ from the defaults only in part 15, now 3.
    ASSERT_EQ(_ModHML(0, 16, parents, mirrors, "one\ntwo"), 1);
    _rotPartABS(0, 6, 0.8, 0.6, 0, 0);
    // 0.1234567 is written to six decimals as 0.123457, and 1e-7 becomes 0.000000. Hence the 5e-7
    // tolerance below, half a unit in the sixth place.
    _tranMarkABS(0, 6, 0.1234567, -2.5, 1e-7);
    _SetMHLScale(0, 0.3333333);
    ASSERT_EQ(_SaveHML(0, "trip.hml"), 1);
    ASSERT_EQ(_LoadHML("trip.hml"), 1);
    const THumanModel& a = model(0);
    const THumanModel& b = model(1);
    EXPECT_EQ(b.partCount(), 16);
    EXPECT_STREQ(b.rokName(), a.rokName());
    EXPECT_EQ(b.optimise(), a.optimise());
    EXPECT_EQ(b.removeFaces(), a.removeFaces());
    EXPECT_EQ(b.smoothing(), a.smoothing());
    EXPECT_EQ(b.smoothingAngle(), a.smoothingAngle());
    EXPECT_NEAR(b.scale(), a.scale(), 5e-7);
    const auto near6 = [](Real x, Real y) { return std::fabs(static_cast<double>(x - y)) <= 5e-7; };
    for (int i = 0; i < 16; ++i) {
        const THumanPart& p = a.part(i);
        const THumanPart& q = b.part(i);
        EXPECT_STREQ(q.name, p.name) << i;
        EXPECT_EQ(q.parent, p.parent) << i;
        EXPECT_EQ(q.mirror, p.mirror) << i;
        EXPECT_EQ(q.side, p.side) << i;
        EXPECT_EQ(std::vector<int>(q.groups, q.groups + 4), std::vector<int>(p.groups, p.groups + 4));
        EXPECT_TRUE(near6(q.joint.x, p.joint.x) && near6(q.joint.y, p.joint.y) &&
                    near6(q.joint.z, p.joint.z)) << i;
        EXPECT_TRUE(near6(q.standard.w, p.standard.w) && near6(q.standard.x, p.standard.x) &&
                    near6(q.standard.y, p.standard.y) && near6(q.standard.z, p.standard.z)) << i;
    }
    EXPECT_STREQ(b.part(1).name, "two");
    EXPECT_EQ(b.part(15).mirror, 3);
    EXPECT_NEAR(static_cast<double>(b.part(6).joint.x - a.part(6).joint.x), 0, 5e-7);
    EXPECT_NE(b.part(6).standard, Rotation::identity());
}

TEST_F(HmlFiles, FailedSaveKeepsTheOldFileAndSaysSo) {
    CurrentDirGuard here(dir_.path());
    ASSERT_EQ(_LoadHML("model_v0.hml"), 0);
    dir_.write("keep.hml", "the old file\n");
    clearMessages();
    {
        // While in scope, FileSizeLimit caps files at 200 bytes, too few for this model's text, so
        // the write fails. The old content survives and no other file is left.
        FileSizeLimit limit(200);
        EXPECT_EQ(_SaveHML(0, "keep.hml"), 0);
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：keep.hmlに書き込めません。"});
    EXPECT_EQ(readBytes("keep.hml"), "the old file\n");
    EXPECT_EQ(folderEntries("."), (std::vector<std::string>{"figure.rok", "keep.hml",
                                                             "model_v0.hml", "model_v3.hml"}));
    // A folder that does not exist cannot take the file either.
    clearMessages();
    EXPECT_EQ(_SaveHML(0, "no/such/folder/x.hml"), 0);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ファイル：no/such/folder/x.hmlに書き込めません。"});
    // With room again the save goes through.
    EXPECT_EQ(_SaveHML(0, "keep.hml"), 1);
    EXPECT_EQ(readBytes("keep.hml").substr(0, 7), "HML003\n");
}

TEST_F(HmlFiles, ModelWithoutPartsIsNotSaved) {
    CurrentDirGuard here(dir_.path());
    // A model loaded from groups alone has no parts: its save returns 0, creates no file and shows
    // no message.
    ASSERT_EQ(_LoadObjectGroupsRok("figure.rok", 0, 0, 0, 0), 0);
    EXPECT_EQ(_SaveHML(0, "empty.hml"), 0);
    EXPECT_FALSE(std::filesystem::exists("empty.hml"));
    EXPECT_TRUE(messageTexts().empty());
}

}  // namespace
