// velquist-cli render of the sample figure's walk at 640 x 480, to PNG files and to one MP4
// video, run as users run it (its own process, offscreen drawing). Each iteration renders
// frames 0 to 119 (four periods at 30 frames a second) with --timings; the tool's own split
// of the render's time is reported as counters, each a share of the whole render:
//   fps               frames a second over the whole render
//   evaluate_share    the motion at each frame's time and the pose handed to the engine
//   draw_share        _Render3DatTime: placing the scene and drawing it, until the
//                     rasteriser finished (the tool waits for it when timing)
//   capture_share     _CaptureView: reading the pixels back
//   wait_share        handing frames to the writer and waiting while it lags behind
//   encode_share      the writer thread's busy time (PNG or H.264 encoding and writing),
//                     which overlaps the others
// The goal is a draw share of at least 0.7.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

namespace {

struct Timings {
    int frames = 0;
    double seconds = 0, evaluate = 0, draw = 0, capture = 0, wait = 0, encode = 0;
};

// Runs the tool and reads its timing line from standard error; false when it failed.
bool render(const std::string& output, Timings* t) {
    const std::string command = std::string("'") + VELQUIST_CLI + "' render '" + VELQUIST_SAMPLES +
                                "/figure.p3d' --motion '歩く' --fps 30 --size 640x480 " +
                                "--frames 0-119 --timings -o '" + output + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line,
                        "timings: frames %d seconds %lf evaluate %lf draw %lf capture %lf "
                        "wait %lf encode %lf",
                        &t->frames, &t->seconds, &t->evaluate, &t->draw, &t->capture, &t->wait,
                        &t->encode) == 7)
            found = true;
    const int status = pclose(pipe);
    return found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void renderWalk(benchmark::State& state, const char* output) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench-cli-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Timings sum;
    for (auto _ : state) {
        Timings t;
        if (!render((dir / output).string(), &t)) {
            state.SkipWithError("velquist-cli render failed");
            break;
        }
        state.SetIterationTime(t.seconds);
        sum.frames += t.frames;
        sum.seconds += t.seconds;
        sum.evaluate += t.evaluate;
        sum.draw += t.draw;
        sum.capture += t.capture;
        sum.wait += t.wait;
        sum.encode += t.encode;
    }
    std::filesystem::remove_all(dir);
    if (sum.seconds <= 0) return;
    state.counters["fps"] = sum.frames / sum.seconds;
    state.counters["evaluate_share"] = sum.evaluate / sum.seconds;
    state.counters["draw_share"] = sum.draw / sum.seconds;
    state.counters["capture_share"] = sum.capture / sum.seconds;
    state.counters["wait_share"] = sum.wait / sum.seconds;
    state.counters["encode_share"] = sum.encode / sum.seconds;
}

void BM_CliRenderWalkPng(benchmark::State& state) { renderWalk(state, "walk%04d.png"); }
void BM_CliRenderWalkMp4(benchmark::State& state) { renderWalk(state, "walk.mp4"); }

BENCHMARK(BM_CliRenderWalkPng)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliRenderWalkMp4)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
