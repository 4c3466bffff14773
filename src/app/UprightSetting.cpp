/*
 * Reads and writes the upright flag as text under one setting key.
 */
#include "UprightSetting.h"

#include "platform/SettingsStore.h"

#include <QString>

namespace {
const QString Name = QStringLiteral("upright");
}

bool ReadUprightSetting(const SettingsStore& settings) {
    // Trimming means " 0 " also reads as off; any other text, empty included, reads as on.
    return settings.ReadSettingValue(Name).trimmed() != QLatin1String("0");
}

void WriteUprightSetting(SettingsStore& settings, bool upright) {
    settings.WriteSettingValue(Name, upright ? QStringLiteral("1") : QStringLiteral("0"));
}
