#pragma once
// The engine's entry table: one typed pointer per export the editor binds, filled at run time
// from the engine library. Windows call the engine only through this table.
#include <QString>

#include "editor/engine_names.h"
#include "engine/core/zovrik3d.h"

namespace velquist {

// Bound when the engine has them; an engine without them still binds.
#define VELQUIST_ENGINE_EXTRAS(X) X(SetMessageHandler) X(InitOffscreen) X(CaptureView)

struct EngineApi {
#define VELQUIST_ENGINE_MEMBER(name) decltype(&::_##name) name = nullptr;
    VELQUIST_ENGINE_MEMBER(Ver)
    VELQUIST_ENGINE_STAGE1(VELQUIST_ENGINE_MEMBER)
    VELQUIST_ENGINE_STAGE2(VELQUIST_ENGINE_MEMBER)
    VELQUIST_ENGINE_EXTRAS(VELQUIST_ENGINE_MEMBER)
#undef VELQUIST_ENGINE_MEMBER
    // Interchange exports, bound when the engine has them (typed here: engines and headers
    // from before them lack them). Result 1, or 0 after the engine's message.
    int (*SaveGLTF)(int object, const char* path) = nullptr;
    int (*SaveBVH)(int object, const char* motionName, int framesPerSecond,
                   const char* path) = nullptr;
};

// The names BindEngine requires, in the order it resolves them: "_Ver", stage 1, stage 2.
const char* const* requiredEngineNames(int* count);

// The file the logical library name stands for: VELQUIST_ENGINE when set, else the platform's
// file for "zovrik3d.dll" in the program's own folder.
QString engineLibraryPath();

// Loads the library and resolves "_Ver" (which must answer at least 9), then stage 1, then
// stage 2, each stage resolving all its names before testing them. True with every required
// member set; false with api left empty and the library handle forgotten. The library stays
// loaded for the rest of the run once bound.
bool BindEngine(EngineApi& api, const QString& libraryPath);

}  // namespace velquist
