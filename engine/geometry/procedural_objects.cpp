/*
 * Builds meshes for a plane, a latitude-longitude sphere and a coloured sample cube, and wraps a
 * texture onto the plane and the sphere. Face data is a corner count followed by a vertex index
 * and a normal index per corner, with a trailing 0 closing the list. The texture calls apply a
 * wrap to geometry already in the mesh, so they follow the matching build call. textureSphere
 * reads the mesh's bounding box.
 */
#include "engine/geometry/procedural_objects.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"
#include "engine/platform/wrap.h"

namespace zovrik {
namespace {

using platform::Vec2f;
using platform::Vec3f;


Vec3f toFloat(Real x, Real y, Real z) {
    // Narrows to the mesh builder's float vectors.
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// A texture scale of count / extent; a zero extent would make it infinite.
float perExtent(Real count, Real extent) {
    // Example: 2 repeats over width 4 give 0.5 repeats per unit.
    return extent == 0 ? 0.0f : static_cast<float>(count / extent);
}

void setTextureIfReadable(platform::MeshBuilder& mesh, const std::string& textureFile) {
    // An unreadable image leaves the mesh untextured; the geometry stands on its own.
    if (auto texture = platform::Texture::load(textureFile)) mesh.setTexture(texture);
}

}  // namespace

void buildPlane(platform::MeshBuilder& mesh, Real width, Real depth) {
    // The plane lies in y = 0, centred on the origin. Example: width 2 and depth 4 put the corners
    // at x = ±1 and z = ±2.
    const Real w = width / 2, d = depth / 2;
    const Vec3f vertices[] = {toFloat(w, 0, d), toFloat(w, 0, -d), toFloat(-w, 0, -d),
                              toFloat(-w, 0, d)};
    const Vec3f normals[] = {{0.0f, 1.0f, 0.0f}};
    // One face of four corners, all sharing normal 0, which points up.
    const int32_t faceData[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
    mesh.addFaces(vertices, normals, faceData);
}

void texturePlane(platform::MeshBuilder& mesh, Real width, Real depth, int repeatsU,
                  int repeatsV, const std::string& textureFile) {
    // Repeat counts below 1 are raised to 1, so the texture covers the plane at least once.
    const Real u = repeatsU < 1 ? 1 : repeatsU;
    const Real v = repeatsV < 1 ? 1 : repeatsV;
    const auto wrap = platform::Wrap::create(
        platform::Wrap::Kind::Flat, toFloat(-width / 2, 0, -depth / 2), {0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}, {perExtent(u, width), -perExtent(v, depth)});
    if (wrap) wrap->apply(mesh);
    setTextureIfReadable(mesh, textureFile);
}

bool buildSphere(platform::MeshBuilder& mesh, Real radius, int divisions) {
    // Divisions outside the allowed range add nothing and return false.
    if (divisions < kMinSphereDivisions || divisions > kMaxSphereDivisions) return false;
    const int n = divisions;
    const int m = 2 * n;
    // There are n - 2 rings of m vertices between the poles. The top pole follows them. Example: n
    // = 4 gives m = 8, two rings and top = 17, so 18 vertices.
    const int top = (n - 2) * m + 1;
    constexpr Real kPi = std::numbers::pi_v<Real>;

    // Normals are the unit directions from the centre, one per vertex with the same index.
    std::vector<Vec3f> vertices, normals;
    vertices.reserve(static_cast<size_t>(top) + 1);
    normals.reserve(static_cast<size_t>(top) + 1);
    vertices.push_back(toFloat(0, -radius, 0));
    normals.push_back({0.0f, -1.0f, 0.0f});
    for (int i = 1; i <= n - 2; ++i) {
        // Ring latitudes are spread evenly between the poles. Example: n = 4 gives -30 and +30
        // degrees.
        const Real latitude = (2 * i - (n - 1)) * 90.0L / (n - 1) * kPi / 180;
        const Real c = std::cos(latitude), s = std::sin(latitude);
        for (int j = 0; j < m; ++j) {
            // Each step is 180 / n degrees, so 2n steps go once round. Example: n = 4 gives
            // 45-degree steps.
            const Real longitude = j * 180.0L / n * kPi / 180;
            const Real x = c * std::cos(longitude), z = c * std::sin(longitude);
            vertices.push_back(toFloat(radius * x, radius * s, radius * z));
            normals.push_back(toFloat(x, s, z));
        }
    }
    vertices.push_back(toFloat(0, radius, 0));
    normals.push_back({0.0f, 1.0f, 0.0f});

    // Each corner uses the same index for its vertex and its normal.
    std::vector<int32_t> faceData;
    // There are 2n(n - 1) faces, each taking at most nine ints (a count and four pairs), plus the
    // trailing 0.
    faceData.reserve(static_cast<size_t>(2 * n * (n - 1)) * 9 + 1);
    auto face = [&faceData](std::initializer_list<int32_t> corners) {
        faceData.push_back(static_cast<int32_t>(corners.size()));
        for (int32_t c : corners) {
            faceData.push_back(c);
            faceData.push_back(c);
        }
    };
    // The bottom fan joins pole 0 to consecutive vertices of ring 0, which are vertices 1..m.
    for (int j = 0; j <= m - 2; ++j) face({0, j + 1, j + 2});
    // This triangle closes the fan across the seam between the last vertex and the first.
    face({0, m, 1});
    for (int k = 0; k <= n - 4; ++k) {
        for (int j = 0; j <= m - 2; ++j)
            face({k * m + j + 2, k * m + j + 1, (k + 1) * m + j + 1, (k + 1) * m + j + 2});
        face({k * m + 1, k * m + m, (k + 1) * m + m, (k + 1) * m + 1});
    }
    // k = n - 3 is the last ring, whose vertices fan to the top pole.
    const int k = n - 3;
    for (int j = 0; j <= m - 2; ++j) face({k * m + j + 2, k * m + j + 1, top});
    face({k * m + 1, k * m + m, top});
    faceData.push_back(0);
    return mesh.addFaces(vertices, normals, faceData);
}

void textureSphere(platform::MeshBuilder& mesh, int divisions, const std::string& textureFile) {
    const platform::Box box = mesh.getBox();
    // The depth comes from the mesh box, so buildSphere must run first. A flat box gives a V scale
    // of 0.
    const Real depth = static_cast<Real>(box.max.z) - static_cast<Real>(box.min.z);
    const auto wrap = platform::Wrap::create(
        platform::Wrap::Kind::Cylinder, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 1.0f}, {0.0f, 0.5f}, {1.0f, perExtent(1.0L - 0.09L / divisions, depth)});
    if (wrap) wrap->apply(mesh);
    setTextureIfReadable(mesh, textureFile);
}

// The sample cube in the mesh builder's own coordinates: six four-cornered faces, each with one
// normal, coloured white, red, green, yellow, cyan and magenta in face order.
void buildSampleCube(platform::MeshBuilder& mesh) {
    // With a half side of 0.6, each edge is 1.2 long.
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
    constexpr platform::ColorRGB kColors[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                                      {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    mesh.addFaces(corners, normals, faces);
    // Colours are set by index on the first six entries of the mesh's face list; kColors has no
    // more entries.
    if (mesh.faceCount() > 0) {
        platform::FaceArray list = mesh.getFaces();
        for (int i = 0; i < list.size() && i < 6; ++i)
            list.getElement(i).setColorRGB(kColors[i].r, kColors[i].g, kColors[i].b);
    }
}

}  // namespace zovrik
