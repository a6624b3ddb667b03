// Releasing the part frames of a large model. BM_DetachOneByOne takes N child frames out of
// their parent one at a time, front first, as a parts array did when each part let its frame
// go; BM_DetachChildren takes them out in one pass; BM_ModelRelease destroys a model of N parts
// shown in its initial pose (every part with a frame), which is what deleting such a model
// costs. Run with --benchmark_repetitions=3 and compare medians.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/human/human_model.h"
#include "engine/platform/frame.h"

namespace {

using namespace zovrik;

struct Children {
    std::shared_ptr<platform::Frame> root = platform::Frame::create(nullptr);
    std::vector<std::shared_ptr<platform::Frame>> frames;
    explicit Children(int n) {
        frames.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) frames.push_back(platform::Frame::create(root.get()));
    }
};

void BM_DetachOneByOne(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Children c(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (auto& frame : c.frames) frame->detach();
        benchmark::DoNotOptimize(c.root->children().size());
    }
}

void BM_DetachChildren(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Children c(static_cast<int>(state.range(0)));
        std::vector<platform::Frame*> all;
        for (auto& frame : c.frames) all.push_back(frame.get());
        state.ResumeTiming();
        c.root->detachChildren(all);
        benchmark::DoNotOptimize(c.root->children().size());
    }
}

void BM_ModelRelease(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<int> parents(static_cast<size_t>(n)), mirrors(static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) parents[static_cast<size_t>(i)] = i % 16 == 0 ? -1 : i - 1;
    auto scene = platform::Frame::create(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<THumanModel>();
        model->SetUp(*scene);
        model->ModifySkeleton(n, parents.data(), mirrors.data(), "");
        model->ShowInitialPose();  // every part gets its frame
        state.ResumeTiming();
        model.reset();
        benchmark::DoNotOptimize(scene->children().size());
    }
}

BENCHMARK(BM_DetachOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetachChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRelease)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
