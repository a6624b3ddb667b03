// ROK import against Assimp's OBJ import of the same mesh. Each size comes in two shapes of
// quads in 20 groups of rows, written once into a scratch folder both as ROK and as OBJ: a
// bumpy grid (shape 0: a low sine height field, so smoothing averages real normals and no edge
// reaches the crease angle) and a torus (shape 1: a closed smooth surface whose normals point
// every way, so that sharing mode finds hardly any two equal).
//
//   BM_RokImport/<faces>/<sharing>/<shape>  BuildRokMesh: read, smooth at 60 degrees, build
//                                   into a fresh MeshBuilder (enclosed faces kept), normal
//                                   sharing off (0) or on (1).
//   BM_AssimpObjImport/<faces>/<shape>  Assimp::Importer::ReadFile with
//                                   aiProcess_GenSmoothNormals (max smoothing angle 60 degrees)
//                                   and aiProcess_JoinIdenticalVertices; quads are kept.
//
// The time covers the import only: the finished mesh or scene is checked and destroyed with
// the timer stopped. PeakRSS is how far the process's resident set rose above its size just
// before the import, at its highest during the import (VmHWM after resetting it through
// /proc/self/clear_refs), the largest over the iterations. The heap is trimmed before each
// import so that it takes fresh pages instead of reusing those the previous one freed; the
// finished mesh or scene is part of the peak. faces/s counts the file's quads. Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and compare medians:
// interleaving the repetitions keeps a machine whose speed drifts from favouring whichever
// benchmark happened to run in a fast spell.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include "engine/core/zovrik3d.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_mesh_build.h"
#include "engine/platform/mesh_builder.h"
#include "bench/generated_meshes.h"
#include "bench/peak_memory.h"

namespace {

using zovrik::bench::PeakProbe;

using zovrik::bench::GridMesh;
using zovrik::bench::ScratchFolder;
using zovrik::bench::writeGrid;
using zovrik::bench::writeTorus;

constexpr int kGroups = zovrik::bench::kGridGroups;
constexpr double kSmoothingDegrees = 60.0;

// ---- Engine messages --------------------------------------------------------------------

// Every engine message lands here; an import that shows one has failed the benchmark.
std::vector<std::string>& engineMessages() {
    static std::vector<std::string> messages;
    return messages;
}

void recordMessage(const char* caption, const char* text, void*) {
    engineMessages().push_back(std::string(caption) + ": " + text);
}

// ---- Scratch files ----------------------------------------------------------------------

// The scratch folder, made on first use and removed with everything in it at exit.
ScratchFolder& scratch() {
    static ScratchFolder folder("bench_rok_import");
    return folder;
}

// ---- Generated meshes -------------------------------------------------------------------

enum Shape { kGrid = 0, kTorus = 1 };

// Rows of quads for each size and shape: a multiple of the group count; grids close to square,
// tori with quads close to square (rows round the ring, 2.5 times as many as round the tube).
int rowsFor(int quads, int shape) {
    switch (quads) {
        case 10'000: return shape == kTorus ? 200 : 100;
        case 100'000: return shape == kTorus ? 500 : 400;
        case 400'000: return shape == kTorus ? 1000 : 640;
        default: return kGroups;
    }
}

// The mesh of a benchmark size and shape, written on first use.
const GridMesh& gridMesh(int quads, int shape) {
    static std::map<std::pair<int, int>, GridMesh> meshes;
    const std::pair<int, int> key{quads, shape};
    auto found = meshes.find(key);
    if (found == meshes.end()) {
        const int rows = rowsFor(quads, shape);
        const std::string stem = (shape == kTorus ? "torus" : "grid") + std::to_string(quads);
        const GridMesh mesh = shape == kTorus
                                  ? writeTorus(scratch().path(), stem, rows, quads / rows)
                                  : writeGrid(scratch().path(), stem, rows, quads / rows);
        found = meshes.emplace(key, mesh).first;
    }
    return found->second;
}

// ---- Imports ----------------------------------------------------------------------------

double creaseCosine() { return std::cos(kSmoothingDegrees * std::numbers::pi / 180.0); }

// One ROK import into a fresh mesh. Empty on success, else what went wrong.
std::string importRok(const GridMesh& grid, bool sharing,
                      std::shared_ptr<zovrik::platform::MeshBuilder>& mesh) {
    engineMessages().clear();
    mesh = std::make_shared<zovrik::platform::MeshBuilder>();
    zovrik::TRokData data;
    const int ok = zovrik::BuildRokMesh(data, grid.rokPath.c_str(), *mesh, sharing, false, true,
                                        creaseCosine());
    if (!engineMessages().empty()) return "engine message: " + engineMessages().front();
    if (!ok) return "BuildRokMesh returned 0";
    return {};
}

// Checks a built ROK mesh: two faces per quad, every grid point a vertex, four corners each.
std::string checkRokMesh(const GridMesh& grid, const zovrik::platform::MeshBuilder& mesh) {
    if (mesh.faceCount() != 2 * grid.quads())
        return "ROK mesh has " + std::to_string(mesh.faceCount()) + " faces, expected " +
               std::to_string(2 * grid.quads());
    if (mesh.vertexCount() != grid.points())
        return "ROK mesh has " + std::to_string(mesh.vertexCount()) + " vertices, expected " +
               std::to_string(grid.points());
    if (mesh.corners().size() != size_t(8) * grid.quads()) return "ROK mesh faces are not quads";
    return {};
}

unsigned assimpFlags() { return aiProcess_GenSmoothNormals | aiProcess_JoinIdenticalVertices; }

std::unique_ptr<Assimp::Importer> makeImporter() {
    auto importer = std::make_unique<Assimp::Importer>();
    importer->SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE,
                               static_cast<float>(kSmoothingDegrees));
    return importer;
}

// Checks an imported scene: one quad per grid quad, normals on every mesh.
std::string checkScene(const GridMesh& grid, const aiScene* scene, Assimp::Importer& importer) {
    if (!scene) return std::string("Assimp: ") + importer.GetErrorString();
    long long faces = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        if (!mesh->HasNormals()) return "Assimp mesh without normals";
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            if (mesh->mFaces[f].mNumIndices != 4) return "Assimp face is not a quad";
        faces += mesh->mNumFaces;
    }
    if (faces != grid.quads())
        return "Assimp scene has " + std::to_string(faces) + " faces, expected " +
               std::to_string(grid.quads());
    return {};
}


void reportFaces(benchmark::State& state, const GridMesh& grid) {
    state.counters["faces"] = grid.quads();
    state.counters["faces/s"] = benchmark::Counter(double(grid.quads()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// ---- Benchmarks -------------------------------------------------------------------------

void BM_RokImport(benchmark::State& state) {
    const GridMesh& grid =
        gridMesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(2)));
    const bool sharing = state.range(1) != 0;
    PeakProbe probe;
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        probe.start();
        state.ResumeTiming();
        std::shared_ptr<zovrik::platform::MeshBuilder> mesh;
        failure = importRok(grid, sharing, mesh);
        state.PauseTiming();
        probe.stop();
        if (failure.empty()) failure = checkRokMesh(grid, *mesh);
        mesh.reset();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.ResumeTiming();
    }
    if (!failure.empty()) return;
    reportFaces(state, grid);
    probe.report(state);
}

void BM_AssimpObjImport(benchmark::State& state) {
    const GridMesh& grid =
        gridMesh(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PeakProbe probe;
    std::string failure;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh importer, since it keeps the scene it read. Making one registers every
        // importer and post-processing step, which is not part of reading a file.
        std::unique_ptr<Assimp::Importer> importer = makeImporter();
        probe.start();
        state.ResumeTiming();
        const aiScene* scene = importer->ReadFile(grid.objPath, assimpFlags());
        state.PauseTiming();
        probe.stop();
        failure = checkScene(grid, scene, *importer);
        importer.reset();
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        state.ResumeTiming();
    }
    if (!failure.empty()) return;
    reportFaces(state, grid);
    probe.report(state);
}

BENCHMARK(BM_RokImport)
    ->ArgsProduct({{10'000, 100'000, 400'000}, {0, 1}, {kGrid, kTorus}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpObjImport)
    ->ArgsProduct({{10'000, 100'000, 400'000}, {kGrid, kTorus}})
    ->Unit(benchmark::kMillisecond);

// A small mesh of the same make must import cleanly both ways, with one smoothed normal (and
// its reverse) per point when nothing is shared, i.e. no crease.
bool generatedMeshImports(const GridMesh& grid) {
    for (const bool sharing : {false, true}) {
        std::shared_ptr<zovrik::platform::MeshBuilder> mesh;
        std::string failure = importRok(grid, sharing, mesh);
        if (failure.empty()) failure = checkRokMesh(grid, *mesh);
        if (failure.empty() && !sharing && mesh->normalCount() != 2 * grid.points())
            failure = "ROK mesh has " + std::to_string(mesh->normalCount()) +
                      " normals, expected one pair per point";
        if (!failure.empty()) {
            std::fprintf(stderr, "bench_rok_import: generated ROK file (sharing %d): %s\n",
                         int(sharing), failure.c_str());
            return false;
        }
    }
    std::unique_ptr<Assimp::Importer> importer = makeImporter();
    const std::string failure =
        checkScene(grid, importer->ReadFile(grid.objPath, assimpFlags()), *importer);
    if (!failure.empty()) {
        std::fprintf(stderr, "bench_rok_import: generated OBJ file: %s\n", failure.c_str());
        return false;
    }
    return true;
}

// Before timing anything: a small grid and a small torus of the benchmark's make.
bool generatedMeshesImport() {
    for (const GridMesh& grid : {writeGrid(scratch().path(), "check", kGroups * 2, 7),
                                 writeTorus(scratch().path(), "check_torus", kGroups * 2, 9)})
        if (!generatedMeshImports(grid)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    _SetMessageHandler(recordMessage, nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!generatedMeshesImport()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
