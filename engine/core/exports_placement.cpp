// Exports that place objects and work on a mesh object's geometry, and the sample cube.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/x_file_writer.h"

namespace {

using zovrik::Real;
using zovrik::Rotation;
using zovrik::TObjectElement;
using zovrik::platform::Vec3f;

// A quarter turn about +z: _SetObjectPA turns every object by it first, about its own z axis.
const Rotation kQuarterTurn{std::sqrt(0.5L), 0, 0, std::sqrt(0.5L)};

TObjectElement* meshObject(int object) {
    TObjectElement* e = zovrik::engineState().objects.find(object, zovrik::kMeshObject);
    return e && e->visual ? e : nullptr;
}

int place(int object, Real px, Real py, Real pz, const Rotation& q, Real scale) {
    TObjectElement* e = zovrik::engineState().objects.find(object);
    if (!e) return 0;
    e->position = {px, py, pz};
    e->orientation = q;
    e->placementScale = scale;
    return 1;
}

// The sample cube in the mesh builder's own coordinates: six four-cornered faces, each with one
// normal, coloured white, red, green, yellow, cyan and magenta in face order.
void buildSampleCube(zovrik::platform::MeshBuilder& mesh) {
    constexpr float h = 0.6f;
    const Vec3f corners[] = {{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h},
                             {-h, h, -h},  {-h, h, h},  {h, h, h},  {h, h, -h}};
    const Vec3f normals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const int32_t faces[] = {
        4, 0, 4, 3, 4, 2, 4, 1, 4,  // bottom, normal (0, -1, 0)
        4, 3, 0, 7, 0, 6, 0, 2, 0,  // (1, 0, 0)
        4, 4, 1, 5, 1, 6, 1, 7, 1,  // top, (0, 1, 0)
        4, 0, 3, 1, 3, 5, 3, 4, 3,  // (-1, 0, 0)
        4, 0, 5, 4, 5, 7, 5, 3, 5,  // (0, 0, -1)
        4, 2, 2, 6, 2, 5, 2, 1, 2,  // (0, 0, 1)
        0};
    constexpr zovrik::platform::ColorRGB kColors[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                                      {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    mesh.addFaces(corners, normals, faces);
    if (mesh.faceCount() > 0) {
        zovrik::platform::FaceArray list = mesh.getFaces();
        for (int i = 0; i < list.size() && i < 6; ++i)
            list.getElement(i).setColorRGB(kColors[i].r, kColors[i].g, kColors[i].b);
    }
}

}  // namespace

ZOVRIK_API int _SetObjectPA(int object, ZReal px, ZReal py, ZReal pz, ZReal w, ZReal x, ZReal y,
                            ZReal z) {
    return place(object, px, py, pz, Rotation{w, x, y, z} * kQuarterTurn, 1.0L);
}

ZOVRIK_API int _SetObjectPAScale(int object, ZReal px, ZReal py, ZReal pz, ZReal w, ZReal x,
                                 ZReal y, ZReal z, ZReal scale) {
    return place(object, px, py, pz, Rotation{w, x, y, z}, scale);
}

ZOVRIK_API void _Scale(int object, ZReal factor) {
    if (TObjectElement* e = meshObject(object)) {
        const float f = static_cast<float>(factor);
        e->visual->scale(f, f, f);
    }
}

ZOVRIK_API ZReal _GetDimension(int object) {
    TObjectElement* e = meshObject(object);
    if (!e) return 0;
    const zovrik::platform::Box box = e->visual->getBox();
    const Real dx = static_cast<Real>(box.max.x) - static_cast<Real>(box.min.x);
    const Real dy = static_cast<Real>(box.max.y) - static_cast<Real>(box.min.y);
    const Real dz = static_cast<Real>(box.max.z) - static_cast<Real>(box.min.z);
    return std::max({dx, dy, dz});
}

ZOVRIK_API int _SaveX(int object, const char* file) {
    TObjectElement* e = meshObject(object);
    if (!e) return 0;
    if (!file) return 1;
    // Inverted on purpose: 0 reports success here, 1 a failed save.
    return zovrik::platform::saveXFile(*e->visual, file) ? 0 : 1;
}

ZOVRIK_API int _SampleModel(void) {
    zovrik::EngineState& state = zovrik::engineState();
    auto element = std::make_unique<TObjectElement>();
    element->visual = std::make_shared<zovrik::platform::MeshBuilder>();
    element->frame = zovrik::platform::Frame::create(&state.scene());
    buildSampleCube(*element->visual);
    element->frame->setPosition(&state.scene(), {0.0f, 0.0f, 0.0f});
    element->frame->addVisual(element->visual);
    return state.objects.append(std::move(element));
}
