// Releasing the part frames of a large model. BM_DetachOneByOne takes N child frames out of
// their parent one at a time, front first, as a parts array did when each part let its frame
// go; BM_DetachChildren takes them out in one pass; BM_ModelRelease destroys a model of N parts
// shown in its initial pose (every part with a frame), which is what deleting such a model
// costs. Run with --benchmark_repetitions=3 and compare medians.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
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

// A model of n parts, as _SaveHML writes one.
std::string modelFile(int n) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_part_release_" + std::to_string(::getpid()) + ".hml"))
                                 .string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "HML003\nfigure.rok\nFALSE FALSE FALSE 90.000000\n0.000000 0.000000 0.000000\n"
                    "%d\n1.000000\nPARTS\n", n);
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "%d\n-1 -1 -1 -1 \nA\n0.000000 0.000000 0.000000\n"
                        "1.000000 0.000000 0.000000 0.000000\n%d -1 part%d\n", i, i % 16 ? i - 1 : -1, i);
    std::fputs("HML_END\n", f);
    std::fclose(f);
    return path;
}

void BM_ModelRelease(benchmark::State& state) {
    const std::string path = modelFile(static_cast<int>(state.range(0)));
    auto scene = platform::Frame::create(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<THumanModel>();
        model->SetUp(*scene);
        model->reader().Load(path.c_str());
        if (!model->ReadHML(model->reader()) || model->partCount() != state.range(0)) {
            state.SkipWithError("the model did not read");
            break;
        }
        model->ShowInitialPose();  // every part gets its frame
        state.ResumeTiming();
        model.reset();
        benchmark::DoNotOptimize(scene->children().size());
    }
    std::filesystem::remove(path);
}

BENCHMARK(BM_DetachOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetachChildren)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelRelease)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
