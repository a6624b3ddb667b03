// The edit history's memory: 10,000 part turns of a pose of the sample figure, each its own
// entry, recorded the way the pose editor records them. Goal: under 50 MB for the 10,000, that
// is under 5,000 bytes an edit. Reports the heap the entries take (measured by the allocator)
// and what the entries count themselves.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QUndoStack>

#include "editor/edit_history.h"
#include "editor/editor_state.h"
#include "editor/sjis_text.h"

using namespace velquist;

namespace {
constexpr int kEdits = 10000;

void PartTurnEdits(benchmark::State& state) {
    const EngineApi& e = editorState().api;
    const QByteArray pose = *toSjis(QStringLiteral("立つ"));
    int parts = 0;
    e.GetHMLStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &parts, nullptr);
    double heapPerEdit = 0, countedPerEdit = 0;
    for (auto _ : state) {
        clearEditHistory();
        const size_t heapBefore = mallinfo2().uordblks;
        for (int i = 0; i < kEdits; ++i) {
            RecordedEdit edit(QStringLiteral("turn part %1").arg(i % parts),
                              [&] { return snapshotPose(0, pose); });
            e.rotPartABSHumanPauseList(0, pose.constData(), i % parts, std::cos(0.01L),
                                       std::sin(0.01L), 0, 0);
            edit.commit();
        }
        heapPerEdit = double(mallinfo2().uordblks - heapBefore) / kEdits;
        countedPerEdit = double(editHistoryBytes()) / kEdits;
        if (editHistory().count() != kEdits) state.SkipWithError("edits were not all recorded");
    }
    state.counters["heap_bytes_per_edit"] = heapPerEdit;
    state.counters["counted_bytes_per_edit"] = countedPerEdit;
    state.counters["heap_MB_for_10000"] = heapPerEdit * kEdits / 1e6;
    clearEditHistory();
}
BENCHMARK(PartTurnEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EditorState& s = editorState();
    if (!BindEngine(s.api, engineLibraryPath())) return 1;
    s.bound = true;
    // The sample figure, found from the source tree.
    QDir::setCurrent(QCoreApplication::applicationDirPath() + QStringLiteral("/../../samples"));
    if (s.api.LoadObject("figure.p3d") != 0) return 1;
    s.model.reload(s.api);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
