#pragma once

#include <QString>

// A panorama is a picture whose file name is longer than 12 characters and starts with
// "panorama" in any case (panorama1.jpg, PANORAMA_lake.bmp; not Panorama.jpg). Both "/" and
// "\" separate the file name from its folder.
bool IsPanorama(const QString& path);

// True for exactly "bmp" or "jpg", case-sensitive: callers pass the last three characters of
// a file name, lower-cased.
bool IsPicture(const QString& extension);
