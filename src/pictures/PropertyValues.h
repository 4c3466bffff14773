#pragma once

#include "platform/PropertyItems.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The value of one property item as text: the first value only, rationals as "n/d"
// unreduced; "" for a missing value or an unknown type.
QString PropertyValueText(const PropertyItem& item);

// Reads an EXIF date "YYYY:MM:DD HH:MM:SS" by character position. Parts out of range roll
// over into the neighbouring unit (month 0 is December of the year before). Years are read
// as written, at least year 1, and a result before 1 January of year 1 becomes that day; so
// the "0000:00:00 00:00:00" of cameras without a clock reads as 0001-01-01 00:00:00. The
// result is in UTC so that no daylight-saving gap moves it. nullopt when a part is not a
// number.
std::optional<QDateTime> ParsePropertyDate(const QString& text);

// A date and time in the locale's general form: the short date (its year in four digits), a
// space and the long time (without a time zone, which EXIF does not record); the date alone
// at exactly midnight.
QString GeneralDateText(const QDateTime& dateTime, const QLocale& locale);
