// No exception crosses the C surface. Every allocation an export makes is failed in turn (the
// first, the second, ... until the call gets through): each failed call returns the export's
// failure result with a message, leaves the object list and the model's lists as they were,
// and the process goes on. (Files without textures: Qt's image reading does not survive a
// failed allocation of its own.)
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/export_guard.h"
#include "engine/core/human_objects.h"
#include "engine/core/zovrik3d.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

// Fails the n-th allocation made through operator new on the arming thread.
namespace {
thread_local long tFailAt = 0;  // 0: nothing fails
thread_local long tCounted = 0;

void* allocate(std::size_t size) {
    if (tFailAt > 0 && ++tCounted == tFailAt) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Arms the failure of the n-th allocation from here on, for one scope.
class FailingAllocation {
public:
    explicit FailingAllocation(long n) {
        tCounted = 0;
        tFailAt = n;
    }
    ~FailingAllocation() { tFailAt = 0; }
    // Whether the armed allocation was reached.
    bool reached() const { return tCounted >= tFailAt; }
};
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace fs = std::filesystem;
using zovrik::test::dataPath;
using zovrik::test::messageTexts;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GuardedCall {
    std::string what;
    std::function<int()> call;
    int failure;
    std::function<std::string()> detail;
};

}  // namespace

TEST(ExportGuard, EveryFailedAllocationGivesTheFailureResultAndLeavesEverythingAsItWas) {
    while (zovrik::engineState().objects.count() > 0) zovrik::engineState().objects.remove(0);
    const int human = _LoadHML(dataPath("hml/model_v3.hml").c_str());
    ASSERT_GE(human, 0);
    zovrik::test::ScratchDir scratch;
    const fs::path saved = scratch.write("kept.hml", "the earlier file\n");

    auto poseCount = [human] { return std::to_string(zovrik::humanAt(human)->poses.size()); };
    auto motionCount = [human] { return std::to_string(zovrik::humanAt(human)->motions.size()); };
    auto nothing = [] { return std::string(); };
    // Paths made before arming: only the exports' own allocations are failed.
    const std::string rok = dataPath("rok/groups.rok").string();
    const std::string hml = dataPath("hml/model_v3.hml").string();
    const std::string p3d = dataPath("p3d/scene_written.p3d").string();
    const std::string x = dataPath("x/frames.x").string();
    const std::string hps = dataPath("hps/poses_v2.hps").string();
    const std::string mov = dataPath("mov/motions_v2.mov").string();
    const GuardedCall calls[] = {
        {"_LoadObjectRok", [&] { return _LoadObjectRok(rok.c_str(), 1, 1, 1, 60); }, -1, nothing},
        {"_LoadObjectGroupsRok",
         [&] { return _LoadObjectGroupsRok(rok.c_str(), 0, 1, 1, 60); }, -1, nothing},
        {"_LoadHML", [&] { return _LoadHML(hml.c_str()); }, -1, nothing},
        {"_LoadObject P3D",
         [&] { return _LoadObject(p3d.c_str()); }, -1, nothing},
        {"_LoadObject X", [&] { return _LoadObject(x.c_str()); }, -1,
         nothing},
        {"_LoadHPS", [&] { return _LoadHPS(human, hps.c_str()); }, 0,
         poseCount},
        {"_LoadMOV", [&] { return _LoadMOV(human, mov.c_str()); }, 0,
         motionCount},
        {"_SaveHML", [&] { return _SaveHML(human, saved.c_str()); }, 0,
         [&] { return readBytes(saved); }},
    };
    for (const GuardedCall& c : calls) {
        int failed = 0, reportedMemory = 0;
        // Every allocation up to 300, then every seventh: the call finally gets through.
        for (long n = 1;; n += n < 300 ? 1 : 7) {
            ASSERT_LT(n, 2'000'000) << c.what << " never got through";
            const int objectsBefore = zovrik::engineState().objects.count();
            const std::string detailBefore = c.detail();
            zovrik::test::clearMessages();
            int result;
            bool reached;
            {
                FailingAllocation failing(n);
                result = c.call();
                reached = failing.reached();
            }
            if (!reached) {
                EXPECT_NE(result, c.failure) << c.what << ": succeeds without failing allocations";
                break;
            }
            ++failed;
            EXPECT_EQ(result, c.failure) << c.what << ", allocation " << n;
            EXPECT_EQ(zovrik::engineState().objects.count(), objectsBefore)
                << c.what << ", allocation " << n;
            EXPECT_EQ(c.detail(), detailBefore) << c.what << ", allocation " << n;
            EXPECT_FALSE(messageTexts().empty()) << c.what << ", allocation " << n;
            for (const std::string& text : messageTexts())
                if (text == "メモリが足りません。") ++reportedMemory;
        }
        EXPECT_GT(failed, 0) << c.what;
        EXPECT_GT(reportedMemory, 0) << c.what << ": no failure reached the guard";
    }
}

// Reasons other than memory are shown with their text; the host goes on.
TEST(ExportGuard, AnyOtherExceptionIsShownWithItsReason) {
    try {
        throw std::runtime_error("broken pipe");
    } catch (...) {
        EXPECT_EQ(zovrik::exportFailed(-1), -1);
    }
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"処理を続けられません。(broken pipe)"});
}
