/*
 * Reads and writes single text values in the program's per-user settings through a fresh QSettings
 * for each call. Stored values of other types become text or are dropped.
 */
#include "QSettingsStore.h"

#include <QSettings>

namespace {
// A value that does not fit the reader's 1024-byte buffer reads as "".
constexpr int MaxValueBytes = 1023;

} // namespace

QString QSettingsStore::ReadSettingValue(const QString& name) const {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Quenneth"), QStringLiteral("Orrisdeck"));
    const QVariant value = settings.value(name);
    if (!value.isValid())
        return QString();
    QString text;
    switch (value.typeId()) {
    case QMetaType::QString: text = value.toString(); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    // Integers are narrowed to 32 bits, so a stored 4294967295 reads as "-1".
    case QMetaType::ULongLong: text = QString::number(qint32(value.toLongLong())); break;
    default: return QString();
    }
    // The limit counts local 8-bit bytes, not characters.
    if (text.toLocal8Bit().size() > MaxValueBytes)
        return QString();
    const int zero = text.indexOf(QChar(0));
    return zero >= 0 ? text.left(zero) : text;
}

bool QSettingsStore::WriteSettingValue(const QString& name, const QString& text) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quenneth"),
                       QStringLiteral("Orrisdeck"));
    // An empty text is stored as one space, so reading it back yields " ".
    settings.setValue(name, text.isEmpty() ? QStringLiteral(" ") : text);
    // Flushing first makes the status report whether the write reached the file.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
