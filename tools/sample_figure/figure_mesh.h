#pragma once
// The sample figure's body: a ROK mesh of rounded shapes, one face group per part of the
// default skeleton, modelled with the arms stretched out sideways (the pose a modeller works
// in), and the joints of its parts.
#include <array>
#include <string>

#include "tools/sample_figure/figure_maths.h"

namespace sample_figure {

// Parts of the default skeleton, in its order; part p carries face group p.
enum Part {
    kWaist, kChest, kHead, kHips,
    kUpperArmL, kUpperArmR, kForearmL, kForearmR, kHandL, kHandR,
    kThighL, kThighR, kShinL, kShinR, kFootL, kFootR,
    kPartCount
};

// Model units per metre. The editor's camera stands 5 units from the figure and shows about
// 2.4 units above and below its centre line; a body of 2.6 units fills most of that height.
inline constexpr double kUnitsPerMetre = 1.5;

// Every part's joint in mesh coordinates (the outstretched arms of the modelled pose).
std::array<Vec, kPartCount> figureJoints();

// Points on the sole of a foot (kFootL or kFootR), mesh coordinates: they decide where the
// ground is in a pose.
std::array<Vec, 3> soleOf(Part foot);

// Height of the ground in mesh coordinates: the figure stands on it.
double groundHeight();

// The whole ROK file text: geometry, then a palette of skin, hair, clothes and shoes.
std::string figureRokText();

}  // namespace sample_figure
