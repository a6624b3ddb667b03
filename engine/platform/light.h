#pragma once
// Lights of the retained-mode scene: an ambient light lights every face alike, a directional
// light shines along the z axis of the frame it is added to.
#include <memory>

#include "engine/platform/vec3f.h"

namespace zovrik::platform {

class Light {
public:
    enum class Kind { Ambient, Directional };

    // A new light of the given kind and colour; the caller owns it and shares it with the
    // frames it is added to.
    static std::shared_ptr<Light> create(Kind kind, float r, float g, float b);

    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    Kind kind() const { return kind_; }
    // The colour, its components scaling the light's contribution to each colour channel.
    ColorRGB color() const { return color_; }
    void setColorRGB(float r, float g, float b);

private:
    Light(Kind kind, ColorRGB color) : kind_(kind), color_(color) {}

    Kind kind_;
    ColorRGB color_;
};

}  // namespace zovrik::platform
