// The dropped-file buffer: collecting a drop's names (the 126-byte rule, line feeds, the
// 2047-byte text limit) and handing them out without writing past the caller's buffer.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/dropped_files.h"
#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"

namespace zovrik {
namespace {

class DropBufferTest : public ::testing::Test {
protected:
    void TearDown() override { engineState().drop = {}; }

    // What _GetDropFileName hands out with a roomy buffer, or "<none>".
    static std::string take() {
        std::vector<char> buffer(4096, '#');
        if (_GetDropFileName(buffer.data(), 2048) != 1) return "<none>";
        return buffer.data();
    }
};

TEST_F(DropBufferTest, NamesOfAtMost126BytesAreCollectedInDropOrder) {
    const std::string n126(126, 'a'), n127(127, 'b');
    collectDroppedFiles({"/one.rok", n127, n126, "/two.hml"});
    EXPECT_EQ(take(), "/one.rok\n" + n126 + "\n/two.hml");
    collectDroppedFiles({n127});
    EXPECT_FALSE(engineState().drop.waiting) << "the old list is emptied, nothing new waits";
    EXPECT_EQ(take(), "<none>");
    collectDroppedFiles({});
    EXPECT_FALSE(engineState().drop.waiting);
}

TEST_F(DropBufferTest, TextStopsAt2047Bytes) {
    // 20 names of 120 bytes: 16 whole names and their line feeds take 1935 bytes, the 17th is
    // cut at 2047, the rest find no room.
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back(std::string(119, static_cast<char>('A' + i)) + "/");
    collectDroppedFiles(names);
    EXPECT_EQ(engineState().drop.names.size(), 2047u);
    const std::string text = take();
    ASSERT_EQ(text.size(), 2047u);
    EXPECT_EQ(text.substr(0, 121), names[0] + "\n");
    EXPECT_EQ(text.back(), 'Q') << "the 17th name, cut";
}

TEST_F(DropBufferTest, GetDropFileNameNeverWritesMoreThanSize) {
    struct Case {
        int size;
        int result;
        std::string written;  // bytes written, terminator included when it fits
    } cases[] = {
        {2048, 1, std::string("/a.rok\n/b.rok\0", 14)},
        {14, 1, std::string("/a.rok\n/b.rok\0", 14)},  // names and terminator just fit
        {13, 0, "/a.rok\n/b.rok"},                      // no room for the terminator
        {4, 0, "/a.r"},
    };
    for (const Case& c : cases) {
        collectDroppedFiles({"/a.rok", "/b.rok"});
        std::vector<char> buffer(64, '#');
        EXPECT_EQ(_GetDropFileName(buffer.data(), c.size), c.result) << c.size;
        EXPECT_EQ(std::string(buffer.data(), c.written.size()), c.written) << c.size;
        EXPECT_EQ(buffer[c.written.size()], '#') << "wrote past " << c.size << " bytes";
        EXPECT_FALSE(engineState().drop.waiting) << "names handed out no longer wait";
    }
    // Without a buffer nothing is taken.
    collectDroppedFiles({"/a.rok"});
    char one = '#';
    EXPECT_EQ(_GetDropFileName(nullptr, 100), 0);
    EXPECT_EQ(_GetDropFileName(&one, 0), 0);
    EXPECT_EQ(one, '#');
    EXPECT_TRUE(engineState().drop.waiting);
    EXPECT_EQ(take(), "/a.rok");
}

}  // namespace
}  // namespace zovrik
