#pragma once
// A motion's curves as keyframes for interchange files: the engine's own evaluation
// (motion_smooth.h) sampled over one period and turned into the joints' local rotations
// (interchange_skeleton.h). A repeating motion is sampled on [0, period], its last sample being
// its first again; any other on [0, period], its last sample the end of its last segment (the
// engine jumps back to key 0 right after it).
#include <vector>

#include "engine/base/rotation.h"
#include "engine/base/vector.h"
#include "engine/human/human_motion.h"
#include "engine/human/interchange_skeleton.h"
#include "engine/human/motion_smooth.h"

namespace zovrik {

struct MotionSamples {
    std::vector<double> times;        // seconds from 0, increasing
    // times.size() × part count local rotations, sample after sample; of unit length, each
    // part's signs continuous from sample to sample (so shortest-path slerp follows the curve).
    std::vector<Rotation> rotations;
    std::vector<Vector> roots;        // the figure's root position per sample (engine axes)

    const Rotation* at(size_t sample, int parts) const {
        return rotations.data() + sample * static_cast<size_t>(parts);
    }
};

// The angle in degrees between two rotations, whatever their signs.
double angleBetweenDegrees(const Rotation& a, const Rotation& b);
// Spherical linear interpolation along the shorter arc, as glTF players and Assimp do.
Rotation slerp(const Rotation& a, const Rotation& b, Real u);

// Samples so that slerp between neighbouring samples stays within toleranceDegrees of the
// engine's curve for every part, and linear interpolation of the root within rootTolerance.
// False when the motion cannot be evaluated (no keys or parts, a period not above 0).
bool sampleMotionAdaptively(const InterchangeSkeleton& skeleton, const THumanMoveElement& motion,
                            double toleranceDegrees, Real rootTolerance, MotionSamples& samples);

// The number of frames at fps frames a second over one period: a repeating motion's frames
// cover [0, period) (the next frame would be the first again), any other's [0, period].
// 0 when fps is below 1 or the motion cannot be evaluated.
long long motionFrameCount(const THumanMoveElement& motion, int fps);

// Samples frames 0 .. frames − 1 at fps frames a second (frames from motionFrameCount).
bool sampleMotionAtRate(const InterchangeSkeleton& skeleton, const THumanMoveElement& motion,
                        int fps, long long frames, MotionSamples& samples);

}  // namespace zovrik
