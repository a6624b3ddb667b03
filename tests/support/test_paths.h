#pragma once
// Where tests find their fixtures, and a scratch folder per test.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace zovrik::test {

// The project's own fixtures (tests/data).
inline std::filesystem::path dataPath(const std::string& name) {
    return std::filesystem::path(ZOVRIK_TEST_DATA) / name;
}

// Files made by others, kept beside the project; absent on a user's machine.
inline std::filesystem::path sharedDataPath(const std::string& name) {
    return std::filesystem::path(ZOVRIK_SHARED_DATA) / name;
}

// A fresh empty folder for the running test, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    // Writes bytes to a file in the folder and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace zovrik::test

// Skips the test when the files made by others are not beside the project.
#define ZOVRIK_REQUIRE_SHARED_DATA(name)                                              \
    do {                                                                              \
        if (!std::filesystem::exists(::zovrik::test::sharedDataPath(name)))           \
            GTEST_SKIP() << "shared test data not present: " << (name);               \
    } while (0)
