/*
 * Checks the engine's conversions between CP932 and UTF-8: Japanese text survives both directions,
 * characters with no counterpart are replaced rather than lost, and displayText passes valid UTF-8
 * through unchanged while reading any other bytes as CP932.
 */
#include <gtest/gtest.h>

#include "engine/base/text_encoding.h"

using namespace zovrik;

TEST(TextEncoding, Cp932RoundTripsJapaneseNames) {
    // "新規のポーズ" in CP932.
    const std::string cp932 = "\x90\x56\x8B\x4B\x82\xCC\x83\x7C\x81\x5B\x83\x59";
    EXPECT_EQ(cp932ToUtf8(cp932), "新規のポーズ");
    EXPECT_EQ(utf8ToCp932("新規のポーズ"), cp932);
    EXPECT_EQ(utf8ToCp932("abc"), "abc");
}

// Each direction has its own replacement, so the expected outputs differ: a single '?' when
// encoding into CP932, and a multibyte replacement sequence when decoding.
TEST(TextEncoding, UnconvertibleCharactersAreReplacedNotDropped) {
    EXPECT_EQ(utf8ToCp932("a\xF0\x9F\x98\x80" "b"), "a?b");  // an emoji has no CP932 form
    EXPECT_EQ(cp932ToUtf8("a\x81"), "a\xEF\xBF\xBD");          // a cut double-byte character
}

TEST(TextEncoding, DisplayTextKeepsUtf8AndReadsTheRestAsCp932) {
    EXPECT_EQ(displayText("ファイル.rok"), "ファイル.rok");
    EXPECT_EQ(displayText("\x83\x7C\x81\x5B\x83\x59.hps"), "ポーズ.hps");
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_FALSE(isValidUtf8("\xC0\x80"));   // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(isValidUtf8("\xE3\x81"));   // cut
}
