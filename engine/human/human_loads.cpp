/*
 * Creates human objects for the engine from a ROK file's groups or from an HML file, and finds
 * such an object by handle. Each loader refuses a null or too long name, builds a fresh
 * TObjectElement, sets its model up in the scene through PrepareHumanObject, loads into it, and
 * only then hands it to the engine's object list through AppendHumanObject. Any failure returns -1
 * before the append, so the unique_ptr destroys the half-built element and the list never sees it.
 * After a failed load, a message is shown.
 */
#include "engine/human/human_loads.h"

#include <cstring>

#include "engine/core/engine_state.h"
#include "engine/core/text_encoding.h"
#include "engine/core/zovrik3d.h"
#include "engine/platform/message_box.h"

namespace zovrik {

// Null when the object list holds no human object for that handle.
TZidezeza3Z* humanAt(int object) {
    TObjectElement* element = engineState().objects.find(object, kHumanObject);
    return element ? &element->human : nullptr;
}

bool PrepareHumanObject(TObjectElement& element) {
    if (element.human.model.SetUp(engineState().scene())) return true;
    showError("Zidezeza3Zが初期化できません");
    return false;
}

// The kind is set before appending, so that humanAt's lookup by kHumanObject finds the element.
int AppendHumanObject(std::unique_ptr<TObjectElement> element) {
    element->kind = kHumanObject;
    return engineState().objects.append(std::move(element));
}

namespace {
// The name is converted with displayText before it goes into the message.
void showCannotOpenRok(const char* fileName) {
    showError("rokファイル:%sがオープンできません。", displayText(fileName).c_str());
}
}  // namespace

}  // namespace zovrik

using namespace zovrik;

ZOVRIK_API int _LoadObjectGroupsRok(const char* file, unsigned char optimise,
                                    unsigned char removeFaces, unsigned char smoothing,
                                    double angle) {
    if (!file) return -1;
    // A longer name would have to be cut into the name of some other file.
    if (std::strlen(file) > kMaxLoadNameLength) {
        showCannotOpenRok(file);
        return -1;
    }
    auto element = std::make_unique<TObjectElement>();
    if (!PrepareHumanObject(*element)) return -1;
    if (!element->human.model.ImportRokGroups(file, optimise != 0, removeFaces != 0,
                                              smoothing != 0, angle)) {
        showCannotOpenRok(file);
        return -1;
    }
    return AppendHumanObject(std::move(element));
}

ZOVRIK_API int _LoadHML(const char* file) {
    if (!file) return -1;
    if (std::strlen(file) > kMaxLoadNameLength) {
        showCannotOpenRok(file);
        return -1;
    }
    auto element = std::make_unique<TObjectElement>();
    if (!PrepareHumanObject(*element)) return -1;
    if (!element->human.LoadHML(file)) {
        showCannotOpenRok(file);
        return -1;
    }
    return AppendHumanObject(std::move(element));
}
