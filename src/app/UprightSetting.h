#pragma once

class SettingsStore;

// The setting "upright": whether pictures are shown as their EXIF Orientation says, stored
// as "1" or "0". On when it was never stored (or stored empty); only "0" turns it off.
bool ReadUprightSetting(const SettingsStore& settings);
void WriteUprightSetting(SettingsStore& settings, bool upright);
