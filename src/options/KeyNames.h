#pragma once

#include <QString>

class QKeyEvent;

// The name shown to the user for a key code (Windows virtual-key numbering). Codes
// without a name of their own are shown as the Windows-1252 character of that code
// (65 "A", 97 "a"); codes outside 1..255 give "".
QString KeyName(int code);

// The Windows virtual-key code of a Qt key event, the numbering the player's key
// assignments and the stored setting "keys" use; 0 for a key without one.
int VirtualKeyCode(const QKeyEvent& event);
