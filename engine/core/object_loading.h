#pragma once
// Loading objects by file type: mesh objects from ROK and X files, human models from P3D
// files, chosen by the end of the file name.
#include <string_view>

namespace zovrik {

// The kind of load a file name selects: ROK by its last three characters in any case (no dot
// needed), X by its last character, P3D by its last three; anything else none.
enum class LoadKind { None, Rok, X, P3d };
LoadKind loadKindOf(std::string_view name);

// Loads a ROK file into a new mesh object with the given import options; the index, or -1
// with the reader's and builder's messages shown and the object list unchanged.
int loadRokMeshObject(const char* name, bool optimise, bool removeFaces, bool smoothing,
                      double angleDegrees, int axis);

// _LoadObject: a ROK, X or P3D file by the end of its name (ROK with the editor's import
// presets); the new object's index, or -1 when the name selects no loader, the object list
// already holds ten objects, or the load fails.
int loadObjectByType(const char* name);

}  // namespace zovrik
