/*
 * Creates a sound player through a maker function looked up in the separately loaded sound module,
 * or returns none when no maker is found.
 */
#include "SoundModule.h"

#include "platform/ProgramModules.h"
#include "platform/SoundPlayer.h"

namespace SoundModule {

std::unique_ptr<SoundPlayer> Create() {
    using Maker = SoundPlayer* (*)();
    const auto make = ProgramModules::Load<Maker>(ProgramModules::Sound);
    return std::unique_ptr<SoundPlayer>(make ? make() : nullptr);
}

} // namespace SoundModule
