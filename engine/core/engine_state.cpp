/*
 * Gives the one EngineState, built on the first call, whose scene frame is created without a
 * parent on first use.
 */
#include "engine/core/engine_state.h"

namespace zovrik {

platform::Frame& EngineState::scene() {
    if (!scene_) scene_ = platform::Frame::create(nullptr);
    return *scene_;
}

EngineState& engineState() {
    static EngineState state;
    return state;
}

}  // namespace zovrik
