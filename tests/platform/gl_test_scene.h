#pragma once
// Helpers of the drawing tests: the sample cube, captured images and their pixels, and the
// projection of a point onto the image computed by hand (independently of the renderer).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>

#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"

namespace zovrik::test {

// The sample cube: half-size 0.6, six four-cornered faces, clockwise seen from outside.
// Face colours in face order: white (-y), red (+x), green (+y), yellow (-x), cyan (-z),
// magenta (+z).
inline std::shared_ptr<platform::MeshBuilder> makeSampleCube() {
    using platform::Vec3f;
    const float h = 0.6f;
    const Vec3f corners[] = {{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h},
                             {-h, h, -h},  {-h, h, h},  {h, h, h},  {h, h, -h}};
    const Vec3f normals[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    const int32_t faces[] = {4, 0, 4, 3, 4, 2, 4, 1, 4,  //
                             4, 3, 0, 7, 0, 6, 0, 2, 0,  //
                             4, 4, 1, 5, 1, 6, 1, 7, 1,  //
                             4, 0, 3, 1, 3, 5, 3, 4, 3,  //
                             4, 0, 5, 4, 5, 7, 5, 3, 5,  //
                             4, 2, 2, 6, 2, 5, 2, 1, 2,  //
                             0};
    auto mesh = std::make_shared<platform::MeshBuilder>();
    mesh->addFaces(corners, normals, faces);
    const platform::ColorRGB colors[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                         {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    for (int i = 0; i < 6; ++i) mesh->setFaceColorRGB(i, colors[i].r, colors[i].g, colors[i].b);
    return mesh;
}

// The platform normal of cube face i.
inline platform::Vec3f sampleCubeNormal(int face) {
    const platform::Vec3f n[] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    return n[face];
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// Colour components 0..1 as bytes.
inline Rgb toRgb(float r, float g, float b) {
    auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A captured frame: top row first, 3 bytes a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }

    // The bounds of the pixels that differ from background: {left, top, right, bottom},
    // inclusive; all -1 when every pixel is background.
    std::array<int, 4> boundsOfNot(const Rgb& background, int tolerance = 3) const {
        std::array<int, 4> b{-1, -1, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (near(at(x, y), background, tolerance)) continue;
                if (b[0] < 0) b = {x, y, x, y};
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
            }
        return b;
    }

    // Pixels within tolerance of a colour.
    int count(const Rgb& colour, int tolerance = 3) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += near(at(x, y), colour, tolerance) ? 1 : 0;
        return n;
    }

    // Saves a PNG for a person to look at; folders are made as needed.
    bool savePng(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        QImage image(rgb.data(), width, height, width * 3, QImage::Format_RGB888);
        return image.save(QString::fromStdString(path.string()), "PNG");
    }
};

// Where a scene point shows in an image of width × height, seen from a camera with the given
// world transform (looking along its z axis, y up, x to the right) through a view whose
// half-height at the front distance is field: {x, y} in pixels from the top left corner.
struct Projected {
    float x = 0, y = 0;
};
inline Projected projectPoint(const platform::Transform& camera, platform::Vec3f point,
                              float front, float field, int width, int height) {
    const platform::Vec3f e = camera.inverseTransformPoint(point);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float ndcX = e.x / e.z * front / (field * aspect);
    const float ndcY = e.y / e.z * front / field;
    return {(ndcX + 1) * 0.5f * static_cast<float>(width),
            (1 - ndcY) * 0.5f * static_cast<float>(height)};
}

// Where PNGs for people to look at go.
inline std::filesystem::path shotPath(const std::string& name) {
    return std::filesystem::path("/tmp/view-shots") / name;
}

}  // namespace zovrik::test
