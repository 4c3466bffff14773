#include "PictureNames.h"

#include "platform/Text.h"

bool IsPanorama(const QString& path) {
    const QString name = Text::FileNameOf(path);
    return name.size() > 12 && name.left(8).toLower() == QLatin1String("panorama");
}

bool IsPicture(const QString& extension) {
    return extension == QLatin1String("bmp") || extension == QLatin1String("jpg");
}
