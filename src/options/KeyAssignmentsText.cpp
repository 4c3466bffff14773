/*
 * Reads and writes the player's four key assignments as one '#'-separated text, name then code for
 * each, in the order left button, right button, exit, go back; StoredKeysText writes the form
 * LoadKeyAssignments reads.
 */
#include "KeyAssignmentsText.h"

#include "platform/Text.h"

#include <QStringList>
#include <limits>

namespace {

int StoredCode(const QString& field) {
    // The leading number is rounded half to even, so "32.5" gives 32; a value outside int's range
    // gives 0.
    const long long value = Text::RoundHalfEven(Text::LeadingNumber(field));
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return int(value);
}

} // namespace

KeyAssignments LoadKeyAssignments(const QString& stored, bool reset) {
    // The trailing '#' adds a ninth, empty field; only the first eight are read.
    const QStringList fields = stored.split(QLatin1Char('#'));
    if (reset || fields.size() < 8)
        return KeyAssignments();
    KeyAssignments keys;
    KeyAssignment* rows[] = {&keys.leftButton, &keys.rightButton, &keys.exit, &keys.goBack};
    for (int row = 0; row < 4; ++row) {
        rows[row]->name = fields.at(2 * row);
        rows[row]->code = StoredCode(fields.at(2 * row + 1));
    }
    return keys;
}

KeyAssignments StoredKeyAssignments(const SettingsTable& settings, bool reset) {
    return LoadKeyAssignments(settings.text(Setting::Keys), reset);
}

QString StoredKeysText(const KeyAssignments& keys) {
    QString text;
    for (const KeyAssignment* row : {&keys.leftButton, &keys.rightButton, &keys.exit, &keys.goBack})
        text += row->name + QLatin1Char('#') + QString::number(row->code) + QLatin1Char('#');
    return text;
}
