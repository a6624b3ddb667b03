#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/geometry/rok_file.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

using zovrik::TRokFile;
using zovrik::test::messageTexts;
using zovrik::test::ScratchDir;

namespace {

using Messages = std::vector<std::string>;

std::string openMessage(const std::string& name) {
    return "ファイル：" + name + "がオープンできません。";
}

// The reader after a failed Load: nothing of the old or new file is left.
void expectEmpty(TRokFile& rok) {
    EXPECT_FALSE(rok.loaded());
    EXPECT_EQ(rok.size(), 0u);
    EXPECT_EQ(rok.position(), 0u);
    EXPECT_EQ(rok.line(), 1);
    EXPECT_STREQ(rok.fileName(), "");
    EXPECT_EQ(rok.GetChar(), 0);
}

class RokFileTest : public ::testing::Test {
protected:
    // Writes bytes to a scratch file and loads it; the load must succeed silently.
    void load(const std::string& bytes, const std::string& name = "text.rok") {
        const auto path = dir_.write(name, bytes);
        ASSERT_EQ(rok_.Load(path.c_str()), 1);
        ASSERT_EQ(rok_.size(), bytes.size());
        ASSERT_TRUE(messageTexts().empty());
    }

    std::string token(int capacity = 32) {
        char buffer[600];
        EXPECT_EQ(rok_.ReadToken(buffer, capacity), 1);
        return buffer;
    }

    std::string line(int capacity = 256) {
        char buffer[600];
        EXPECT_EQ(rok_.ReadLine(buffer, capacity), 1);
        return buffer;
    }

    ScratchDir dir_;
    TRokFile rok_;
};

// ---------------------------------------------------------------------------------------
// Loading

TEST_F(RokFileTest, LoadHoldsEveryByteAndHandsThemOutUnsigned) {
    ASSERT_NO_FATAL_FAILURE(load(std::string("A\xFF\0z", 4)));
    EXPECT_TRUE(rok_.loaded());
    EXPECT_EQ(rok_.line(), 1);
    EXPECT_EQ(std::string(rok_.fileName()), dir_.file("text.rok").string());
    EXPECT_EQ(rok_.GetChar(), 'A');
    EXPECT_EQ(rok_.GetChar(), 255);
    EXPECT_EQ(rok_.GetChar(), 0);
    EXPECT_EQ(rok_.GetChar(), 'z');
    EXPECT_EQ(rok_.GetChar(), TRokFile::kEnd);
    EXPECT_EQ(rok_.GetChar(), TRokFile::kEnd);
    EXPECT_EQ(rok_.position(), 4u);
}

TEST(RokFile, EmptyReaderHandsOutZeroBytesAndEveryReadFails) {
    TRokFile rok;
    EXPECT_EQ(rok.GetChar(), 0);
    EXPECT_EQ(rok.SkipBlanks(), 0);
    EXPECT_EQ(rok.Rewind(), 0);
    char buffer[32] = "junk";
    char extension[8] = "junk";
    EXPECT_EQ(rok.GetExtension(extension, 8), 0);
    EXPECT_STREQ(extension, "");
    // Zero bytes never end a token or a line, so both overflow.
    EXPECT_EQ(rok.ReadToken(buffer, 32), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(rok.ReadLine(buffer, 32), 0);
    std::int32_t value = 5;
    EXPECT_EQ(rok.ReadInt(value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(messageTexts(), (Messages{"LONG NAME 1", "LONG NAME 1", "LONG NAME 1"}));
}

TEST_F(RokFileTest, UnopenableNamesShowTheOpenMessageAndLeaveTheReaderEmpty) {
    ASSERT_EQ(::mkfifo(dir_.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_.file("folder.rok"));
    const std::string missingSjis = dir_.file("\x83\x65\x83\x58\x83\x67.rok").string();  // テスト
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"missing file", dir_.file("missing.rok").string(), dir_.file("missing.rok").string()},
        {"directory", dir_.file("folder.rok").string(), dir_.file("folder.rok").string()},
        {"fifo", dir_.file("pipe").string(), dir_.file("pipe").string()},
        {"Shift-JIS name", missingSjis, dir_.file("テスト.rok").string()},
        {"empty name", "", ""},
    };
    const auto good = dir_.write("good.rok", "data");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zovrik::test::clearMessages();
        ASSERT_EQ(rok_.Load(good.c_str()), 1);
        EXPECT_EQ(rok_.Load(c.name.c_str()), 0);
        EXPECT_EQ(messageTexts(), Messages{openMessage(c.shown)});
        expectEmpty(rok_);
    }
}

TEST_F(RokFileTest, ShiftJisNamesArePassedAsBytes) {
    const std::string name = "\x83\x65\x83\x58\x83\x67.hml";  // テスト.hml
    ASSERT_NO_FATAL_FAILURE(load("HML003\n", name));
    EXPECT_EQ(std::string(rok_.fileName()), dir_.file(name).string());
    char extension[8];
    EXPECT_EQ(rok_.GetExtension(extension, 8), 1);
    EXPECT_STREQ(extension, "HML");
}

TEST_F(RokFileTest, NamesOf512BytesAreRefusedNotCutToAnotherName) {
    // Nested folders make a real path of exactly 511 bytes, and that path plus "x" exists too.
    std::string base = dir_.path().string() + "/";
    while (511 - base.size() > 200) {
        base += std::string(100, 'd') + "/";
        std::filesystem::create_directory(base);
    }
    const std::string fits = base + std::string(511 - base.size(), 'f');
    const std::string tooLong = fits + "x";
    ASSERT_EQ(fits.size(), 511u);
    dir_.write(fits, "short");
    dir_.write(tooLong, "long, and not the file a cut name would open");
    ASSERT_TRUE(std::filesystem::exists(tooLong));

    EXPECT_EQ(rok_.Load(fits.c_str()), 1);
    EXPECT_EQ(rok_.size(), 5u);
    EXPECT_EQ(std::string(rok_.fileName()), fits);
    EXPECT_TRUE(messageTexts().empty());

    EXPECT_EQ(rok_.Load(tooLong.c_str()), 0);
    EXPECT_EQ(messageTexts(), Messages{openMessage(tooLong)});
    expectEmpty(rok_);
}

TEST_F(RokFileTest, FileBeyondThirtyTwoBitSizesShowsTheMemoryMessage) {
    const auto path = dir_.write("huge.rok", "");
    std::error_code error;
    std::filesystem::resize_file(path, std::uintmax_t{5} << 30, error);  // sparse, no disk used
    if (error) GTEST_SKIP() << "no sparse 5 GiB file here: " << error.message();
    EXPECT_EQ(rok_.Load(path.c_str()), 0);
    EXPECT_EQ(messageTexts(), Messages{"メモリが5368709120バイト取得できません。"});
    expectEmpty(rok_);
}

long long addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string entry; std::getline(status, entry);)
        if (entry.rfind("VmSize:", 0) == 0) return std::stoll(entry.substr(7)) * 1024;
    return -1;
}

// Runs in the death-test child: loads a 1 GiB file with too little address space left.
int loadUnderAddressLimit(const std::filesystem::path& file, const std::filesystem::path& dir) {
    const long long inUse = addressSpaceInUse();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(inUse + (256ll << 20));
    bool ok = inUse > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0;
    {
        TRokFile rok;
        ok = ok && rok.Load(file.c_str()) == 0 && !rok.loaded() && rok.size() == 0 &&
             messageTexts() == Messages{"メモリが1073741824バイト取得できません。"};
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    return ok ? 0 : 1;
}

TEST(RokFileDeathTest, FailedAllocationShowsTheMemoryMessage) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer's allocator reports running out instead of returning null";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchDir dir;
    const auto path = dir.write("big.rok", "");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
    EXPECT_EXIT(std::_Exit(loadUnderAddressLimit(path, dir.path())),
                ::testing::ExitedWithCode(0), "");
}

TEST(RokFile, FailedReadShowsTheLoadMessage) {
    // The kernel refuses to read this attribute (EIO) for devices without autosuspend.
    const char* path = "/sys/devices/system/cpu/power/autosuspend_delay_ms";
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) GTEST_SKIP() << "no " << path;
    char probe[64];
    const ssize_t n = ::read(fd, probe, sizeof probe);
    ::close(fd);
    if (n >= 0) GTEST_SKIP() << path << " reads on this machine";

    TRokFile rok;
    EXPECT_EQ(rok.Load(path), 0);
    EXPECT_EQ(messageTexts(), Messages{"ファイルがロードできません。"});
    expectEmpty(rok);
}

TEST(RokFile, ShortReadKeepsTheBytesThatArrived) {
    // Kernel attribute files claim a page as their size but hold a few bytes.
    const char* path = "/sys/devices/system/cpu/online";
    struct stat status {};
    if (::stat(path, &status) != 0) GTEST_SKIP() << "no " << path;
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    if (content.empty() || static_cast<long long>(content.size()) >= status.st_size)
        GTEST_SKIP() << path << " is not short here";

    TRokFile rok;
    EXPECT_EQ(rok.Load(path), 1);
    EXPECT_EQ(messageTexts(), Messages{"len: " + std::to_string(status.st_size) +
                                       " len2: " + std::to_string(content.size())});
    ASSERT_EQ(rok.size(), content.size());
    std::string read;
    for (int c = rok.GetChar(); c != TRokFile::kEnd; c = rok.GetChar())
        read += static_cast<char>(c);
    EXPECT_EQ(read, content);
}

TEST_F(RokFileTest, LoadingTheReadersOwnNameReloadsTheFile) {
    const auto path = dir_.write("same.rok", "first");
    ASSERT_EQ(rok_.Load(path.c_str()), 1);
    dir_.write("same.rok", "second version");
    token();
    EXPECT_EQ(rok_.Load(rok_.fileName()), 1);
    EXPECT_EQ(std::string(rok_.fileName()), path.string());
    EXPECT_EQ(token(), "second");
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(RokFileTest, NextLoadAndResetForgetTheOldFile) {
    ASSERT_NO_FATAL_FAILURE(load("one\ntwo\n", "first.rok"));
    token();
    rok_.PushBackLine("pending");
    ASSERT_NO_FATAL_FAILURE(load("three", "second.rok"));
    EXPECT_EQ(rok_.position(), 0u);
    EXPECT_EQ(rok_.line(), 1);
    EXPECT_FALSE(rok_.hasPushedBackLine());
    EXPECT_EQ(line(), "three");

    rok_.PushBackLine("pending");
    rok_.Reset();
    expectEmpty(rok_);
    EXPECT_FALSE(rok_.hasPushedBackLine());
    EXPECT_EQ(rok_.Rewind(), 0);
}

// ---------------------------------------------------------------------------------------
// Characters, blanks and line counting

TEST_F(RokFileTest, EveryCrAndEveryLfCountsALine) {
    struct Case {
        const char* what;
        const char* eol;
        std::vector<int> linesAfterTokens;  // after a, b and c
        int longNameLine;                   // the too-long token on text line 3
    } cases[] = {
        {"LF", "\n", {2, 3, 3}, 3},
        {"CR", "\r", {2, 3, 3}, 3},
        {"CR LF", "\r\n", {2, 4, 5}, 5},
        {"LF CR", "\n\r", {2, 4, 5}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zovrik::test::clearMessages();
        const std::string eol = c.eol;
        ASSERT_NO_FATAL_FAILURE(load("a" + eol + "b" + eol + "c " + std::string(32, 'x') + eol));
        std::vector<int> lines;
        for (const char* expected : {"a", "b", "c"}) {
            EXPECT_EQ(token(), expected);
            lines.push_back(rok_.line());
        }
        EXPECT_EQ(lines, c.linesAfterTokens);
        char buffer[32];
        EXPECT_EQ(rok_.ReadToken(buffer, 32), 0);
        EXPECT_EQ(messageTexts(), Messages{"LONG NAME " + std::to_string(c.longNameLine)});
    }
}

TEST_F(RokFileTest, UngetCharStepsBackAndUncountsLineBreaks) {
    ASSERT_NO_FATAL_FAILURE(load("a\r\nb"));
    for (int i = 0; i < 3; ++i) rok_.GetChar();
    EXPECT_EQ(rok_.line(), 3);
    const std::vector<int> expected{2, 1, 1, 1};  // over LF, over CR, over a, at the start
    std::vector<int> lines;
    for (int i = 0; i < 4; ++i) {
        rok_.UngetChar();
        lines.push_back(rok_.line());
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(rok_.position(), 0u);
    EXPECT_EQ(rok_.GetChar(), 'a');
}

TEST_F(RokFileTest, SkipBlanksLeavesTheNextByteUnread) {
    ASSERT_NO_FATAL_FAILURE(load(" \t\r\n\x0B x \n"));
    EXPECT_EQ(rok_.SkipBlanks(), 0x0B);  // vertical tab is not a blank
    EXPECT_EQ(rok_.position(), 4u);
    EXPECT_EQ(rok_.line(), 3);
    EXPECT_EQ(rok_.SkipBlanks(), 0x0B);
    EXPECT_EQ(rok_.GetChar(), 0x0B);
    EXPECT_EQ(rok_.SkipBlanks(), 'x');
    EXPECT_EQ(rok_.GetChar(), 'x');
    EXPECT_EQ(rok_.SkipBlanks(), TRokFile::kEnd);
    EXPECT_EQ(rok_.position(), rok_.size());
    EXPECT_EQ(rok_.line(), 4);
}

// ---------------------------------------------------------------------------------------
// Tokens and lines

TEST_F(RokFileTest, TokensSplitOnExactlyTheFourBlanks) {
    ASSERT_NO_FATAL_FAILURE(load("\t a\x0B" "b\x0C" "c \x83\x65\x83\x58\r\nlast"));
    EXPECT_EQ(token(), "a\x0B" "b\x0C" "c");
    EXPECT_EQ(rok_.position(), 8u);  // the ending space is consumed
    EXPECT_EQ(token(), "\x83\x65\x83\x58");
    EXPECT_EQ(rok_.line(), 2);  // its CR is consumed, the LF is not
    EXPECT_EQ(token(), "last");
    EXPECT_EQ(token(), "");
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(RokFileTest, TokenCapacityHoldsTheBytesAndTheTerminator) {
    struct Case {
        int length;
        int capacity;
        bool fits;
    } cases[] = {{31, 32, true}, {32, 32, false}, {63, 64, true}, {64, 64, false},
                 {1, 2, true},   {1, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " capacity " +
                     std::to_string(c.capacity));
        zovrik::test::clearMessages();
        const std::string text(c.length, 'k');
        ASSERT_NO_FATAL_FAILURE(load(text + "\nnext"));
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(rok_.ReadToken(buffer, c.capacity), c.fits ? 1 : 0);
        for (int i = c.capacity; i < static_cast<int>(sizeof buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << "written past the capacity at " << i;
        if (c.fits) {
            EXPECT_EQ(std::string(buffer), text);
            EXPECT_TRUE(messageTexts().empty());
            EXPECT_EQ(token(), "next");
        } else {
            EXPECT_EQ(messageTexts(), Messages{"LONG NAME 1"});
            // Just past the byte that did not fit.
            EXPECT_EQ(rok_.position(), static_cast<std::uint32_t>(c.capacity));
        }
    }
    // No room even for the terminator: nothing is read or written.
    zovrik::test::clearMessages();
    ASSERT_NO_FATAL_FAILURE(load("abc"));
    char untouched = '#';
    EXPECT_EQ(rok_.ReadToken(&untouched, 0), 0);
    EXPECT_EQ(rok_.ReadLine(&untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(rok_.position(), 0u);
}

TEST_F(RokFileTest, ReadLineStartsAtTheFirstNonBlankAndKeepsTrailingBlanks) {
    ASSERT_NO_FATAL_FAILURE(load("   abc def  \r\n\r\n \t\n\tnext\tline\rlast"));
    EXPECT_EQ(line(), "abc def  ");
    EXPECT_EQ(rok_.line(), 2);  // the CR is consumed, its LF is left
    EXPECT_EQ(line(), "next\tline");
    EXPECT_EQ(rok_.line(), 7);
    EXPECT_EQ(line(), "last");
    EXPECT_EQ(line(), "");
    EXPECT_EQ(line(), "");
    EXPECT_EQ(rok_.position(), rok_.size());
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(RokFileTest, ReadLineCapacityHoldsTheBytesAndTheTerminator) {
    ASSERT_NO_FATAL_FAILURE(load("1234567\n\n  12345678\nafter"));
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(rok_.ReadLine(buffer, 8), 1);
    EXPECT_STREQ(buffer, "1234567");
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(rok_.ReadLine(buffer, 8), 0);
    EXPECT_EQ(buffer[8], '#');
    EXPECT_EQ(messageTexts(), Messages{"LONG NAME 3"});
    EXPECT_EQ(rok_.position(), 19u);  // just past the eighth byte of the line
}

TEST_F(RokFileTest, PushedBackLineComesBackBeforeTheFile) {
    ASSERT_NO_FATAL_FAILURE(load("HML003\nrest\n"));
    EXPECT_EQ(rok_.PushBackLine("HML002"), 1);
    EXPECT_EQ(rok_.position(), 0u);
    EXPECT_EQ(line(), "HML002");
    EXPECT_EQ(rok_.position(), 0u);
    EXPECT_EQ(line(), "HML003");

    // A pushed line longer than the caller's buffer is cut to it and then gone.
    rok_.PushBackLine("HML002");
    EXPECT_EQ(line(4), "HML");
    EXPECT_EQ(line(), "rest");

    // Rewind drops a pending line.
    rok_.PushBackLine("dropped");
    EXPECT_EQ(rok_.Rewind(), 1);
    EXPECT_EQ(line(), "HML003");
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(RokFileTest, PushedBackLinesOf512BytesAreRefused) {
    ASSERT_NO_FATAL_FAILURE(load("file line\n"));
    const std::string fits(511, 'p');
    EXPECT_EQ(rok_.PushBackLine(fits.c_str()), 1);
    EXPECT_EQ(line(512), fits);

    EXPECT_EQ(rok_.PushBackLine("first"), 1);
    EXPECT_EQ(rok_.PushBackLine(std::string(512, 'q').c_str()), 0);
    EXPECT_EQ(rok_.PushBackLine(nullptr), 0);
    EXPECT_EQ(line(), "first");
    EXPECT_EQ(line(), "file line");
}

TEST_F(RokFileTest, EndOfContentGivesEmptyTokensAndLinesButNoNumbers) {
    ASSERT_NO_FATAL_FAILURE(load("x"));
    EXPECT_EQ(token(), "x");
    EXPECT_EQ(token(), "");
    EXPECT_EQ(line(), "");
    EXPECT_EQ(rok_.SkipTokens(2), 1);
    EXPECT_EQ(rok_.GetChar(), TRokFile::kEnd);
    EXPECT_EQ(rok_.SkipBlanks(), TRokFile::kEnd);
    std::int32_t whole = 9;
    double real = 9.5;
    EXPECT_EQ(rok_.ReadInt(whole), 0);
    EXPECT_EQ(rok_.ReadReal(real), 0);
    EXPECT_EQ(whole, 9);
    EXPECT_EQ(real, 9.5);
    EXPECT_EQ(messageTexts(), (Messages{"整数異常 ''", "実数異常 ''"}));
    EXPECT_EQ(rok_.position(), 1u);
}

TEST_F(RokFileTest, SkipTokensDropsCountTokensOfAtMost31Bytes) {
    const std::string fits(31, 'f');
    ASSERT_NO_FATAL_FAILURE(load("a " + fits + "\nc d " + std::string(32, 'x') + " e"));
    EXPECT_EQ(rok_.SkipTokens(0), 1);
    EXPECT_EQ(rok_.SkipTokens(-3), 1);
    EXPECT_EQ(rok_.position(), 0u);
    EXPECT_EQ(rok_.SkipTokens(2), 1);
    EXPECT_EQ(token(), "c");
    EXPECT_EQ(rok_.SkipTokens(2), 0);
    EXPECT_EQ(messageTexts(), Messages{"LONG NAME 2"});
}

// ---------------------------------------------------------------------------------------
// Numbers

TEST_F(RokFileTest, ReadIntTakesTheLeadingDecimalInteger) {
    struct Case {
        const char* token;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"7.5", true, 7},
        {"12abc", true, 12},
        {"-42", true, -42},
        {"+5", true, 5},
        {"00012", true, 12},
        {"0x10", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"\x0B-3", true, -3},  // the conversion skips a leading vertical tab
        {"x7", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {".5", false, 0},
        // Outside 32 bits: refused rather than wrapped.
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
    };
    std::string text;
    for (const auto& c : cases) text += std::string(c.token) + "\n";
    ASSERT_NO_FATAL_FAILURE(load(text));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        zovrik::test::clearMessages();
        std::int32_t value = 12345;
        EXPECT_EQ(rok_.ReadInt(value), c.ok ? 1 : 0);
        EXPECT_EQ(value, c.ok ? c.value : 12345);
        EXPECT_EQ(messageTexts(),
                  c.ok ? Messages{} : Messages{"整数異常 '" + std::string(c.token) + "'"});
    }
}

TEST_F(RokFileTest, ReadRealTakesTheLeadingReal) {
    const double inf = HUGE_VAL;
    struct Case {
        const char* token;
        bool ok;
        double value;
    } cases[] = {
        {"1e3", true, 1000},      {"12.345678", true, 12.345678},
        {"-3.250000", true, -3.25}, {".5", true, 0.5},
        {"+.5", true, 0.5},       {"7", true, 7},
        {"1e", true, 1},          {"100ergs", true, 100},
        {"1.5E-3", true, 0.0015}, {"0x1.8p1", true, 3},
        {"-0X1P-2", true, -0.25}, {"inf", true, inf},
        {"-Infinity", true, -inf}, {"infx", true, inf},
        {"1e400", true, inf},     {"x", false, 0},
        {".", false, 0},          {"-", false, 0},
        {"0x", false, 0},         {"0xg", false, 0},
        {"infin", false, 0},      {"e5", false, 0},
    };
    std::string text;
    for (const auto& c : cases) text += std::string(c.token) + " ";
    ASSERT_NO_FATAL_FAILURE(load(text + "nan -NaN(1)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        zovrik::test::clearMessages();
        double value = 0.125;
        EXPECT_EQ(rok_.ReadReal(value), c.ok ? 1 : 0);
        EXPECT_EQ(value, c.ok ? c.value : 0.125);
        EXPECT_EQ(messageTexts(),
                  c.ok ? Messages{} : Messages{"実数異常 '" + std::string(c.token) + "'"});
    }
    double value = 0;
    EXPECT_EQ(rok_.ReadReal(value), 1);
    EXPECT_TRUE(std::isnan(value) && !std::signbit(value));
    EXPECT_EQ(rok_.ReadReal(value), 1);
    EXPECT_TRUE(std::isnan(value) && std::signbit(value));
}

TEST_F(RokFileTest, NumbersAgreeWithTheCLibraryConversions) {
    // Random short tokens over the characters numbers are made of, plus awkward ones, read
    // both through the reader and through sscanf in the "C" locale.
    std::vector<std::string> tokens = {"0x.", "0x.p1", "-0x", "0x1p", "infi", "infinity",
                                       "nan(", "1.e5", "5e+5e", "1e-400", "0x1p-1080",
                                       "1e-310", "2.4703282292062328e-324", "-0", "1,5"};
    std::mt19937 random(20240607);
    const std::string alphabet = "0123456789012345+-..eEpPxXaAfFiInNtTyY(";
    for (int i = 0; i < 4000; ++i) {
        std::string t(1 + random() % 9, ' ');
        for (char& ch : t) ch = alphabet[random() % alphabet.size()];
        tokens.push_back(t);
    }
    std::string text;
    for (const auto& t : tokens) text += t + "\n";
    ASSERT_NO_FATAL_FAILURE(load(text));

    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = uselocale(cLocale);
    for (const auto& t : tokens) {
        SCOPED_TRACE(t);
        double expected = 0.125;
        const int expectedOk = std::sscanf(t.c_str(), "%lf", &expected) == 1;
        double value = 0.125;
        ASSERT_EQ(rok_.ReadReal(value), expectedOk);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(value));
            EXPECT_EQ(std::signbit(value), std::signbit(expected));
        } else {
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
        }
    }
    ASSERT_EQ(rok_.Rewind(), 1);
    for (const auto& t : tokens) {
        SCOPED_TRACE(t);
        long wide = 0;
        const bool parses = std::sscanf(t.c_str(), "%ld", &wide) == 1;
        const bool fits = parses && wide >= INT32_MIN && wide <= INT32_MAX;
        std::int32_t value = 12345;
        ASSERT_EQ(rok_.ReadInt(value), fits ? 1 : 0);
        EXPECT_EQ(value, fits ? wide : 12345);
    }
    uselocale(previous);
    freelocale(cLocale);
}

TEST_F(RokFileTest, RealsIgnoreTheUserLocale) {
    const locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (comma == static_cast<locale_t>(0)) GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    const locale_t previous = uselocale(comma);
    ASSERT_NO_FATAL_FAILURE(load("1.5 2,5 0x1.8p1"));
    double a = 0, b = 0, c = 0;
    EXPECT_EQ(rok_.ReadReal(a), 1);
    EXPECT_EQ(rok_.ReadReal(b), 1);
    EXPECT_EQ(rok_.ReadReal(c), 1);
    uselocale(previous);
    freelocale(comma);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 2.0);
    EXPECT_EQ(c, 3.0);
}

// The conversions the line-based formats use on their own lines: the same values as scanf's
// "%Lf", "%lf" and "%d" in the "C" locale, and the position just past the number, whatever
// locale the process has set.
TEST(NumberScan, LineConversionsAgreeWithScanfAndStopWhereItStops) {
    std::vector<std::string> numbers = {"0.923880", "-0.000000", "1.000000", "90.000000", "12abc",
                                        "1e3", "-1.5e-3", "0x1.8p1", "inf", "-infinity", "nan",
                                        "nan(1)", "1,5", ".5", "5.", "+7", "12345678901234567890.5",
                                        "0.12345678901234567890123", "1e-5000", "1e5000"};
    std::mt19937 random(20241213);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    char buffer[64];
    for (int i = 0; i < 3000; ++i) {
        const long double value = spread(random) / (1 + random() % 1000);
        const char* const formats[] = {"%Lf", "%.12Lf", "%.19Lg", "%.3Le"};
        std::snprintf(buffer, sizeof buffer, formats[i % 4], value);
        numbers.push_back(buffer);
    }
    const locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        const std::string text = " " + number + " 7";
        const char* const end = text.c_str() + text.size();
        const locale_t previous = uselocale(cLocale);
        long double wide = 0;
        double narrow = 0;
        int wideUsed = -1, narrowUsed = -1;
        const bool wideOk = std::sscanf(text.c_str(), "%Lf%n", &wide, &wideUsed) == 1;
        const bool narrowOk = std::sscanf(text.c_str(), "%lf%n", &narrow, &narrowUsed) == 1;
        uselocale(comma ? comma : cLocale);
        long double scannedWide = 0.25L;
        double scannedNarrow = 0.25;
        const char* wideEnd = zovrik::ScanReal(text.c_str(), end, scannedWide);
        const char* narrowEnd = zovrik::ScanReal(text.c_str(), end, scannedNarrow);
        uselocale(previous);
        ASSERT_EQ(wideEnd != nullptr, wideOk);
        ASSERT_EQ(narrowEnd != nullptr, narrowOk);
        if (!wideOk) continue;
        EXPECT_EQ(wideEnd - text.c_str(), wideUsed);
        EXPECT_EQ(narrowEnd - text.c_str(), narrowUsed);
        if (std::isnan(wide)) {
            EXPECT_TRUE(std::isnan(scannedWide) && std::isnan(scannedNarrow));
        } else {
            EXPECT_EQ(scannedWide, wide);
            EXPECT_EQ(scannedNarrow, narrow);
        }
        std::int32_t integer = 5, expected = 5;
        int used = -1;
        const bool intOk = std::sscanf(text.c_str(), "%d%n", &expected, &used) == 1 &&
                           std::strtol(text.c_str(), nullptr, 10) == expected;
        const char* intEnd = zovrik::ScanInteger(text.c_str(), end, integer);
        ASSERT_EQ(intEnd != nullptr, intOk);
        if (intOk) {
            EXPECT_EQ(integer, expected);
            EXPECT_EQ(intEnd - text.c_str(), used);
        }
    }
    if (comma) freelocale(comma);
    freelocale(cLocale);
}

TEST_F(RokFileTest, NumberMessagesShowShiftJisTokensReadably) {
    ASSERT_NO_FATAL_FAILURE(load("\x83\x65\x83\x58\x83\x67 \x83\x65"));  // テスト テ
    std::int32_t whole = 0;
    double real = 0;
    EXPECT_EQ(rok_.ReadInt(whole), 0);
    EXPECT_EQ(rok_.ReadReal(real), 0);
    EXPECT_EQ(messageTexts(), (Messages{"整数異常 'テスト'", "実数異常 'テ'"}));
}

// ---------------------------------------------------------------------------------------
// Rewind and the file name

TEST_F(RokFileTest, RewindSkipsALeadingBlockMarkedByByteZero) {
    // A header with line breaks in it: they must not count once skipped.
    std::string header(128, '\n');
    header[0] = '\0';
    struct Case {
        const char* what;
        std::string content;
        int result;
        std::uint32_t position;
        std::string firstToken;
    } cases[] = {
        {"plain text", "abc def", 1, 0, "abc"},
        {"header and text", header + "TOKEN rest", 1, 128, "TOKEN"},
        {"header alone", header, 1, 128, ""},
        {"127 bytes from 0", header.substr(0, 127), 0, 0, ""},
        {"100 bytes from 0", header.substr(0, 100), 0, 0, ""},
        {"empty file", "", 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(load(c.content));
        // Load itself skips nothing.
        if (!c.content.empty()) {
            EXPECT_EQ(rok_.GetChar(), static_cast<unsigned char>(c.content[0]));
        }
        rok_.PushBackLine("stale");
        EXPECT_EQ(rok_.Rewind(), c.result);
        EXPECT_EQ(rok_.position(), c.position);
        EXPECT_EQ(rok_.line(), 1);
        EXPECT_FALSE(rok_.hasPushedBackLine());
        if (c.result == 1) {
            EXPECT_EQ(token(), c.firstToken);
            EXPECT_EQ(rok_.line(), 1);
        }
    }
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(RokFileTest, RewindAllowsAnotherPass) {
    ASSERT_NO_FATAL_FAILURE(load("a b\r\nc\n"));
    std::vector<std::string> first, second;
    for (int i = 0; i < 3; ++i) first.push_back(token());
    const int linesAfterFirst = rok_.line();
    EXPECT_EQ(rok_.Rewind(), 1);
    for (int i = 0; i < 3; ++i) second.push_back(token());
    EXPECT_EQ(first, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(rok_.line(), linesAfterFirst);
}

TEST_F(RokFileTest, GetExtensionIsTheUpperCasedTailAfterTheLastDot) {
    if (dir_.path().string().find('.') != std::string::npos)
        GTEST_SKIP() << "the scratch folder's name has a dot";
    struct Case {
        const char* name;
        int capacity;
        bool ok;
        const char* extension;
    } cases[] = {
        {"a.b.rok", 8, true, "ROK"}, {"model.p3d", 8, true, "P3D"},
        {"Mixed.HmV", 8, true, "HMV"}, {"x.rok", 4, true, "ROK"},
        {"x.rok", 3, false, ""},     {"noext", 8, false, ""},
        {"trailing.", 8, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " capacity " + std::to_string(c.capacity));
        ASSERT_NO_FATAL_FAILURE(load("x", c.name));
        char out[16];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(rok_.GetExtension(out, c.capacity), c.ok ? 1 : 0);
        EXPECT_STREQ(out, c.extension);
        for (int i = c.capacity; i < static_cast<int>(sizeof out); ++i)
            ASSERT_EQ(out[i], '#') << "written past the capacity at " << i;
    }
}

}  // namespace
