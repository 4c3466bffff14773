/*
 * Reads the four speed settings at start-up and writes them back, with the two folders, at
 * shutdown. Each speed is stored as decimal text under the same name in both directions.
 */
#include "PictureDefaults.h"

#include "platform/SettingsStore.h"
#include "platform/Text.h"

#include <limits>

namespace {

// The stored speed as an integer; 0 (also for "", " " and non-numbers) gives fallback.
int StoredSpeed(const SettingsStore& settings, const QString& name, int fallback) {
    // Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4.
    const long long value =
        Text::RoundHalfEven(Text::LeadingNumber(settings.ReadSettingValue(name)));
    // A stored 0 is taken as missing, so a speed saved as 0 comes back at its default on the next
    // run.
    if (value == 0)
        return fallback;
    // Values beyond the int range are clamped, not wrapped: 3000000000 gives 2147483647.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace

PictureDefaults LoadPictureDefaults(const SettingsStore& settings) {
    PictureDefaults defaults;
    // The fallbacks equal the struct's own defaults, so an empty store gives 9, 9, 3, 3.
    defaults.panRate = StoredSpeed(settings, QStringLiteral("panrate"), 9);
    defaults.fadeRate = StoredSpeed(settings, QStringLiteral("faderate"), 9);
    defaults.wipeRate = StoredSpeed(settings, QStringLiteral("wiperate"), 3);
    defaults.zoomSpeed = StoredSpeed(settings, QStringLiteral("zoomspeed"), 3);
    return defaults;
}

void WriteShutdownSettings(SettingsStore& settings, const QString& slideshowFolder,
                           const QString& pictureFolder, int panRate, int zoomSpeed, int fadeRate,
                           int wipeRate) {
    settings.WriteSettingValue(QStringLiteral("ssaddr"), slideshowFolder);
    settings.WriteSettingValue(QStringLiteral("pixfldr"), pictureFolder);
    // Speeds are written as plain decimal text (9 becomes "9"), which StoredSpeed reads back
    // unchanged unless the value is 0.
    settings.WriteSettingValue(QStringLiteral("panrate"), QString::number(panRate));
    settings.WriteSettingValue(QStringLiteral("zoomspeed"), QString::number(zoomSpeed));
    settings.WriteSettingValue(QStringLiteral("faderate"), QString::number(fadeRate));
    settings.WriteSettingValue(QStringLiteral("wiperate"), QString::number(wipeRate));
}
