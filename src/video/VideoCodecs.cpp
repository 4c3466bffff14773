/*
 * Loads the video codec module's entry function and, when it loads, returns the codecs that
 * function gives.
 */
#include "VideoCodecs.h"

#include "platform/ProgramModules.h"

namespace VideoCodecsModule {

const VideoCodecs* Load(QString* reason) {
    using Codecs = const VideoCodecs* (*)();
    const auto codecs = ProgramModules::Load<Codecs>(ProgramModules::VideoCodec, reason);
    return codecs ? codecs() : nullptr;
}

} // namespace VideoCodecsModule
