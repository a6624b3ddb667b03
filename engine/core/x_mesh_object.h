#pragma once
// Mesh objects loaded from X files.

namespace zovrik {

// Loads the X file name (opened as given, relative to the current folder when not absolute) into
// a new mesh object: a mesh builder as the visual of a new frame under the scene frame, placed at
// the scene's origin, appended to the object list. Returns its index. When the file cannot be
// loaded (missing, damaged, or one that makes the parsing helper crash or run out of its limits;
// see loadXFile), shows "Xファイル:%sがオープンできません。" with the name, releases what was made
// and returns -1, leaving the object list as it was.
int loadXMeshObject(const char* name);

}  // namespace zovrik
