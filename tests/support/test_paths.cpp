/*
 * Makes a scratch folder per test in the system temporary directory and deletes it when the object
 * is destroyed. The folder is named after the running suite and test plus a random number.
 */
#include "tests/support/test_paths.h"

#include <fstream>
#include <random>

namespace zovrik::test {

ScratchDir::ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the name falls back to scratch.
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "scratch";
    // Slashes in a test name would otherwise create nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("zovrik_" + name + "_" + std::to_string(rd() % 1000000));
    // Removes any leftover folder of the same name, so the folder starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error_code overload stops the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ScratchDir::write(const std::string& name, const std::string& bytes) const {
    auto p = path_ / name;
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

}  // namespace zovrik::test
