#pragma once

#include <QString>

class SettingsStore;

// The stored speeds that become the main window's sliders, and the two default choices
// that a new slideshow starts from.
struct PictureDefaults {
    int panRate = 9;
    int fadeRate = 9;
    int wipeRate = 3;
    int zoomSpeed = 3;
    int displayTimeIndex = 2; // third display time, 3 seconds
    int transitionIndex = 0;  // "Fade"
};

// Reads "panrate", "faderate", "wiperate" and "zoomspeed"; a missing, zero or
// non-numeric value takes its default (9, 9, 3, 3).
PictureDefaults LoadPictureDefaults(const SettingsStore& settings);

// Writes the settings kept between runs, in the order "ssaddr", "pixfldr", "panrate",
// "zoomspeed", "faderate", "wiperate".
void WriteShutdownSettings(SettingsStore& settings, const QString& slideshowFolder,
                           const QString& pictureFolder, int panRate, int zoomSpeed, int fadeRate,
                           int wipeRate);
