#include <dlfcn.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"
#include "tests/support/message_log.h"

namespace {
// Read once with a 512-byte buffer, which must be large enough for the banner to succeed; every
// later comparison uses this copy.
const std::string kBanner = [] {
    char buffer[512];
    _GetCopyRight(buffer, sizeof buffer);
    return std::string(buffer);
}();
}  // namespace

TEST(LibraryExports, VersionAndLifeStateBeforeSetUp) {
    EXPECT_EQ(_Ver(), 9);
    EXPECT_EQ(_Ceck3D(), 0);
}

TEST(LibraryExports, BannerNamesTheLibraryOnItsFirstLine) {
    // rfind with start position 0 can only match at index 0, so this is a prefix test.
    ASSERT_EQ(kBanner.rfind("zovrik3d.dll\n", 0), 0u);
    EXPECT_GT(kBanner.size(), std::strlen("zovrik3d.dll\n"));
    // Index 13 is just past "zovrik3d.dll\n" (12 characters plus the newline), so any later
    // newline would mean a second line.
    EXPECT_EQ(kBanner.find('\n', 13), std::string::npos) << "the notice is one line";
}

TEST(LibraryExports, CopyRightNeverWritesPastTheBuffer) {
    // The table implies a successful copy needs n + 2 bytes. For a 40-character banner, size 42
    // writes 41 bytes and returns 1, while size 41 writes 40 bytes with no terminator and returns
    // 0.
    const int n = static_cast<int>(kBanner.size());
    struct Case {
        int size;
        int result;
        int written;  // bytes the call may write, terminator included
    } cases[] = {
        {n + 2, 1, n + 1},  // smallest buffer that succeeds
        {n + 100, 1, n + 1},
        {n + 1, 0, n},      // fills size-1 bytes: no terminator, failure
        {n, 0, n - 1},
        {2, 0, 1},
        {1, 0, 0},
        {0, 0, 0},
        {-5, 0, 0},
    };
    for (const Case& c : cases) {
        // Filled with '#' and 200 bytes longer than the banner, so the largest case (n + 100) fits
        // and every byte the call must not touch can be checked.
        std::string buffer(static_cast<size_t>(n + 200), '#');
        EXPECT_EQ(_GetCopyRight(buffer.data(), c.size), c.result) << c.size;
        // Searching from c.written yields npos only if nothing at or after that index changed; for
        // sizes 0 and -5 written is 0, so the whole buffer must stay '#'.
        size_t untouched = buffer.find_first_not_of('#', static_cast<size_t>(c.written));
        EXPECT_EQ(untouched, std::string::npos) << "wrote past byte " << c.written << " for size " << c.size;
        if (c.result == 1) {
            // c_str() stops at the terminator the call wrote, so only the copied text is compared.
            EXPECT_EQ(std::string(buffer.c_str()), kBanner);
        } else if (c.written > 0) {
            const auto w = static_cast<size_t>(c.written);
            // A failed copy still leaves a prefix of the banner in the bytes it wrote.
            EXPECT_EQ(buffer.substr(0, w), kBanner.substr(0, w));
        }
    }
    // A null buffer fails even with a size the banner would fit.
    EXPECT_EQ(_GetCopyRight(nullptr, 100), 0);
}

TEST(LibraryExports, MessagesGoToTheHandlerUntilItIsCleared) {
    struct Seen {
        std::string caption, text;
        int calls = 0;
    } seen;
    // A capture-less lambda converts to a plain function pointer, so state reaches it only through
    // the context pointer, here &seen.
    auto handler = [](const char* caption, const char* text, void* context) {
        auto* s = static_cast<Seen*>(context);
        s->caption = caption;
        s->text = text;
        ++s->calls;
    };
    _SetMessageHandler(handler, &seen);
    zovrik::showError("ファイル：%sがオープンできません。", "a.rok");
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.caption, "エラー");
    EXPECT_EQ(seen.text, "ファイル：a.rokがオープンできません。");

    // Back to the log of the test main.
    zovrik::test::installMessageLog();
    zovrik::showError("len: %d len2: %d", 10, 4);
    // The count stays at 1, so after installMessageLog the old handler and its context are no
    // longer called.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(zovrik::test::messageTexts(), (std::vector<std::string>{"len: 10 len2: 4"}));
}

// The shared library exposes the calls by their exact names.
TEST(LibraryExports, SharedLibraryResolvesByName) {
    // RTLD_NOW resolves every symbol at load, so unresolved dependencies fail here; RTLD_LOCAL
    // means lookups must go through this handle.
    void* lib = dlopen(ZOVRIK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto ver = reinterpret_cast<int (*)()>(dlsym(lib, "_Ver"));
    auto copyRight = reinterpret_cast<int (*)(char*, int)>(dlsym(lib, "_GetCopyRight"));
    ASSERT_NE(ver, nullptr);
    ASSERT_NE(copyRight, nullptr);
    for (const char* name : {"_Ceck3D", "_DelObject", "_SetMessageHandler"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The exports keep their leading underscore in the symbol table, and the bare name must not
    // resolve.
    EXPECT_EQ(dlsym(lib, "Ver"), nullptr);
    EXPECT_EQ(ver(), 9);
    char buffer[256];
    EXPECT_EQ(copyRight(buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), kBanner);
    EXPECT_EQ(dlclose(lib), 0);
}
