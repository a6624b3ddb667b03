/*
 * Chooses a loader from the last letters of a file name and makes a new object from the file.
 * loadObjectByType rejects null or empty names and a full list, then asks loadKindOf for the kind.
 * ROK files go to loadRokMeshObject with the fixed presets and axis 1, X files to the X mesh
 * loader, and P3D files to the human-model loader. loadRokMeshObject builds the mesh into a new
 * element's frame before appending it, so a failed build appends nothing.
 */
#include "engine/core/object_loading.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/core/engine_state.h"
#include "engine/core/human_objects.h"
#include "engine/core/x_mesh_object.h"
#include "engine/geometry/rok_mesh_build.h"

namespace zovrik {
namespace {

// The import options _LoadObject uses for ROK files (the editor's import presets).
constexpr bool kDefaultOptimise = false;
constexpr bool kDefaultRemoveFaces = true;
constexpr bool kDefaultSmoothing = true;
constexpr double kDefaultAngle = 90.0;

// _LoadObject refuses to go beyond this many objects.
constexpr int kLoadObjectLimit = 10;

bool endsWithLetters(std::string_view name, std::string_view upper) {
    if (name.size() < upper.size()) return false;
    std::string_view tail = name.substr(name.size() - upper.size());
    for (size_t i = 0; i < upper.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(tail[i])) != upper[i]) return false;
    return true;
}

}  // namespace

LoadKind loadKindOf(std::string_view name) {
    if (endsWithLetters(name, "ROK")) return LoadKind::Rok;
    // Only the last character counts here: "model.x" and "box" both select X.
    if (endsWithLetters(name, "X")) return LoadKind::X;
    if (endsWithLetters(name, "P3D")) return LoadKind::P3d;
    return LoadKind::None;
}

int loadRokMeshObject(const char* name, bool optimise, bool removeFaces, bool smoothing,
                      double angleDegrees, int axis) {
    // The crease angle in degrees becomes the cosine BuildRokMesh takes. The 90° preset gives a
    // cosine of about 6e-17 in double precision, not exactly 0.
    const double creaseCosine = std::cos(angleDegrees * std::numbers::pi / 180.0);
    EngineState& engine = engineState();
    auto element = std::make_unique<TObjectElement>();
    element->visual = std::make_shared<platform::MeshBuilder>();
    element->frame = platform::Frame::create(&engine.scene());
    // Axis 1 leaves meshData's own axis as it is; any other value replaces it.
    if (axis != 1) element->meshData.axis = axis;
    if (!BuildRokMesh(element->meshData, name, *element->visual, optimise, removeFaces, smoothing,
                      creaseCosine))
        return -1;  // the element takes its frame out of the scene as it goes
    element->frame->setPosition(&engine.scene(), {0, 0, 0});
    element->frame->addVisual(element->visual);
    return engine.objects.append(std::move(element));
}

int loadObjectByType(const char* name) {
    if (!name || name[0] == '\0' || engineState().objects.count() >= kLoadObjectLimit) return -1;
    switch (loadKindOf(name)) {
    case LoadKind::Rok:
        return loadRokMeshObject(name, kDefaultOptimise, kDefaultRemoveFaces, kDefaultSmoothing,
                                 kDefaultAngle, 1);
    case LoadKind::X:
        return loadXMeshObject(name);
    case LoadKind::P3d:
        return loadP3dHumanObject(name);
    case LoadKind::None:
        break;
    }
    return -1;
}

}  // namespace zovrik
