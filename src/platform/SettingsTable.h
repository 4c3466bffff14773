#pragma once

#include <QString>
#include <array>

class SettingsStore;

// The settings kept between runs, in the order they are written at shutdown.
enum class Setting {
    SlideshowFolder, // "ssaddr"
    PictureFolder,   // "pixfldr"
    PanRate,         // "panrate"
    ZoomSpeed,       // "zoomspeed"
    FadeRate,        // "faderate"
    WipeRate,        // "wiperate"
    Upright,         // "upright"
    Keys,            // "keys"
    LargeScreens,    // "largescreens": screen sizes the user chose to go on at, "1920x1080;..."
};

// The values the program keeps between runs, as it holds them when it closes.
struct KeptSettings {
    QString slideshowFolder;
    QString pictureFolder;
    int panRate = 0;
    int zoomSpeed = 0;
    int fadeRate = 0;
    int wipeRate = 0;
    bool upright = true;
};

// The one table of the stored settings: each setting's stored name (the name existing
// settings files carry) and its default. Read once from the store and handed to whoever
// needs a value; every write goes through it, so the values it holds stay those stored.
//
// A value that is missing or cannot be read as its kind gives the setting's default:
// - folders and the key text are stored as they are (an empty folder is kept as a space);
// - speeds are whole numbers read from the leading number (rounded half to even); a
//   missing, zero or non-numeric one gives the default, one past the range of int the
//   nearest end;
// - "upright" is "1" or "0"; only "0" (spaces aside) turns it off.
class SettingsTable {
public:
    // Every setting at its default.
    SettingsTable();
    // Every setting read once from store.
    static SettingsTable Read(const SettingsStore& store);

    // The name setting is stored under.
    static QString StoredName(Setting setting);

    // The value of a folder or of the key text.
    QString text(Setting setting) const;
    // The value of a speed.
    int number(Setting setting) const;
    // The value of "upright".
    bool flag(Setting setting) const;

    // Stores a value in its stored text form and keeps it as the setting's value.
    void writeText(SettingsStore& store, Setting setting, const QString& text);
    void writeNumber(SettingsStore& store, Setting setting, int number);
    void writeFlag(SettingsStore& store, Setting setting, bool flag);
    // Stores every kept value, in the order of Setting.
    void writeKept(SettingsStore& store, const KeptSettings& kept);

private:
    static constexpr int Count = int(Setting::LargeScreens) + 1;
    std::array<QString, Count> stored_; // the text as read or written; null when missing
};
