#pragma once
// Wraps: rules that give every vertex of a mesh texture coordinates from its position.
#include <optional>

#include "engine/platform/vec3f.h"

namespace zovrik::platform {

class MeshBuilder;

// A wrap with its own axes: z along the given direction, y along up made orthogonal to it,
// x = y × z (as for frames). With p a vertex relative to the wrap's origin and (ou, ov), (su, sv)
// the texture offset and scale:
//   Flat:     u = su·(p·x) + ou,          v = sv·(p·y) + ov
//   Cylinder: u = su·(θ / 2π) + ou,       v = sv·(p·z) + ov
// where θ is the angle of p about the z axis, measured from the y axis towards the x axis, in
// [0, 2π); a point on the axis itself has θ = 0. A value type; it keeps nothing of the meshes
// it is applied to.
class Wrap {
public:
    enum class Kind { Flat, Cylinder };

    // A wrap, or nothing when direction has no length or up is parallel to it.
    static std::optional<Wrap> create(Kind kind, Vec3f origin, Vec3f direction, Vec3f up,
                                      Vec2f offset, Vec2f scale);

    // Sets the texture coordinates of every vertex of mesh by the formulas above.
    void apply(MeshBuilder& mesh) const;
    // The texture coordinates of one point (in the mesh's coordinates).
    Vec2f coordinatesOf(Vec3f point) const;

    Kind kind() const { return kind_; }
    Vec3f origin() const { return origin_; }
    Vec3f xAxis() const { return x_; }
    Vec3f yAxis() const { return y_; }
    Vec3f zAxis() const { return z_; }

private:
    Wrap() = default;

    Kind kind_ = Kind::Flat;
    Vec3f origin_, x_, y_, z_;
    Vec2f offset_, scale_;
};

}  // namespace zovrik::platform
