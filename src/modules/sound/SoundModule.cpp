// The entry point of the loadable sound player module.
#include "modules/sound/QtSoundPlayer.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT SoundPlayer* OrrisdeckCreateSoundPlayer() {
    return new QtSoundPlayer;
}
