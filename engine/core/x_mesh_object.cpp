/*
 * Loads an X file into a mesh builder hung on a new frame under the scene and appends the pair as
 * one object; on failure the element is destroyed, and its destructor detaches the frame, so the
 * list and scene stay unchanged.
 */
#include "engine/core/x_mesh_object.h"

#include <memory>

#include "engine/base/text_encoding.h"
#include "engine/core/engine_state.h"
#include "engine/platform/frame.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/message_box.h"
#include "engine/platform/x_file_reader.h"

namespace zovrik {

int loadXMeshObject(const char* name) {
    if (!name) return -1;
    EngineState& state = engineState();
    auto element = std::make_unique<TObjectElement>();
    element->visual = std::make_shared<platform::MeshBuilder>();
    element->frame = platform::Frame::create(&state.scene());
    if (!platform::loadXFile(*element->visual, name)) {
        showError("Xファイル:%sがオープンできません。", displayText(name).c_str());
        // Destroying the element takes its frame out of the scene again.
        return -1;
    }
    // The frame is placed at the origin only after a successful load.
    element->frame->setPosition(&state.scene(), {0.0f, 0.0f, 0.0f});
    element->frame->addVisual(element->visual);
    return state.objects.append(std::move(element));
}

}  // namespace zovrik
