#include "engine/core/human_objects.h"

#include <cstring>
#include <string>

#include "engine/base/text_encoding.h"
#include "engine/core/engine_state.h"
#include "engine/human/p3d_format.h"
#include "engine/platform/message_box.h"

namespace zovrik {

TZidezeza3Z* humanAt(int object) {
    TObjectElement* element = engineState().objects.find(object, kHumanObject);
    return element ? &element->human : nullptr;
}

bool PrepareHumanObject(TObjectElement& element) {
    if (element.human.model.SetUp(engineState().scene())) return true;
    showError("Zidezeza3Zが初期化できません");
    return false;
}

int AppendHumanObject(std::unique_ptr<TObjectElement> element) {
    element->kind = kHumanObject;
    return engineState().objects.append(std::move(element));
}

namespace {

// The steps every load of a human model shares: a new object whose model read fills, appended
// only when the read succeeds. cannotOpen is the message shown (with the file name) when the
// name is too long or the read fails; the object list is then unchanged.
template <class Read>
int loadHumanObject(const char* fileName, const char* cannotOpen, Read read) {
    if (!fileName) return -1;
    auto showCannotOpen = [&] {
        showError(cannotOpen, displayText(fileName).c_str());
        return -1;
    };
    // A longer name would have to be cut into the name of some other file.
    if (std::strlen(fileName) > kMaxLoadNameLength) return showCannotOpen();
    auto element = std::make_unique<TObjectElement>();
    if (!PrepareHumanObject(*element)) return -1;
    if (!read(element->human)) return showCannotOpen();
    return AppendHumanObject(std::move(element));
}

constexpr char kCannotOpenRok[] = "rokファイル:%sがオープンできません。";

}  // namespace

int loadRokGroupsHumanObject(const char* fileName, bool optimise, bool removeFaces,
                             bool smoothing, double angleDegrees) {
    return loadHumanObject(fileName, kCannotOpenRok, [&](TZidezeza3Z& human) {
        return human.model.ImportRokGroups(fileName, optimise, removeFaces, smoothing,
                                           angleDegrees);
    });
}

int loadHmlHumanObject(const char* fileName) {
    return loadHumanObject(fileName, kCannotOpenRok,
                           [&](TZidezeza3Z& human) { return human.LoadHML(fileName); });
}

int loadP3dHumanObject(const char* fileName) {
    return loadHumanObject(fileName, "P3Dファイル:%sがオープンできません。",
                           [&](TZidezeza3Z& human) { return ReadP3D(human, fileName); });
}

}  // namespace zovrik
