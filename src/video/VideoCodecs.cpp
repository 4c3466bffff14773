#include "VideoCodecs.h"

#include "platform/ProgramModules.h"

namespace VideoCodecsModule {

const VideoCodecs* Load(QString* reason) {
    using Codecs = const VideoCodecs* (*)();
    const auto codecs = reinterpret_cast<Codecs>(
        ProgramModules::Resolve(QLatin1String(FileName), "OrrisdeckVideoCodecs",
                                QStringLiteral("The video export module"), reason));
    return codecs ? codecs() : nullptr;
}

} // namespace VideoCodecsModule
