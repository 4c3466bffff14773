/*
 * Keeps the program's settings in one table indexed by the Setting enum, giving each setting its
 * stored name, kind and default. Read pulls every value from a SettingsStore once, into stored_.
 * text, number and flag then answer from that copy and fall back to the default. Each write goes
 * to the store first and then into stored_, so later reads see the written text without going back
 * to the store.
 */
#include "SettingsTable.h"

#include "SettingsStore.h"
#include "Text.h"

#include <limits>

namespace {

enum class Kind { Text, Speed, Flag };

struct Entry {
    Setting setting;
    const char* name;
    Kind kind;
    const char* fallback; // the default, in its stored text form
};

// The program's settings, each with its stored name and default.
constexpr Entry Entries[] = {
    {Setting::SlideshowFolder, "ssaddr", Kind::Text, ""},
    {Setting::PictureFolder, "pixfldr", Kind::Text, ""},
    {Setting::PanRate, "panrate", Kind::Speed, "9"},
    {Setting::ZoomSpeed, "zoomspeed", Kind::Speed, "3"},
    {Setting::FadeRate, "faderate", Kind::Speed, "9"},
    {Setting::WipeRate, "wiperate", Kind::Speed, "3"},
    {Setting::Upright, "upright", Kind::Flag, "1"},
    {Setting::Keys, "keys", Kind::Text, "PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#"},
    {Setting::LargeScreens, "largescreens", Kind::Text, ""},
};

// Indexing by the enum's value works only because Entries lists the settings in the order of
// Setting; the static_assert checks the count, not the order.
const Entry& EntryOf(Setting setting) {
    static_assert(std::size(Entries) == size_t(Setting::LargeScreens) + 1, "one entry per setting");
    return Entries[int(setting)];
}

// A speed's text as a whole number; 0 (also for "", " " and non-numbers) when none.
long long SpeedOf(const QString& text) {
    // For example " 2.5x" reads as 2.5 and rounds to 2, "3.5" rounds to 4, and " " has no digits
    // and gives 0.
    return Text::RoundHalfEven(Text::LeadingNumber(text));
}

} // namespace

SettingsTable::SettingsTable() = default;

SettingsTable SettingsTable::Read(const SettingsStore& store) {
    SettingsTable table;
    for (const Entry& entry : Entries) {
        // A null value keeps the slot null, and so does an empty one, so text() later gives the
        // default.
        const QString value = store.ReadSettingValue(QLatin1String(entry.name));
        // The store keeps an empty value as a single space; a missing one reads as "".
        if (!value.isEmpty())
            table.stored_[int(entry.setting)] = value;
    }
    return table;
}

QString SettingsTable::StoredName(Setting setting) {
    return QLatin1String(EntryOf(setting).name);
}

QString SettingsTable::text(Setting setting) const {
    const QString& value = stored_[int(setting)];
    // Only a null slot falls back; a value held as a single space is returned as that space, not
    // as the default.
    return value.isNull() ? QLatin1String(EntryOf(setting).fallback) : value;
}

int SettingsTable::number(Setting setting) const {
    const long long value = SpeedOf(stored_[int(setting)]);
    // A zero, missing or non-numeric value gives the default's number, so a stored "0" for
    // "panrate" reads as 9.
    if (value == 0)
        return int(SpeedOf(QLatin1String(EntryOf(setting).fallback)));
    // Numbers past int saturate rather than wrap: "3e9" reads as 3000000000 and gives 2147483647.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

bool SettingsTable::flag(Setting setting) const {
    // Trimming makes " 0 " turn the flag off too; any other text, including a held single space,
    // leaves it on.
    return text(setting).trimmed() != QLatin1String("0");
}

void SettingsTable::writeText(SettingsStore& store, Setting setting, const QString& text) {
    store.WriteSettingValue(StoredName(setting), text);
    // Stored empty, it reads back as a space.
    stored_[int(setting)] = text.isEmpty() ? QStringLiteral(" ") : text;
}

void SettingsTable::writeNumber(SettingsStore& store, Setting setting, int number) {
    // Writes the decimal form, which number() reads back unchanged except 0, which reads back as
    // the setting's default.
    writeText(store, setting, QString::number(number));
}

void SettingsTable::writeFlag(SettingsStore& store, Setting setting, bool flag) {
    writeText(store, setting, flag ? QStringLiteral("1") : QStringLiteral("0"));
}

// Keys and LargeScreens are left as they are here.
void SettingsTable::writeKept(SettingsStore& store, const KeptSettings& kept) {
    writeText(store, Setting::SlideshowFolder, kept.slideshowFolder);
    writeText(store, Setting::PictureFolder, kept.pictureFolder);
    writeNumber(store, Setting::PanRate, kept.panRate);
    writeNumber(store, Setting::ZoomSpeed, kept.zoomSpeed);
    writeNumber(store, Setting::FadeRate, kept.fadeRate);
    writeNumber(store, Setting::WipeRate, kept.wipeRate);
    writeFlag(store, Setting::Upright, kept.upright);
}
