// Motions: preparing and evaluating motions of 16 and 100 parts with 4, 8, 16 and 32 keys by
// both methods (series for repeating motions, quintic segments otherwise), with the heap
// allocations an evaluation makes (which should be none), and 1,000 steps of
// _GetPauseVectorHMLatTime through one unchanged motion beside 1,000 plain evaluations of the
// same times. Run with --benchmark_repetitions=5 and compare medians.
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/human_motion.h"
#include "engine/human/motion_smooth.h"


namespace {

using namespace zovrik;

// Divides by the length rather than calling normalize. Forty degrees gives half = 20 degrees,
// about 0.349 radians.
Rotation turnAbout(double degrees, Vector axis) {
    const double half = degrees * M_PI / 360.0;
    const Real l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    axis = axis / l;
    return {std::cos(half), std::sin(half) * axis.x, std::sin(half) * axis.y, std::sin(half) * axis.z};
}

// A motion of parts × keys with every part swinging through the keys and a moving root.
THumanMoveElement& fillMotion(THumanMoveList& list, const char* name, int parts, int keys, int repeat) {
    // The list is given the part count first. The keys below are then filled for parts 0 to parts
    // - 1.
    list.resizeAll(parts);
    THumanMoveElement& motion = list.append(name, keys);
    // Repeat 1 picks the series method for repeating motions and 0 the quintic segments. The
    // period of 2.0 is used by both.
    motion.setRepeat(repeat);
    motion.setPeriod(2.0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Vector> axes;
    // Seed 7 fixes one axis per part. Its z of 1 keeps every axis off zero length.
    for (int p = 0; p < parts; ++p) axes.push_back({u(random), u(random), 1});
    for (int k = 0; k < keys; ++k) {
        THumanPause& key = motion.editKey(k);
        // Keys are spread evenly round one cycle: with 8 keys, key 2 has phase pi/2, so part 0
        // turns 40 degrees there. Adding p offsets each part by p radians. The root moves 0.1
        // along x per key and swings 0.2 in y.
        const double phase = 2 * M_PI * k / keys;
        for (int p = 0; p < parts; ++p) key[p] = turnAbout(40 * std::sin(phase + p), axes[static_cast<size_t>(p)]);
        motion.editRoot(k) = {0.1 * k, 0.2 * std::sin(phase), 0};
    }
    return motion;
}

void prepare(benchmark::State& state, int repeat) {
    const int parts = static_cast<int>(state.range(0)), keys = static_cast<int>(state.range(1));
    THumanMoveList list;
    const THumanMoveElement& motion = fillMotion(list, "m", parts, keys, repeat);
    THumanMoveSmooth player;
    for (auto _ : state) {
        // One player is prepared again each iteration, so the cost measured is preparing over a
        // player already used.
        benchmark::DoNotOptimize(player.prepare(motion));
        benchmark::ClobberMemory();
    }
}

void evaluate(benchmark::State& state, int repeat) {
    const int parts = static_cast<int>(state.range(0)), keys = static_cast<int>(state.range(1));
    THumanMoveList list;
    const THumanMoveElement& motion = fillMotion(list, "m", parts, keys, repeat);
    THumanMoveSmooth player;
    player.prepare(motion);
    THumanPause pose;
    Vector root;
    player.EvaluateMotion(0, pose, root);  // the output pose takes its size once
    Real t = 0;
    // The count starts after the sizing call above, so allocs_per_call shows only what steady
    // evaluation allocates.
    const long long before = gAllocations;
    for (auto _ : state) {
        player.EvaluateMotion(t, pose, root);
        benchmark::DoNotOptimize(pose.rotations());
        benchmark::ClobberMemory();
        // A step of 0.0137 does not divide the 2.0 period, so successive calls land at ever
        // different points between keys.
        t += 0.0137L;
    }
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
    // Inverting an iteration-invariant rate of parts × keys gives time per part-key: 128 part-keys
    // at 2 microseconds a call show about 15.6 ns.
    state.counters["time_per_part_key"] = benchmark::Counter(
        static_cast<double>(parts) * keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PrepareSeries(benchmark::State& state) { prepare(state, 1); }
void BM_PreparePolynomial(benchmark::State& state) { prepare(state, 0); }
void BM_EvaluateSeries(benchmark::State& state) { evaluate(state, 1); }
void BM_EvaluatePolynomial(benchmark::State& state) { evaluate(state, 0); }

// Eight pairs: 16 and 100 parts, each with 4, 8, 16 and 32 keys.
void sizes(benchmark::internal::Benchmark* b) {
    for (int parts : {16, 100})
        for (int keys : {4, 8, 16, 32}) b->Args({parts, keys});
}
BENCHMARK(BM_PrepareSeries)->Apply(sizes);
BENCHMARK(BM_PreparePolynomial)->Apply(sizes);
BENCHMARK(BM_EvaluateSeries)->Apply(sizes);
BENCHMARK(BM_EvaluatePolynomial)->Apply(sizes);

constexpr int kSteps = 1000;
constexpr Real kStep = 0.04L;  // a 25 frames a second sequence

// 1,000 times of one motion through the export, as image export steps a sequence.
void BM_StepExport1000(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0)), keys = static_cast<int>(state.range(1));
    const int repeat = static_cast<int>(state.range(2));
    TObjects& objects = engineState().objects;
    // The engine's object list is shared state. It is emptied so the human object gets a known
    // index and no earlier objects remain.
    objects.clear();
    auto element = std::make_unique<TObjectElement>();
    element->kind = kHumanObject;
    fillMotion(element->human.motions, "walk", parts, keys, repeat);
    const int object = objects.append(std::move(element));
    std::vector<Real> rotations(4 * static_cast<size_t>(parts));
    Real root[3];
    // A first call before counting keeps one-time work at this motion out of allocs_per_call,
    // which is averaged per step as well as per iteration.
    _GetPauseVectorHMLatTime(object, 0, "walk", parts, rotations.data(), root);
    const long long before = gAllocations;
    for (auto _ : state) {
        // Times run from 0 to 39.96 seconds, about 20 periods of the 2.0-second motion.
        for (int i = 0; i < kSteps; ++i)
            _GetPauseVectorHMLatTime(object, i * kStep, "walk", parts, rotations.data(), root);
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(gAllocations - before) / kSteps, benchmark::Counter::kAvgIterations);
    // Emptied again so the global list does not carry this object into later benchmarks.
    objects.clear();
}

// The same 1,000 times evaluated on a prepared player.
void BM_StepPlain1000(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0)), keys = static_cast<int>(state.range(1));
    const int repeat = static_cast<int>(state.range(2));
    THumanMoveList list;
    const THumanMoveElement& motion = fillMotion(list, "walk", parts, keys, repeat);
    THumanMoveSmooth player;
    player.prepare(motion);
    THumanPause pose;
    Vector root;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) player.EvaluateMotion(i * kStep, pose, root);
        benchmark::DoNotOptimize(pose.rotations());
        benchmark::ClobberMemory();
    }
}

void stepSizes(benchmark::internal::Benchmark* b) {
    // Six cases, each size with the series method first and then the polynomial one, matching what
    // BM_StepPlain1000 runs.
    for (int repeat : {1, 0})
        for (auto [parts, keys] : {std::pair{16, 8}, std::pair{16, 32}, std::pair{100, 32}})
            b->Args({parts, keys, repeat});
}
BENCHMARK(BM_StepExport1000)->Apply(stepSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepPlain1000)->Apply(stepSizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
