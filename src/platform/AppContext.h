#pragma once

#include "SettingsTable.h"

#include <QString>

class Clock;
class Dialogs;
class Screen;
class ScreenSaver;
class SettingsStore;
class SoundPlayer;

// One key function of the player: the name shown to the user and the key code
// (Windows virtual-key numbering, which stored settings carry).
struct KeyAssignment {
    QString name;
    int code = 0;
};

// The four key functions of the player, in their fixed order.
struct KeyAssignments {
    KeyAssignment leftButton{QStringLiteral("PAGE UP"), 33};
    KeyAssignment rightButton{QStringLiteral("PAGE DOWN"), 34};
    KeyAssignment exit{QStringLiteral("ESC"), 27};
    KeyAssignment goBack{QStringLiteral("LEFT ARROW"), 37};
};

// The screen size kept by the display check for the layout and the player.
struct ScreenMetrics {
    int width = 0;
    int height = 0;
    int widthTwips = 0;
    int heightTwips = 0;
};

// The program-wide state and the seams to the outside world, created once by main and
// passed by reference. There are no mutable globals besides this.
struct AppContext {
    AppContext(Dialogs& dialogs, SettingsStore& settings, Screen& screen, Clock& clock,
               SoundPlayer& sound, ScreenSaver& screenSaver)
        : dialogs(dialogs), settings(settings), screen(screen), clock(clock), sound(sound),
          screenSaver(screenSaver) {}

    Dialogs& dialogs;
    SettingsStore& settings;
    Screen& screen;
    Clock& clock;
    SoundPlayer& sound;
    ScreenSaver& screenSaver;

    // The stored settings, read once when the main window loads; every write goes through it.
    SettingsTable storedSettings;
    QString slideshowFolder; // SlideshowFolder, setting "ssaddr"
    QString pictureFolder;   // PictureFolder, setting "pixfldr"
    int panRate = 9;         // PanRate, setting "panrate"
    bool upright = true;     // pictures shown as their EXIF Orientation says, setting "upright"
    QString helpFile;        // the help file beside the executable
    QString programFolder;   // the executable's folder: placeholders, pointer image, help
    ScreenMetrics screenMetrics;
    KeyAssignments keys;
};
