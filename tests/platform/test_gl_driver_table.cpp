// The driver table: which drivers are recorded, their scores, the choice that prefers
// hardware, the fallback order after failures, and what the platform reports.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/driver_table.h"

namespace zovrik::platform {
namespace {

// Builds a description for the table tests; passing monoOnly also sets includesMono, and the
// default depths 16, 24 and 32 cover every case's screen depth except 12.
DriverDescription driver(const std::string& name, bool hardware, bool mono = false,
                         bool monoOnly = false, std::vector<int> depths = {16, 24, 32}) {
    DriverDescription d;
    d.renderer = name;
    d.hardware = hardware;
    d.includesMono = mono || monoOnly;
    d.monoOnly = monoOnly;
    d.depths = std::move(depths);
    return d;
}

// Expected scores as the cases set them: hardware colour 3, hardware with mono 2, software colour
// 1, mono-only software 0. current is the chosen entry's index, or -1 when nothing was recorded.
TEST(DriverTable, RecordsDriversForTheScreenDepthAndPrefersHardware) {
    struct Case {
        const char* what;
        std::vector<DriverDescription> offered;
        int depth;
        int count;
        int current;
        std::vector<int> scores;
    } cases[] = {
        {"first software driver", {driver("soft", false)}, 24, 1, 0, {1}},
        {"hardware replaces software",
         {driver("soft", false), driver("hard", true)}, 24, 2, 1, {1, 3}},
        {"software does not replace hardware",
         {driver("hard", true), driver("soft", false)}, 24, 2, 0, {3, 1}},
        {"mono replaces colour of the same kind",
         {driver("rgb", false), driver("ramp", false, true, true)}, 24, 2, 1, {1, 0}},
        {"mono does not replace hardware",
         {driver("hard", true), driver("ramp", false, true, true)}, 24, 2, 0, {3, 0}},
        {"hardware with mono in its model scores 2",
         {driver("hard mono", true, true)}, 24, 1, 0, {2}},
        {"wrong depth is skipped",
         {driver("16 only", true, false, false, {16}), driver("soft", false)}, 24, 1, 0, {1}},
        {"unknown depth matches nothing", {driver("odd", true, false, false, {12})}, 12, 0, -1, {}},
    };
    // Each case starts from a fresh table, so no earlier case's offers affect its count or choice.
    for (const Case& c : cases) {
        DriverTable table;
        for (const auto& d : c.offered) table.offer(d, c.depth);
        EXPECT_EQ(table.count(), c.count) << c.what;
        EXPECT_EQ(table.current(), c.current) << c.what;
        // Bounded by both sizes, so the case that records nothing and expects no scores checks no
        // entry.
        for (int i = 0; i < table.count() && i < static_cast<int>(c.scores.size()); ++i)
            EXPECT_EQ(table.entry(i).score, c.scores[static_cast<size_t>(i)]) << c.what;
    }
}

// Each name is 60 copies of one letter, so a stored name shows how far it was cut.
TEST(DriverTable, StopsAfterFiveAndCutsNamesTo49Bytes) {
    DriverTable table;
    int accepted = 0;
    for (int i = 0; i < 7; ++i) {
        // Counted before offer, so accepted includes the call that returned false and ended the
        // loop.
        ++accepted;
        if (!table.offer(driver(std::string(60, static_cast<char>('a' + i)), false), 32)) break;
    }
    EXPECT_EQ(accepted, 5) << "the fifth recorded driver ends the enumeration";
    EXPECT_EQ(table.count(), 5);
    // Read back through data() as a C string, the first entry holds 49 'a's of the 60 offered.
    EXPECT_EQ(std::string(table.entry(0).name.data()), std::string(49, 'a'));
}

// Needs a real OpenGL context, so it runs only where one can be made.
TEST(DriverTable, PlatformOffersAnOpenGL33Driver) {
    const auto drivers = enumerateOpenGLDrivers();
    ASSERT_EQ(drivers.size(), 1u) << "no OpenGL 3.3 core context (run under Xvfb)";
    EXPECT_FALSE(drivers[0].renderer.empty());
    EXPECT_FALSE(drivers[0].version.empty());
    // Mesa's software rasteriser is what the test machines have.
    if (drivers[0].renderer.find("llvmpipe") != std::string::npos) {
        EXPECT_FALSE(drivers[0].hardware);
    }
    DriverTable table;
    // At depth 24 the platform's driver is recorded and becomes the current choice.
    table.offer(drivers[0], 24);
    EXPECT_EQ(table.current(), 0);
}

}  // namespace
}  // namespace zovrik::platform
