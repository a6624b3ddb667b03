// The normal list on its own, with sharing off (0) and on (1), fed 800,000 normals of one of
// three kinds:
//
//   BM_NormList/0/<sharing>  random directions, as a curved surface gives them
//   BM_NormList/1/<sharing>  directions in a plane through two axes, as the sides of a shape
//                            drawn out along the third axis give them: every normal shares
//                            its exactly representable first component with all the others
//   BM_NormList/2/<sharing>  the same with every third normal along an axis, as the flat
//                            ends of such a shape give them
//
// Sharing mode should cost about the same on all three: no kind of mesh may make it fall
// back to reading every probe of the ordered search, which costs several times as much.
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/vector.h"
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
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
