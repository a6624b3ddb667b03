#pragma once
// Shared helpers of the human-model tests: a current-directory guard (human-model loads read
// their ROK files from the current directory), an object-list guard that leaves the engine's
// list empty, and the engine-side view of where a part frame puts a model point.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/base/matrix3.h"
#include "engine/core/engine_state.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/human_model.h"
#include "engine/platform/frame.h"
#include "tests/support/test_paths.h"

namespace zovrik::test {

// Makes path the current directory and restores the old one at the end of the scope.
class CurrentDirGuard {
public:
    explicit CurrentDirGuard(const std::filesystem::path& path)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDirGuard() { std::filesystem::current_path(old_); }
    CurrentDirGuard(const CurrentDirGuard&) = delete;
    CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;

private:
    std::filesystem::path old_;
};

// Tests that use the engine's object list start from an empty list and leave it empty.
class EngineObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { engineState().objects.clear(); }
    void TearDown() override { engineState().objects.clear(); }
    static TObjectElement& object(int index) { return *engineState().objects.find(index); }
    static THumanModel& model(int index) { return object(index).human.model; }
};

// A new human object with the default 16-part skeleton; its index.
inline int appendHuman() {
    auto element = std::make_unique<TObjectElement>();
    EXPECT_TRUE(PrepareHumanObject(*element));
    const int index = AppendHumanObject(std::move(element));
    _NewHML(index);
    return index;
}

// Makes every write past limit bytes of a file fail (EFBIG) for the scope: a real failed
// write, as a full disk gives one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The names of the files in a folder, sorted.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Where a point given in model (engine) coordinates lands when drawn with a part frame, in
// the model's root-frame engine coordinates. The platform swaps y and z both ways.
inline Vector landed(const platform::Frame& partFrame, const Vector& point) {
    const platform::Vec3f local{static_cast<float>(point.x), static_cast<float>(point.z),
                                static_cast<float>(point.y)};
    const platform::Vec3f r = partFrame.localTransform().transformPoint(local);
    return {r.x, r.z, r.y};
}

inline void expectNear(const Vector& actual, const Vector& expected, double tolerance = 1e-5) {
    EXPECT_NEAR(static_cast<double>(actual.x), static_cast<double>(expected.x), tolerance);
    EXPECT_NEAR(static_cast<double>(actual.y), static_cast<double>(expected.y), tolerance);
    EXPECT_NEAR(static_cast<double>(actual.z), static_cast<double>(expected.z), tolerance);
}

// Expects that the frame turns model axes as q does and puts the model origin at position.
inline void expectFrame(const platform::Frame& frame, const Rotation& q, const Vector& position) {
    expectNear(landed(frame, {0, 0, 0}), position);
    for (const Vector& axis : {Vector{1, 0, 0}, Vector{0, 1, 0}, Vector{0, 0, 1}})
        expectNear(landed(frame, axis) - landed(frame, {0, 0, 0}), rotate(q, axis));
}

// A quarter turn (or any angle, in degrees) about a model axis.
inline Rotation turn(double degrees, const Vector& axis) {
    const double half = degrees * 3.14159265358979323846 / 360.0;
    const Real s = std::sin(half);
    return {std::cos(half), s * axis.x, s * axis.y, s * axis.z};
}

}  // namespace zovrik::test
