#pragma once

class Dialogs;
class Screen;
class SettingsStore;
struct ScreenMetrics;

// Measures the screen into metrics (pixels and twips) and decides whether start-up goes
// on. Below 800 x 600 it refuses with an OK box and returns false; above 1024 x 768 it
// warns with OK/Cancel (Cancel, going on, is the default) and returns true only when the
// user chose Cancel, which settings then remember for that screen size: the warning is
// not shown at that size again. Otherwise it returns true without a message.
bool CheckDisplay(const Screen& screen, Dialogs& dialogs, ScreenMetrics& metrics,
                  SettingsStore& settings);
