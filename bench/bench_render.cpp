// Frame cost of the engine's drawing against the device's limit. A static scene of about 200k
// triangles (a generated ROK grid of 49,920 bumpy quads, written to a scratch folder and built
// by the engine's ROK import: every face once facing out and once facing in, normals smoothed
// at 60 degrees, palette colours per group) is drawn at 800 × 600 offscreen:
//   BM_EngineFrame     a whole _Render3D frame (object walk, placement, lights, clear, draw);
//   BM_ReferenceDraw   the same vertex data, already resident in one buffer, drawn with the
//                      same shader by hand: clear, set the uniforms, one draw call;
//   BM_FrameOverReference  the two alternately, reporting the ratio of their times.
// Both wait for the GPU (glFinish) in every iteration, in the same context and run. The goal is
// a steady frame within 1.15 × the reference, with no buffer uploads per frame (the counter
// uploads_per_frame).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLFunctions_3_3_Core>
#include <benchmark/benchmark.h>

#include "bench/generated_meshes.h"
#include "engine/core/engine_state.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_mesh_build.h"
#include "engine/platform/gl_renderer.h"
#include "engine/platform/mesh_builder.h"

namespace {

using zovrik::platform::Vec3f;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The generated ROK grid: 260 × 192 = 49,920 quads. The build makes every quad a front and a
// back face, and each face draws as two triangles: 4 × 49,920 = 199,680 triangles.
constexpr int kGridRows = 260;
constexpr int kGridColumns = 192;
constexpr double kSmoothingDegrees = 60.0;
// The camera's distance from the grid: the grid covers the middle of the view, about 540 × 400
// pixels.
constexpr double kViewDistance = 300.0;

// Engine messages during the scene's build; any one fails the set-up.
std::vector<std::string> buildMessages;

void recordMessage(const char* caption, const char* text, void*) {
    buildMessages.push_back(std::string(caption) + ": " + text);
}

// The scene mesh: the grid written as a ROK file into a scratch folder and built by the
// engine's own ROK import, smoothed at 60 degrees, no normal sharing, no faces removed.
std::shared_ptr<zovrik::platform::MeshBuilder> makeMesh() {
    zovrik::bench::ScratchFolder folder("bench_render");
    const zovrik::bench::GridMesh grid =
        zovrik::bench::writeGrid(folder.path(), "scene", kGridRows, kGridColumns);
    auto mesh = std::make_shared<zovrik::platform::MeshBuilder>();
    zovrik::TRokData data;
    buildMessages.clear();
    _SetMessageHandler(recordMessage, nullptr);
    const int ok = zovrik::BuildRokMesh(data, grid.rokPath.c_str(), *mesh, false, false, true,
                                        std::cos(kSmoothingDegrees * std::numbers::pi / 180.0));
    _SetMessageHandler(nullptr, nullptr);
    for (const std::string& message : buildMessages)
        std::fprintf(stderr, "bench_render: building the scene: %s\n", message.c_str());
    if (!ok || mesh->faceCount() != 2 * grid.quads()) {
        std::fprintf(stderr, "bench_render: the scene built into %d faces, expected %d\n",
                     mesh->faceCount(), 2 * grid.quads());
        return nullptr;
    }
    return buildMessages.empty() ? mesh : nullptr;
}

// The triangles a mesh draws as: a face of n corners is n - 2 triangles.
int triangleCount(const zovrik::platform::MeshBuilder& mesh) {
    int triangles = 0;
    for (int f = 0; f < mesh.faceCount(); ++f)
        triangles += static_cast<int>(mesh.faceCorners(f).size()) - 2;
    return triangles;
}

std::shared_ptr<zovrik::platform::MeshBuilder> sceneMesh;

bool setUpScene() {
    if (_InitOffscreen(kWidth, kHeight, 0.1L, 5000.0L, 50.0L) != 1) return false;
    sceneMesh = makeMesh();
    if (!sceneMesh) return false;
    auto e = std::make_unique<zovrik::TObjectElement>();
    e->visual = sceneMesh;
    e->frame = zovrik::platform::Frame::create(&zovrik::engineState().scene());
    e->frame->addVisual(e->visual);
    const int object = zovrik::engineState().objects.append(std::move(e));
    // The built grid has its bumps along the platform's x, its rows running down y from 0 and
    // its columns along z. The rotation (1/2, -1/2, -1/2, -1/2) turns the bumps towards the
    // camera on the -x side, the rows across the view and the columns up it; the position
    // (engine axes: the platform's y and z swapped) puts the grid's middle at the origin.
    if (_SetObjectPAScale(object, 0, kGridRows / 2.0L, -kGridColumns / 2.0L, 0.5L, -0.5L, -0.5L,
                          -0.5L, 1) != 1)
        return false;
    _SetCamera(-kViewDistance, 0, 0, 1, 0, 0, 0);
    _SetBack(20, 20, 40);
    _SetLightVector(1, 0.5L, -0.5L);
    _Render3D();  // uploads the mesh once

    // The scene must really be drawn: the mesh covers the middle of the view.
    std::vector<unsigned char> rgb(kWidth * kHeight * 3);
    int w = 0, h = 0;
    if (_CaptureView(rgb.data(), static_cast<int>(rgb.size()), &w, &h) != 1) return false;
    const size_t centre = (static_cast<size_t>(h / 2) * w + w / 2) * 3;
    if (rgb[centre] == 20 && rgb[centre + 1] == 20 && rgb[centre + 2] == 40) return false;
    if (const char* shot = std::getenv("ZOVRIK_BENCH_SHOT"))
        QImage(rgb.data(), w, h, w * 3, QImage::Format_RGB888).save(shot);
    return true;
}

void finishGpu() {
    zovrik::ViewState& v = zovrik::viewState();
    v.root->makeCurrent();
    v.root->gl().glFinish();
}

void BM_EngineFrame(benchmark::State& state) {
    const auto& renderer = zovrik::viewState().root->renderer();
    const uint64_t before = renderer.bufferUploads();
    for (auto _ : state) {
        benchmark::DoNotOptimize(_Render3D());
        finishGpu();
    }
    state.counters["uploads_per_frame"] = benchmark::Counter(
        static_cast<double>(renderer.bufferUploads() - before), benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = triangleCount(*sceneMesh);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The reference: the resident buffer drawn by hand with the renderer's own shader and the
// uniforms the engine's frame sets for this scene.
class ReferenceDraw {
public:
    ReferenceDraw() {
        zovrik::ViewState& v = zovrik::viewState();
        resident_ = v.root->renderer().resident(*sceneMesh);
        zovrik::platform::ViewSetup view;
        view.camera = v.cameraFrame.get();
        view.front = v.viewport->front();
        view.back = v.viewport->back();
        view.field = v.viewport->field();
        view.aspect = static_cast<float>(kWidth) / kHeight;
        projection_ = zovrik::platform::projectionMatrix(view);
        const zovrik::platform::Transform camera = v.cameraFrame->worldTransform();
        const zovrik::platform::Transform object =
            zovrik::engineState().objects.find(0)->frame->worldTransform();
        modelView_ = zovrik::platform::modelViewMatrix(camera, object);
        const Vec3f l = camera.inverseTransformVector(v.lightFrame->worldTransform().z);
        lightDirection_[0] = l.x;
        lightDirection_[1] = l.y;
        lightDirection_[2] = -l.z;
        background_ = zovrik::engineState().scene().sceneBackground();
    }

    bool ready() const { return resident_.vertexArray != 0; }
    int triangles() const { return resident_.indexCount / 3; }

    void draw() const {
        zovrik::ViewState& v = zovrik::viewState();
        auto& renderer = v.root->renderer();
        const zovrik::platform::ShaderUniforms& u = renderer.uniforms();
        const float lightColor[3] = {1, 1, 1};
        v.device->bindForDrawing();
        auto& gl = v.root->gl();
        gl.glViewport(0, 0, kWidth, kHeight);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        gl.glFrontFace(GL_CW);
        gl.glClearColor(background_.r, background_.g, background_.b, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(renderer.program());
        gl.glUniformMatrix4fv(u.projection, 1, GL_FALSE, projection_.data());
        gl.glUniformMatrix4fv(u.modelView, 1, GL_FALSE, modelView_.data());
        gl.glUniform3f(u.ambient, 0.5f, 0.5f, 0.5f);
        gl.glUniform1i(u.lightCount, 1);
        gl.glUniform3fv(u.lightDirection, 1, lightDirection_);
        gl.glUniform3fv(u.lightColor, 1, lightColor);
        gl.glUniform1i(u.textured, 0);
        gl.glBindVertexArray(resident_.vertexArray);
        gl.glDrawElements(GL_TRIANGLES, resident_.indexCount, GL_UNSIGNED_INT, nullptr);
        gl.glBindVertexArray(0);
        gl.glFinish();
    }

private:
    zovrik::platform::GlRenderer::ResidentMesh resident_;
    zovrik::platform::Matrix4 projection_{}, modelView_{};
    float lightDirection_[3] = {};
    zovrik::platform::ColorRGB background_;
};

void BM_ReferenceDraw(benchmark::State& state) {
    const ReferenceDraw reference;
    if (!reference.ready()) {
        state.SkipWithError("the mesh is not resident");
        return;
    }
    for (auto _ : state) reference.draw();
    state.counters["triangles"] = reference.triangles();
}
BENCHMARK(BM_ReferenceDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Engine frame and reference draw alternately, so that load from other programs on the machine
// falls on both alike; frame_over_reference is the ratio of their summed times.
void BM_FrameOverReference(benchmark::State& state) {
    const ReferenceDraw reference;
    if (!reference.ready()) {
        state.SkipWithError("the mesh is not resident");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{}, references{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        _Render3D();
        finishGpu();
        const auto t1 = Clock::now();
        reference.draw();
        const auto t2 = Clock::now();
        frames += t1 - t0;
        references += t2 - t1;
    }
    state.counters["frame_over_reference"] =
        std::chrono::duration<double>(frames).count() / std::chrono::duration<double>(references).count();
}
BENCHMARK(BM_FrameOverReference)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!setUpScene()) {
        std::fprintf(stderr, "bench_render: no OpenGL 3.3 core view drawing the scene (run with "
                             "a display or under xvfb-run)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    while (zovrik::engineState().objects.count() > 0) _DelObject(0);
    sceneMesh.reset();
    return 0;
}
