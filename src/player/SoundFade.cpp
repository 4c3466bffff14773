#include "SoundFade.h"

#include <algorithm>
#include <cmath>

namespace SoundFade {

int StepsAt(double elapsed) {
    // The small allowance keeps a step that is due exactly now from waiting for the next
    // tenth when the subtraction of two clock readings falls just short.
    return std::clamp(int(std::floor(elapsed / StepSeconds + 1e-9)) + 1, 1, Steps);
}

int VolumeAt(double elapsed) {
    int volume = PlayVolume;
    for (int step = 1, steps = StepsAt(elapsed); step <= steps; ++step)
        volume -= StepDrop(step);
    return volume;
}

} // namespace SoundFade
