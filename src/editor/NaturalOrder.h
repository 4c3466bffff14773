#pragma once

#include <QString>
#include <QStringList>

// Name order as people read it: runs of digits compare by their value, so "img2" comes
// before "img10"; letters compare without regard to case. Names equal that way fall back to
// a plain comparison so that the order is total.
bool NaturalLess(const QString& a, const QString& b);

// The picture files and video clips among names (file names, no folder), in the order the
// source strip shows them: panoramas (names starting "panorama" in any case) first, then the
// others, each group in natural order, clips among the pictures. Which files count is
// IsSlideFile's rule.
QStringList OrderPictureFiles(const QStringList& names);
