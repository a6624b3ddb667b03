// Frame cost of the engine's drawing against the device's limit. A static scene of about 200k
// triangles (a generated mesh built the way a ROK build makes it: every face once facing out
// and once facing in, flat normals, palette colours per face) is drawn at 800 × 600 offscreen:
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
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLFunctions_3_3_Core>
#include <benchmark/benchmark.h>

#include "engine/core/engine_state.h"
#include "engine/core/view_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/gl_renderer.h"

namespace {

using zovrik::platform::Vec3f;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRings = 224;     // quads around
constexpr int kSegments = 224;  // quads from pole to pole

// A bumpy sphere of radius about 2: kRings × kSegments quads, each two triangles, each
// triangle also facing inwards: 4 × 224 × 224 = 200,704 triangles.
std::shared_ptr<zovrik::platform::MeshBuilder> makeMesh() {
    std::vector<Vec3f> points;
    for (int s = 0; s <= kSegments; ++s) {
        const float theta = static_cast<float>(M_PI) * static_cast<float>(s) / kSegments;
        for (int r = 0; r < kRings; ++r) {
            const float phi = 2.0f * static_cast<float>(M_PI) * static_cast<float>(r) / kRings;
            const float radius = 2.0f + 0.05f * std::sin(7 * phi) * std::sin(5 * theta);
            points.push_back({radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                              radius * std::sin(theta) * std::sin(phi)});
        }
    }
    auto at = [](int s, int r) { return s * kRings + (r % kRings); };
    std::vector<Vec3f> normals;
    std::vector<int32_t> faces;
    auto triangle = [&](int a, int b, int c) {
        const Vec3f pa = points[static_cast<size_t>(a)], pb = points[static_cast<size_t>(b)],
                    pc = points[static_cast<size_t>(c)];
        Vec3f n = zovrik::platform::cross(pb - pa, pc - pa);
        const float len = zovrik::platform::length(n);
        n = len > 0 ? n * (1.0f / len) : Vec3f{0, 1, 0};
        const auto front = static_cast<int32_t>(normals.size());
        normals.push_back(n);
        normals.push_back(-n);
        faces.insert(faces.end(), {3, a, front, b, front, c, front});
        faces.insert(faces.end(), {3, c, front + 1, b, front + 1, a, front + 1});
    };
    for (int s = 0; s < kSegments; ++s)
        for (int r = 0; r < kRings; ++r) {
            triangle(at(s, r), at(s, r + 1), at(s + 1, r + 1));
            triangle(at(s, r), at(s + 1, r + 1), at(s + 1, r));
        }
    faces.push_back(0);
    auto mesh = std::make_shared<zovrik::platform::MeshBuilder>();
    if (!mesh->addFaces(points, normals, faces)) return nullptr;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const int band = (f / 2 / kRings) % 8;
        mesh->setFaceColorRGB(f, 0.3f + 0.1f * band, 0.8f - 0.05f * band, 0.5f);
    }
    return mesh;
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
    zovrik::engineState().objects.append(std::move(e));
    _SetCamera(-6, 0, 0, 1, 0, 0, 0);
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
    state.counters["triangles"] = static_cast<double>(sceneMesh->faceCount());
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
