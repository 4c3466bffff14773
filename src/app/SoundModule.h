#pragma once

#include <memory>

class SoundPlayer;

// The sound player over Qt Multimedia lives in a module of its own, loaded when the first
// sound file is opened, so that the program starts without loading the media libraries.
namespace SoundModule {

// A new sound player from the module; none when the module cannot be loaded, the reason
// then written to the log.
std::unique_ptr<SoundPlayer> Create();

} // namespace SoundModule
