// ROK import against Assimp's OBJ import of the same mesh. Each size is a bumpy grid of quads
// (a low sine height field, so smoothing averages real normals and no edge reaches the crease
// angle) in 20 groups of rows, written once into a scratch folder both as ROK and as OBJ.
//
//   BM_RokImport/<faces>/<sharing>  BuildRokMesh: read, smooth at 60 degrees, build into a
//                                   fresh MeshBuilder (enclosed faces kept), normal sharing
//                                   off (0) or on (1).
//   BM_AssimpObjImport/<faces>      Assimp::Importer::ReadFile with aiProcess_GenSmoothNormals
//                                   (max smoothing angle 60 degrees) and
//                                   aiProcess_JoinIdenticalVertices; quads are kept.
//
// The time covers the import only: the finished mesh or scene is checked and destroyed with
// the timer stopped. PeakRSS is how far the process's resident set rose above its size just
// before the import, at its highest during the import (VmHWM after resetting it through
// /proc/self/clear_refs), the largest over the iterations. The heap is trimmed before each
// import so that it takes fresh pages instead of reusing those the previous one freed; the
// finished mesh or scene is part of the peak. faces/s counts the file's quads. Run with
// --benchmark_repetitions=3 and compare medians.
#include <malloc.h>
#include <unistd.h>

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

namespace {

constexpr int kGroups = 20;
constexpr double kSmoothingDegrees = 60.0;
// Height field: bumps of this amplitude and wavelength (in grid cells); the steepest face
// tilts by about 12 degrees, far below the crease angle.
constexpr double kBumpHeight = 0.4;
constexpr double kBumpWavelength = 12.0;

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
class ScratchFolder {
public:
    ~ScratchFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() {
        if (path_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "bench_rok_import_XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                std::perror("bench_rok_import: mkdtemp");
                std::exit(1);
            }
            path_ = pattern;
        }
        return path_;
    }

private:
    std::filesystem::path path_;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

// ---- Generated meshes -------------------------------------------------------------------

struct GridMesh {
    int rows = 0;
    int columns = 0;
    int quads() const { return rows * columns; }
    int points() const { return (rows + 1) * (columns + 1); }
    std::string rokPath;
    std::string objPath;
};

// Rows of quads for each size: a multiple of the group count, and close to square.
int rowsFor(int quads) {
    switch (quads) {
        case 10'000: return 100;
        case 100'000: return 400;
        case 400'000: return 640;
        default: return kGroups;
    }
}

// The file coordinates of grid point (row, column), written with the same text into both
// files.
std::string pointText(int row, int column) {
    const double x = column;
    const double y = row;
    const double k = 2 * std::numbers::pi / kBumpWavelength;
    // The phase keeps the rows of points off the zero lines, so that no row lies flat.
    const double z = kBumpHeight * std::sin(k * x) * std::sin(k * y + 0.7);
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", x, y, z);
    return text;
}

// Writes a rows × columns grid as ROK and OBJ. Points run row by row; each group is
// rows / 20 rows of quads (a point takes the group of the quad row above it, the last row of
// points the last group). In the ROK file every edge is listed once, in the order the faces
// first use it, and each face lists its four edges round the quad, so its corners come out
// as (r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c), the order the OBJ faces name them.
GridMesh writeGrid(const std::filesystem::path& folder, const std::string& stem, int rows,
                   int columns) {
    GridMesh mesh;
    mesh.rows = rows;
    mesh.columns = columns;
    mesh.rokPath = (folder / (stem + ".rok")).string();
    mesh.objPath = (folder / (stem + ".obj")).string();
    const int rowsPerGroup = rows / kGroups;
    auto groupOfRow = [&](int row) { return std::min(row / rowsPerGroup, kGroups - 1); };
    auto point = [&](int row, int column) { return row * (columns + 1) + column + 1; };

    // Edge numbers (1-based): across[r][c] joins (r, c)-(r, c + 1), down[r][c] joins
    // (r, c)-(r + 1, c).
    std::vector<int> across(static_cast<size_t>(rows + 1) * columns, 0);
    std::vector<int> down(static_cast<size_t>(rows) * (columns + 1), 0);
    auto acrossAt = [&](int r, int c) -> int& { return across[size_t(r) * columns + c]; };
    auto downAt = [&](int r, int c) -> int& { return down[size_t(r) * (columns + 1) + c]; };

    std::string rok;
    std::string obj;
    rok.reserve(size_t(mesh.points()) * 48 + size_t(mesh.quads()) * 60);
    obj.reserve(size_t(mesh.points()) * 32 + size_t(mesh.quads()) * 40);
    rok += "ROKU4\n1 0 0 0 0 0 0 0 0 0 0 0 0 0\nPOINT\n";
    char line[160];
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            const std::string xyz = pointText(r, c);
            std::snprintf(line, sizeof line, "%d %d 0 0 1 %s\n", point(r, c), groupOfRow(r),
                          xyz.c_str());
            rok += line;
            obj += "v ";
            obj += xyz;
            obj += '\n';
        }
    }

    std::string edges = "LINE0\n";
    std::string faces = "FACE0\n";
    int edgeCount = 0;
    auto addEdge = [&](int& slot, int a, int b, int group) {
        if (slot != 0) return slot;
        slot = ++edgeCount;
        std::snprintf(line, sizeof line, "%d %d %d 0\n", a, b, group);
        edges += line;
        return slot;
    };
    int faceNumber = 0;
    int currentGroup = -1;
    for (int r = 0; r < rows; ++r) {
        const int group = groupOfRow(r);
        if (group != currentGroup) {
            currentGroup = group;
            std::snprintf(line, sizeof line, "g group%d\n", group);
            obj += line;
        }
        for (int c = 0; c < columns; ++c) {
            const int p00 = point(r, c), p01 = point(r, c + 1);
            const int p11 = point(r + 1, c + 1), p10 = point(r + 1, c);
            const int e0 = addEdge(acrossAt(r, c), p00, p01, group);
            const int e1 = addEdge(downAt(r, c + 1), p01, p11, group);
            const int e2 = addEdge(acrossAt(r + 1, c), p11, p10, group);
            const int e3 = addEdge(downAt(r, c), p10, p00, group);
            std::snprintf(line, sizeof line, "4 %d %d %d %d %d %d\n", group % 13, ++faceNumber,
                          e0, e1, e2, e3);
            faces += line;
            std::snprintf(line, sizeof line, "f %d %d %d %d\n", p00, p01, p11, p10);
            obj += line;
        }
    }
    rok += edges;
    rok += faces;
    rok += "END00\nLINE2\n";

    std::ofstream(mesh.rokPath, std::ios::binary).write(rok.data(), std::streamsize(rok.size()));
    std::ofstream(mesh.objPath, std::ios::binary).write(obj.data(), std::streamsize(obj.size()));
    return mesh;
}

// The mesh of a benchmark size, written on first use.
const GridMesh& gridMesh(int quads) {
    static std::map<int, GridMesh> meshes;
    auto found = meshes.find(quads);
    if (found == meshes.end()) {
        const int rows = rowsFor(quads);
        found = meshes
                    .emplace(quads, writeGrid(scratch().path(), "grid" + std::to_string(quads),
                                              rows, quads / rows))
                    .first;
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

// ---- Peak memory ------------------------------------------------------------------------

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
long long statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atoll(line.c_str() + key.size()) * 1024;
    return -1;
}

// Measures the rise of the resident set during one import (see the top of the file).
class PeakProbe {
public:
    // Call with the timer stopped, just before the import.
    void start() {
        ::malloc_trim(0);
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        usable_ = usable_ && !clear.fail();
        baseline_ = statusBytes("VmRSS");
    }
    // Call with the timer stopped, after the import, before the result is destroyed.
    void stop() {
        const long long peak = statusBytes("VmHWM");
        usable_ = usable_ && peak >= 0 && baseline_ >= 0;
        largest_ = std::max(largest_, peak - baseline_);
    }
    void report(benchmark::State& state) const {
        if (!usable_) {
            state.SetLabel("peak memory unavailable (no /proc/self/clear_refs)");
            return;
        }
        state.counters["PeakRSS"] =
            benchmark::Counter(double(largest_), benchmark::Counter::kDefaults,
                               benchmark::Counter::kIs1024);
    }

private:
    bool usable_ = true;
    long long baseline_ = 0;
    long long largest_ = 0;
};

void reportFaces(benchmark::State& state, const GridMesh& grid) {
    state.counters["faces"] = grid.quads();
    state.counters["faces/s"] = benchmark::Counter(double(grid.quads()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// ---- Benchmarks -------------------------------------------------------------------------

void BM_RokImport(benchmark::State& state) {
    const GridMesh& grid = gridMesh(static_cast<int>(state.range(0)));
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
    const GridMesh& grid = gridMesh(static_cast<int>(state.range(0)));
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
    ->ArgsProduct({{10'000, 100'000, 400'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssimpObjImport)
    ->Args({10'000})
    ->Args({100'000})
    ->Args({400'000})
    ->Unit(benchmark::kMillisecond);

// Before timing anything: a small grid of the same make must import cleanly both ways, with
// one smoothed normal (and its reverse) per point when nothing is shared, i.e. no crease.
bool generatedMeshesImport() {
    const GridMesh grid = writeGrid(scratch().path(), "check", kGroups * 2, 7);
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
