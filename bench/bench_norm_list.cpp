// The normal list on its own, with sharing off (0) and on (1), fed 800,000 normals of one of
// four kinds:
//
//   BM_NormList/0/<sharing>  random directions, as a curved surface gives them
//   BM_NormList/1/<sharing>  directions in a plane through two axes, as the sides of a shape
//                            drawn out along the third axis give them: every normal shares
//                            its exactly representable first component with all the others
//   BM_NormList/2/<sharing>  the same with every third normal along an axis, as the flat
//                            ends of such a shape give them
//   BM_NormList/3/<sharing>  the normals of a torus of 1000 x 400 points and their reverses,
//                            point by point round the ring: normals point every way, and all
//                            the points of one circle round the tube share their first
//                            components, rounded, with no two of them equal
//
// Sharing mode should cost about the same on all three: no kind of mesh may make it fall
// back to reading every probe of the ordered search, which costs several times as much.
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/base/vector.h"
#include "engine/geometry/norm_list.h"

namespace {

using zovrik::Real;
using zovrik::Vector;

constexpr int kNormals = 800'000;

std::vector<Vector> normalsOfKind(int kind) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::normal_distribution<double> gauss;
    std::vector<Vector> normals;
    normals.reserve(kNormals);
    if (kind == 3) {
        constexpr int kRing = 1000;
        constexpr int kTube = kNormals / kRing / 2;
        for (int r = 0; r < kRing; ++r) {
            const double u = 2 * std::numbers::pi * r / kRing;
            for (int c = 0; c < kTube; ++c) {
                const double v = 2 * std::numbers::pi * c / kTube;
                // In the stored order (-z, x, -y), as the ROK reader keeps coordinates.
                const Vector n{-std::sin(v), std::cos(v) * std::cos(u), -std::cos(v) * std::sin(u)};
                normals.push_back(n / zovrik::length(n));
                normals.push_back(-normals.back());
            }
        }
        return normals;
    }
    for (int i = 0; i < kNormals; ++i) {
        if (kind == 0) {
            const Vector v{gauss(random), gauss(random), gauss(random)};
            normals.push_back(v / zovrik::length(v));
        } else if (kind == 2 && i % 3 == 0) {
            normals.push_back({0, 0, i % 2 ? Real(1) : Real(-1)});
        } else {
            const Real t = angle(random);
            normals.push_back({0, std::cos(t), std::sin(t)});
        }
    }
    return normals;
}

void BM_NormList(benchmark::State& state) {
    const std::vector<Vector> normals = normalsOfKind(static_cast<int>(state.range(0)));
    const int mode = static_cast<int>(state.range(1));
    int entries = 0;
    for (auto _ : state) {
        zovrik::TNormList list;
        if (!list.Init(kNormals, mode)) {
            state.SkipWithError("the normal list could not be set up");
            return;
        }
        for (const Vector& n : normals) benchmark::DoNotOptimize(list.AddNormal(n));
        entries = list.count();
    }
    state.counters["entries"] = entries;
    state.counters["normals/s"] =
        benchmark::Counter(static_cast<double>(kNormals), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NormList)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
