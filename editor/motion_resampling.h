#pragma once
// Resampling a motion held on the clipboard from its D frames to N frames before it is pasted:
// repeating the pattern, interpolating it finer through the engine's own motion evaluation,
// extracting the first part of it, or coarsening it. The operations work on the buffer they
// are given; the dialog hands them its own copy.
#include <QString>

#include "editor/clipboard_texts.h"

namespace velquist {

struct EngineApi;

enum class Resampling {
    Repeat,       // frame i <- frame i mod D; period x N / D
    Interpolate,  // frame i <- the motion at frame i's time; period and timing kept
    Extract,      // frames 0 .. N-1 kept; period x N / D
    Coarsen,      // frame i <- frame floor(i x D / N); period kept
};

// The operation the paste dialog's first (RadioButton3) or second (RadioButton4) button runs
// for a change from `from` to `to` frames: growing repeats or interpolates, shrinking extracts
// or coarsens, as the buttons' captions say.
Resampling resamplingFor(int from, int to, bool firstButton);

// The two buttons' captions for that change (the ratio k is the larger count over the smaller,
// in whole numbers; 0 when either count is not above 0).
QString firstButtonCaption(int from, int to);
QString secondButtonCaption(int from, int to);

// Resamples a motion in the buffer to frames frames with an operation that needs no engine
// (Repeat, Extract, Coarsen). Frames equal to the buffer's count change nothing. False, the
// buffer untouched, when the buffer holds no motion, frames is not above 0, or the operation
// is Interpolate.
bool resampleMotion(ClipboardBuffer& motion, int frames, Resampling operation);

// Interpolates a motion in the buffer to frames frames through the engine: the keys are stored
// in a temporary motion of the figure (object 0) under a name of its own, evaluated at the new
// frames' times and the temporary motion is removed again. A repeating motion's frame i lies at
// i / N of the period, a non-repeating one's at i / (N - 1), so the first and last keys stay the
// first and last frames; where a new frame meets an old key the key is taken as it is. The
// result has n parts (the figure's). False, the buffer untouched and the motion list as it
// was, when the buffer holds no motion, frames is below 2, n is not above 0 or the engine
// refuses a step.
bool interpolateMotion(const EngineApi& api, ClipboardBuffer& motion, int frames, int n);

}  // namespace velquist
