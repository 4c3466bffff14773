#include "SoundModule.h"

#include "platform/ProgramModules.h"
#include "platform/SoundPlayer.h"

namespace SoundModule {

std::unique_ptr<SoundPlayer> Create() {
    using Maker = SoundPlayer* (*)();
    const auto make = reinterpret_cast<Maker>(ProgramModules::Resolve(
        QLatin1String(FileName), "OrrisdeckCreateSoundPlayer", QStringLiteral("The sound player")));
    return std::unique_ptr<SoundPlayer>(make ? make() : nullptr);
}

} // namespace SoundModule
