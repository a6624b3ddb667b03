/*
 * Wraps map points to texture coordinates. create derives unit axes with orthonormalAxes and keeps
 * them with origin, offset and scale. coordinatesOf maps one point by the flat or cylinder
 * formula, and apply maps every vertex of a mesh.
 */
#include "engine/platform/wrap.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/platform/mesh_builder.h"

namespace zovrik::platform {

std::optional<Wrap> Wrap::create(Kind kind, Vec3f origin, Vec3f direction, Vec3f up,
                                 Vec2f offset, Vec2f scale) {
    Wrap wrap;
    // On failure the axes are left unset and no wrap is returned.
    if (!orthonormalAxes(direction, up, wrap.x_, wrap.y_, wrap.z_)) return std::nullopt;
    wrap.kind_ = kind;
    wrap.origin_ = origin;
    wrap.offset_ = offset;
    wrap.scale_ = scale;
    return wrap;
}

Vec2f Wrap::coordinatesOf(Vec3f point) const {
    const Vec3f p = point - origin_;
    if (kind_ == Kind::Flat)
        return {scale_.u * dot(p, x_) + offset_.u, scale_.v * dot(p, y_) + offset_.v};
    constexpr double kTurn = 2.0 * std::numbers::pi;
    // Arguments are (p·x, p·y), so the angle starts at y and turns towards x. For p along x, θ =
    // π/2 and turn = 0.25.
    double theta = std::atan2(static_cast<double>(dot(p, x_)), static_cast<double>(dot(p, y_)));
    // atan2 gives (−π, π]; negative angles move to (π, 2π).
    if (theta < 0.0) theta += kTurn;
    // A tiny negative angle rounds up to a full turn; it belongs at the start of the turn.
    float turn = static_cast<float>(theta / kTurn);
    if (turn >= 1.0f) turn = 0.0f;
    return {scale_.u * turn + offset_.u, scale_.v * dot(p, z_) + offset_.v};
}

void Wrap::apply(MeshBuilder& mesh) const {
    std::vector<Vec2f> coordinates;
    coordinates.reserve(mesh.vertices().size());
    for (const Vec3f& v : mesh.vertices()) coordinates.push_back(coordinatesOf(v));
    // All coordinates are set in one call, in vertex order, one for each vertex.
    mesh.setTextureCoordinates(coordinates);
}

}  // namespace zovrik::platform
