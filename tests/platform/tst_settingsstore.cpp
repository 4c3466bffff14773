/*
 * Tests how QSettingsStore keeps named text settings and how SettingsTable turns them into texts,
 * numbers and a flag. initTestCase points XDG_CONFIG_HOME at a temporary folder before any
 * QSettings is made. Every later store, and the plain QSettings objects that plant or inspect raw
 * values, then share one file there for the whole run. Round trips write through one store and
 * read through a new one, showing how text changes on the way. In-memory stores check the table's
 * defaults, its parsing of speeds and the order of its writes.
 */
#include "platform/QSettingsStore.h"
#include "platform/SettingsTable.h"
#include "support/Fakes.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// QtTest runs initTestCase first and the other slots in the order declared here, so values written
// by earlier slots are still in the shared file for later ones.
class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void missingValueReadsEmpty();
    void numbersStoredByAnotherToolReadAsText();
    void otherValueTypesReadEmpty();
    void tableRoundTrip_data();
    void tableRoundTrip();
    void tableMissingValuesTakeTheDefaults();
    void tableSpeeds_data();
    void tableSpeeds();
    void tableWritesKeptSettingsInOrder();

private:
    // Lives as long as the test object, so the settings file stays in one folder for every slot.
    QTemporaryDir config_;
};

void TestSettingsStore::initTestCase() {
    QVERIFY(config_.isValid());
    // Before the first QSettings: the store's file then lands in the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    QSettingsStore store;
    // Writing one value makes the store create its file. Where that file lands shows the
    // organisation and application names that the plain QSettings in later slots must repeat to
    // reach the same file.
    QVERIFY(store.WriteSettingValue("probe", "x"));
    QVERIFY(QFile::exists(config_.filePath("Quenneth/Orrisdeck.conf")));
}

void TestSettingsStore::roundTrip_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    // An empty value cannot be read back as empty: it comes back as a single space, which is why
    // the table rows below also expect " " for empty texts.
    QTest::newRow("empty is stored as a space") << ""
                                                << " ";
    QTest::newRow("space") << " "
                           << " ";
    QTest::newRow("path with spaces") << "/home/ann/My Shows"
                                      << "/home/ann/My Shows";
    QTest::newRow("stored keys") << "PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#"
                                 << "PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#";
    QTest::newRow("comma, semicolon, quote") << "a, b; \"c\" = d"
                                             << "a, b; \"c\" = d";
    // QSettings gives a leading @ its own meaning in stored text, so this row checks that such
    // text still comes back unchanged.
    QTest::newRow("leading at sign") << "@Variant(x)"
                                     << "@Variant(x)";
    QTest::newRow("backslashes") << "C:\\Shows\\"
                                 << "C:\\Shows\\";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/ann/Fotos é")
                               << QString::fromUtf8("/home/ann/Fotos é");
    QTest::newRow("1023 bytes fit") << QString(1023, 'a') << QString(1023, 'a');
    // The write still reports success; only the read comes back empty.
    QTest::newRow("1024 bytes do not") << QString(1024, 'a') << "";
    // The zero character and everything after it are lost on the way back.
    QTest::newRow("cut at a zero") << QString("ab") + QChar(0) + "cd"
                                   << "ab";
}

void TestSettingsStore::roundTrip() {
    QFETCH(QString, written);
    QFETCH(QString, read);
    QSettingsStore store;
    QVERIFY(store.WriteSettingValue("ssaddr", written));
    QCOMPARE(QSettingsStore().ReadSettingValue("ssaddr"), read);
}

void TestSettingsStore::missingValueReadsEmpty() {
    // Counts on no slot ever writing this name into the shared file.
    const QString value = QSettingsStore().ReadSettingValue("neverwritten");
    QVERIFY(value.isEmpty());
}

void TestSettingsStore::numbersStoredByAnotherToolReadAsText() {
    {
        // A plain QSettings with the same names plants integer values in the store's file; the
        // store turns them into decimal text.
        QSettings other(QSettings::NativeFormat, QSettings::UserScope, "Quenneth", "Orrisdeck");
        other.setValue("panrate", 12);
        other.setValue("faderate", -7);
    }
    QSettingsStore store;
    QCOMPARE(store.ReadSettingValue("panrate"), QString("12"));
    QCOMPARE(store.ReadSettingValue("faderate"), QString("-7"));
}

void TestSettingsStore::otherValueTypesReadEmpty() {
    {
        QSettings other(QSettings::NativeFormat, QSettings::UserScope, "Quenneth", "Orrisdeck");
        // A string list value reads back as an empty string, not as any joined text.
        other.setValue("pixfldr", QStringList{"a", "b"});
    }
    QCOMPARE(QSettingsStore().ReadSettingValue("pixfldr"), QString());
}

// Each setting is written through the table under its stored name, in its stored form, and
// read back by a table made from a new store.
void TestSettingsStore::tableRoundTrip_data() {
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // as stored
    QTest::newRow("slideshows folder") << Setting::SlideshowFolder << "ssaddr"
                                       << "/home/ann/My Shows";
    // An empty folder is written as empty text, yet both the file and the tables below hold a
    // single space.
    QTest::newRow("empty folder") << Setting::SlideshowFolder << "ssaddr"
                                  << "";
    QTest::newRow("picture folder") << Setting::PictureFolder << "pixfldr"
                                    << "/home/ann/Fotos";
    QTest::newRow("pan rate") << Setting::PanRate << "panrate"
                              << "12";
    QTest::newRow("zoom speed") << Setting::ZoomSpeed << "zoomspeed"
                                << "1";
    QTest::newRow("fade rate") << Setting::FadeRate << "faderate"
                               << "5";
    QTest::newRow("wipe rate") << Setting::WipeRate << "wiperate"
                               << "-7";
    QTest::newRow("upright off") << Setting::Upright << "upright"
                                 << "0";
    QTest::newRow("upright on") << Setting::Upright << "upright"
                                << "1";
    QTest::newRow("keys") << Setting::Keys << "keys"
                          << "F5#116#B#66#ESC#27#X#88#";
}

void TestSettingsStore::tableRoundTrip() {
    QFETCH(Setting, setting);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(SettingsTable::StoredName(setting), name);

    QSettingsStore store;
    SettingsTable written;
    // Every enumerator from PanRate to WipeRate is treated as a number setting and written with
    // writeNumber; Upright goes through writeFlag as "1" or "0".
    const bool isSpeed = setting >= Setting::PanRate && setting <= Setting::WipeRate;
    if (isSpeed)
        written.writeNumber(store, setting, text.toInt());
    else if (setting == Setting::Upright)
        written.writeFlag(store, setting, text == QLatin1String("1"));
    else
        written.writeText(store, setting, text);

    const QString stored = text.isEmpty() ? QStringLiteral(" ") : text;
    // A plain QSettings reads the raw value, bypassing the store, to check the stored name and its
    // text form in the file.
    QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "Quenneth", "Orrisdeck")
                 .value(name)
                 .toString(),
             stored);
    const SettingsTable read = SettingsTable::Read(QSettingsStore());
    // Both the table that did the writing and one read afresh must give the value; the cast gives
    // the two pointers one type, which the braced list needs.
    for (const SettingsTable* table : {static_cast<const SettingsTable*>(&written), &read}) {
        if (isSpeed)
            QCOMPARE(table->number(setting), text.toInt());
        else if (setting == Setting::Upright)
            QCOMPARE(table->flag(setting), text == QLatin1String("1"));
        else
            QCOMPARE(table->text(setting), stored);
    }
}

void TestSettingsStore::tableMissingValuesTakeTheDefaults() {
    const MemorySettingsStore empty;
    // A table made with no store and one read from an empty store must agree on every default.
    for (const SettingsTable& table : {SettingsTable(), SettingsTable::Read(empty)}) {
        QCOMPARE(table.text(Setting::SlideshowFolder), QString());
        QCOMPARE(table.text(Setting::PictureFolder), QString());
        QCOMPARE(table.number(Setting::PanRate), 9);
        QCOMPARE(table.number(Setting::FadeRate), 9);
        QCOMPARE(table.number(Setting::WipeRate), 3);
        QCOMPARE(table.number(Setting::ZoomSpeed), 3);
        QVERIFY(table.flag(Setting::Upright));
        QCOMPARE(table.text(Setting::Keys),
                 QStringLiteral("PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#"));
    }
}

void TestSettingsStore::tableSpeeds_data() {
    QTest::addColumn<QString>("stored");      // the same text under all four names
    QTest::addColumn<QList<int>>("expected"); // pan, fade, wipe, zoom
    QTest::newRow("five") << "5" << QList<int>{5, 5, 5, 5};
    // A stored zero is treated like a missing value, so each speed takes its default: 9 for pan
    // and fade, 3 for wipe and zoom.
    QTest::newRow("zero counts as missing") << "0" << QList<int>{9, 9, 3, 3};
    QTest::newRow("not a number") << "abc" << QList<int>{9, 9, 3, 3};
    QTest::newRow("stored empty (a space)") << " " << QList<int>{9, 9, 3, 3};
    QTest::newRow("rounds half to even") << "2.5" << QList<int>{2, 2, 2, 2};
    // 0.4 rounds to 0, which then counts as missing, as in the zero row.
    QTest::newRow("rounds to zero") << "0.4" << QList<int>{9, 9, 3, 3};
    // Leading spaces are skipped and the text after the number is ignored, so " 7 fast" gives 7.
    QTest::newRow("leading number") << " 7 fast" << QList<int>{7, 7, 7, 7};
    // Values beyond int range are clamped to the nearest int limit.
    QTest::newRow("far too large")
        << "1e30" << QList<int>{2147483647, 2147483647, 2147483647, 2147483647};
    // The minimum is spelt -2147483647 - 1 because the literal 2147483648 does not fit in int.
    QTest::newRow("far too small")
        << "-1e30"
        << QList<int>{-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1};
}

void TestSettingsStore::tableSpeeds() {
    QFETCH(QString, stored);
    QFETCH(QList<int>, expected);
    MemorySettingsStore settings;
    for (const char* name : {"panrate", "faderate", "wiperate", "zoomspeed"})
        settings.values.insert(QLatin1String(name), stored);
    const SettingsTable table = SettingsTable::Read(settings);
    QCOMPARE((QList<int>{table.number(Setting::PanRate), table.number(Setting::FadeRate),
                         table.number(Setting::WipeRate), table.number(Setting::ZoomSpeed)}),
             expected);
}

// A store that records the order of writes.
class OrderedSettingsStore final : public SettingsStore {
public:
    // Each write is recorded as name=text in call order and reports success.
    QStringList writes;
    // Every read gives an empty string.
    QString ReadSettingValue(const QString&) const override { return QString(); }
    bool WriteSettingValue(const QString& name, const QString& text) override {
        writes.append(name + QLatin1Char('=') + text);
        return true;
    }
};

void TestSettingsStore::tableWritesKeptSettingsInOrder() {
    // The slideshow folder and keys are left unset, and keys are not among the names written
    // below.
    KeptSettings kept;
    kept.pictureFolder = QStringLiteral("/home/ann/Pictures");
    kept.panRate = 9;
    kept.zoomSpeed = 3;
    kept.fadeRate = 7;
    kept.wipeRate = 2;
    kept.upright = false;
    OrderedSettingsStore settings;
    SettingsTable table;
    table.writeKept(settings, kept);
    // The order is slideshow folder, picture folder, pan, zoom, fade, wipe, upright; the unset
    // folder goes out as empty text and false as 0.
    QCOMPARE(settings.writes,
             (QStringList{"ssaddr=", "pixfldr=/home/ann/Pictures", "panrate=9", "zoomspeed=3",
                          "faderate=7", "wiperate=2", "upright=0"}));
    // The table holds what it wrote; an empty folder is kept as a single space.
    QCOMPARE(table.text(Setting::SlideshowFolder), QStringLiteral(" "));
    QCOMPARE(table.number(Setting::FadeRate), 7);
    QVERIFY(!table.flag(Setting::Upright));
}

QTEST_APPLESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
