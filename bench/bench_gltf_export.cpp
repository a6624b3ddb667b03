// GLB export of a large figure beside its P3D save. The figure: a torus of 400,000 quads in 20
// face groups (bench/generated_meshes.h), imported as a human model (the ROK build gives each
// quad a back face: 800,000 mesh faces), its 20 groups spread over the default 16 parts, with
// one repeating 8-key motion that turns every part and moves the root, and one named pose.
//
//   BM_SaveGlb   _SaveGLTF to a .glb: meshes (merged corners, a primitive per colour), the
//                motion sampled to 0.02 degrees, the pose, and the file written.
//   BM_SaveP3d   _SaveP3D of the same figure (model, motion and pose as text; no geometry).
//
// PeakRSS is how far the resident set rose above its size just before the save, at its
// highest during it (VmHWM after resetting it through /proc/self/clear_refs), the largest over
// the iterations; the heap is trimmed before each save. bytes is the file's size.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/generated_meshes.h"
#include "bench/peak_memory.h"
#include "engine/core/zovrik3d.h"

namespace {

using zovrik::bench::PeakProbe;

namespace fs = std::filesystem;
using zovrik::bench::ScratchFolder;

constexpr int kQuads = 400'000;
constexpr int kRows = 1000;
constexpr int kParts = 16;

std::vector<std::string>& engineMessages() {
    static std::vector<std::string> messages;
    return messages;
}

void recordMessage(const char* caption, const char* text, void*) {
    engineMessages().push_back(std::string(caption) + ": " + text);
}

ScratchFolder& scratch() {
    static ScratchFolder folder("bench_gltf_export");
    return folder;
}

// ---- The figure ---------------------------------------------------------------------------

// "新規のポーズ" in CP932, the name every new motion and pose gets.
const char kNewName[] = "\x90\x56\x8b\x4b\x82\xcc\x83\x7c\x81\x5b\x83\x59";

// The figure's object index, made on first use; -1 when it could not be made.
int figure() {
    static int object = [] {
        zovrik::bench::writeTorus(scratch().path(), "figure", kRows, kQuads / kRows);
        // The ROK file is read by its base name in the current folder.
        const fs::path old = fs::current_path();
        fs::current_path(scratch().path());
        const int o = _LoadObjectGroupsRok("figure.rok", 0, 0, 1, 60.0);
        fs::current_path(old);
        if (o < 0) return -1;
        _NewHML(o);
        for (int p = 0; p < kParts; ++p) {
            // Groups 16 to 19 go to the first four parts as their second group.
            const int groups[4] = {p, p + kParts < zovrik::bench::kGridGroups ? p + kParts : -1, -1, -1};
            _ModifyPartsGroup(o, p, groups);
        }
        _AddHumanMoveListNew(o, 8, 1.2L);
        for (int key = 0; key < 8; ++key) {
            for (int p = 0; p < kParts; ++p) {
                const long double a = 0.05L * (1 + p % 5) * (key % 4 - 1.5L);
                _rotPartABSHumanMoveList(o, kNewName, p, key, std::cos(a), std::sin(a) * 0.6L,
                                         std::sin(a) * 0.8L, 0);
            }
            _movVectorHumanMoveList(o, kNewName, key, 0.01L * key, 0, 0.02L * (key % 2));
        }
        _addNewHumanPauseList(o);
        _rotPartABSHumanPauseList(o, kNewName, 4, 0.9L, 0.43588989L, 0, 0);
        _StandardPause(o);
        return engineMessages().empty() ? o : -1;
    }();
    return object;
}


// ---- Benchmarks ---------------------------------------------------------------------------

template <class Save>
void runSave(benchmark::State& state, const fs::path& file, Save save) {
    const int object = figure();
    if (object < 0) {
        state.SkipWithError(engineMessages().empty() ? "the figure could not be made"
                                                     : engineMessages().front().c_str());
        return;
    }
    PeakProbe probe;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(file);
        engineMessages().clear();
        probe.start();
        state.ResumeTiming();
        const bool saved = save(object, file.c_str());
        state.PauseTiming();
        probe.stop();
        if (!saved || !engineMessages().empty() || !fs::exists(file)) {
            state.SkipWithError(engineMessages().empty() ? "the save failed" : engineMessages().front().c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.counters["quads"] = kQuads;
    state.counters["bytes"] = benchmark::Counter(double(fs::file_size(file)), benchmark::Counter::kDefaults,
                                                 benchmark::Counter::kIs1024);
    probe.report(state);
}

void BM_SaveGlb(benchmark::State& state) {
    runSave(state, scratch().path() / "figure.glb",
            [](int object, const char* file) { return _SaveGLTF(object, file) == 1; });
}

void BM_SaveP3d(benchmark::State& state) {
    runSave(state, scratch().path() / "figure.p3d", [](int object, const char* file) {
        _SaveP3D(object, file);
        return true;
    });
}

BENCHMARK(BM_SaveGlb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveP3d)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    _SetMessageHandler(recordMessage, nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
