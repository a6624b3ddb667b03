#pragma once
// Human objects in the engine's object list: finding one by index, and the steps every load
// of a human model shares (the ROK-groups import, HML files and P3D files).
#include <memory>

#include "engine/core/objects.h"
#include "engine/human/human_model.h"

namespace zovrik {

// The human model of the object at index, or null when there is none or it is not a human
// model (every human-model export then does nothing).
TZidezeza3Z* humanAt(int object);

// Prepares a new element's human model: its root frame in the scene with the origin mark on
// it. Shows "Zidezeza3Zが初期化できません" and returns false when that fails.
bool PrepareHumanObject(TObjectElement& element);

// Marks the element as a human model, appends it to the object list and returns its index.
int AppendHumanObject(std::unique_ptr<TObjectElement> element);

// Load file names are at most 255 bytes (a 256-byte buffer with its terminator).
inline constexpr size_t kMaxLoadNameLength = 255;

// The human-model loads: each makes a new human object from a file and returns its index, or
// -1 with the object list unchanged after showing the reader's messages and the file's
// "cannot open" message ("rokファイル:%sがオープンできません。" for ROK groups and HML files,
// "P3Dファイル:%sがオープンできません。" for P3D files). A null or over-long name fails too.
int loadRokGroupsHumanObject(const char* fileName, bool optimise, bool removeFaces,
                             bool smoothing, double angleDegrees);
int loadHmlHumanObject(const char* fileName);
int loadP3dHumanObject(const char* fileName);

}  // namespace zovrik
