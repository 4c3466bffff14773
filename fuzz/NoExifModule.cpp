// The libFuzzer build leaves out the EXIF module (exiv2): the metadata copy of a turn keeps
// the written file as it is.
#include "platform/PropertyItems.h"

bool CopyPictureMetadata(const QByteArray&, QByteArray&, QString*) {
    return true;
}
