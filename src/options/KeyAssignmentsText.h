#pragma once

#include "platform/AppContext.h"
#include "platform/SettingsTable.h"

#include <QString>

// The player's key assignments from the stored setting "keys": eight fields each ended
// by "#" (name and code of Left mouse button, Right mouse button, Exit, Go back). With
// reset, or when the text splits into fewer than eight fields, all four take their
// defaults; a code field that does not begin with a number gives 0.
KeyAssignments LoadKeyAssignments(const QString& stored, bool reset);

// The assignments of the stored settings (or the defaults with reset), as LoadKeyAssignments
// reads them.
KeyAssignments StoredKeyAssignments(const SettingsTable& settings, bool reset);

// The stored form of the assignments, "PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#"
// for the defaults.
QString StoredKeysText(const KeyAssignments& keys);
