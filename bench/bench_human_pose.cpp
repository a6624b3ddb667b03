// Human poses: the state-5 display of a 100-part chain and of the 16-part figure per call (with
// the heap allocations a call makes, which should be none), and the HPS and HML readers on
// generated files of 10,000 poses and 10,000 parts beside a plain read of the same bytes: the
// file loaded into memory and every line's numbers taken with memchr and strtod, without
// building anything. BM_LoadOnly* is the load alone. Run with --benchmark_repetitions=5 and
// compare medians.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include "engine/geometry/rok_file.h"
#include "engine/human/human_model.h"
#include "engine/human/human_pose.h"


namespace {

using namespace zovrik;

// Half the angle in radians, since a unit quaternion holds cos and sin of half the turn: 180
// degrees gives half = pi/2, so w = 0 and the vector part is the unit axis. The axis is taken by
// value, so normalize changes only the copy.
Rotation turnAbout(double degrees, Vector axis) {
    const double half = degrees * M_PI / 360.0;
    normalize(axis);
    return {std::cos(half), std::sin(half) * axis.x, std::sin(half) * axis.y, std::sin(half) * axis.z};
}

// A model whose parts all carry frames, and a pose to show on it.
struct PosedModel {
    // Members are destroyed in reverse order, so the pose and then the model go before the scene
    // frame that the model was set up on.
    std::shared_ptr<platform::Frame> scene = platform::Frame::create(nullptr);
    THumanModel model;
    THumanPause pose;

    explicit PosedModel(int parts) {
        model.SetUp(*scene);
        // Any other count builds a chain in which part i hangs from part i - 1. Part 0 gets -1, so
        // it has no parent, and no part has a mirror.
        if (parts == kDefaultPartCount) {
            model.NewDefaultSkeleton();
        } else {
            std::vector<int> parents(static_cast<size_t>(parts)), mirrors(static_cast<size_t>(parts), -1);
            for (int i = 0; i < parts; ++i) parents[static_cast<size_t>(i)] = i - 1;
            model.ModifySkeleton(parts, parents.data(), mirrors.data(), "");
        }
        // A fixed seed gives the same joints, part turns and pose on every run, so timings of
        // separate runs compare.
        std::mt19937 random(3);
        std::uniform_real_distribution<double> u(-1, 1);
        pose.resetTo(parts);
        for (int i = 0; i < parts; ++i) {
            // Joints step 0.1 along z per part, so in the 100-part chain the last joint sits near
            // z = 9.9.
            model.MoveJoint(i, {u(random), u(random), 0.1 * i});
            model.RotatePartInModelAxes(i, turnAbout(20 * u(random), {u(random), u(random), 1}));
            pose[i] = turnAbout(40 * u(random), {u(random), 1, u(random)});
        }
        model.ShowPoseWithRoot(pose, {0, 0, 0});  // makes the part frames
    }
};

// The model is built and first shown outside the loop, so the loop times only repeated display
// over frames that already exist. The count starts after that setup, so only allocations inside
// the loop are averaged over the iterations.
void poseDisplay(benchmark::State& state, int parts) {
    PosedModel posed(parts);
    const Vector root{0.5, -0.25, 1};
    const long long before = gAllocations;
    for (auto _ : state) {
        posed.model.ShowPoseWithRoot(posed.pose, root);
        // Keeps the compiler from dropping the display's writes as unused.
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
}

void BM_PoseDisplayChain100(benchmark::State& state) { poseDisplay(state, 100); }
void BM_PoseDisplayFigure16(benchmark::State& state) { poseDisplay(state, kDefaultPartCount); }
BENCHMARK(BM_PoseDisplayChain100);
BENCHMARK(BM_PoseDisplayFigure16);

// The process id in the name keeps runs that happen at the same time from sharing a file.
std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("bench_human_pose_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

// 10,000 poses of 16 rotations, as _SaveHPS writes them.
struct PoseFile {
    // Each benchmark makes its own file before its loop and removes it when it returns, so writing
    // the file is never timed.
    std::string path = tempFile("poses.hps");
    PoseFile() {
        THumanPauseList list;
        std::mt19937 random(5);
        std::uniform_real_distribution<double> u(-1, 1);
        // Seed 5 makes the 10,000 poses the same on every run. Each pose gets a random root and 16
        // turns of up to 45 degrees either way.
        for (int n = 0; n < 10000; ++n) {
            THumanPauseElement& e = list.append("pose " + std::to_string(n), 16);
            e.root = {u(random), u(random), u(random)};
            for (int k = 0; k < 16; ++k) e.pose[k] = turnAbout(90 * u(random), {u(random), u(random), 1});
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        list.WriteHPS(f);
        std::fclose(f);
    }
    ~PoseFile() { std::filesystem::remove(path); }
};

// 10,000 parts in "HML003" text.
struct ModelFile {
    std::string path = tempFile("model.hml");
    ModelFile() {
        std::mt19937 random(9);
        std::uniform_real_distribution<double> u(-1, 1);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // The part count written in the header, 10000, must match the loop below, which BM_ReadHml
        // checks through partCount().
        std::fprintf(f, "HML003\nfigure.rok\nTRUE FALSE TRUE 90.000000\n0.000000 0.000000 0.000000\n"
                        "10000\n1.000000\nPARTS\n");
        for (int i = 0; i < 10000; ++i) {
            const Rotation q = turnAbout(90 * u(random), {u(random), u(random), 1});
            // Per part: its index, then i % 40 followed by three -1, a letter cycling A, L, R,
            // three random numbers, the quaternion w x y z, and i - 1 (so part 0 gets -1), -1 and
            // a name.
            std::fprintf(f, "%d\n%d -1 -1 -1 \n%c\n%f %f %f\n%f %f %f %f\n%d %d part%d\n", i, i % 40,
                         "ALR"[i % 3], u(random), u(random), u(random), static_cast<double>(q.w),
                         static_cast<double>(q.x), static_cast<double>(q.y), static_cast<double>(q.z),
                         i - 1, -1, i);
        }
        std::fprintf(f, "HML_END\n");
        std::fclose(f);
    }
    ~ModelFile() { std::filesystem::remove(path); }
};

// Iterations times file size lets the report show a read rate: 50 iterations of a 2 MB file count
// as 100 MB.
void setBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The plain read of the same bytes: one read into a buffer, then each line copied out (memchr)
// and every number on it taken with strtod; other words are stepped over.
double plainRead(const std::string& path, std::vector<char>& bytes) {
    const size_t size = std::filesystem::file_size(path);
    // The caller keeps the buffer, so after the first call resize reuses its capacity and the
    // timed loop stops allocating for it.
    bytes.resize(size);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(bytes.data(), 1, size, f);
    std::fclose(f);
    double sum = 0;
    char line[256];
    for (const char *p = bytes.data(), *end = p + got; p < end;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        // A last line with no newline runs to the end of the buffer. Longer lines are cut to 255
        // characters so the copy fits.
        if (!lf) lf = end;
        const size_t n = std::min(static_cast<size_t>(lf - p), sizeof line - 1);
        std::memcpy(line, p, n);
        line[n] = '\0';
        // strtod skips leading spaces and reads one number. When it reads none, the word and the
        // spaces after it are stepped over, so "5 -1 -1 -1 " adds 2, while "HML003" and "part12"
        // add nothing.
        for (char* q = line; *q;) {
            char* stop = nullptr;
            const double v = std::strtod(q, &stop);
            if (stop != q) {
                sum += v;
                q = stop;
            } else {
                while (*q && *q != ' ') ++q;
                while (*q == ' ') ++q;
            }
        }
        p = lf + 1;
    }
    // Returning the sum, which DoNotOptimize then receives, keeps the parsing from being optimised
    // away.
    return sum;
}

void BM_PlainReadHps(benchmark::State& state) {
    PoseFile file;
    std::vector<char> bytes;
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(file.path, bytes));
    setBytes(state, file.path);
}

void BM_LoadOnlyHps(benchmark::State& state) {
    PoseFile file;
    TRokFile reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.Load(file.path.c_str()));
    setBytes(state, file.path);
}

void BM_ReadHps(benchmark::State& state) {
    PoseFile file;
    THumanPauseList list;
    for (auto _ : state) {
        // Clearing the list untimed means every read starts from an empty list and only the parse
        // is measured.
        if (list.LoadHPS(file.path.c_str()) != 1) state.SkipWithError("read failed");
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
    setBytes(state, file.path);
}

void BM_PlainReadHml(benchmark::State& state) {
    ModelFile file;
    std::vector<char> bytes;
    for (auto _ : state) benchmark::DoNotOptimize(plainRead(file.path, bytes));
    setBytes(state, file.path);
}

void BM_LoadOnlyHml(benchmark::State& state) {
    ModelFile file;
    TRokFile reader;
    for (auto _ : state) benchmark::DoNotOptimize(reader.Load(file.path.c_str()));
    setBytes(state, file.path);
}

void BM_ReadHml(benchmark::State& state) {
    ModelFile file;
    THumanModel model;
    TRokFile reader;
    for (auto _ : state) {
        // Here the load is timed along with ReadHML, unlike in the HPS case, where LoadHPS reads
        // the file itself.
        reader.Load(file.path.c_str());
        if (model.ReadHML(reader) != 1 || model.partCount() != 10000) state.SkipWithError("read failed");
        state.PauseTiming();
        model.Clear();
        state.ResumeTiming();
    }
    setBytes(state, file.path);
}

BENCHMARK(BM_LoadOnlyHps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadHps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOnlyHml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadHml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
