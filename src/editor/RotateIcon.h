#pragma once

#include <QIcon>

class QPalette;

// The rotate button's icon: a clockwise circular arrow in the palette's button text colour,
// greyed as the palette greys text on a disabled button, drawn at the usual small icon sizes. It is
// painted rather than looked up in the desktop's icon theme, because the first theme lookup reads
// the theme's whole index and holds up the main window's first showing.
QIcon RotateIcon(const QPalette& palette);
