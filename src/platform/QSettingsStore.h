#pragma once

#include "SettingsStore.h"

// Settings in the user's configuration folder (~/.config/Quenneth/Orrisdeck.conf, or
// under $XDG_CONFIG_HOME), through QSettings.
class QSettingsStore final : public SettingsStore {
public:
    QString ReadSettingValue(const QString& name) const override;
    bool WriteSettingValue(const QString& name, const QString& text) override;
};
