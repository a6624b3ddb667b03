#pragma once
// BVH export of one motion of a human figure: the part hierarchy with the joints' offsets
// (interchange_skeleton.h: y up, the engine's unit), the root's position channels and every
// joint's rotation channels in the order Z, X, Y (the joint turns by Rz · Rx · Ry), and one
// frame every 1/fps seconds over one period (motion_sampling.h). A joint name that is not
// plain ASCII letters, digits and underscores is written as part<index>, with the part's
// name in a comment line ("# part<index>: name", UTF-8) after the frames (Assimp refuses any
// line it does not know inside the hierarchy); every name is unique. A
// figure with several root parts hangs them under one more root joint, "figure".
#include <string>

#include "engine/human/human_model.h"

namespace zovrik {

inline constexpr int kBvhMaxFramesPerSecond = 1000;
inline constexpr long long kBvhMaxFrames = 1000000;

enum class BvhResult { kWritten, kNothingToExport, kCannotWrite };

// Writes the named motion (Shift-JIS, compared byte for byte) at fps frames a second to path,
// replacing an old file only when the new one is complete. kNothingToExport sets problem (a
// message for the user): no parts, a cyclic chain, no motion of that name, one that cannot be
// played, fps outside 1..kBvhMaxFramesPerSecond, more than kBvhMaxFrames frames. The figure is
// not changed.
BvhResult WriteBVH(const TZidezeza3Z& figure, const char* motionName, int fps, const char* path,
                   std::string& problem);

}  // namespace zovrik
