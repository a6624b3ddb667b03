#pragma once
// Files named inside model files (the ROK name an HML or P3D file carries) were often written
// on a case-insensitive system, so the name's case need not match the file on disk.
#include <string>

namespace zovrik {

// The name to open for fileName (bytes, relative to the current directory when not
// absolute): fileName itself when something exists under that exact name; otherwise the entry
// of its folder whose name matches the last component when ASCII letters are compared without
// case (the trail bytes of Shift-JIS characters compare exactly), the first such entry in byte
// order when several match; otherwise fileName unchanged, so that opening it reports the name
// the caller knows.
std::string resolveFileName(const std::string& fileName);

}  // namespace zovrik
