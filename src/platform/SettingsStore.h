#pragma once

#include <QString>

// The per-user store of the program's settings. Every value is text.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The value called name, or "" when it cannot be read.
    virtual QString ReadSettingValue(const QString& name) const = 0;
    // Stores text under name; "" is stored as a single space so that no setting is
    // ever stored empty. Returns whether the value was stored.
    virtual bool WriteSettingValue(const QString& name, const QString& text) = 0;
};
