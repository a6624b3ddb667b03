/*
 * Makes lights through a factory that returns shared ownership, and recolours them in place.
 */
#include "engine/platform/light.h"

namespace zovrik::platform {

std::shared_ptr<Light> Light::create(Kind kind, float r, float g, float b) {
    return std::shared_ptr<Light>(new Light(kind, {r, g, b}));
}

void Light::setColorRGB(float r, float g, float b) { color_ = {r, g, b}; }

}  // namespace zovrik::platform
