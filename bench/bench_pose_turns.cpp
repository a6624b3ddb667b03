// Part turns through the pose editor on the sample figure, as a user makes them: each turn
// writes the named pose in the engine, shows it and draws the view (the editor's real windows
// and the engine's 3D view on the machine's OpenGL). One iteration is a hundred turns of the
// left upper arm with "左右対称" (so each turn also mirrors onto the partner); the counter
// seconds_per_turn is the time of one turn with its redrawn frame. Goal: within one heartbeat
// (25 ms). Needs a display: run under xvfb-run on a headless machine.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include "editor/application.h"
#include "editor/edit_history.h"
#include "editor/human_form.h"
#include "editor/pause_edit_form.h"
#include "editor/sjis_text.h"
#include "editor/window_set.h"

namespace {

constexpr int kTurns = 100;
velquist::WindowSet* windows = nullptr;

void BM_PoseEditorTurn(benchmark::State& state) {
    velquist::TPauseEditForm* form = windows->pauseEditForm();
    for (auto _ : state) {
        for (int i = 0; i < kTurns; ++i) form->turnPart(i % 3, (i / 3) % 2 ? -1 : 1);
        state.PauseTiming();
        velquist::clearEditHistory();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["seconds_per_turn"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kTurns,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PoseEditorTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_pose_turns: needs a display (run it under xvfb-run)\n");
        return 0;
    }
    velquist::prepareApplication();
    QApplication app(argc, argv);
    velquist::sendMessagesToStandardError();
    // The engine library the editor binds lies beside the benchmark, as beside the program.
    const QString sample = QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                           QStringLiteral("/../samples/figure.p3d");
    velquist::WindowSet set;
    if (!set.start()) {
        std::fprintf(stderr, "bench_pose_turns: the engine could not be bound\n");
        return 1;
    }
    windows = &set;
    if (!set.humanForm()->LoadSceneFile(QFile::encodeName(QFileInfo(sample).absoluteFilePath()))) {
        std::fprintf(stderr, "bench_pose_turns: cannot load %s\n", qPrintable(sample));
        return 1;
    }
    set.showEditor(velquist::EditorWindows::Editor::Pose);
    velquist::TPauseEditForm* form = set.pauseEditForm();
    auto* part = form->findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    velquist::setComboName(part, velquist::toSjis(QStringLiteral("左上腕")).value());
    Q_EMIT part->activated(part->currentIndex());
    form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    if (form->selectedPart() != 4) {
        std::fprintf(stderr, "bench_pose_turns: the left upper arm is not selected\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
