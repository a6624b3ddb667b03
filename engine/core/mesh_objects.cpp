/*
 * Builds mesh objects into the engine's object list. Each maker fills a shared MeshBuilder and
 * passes it to appendMeshObject. That function wraps the mesh in a new element with its own frame
 * under the scene at the origin, attaches the mesh as the frame's visual, appends the element and
 * returns its index. meshObject looks an index back up and accepts only mesh elements that carry a
 * visual. Only the sphere maker checks its input and the object count before building.
 */
#include "engine/core/mesh_objects.h"

#include "engine/core/engine_state.h"
#include "engine/geometry/procedural_objects.h"
#include "engine/platform/frame.h"

namespace zovrik {

namespace {
// _MakeObjectSphere refuses to go beyond this many objects.
constexpr int kMaxObjectsForSphere = 10;
}  // namespace

TObjectElement* meshObject(int object) {
    TObjectElement* e = engineState().objects.find(object, kMeshObject);
    // A mesh-kind element without a visual counts as none, so callers can use its visual without
    // checking it.
    return e && e->visual ? e : nullptr;
}

int appendMeshObject(std::shared_ptr<platform::MeshBuilder> mesh) {
    EngineState& state = engineState();
    auto element = std::make_unique<TObjectElement>();
    element->visual = std::move(mesh);
    element->frame = platform::Frame::create(&state.scene());
    element->frame->setPosition(&state.scene(), {0.0f, 0.0f, 0.0f});
    element->frame->addVisual(element->visual);
    return state.objects.append(std::move(element));
}

int makePlaneObject(Real width, Real depth, int repeatsU, int repeatsV, const char* textureFile) {
    auto mesh = std::make_shared<platform::MeshBuilder>();
    buildPlane(*mesh, width, depth);
    mesh->setColorRGB(1.0f, 1.0f, 1.0f);
    if (textureFile && *textureFile)
        texturePlane(*mesh, width, depth, repeatsU, repeatsV, textureFile);
    return appendMeshObject(std::move(mesh));
}

int makeSphereObject(Real radius, int divisions, const char* textureFile) {
    if (divisions < kMinSphereDivisions || divisions > kMaxSphereDivisions) return -1;
    // The limit counts every loaded object, not just spheres: with ten objects of any kind in the
    // list, the sphere is refused.
    if (engineState().objects.count() >= kMaxObjectsForSphere) return -1;
    auto mesh = std::make_shared<platform::MeshBuilder>();
    if (!buildSphere(*mesh, radius, divisions)) return -1;
    mesh->setColorRGB(1.0f, 1.0f, 1.0f);
    if (textureFile && *textureFile) textureSphere(*mesh, divisions, textureFile);
    return appendMeshObject(std::move(mesh));
}

int makeSampleObject() {
    auto mesh = std::make_shared<platform::MeshBuilder>();
    buildSampleCube(*mesh);
    return appendMeshObject(std::move(mesh));
}

}  // namespace zovrik
