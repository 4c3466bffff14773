#pragma once

// The fade-out of the show's sound at a slide whose Position is "Off", followed alike by the
// live show, the video's sound track and the video's picture timing: 25 steps a tenth of a
// second apart, the first at once. Step i lowers the volume by 7 * i hundredths of a decibel;
// the sound stops when the last step's tenth is over, 2.5 seconds after the fade began.
namespace SoundFade {

// The volume a show plays its sound at, in hundredths of a decibel (-6 dB).
constexpr int PlayVolume = -600;
constexpr int Steps = 25;
constexpr double StepSeconds = 0.1;
// How long the fade lasts: the picture waits this long before it changes.
constexpr double Seconds = Steps * StepSeconds;

// The steps taken `elapsed` seconds after the fade began: 1 at once, one more every
// StepSeconds, never more than Steps.
int StepsAt(double elapsed);

// What step `step` (1 to Steps) takes off the volume, in hundredths of a decibel.
constexpr int StepDrop(int step) {
    return 7 * step;
}

// The volume `elapsed` seconds after the fade began, of a sound that played at PlayVolume.
int VolumeAt(double elapsed);

} // namespace SoundFade
