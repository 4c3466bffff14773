#include "platform/QSettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void missingValueReadsEmpty();
    void numbersStoredByAnotherToolReadAsText();
    void otherValueTypesReadEmpty();

private:
    QTemporaryDir config_;
};

void TestSettingsStore::initTestCase() {
    QVERIFY(config_.isValid());
    // Before the first QSettings: the store's file then lands in the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    QSettingsStore store;
    QVERIFY(store.WriteSettingValue("probe", "x"));
    QVERIFY(QFile::exists(config_.filePath("Quenneth/Orrisdeck.conf")));
}

void TestSettingsStore::roundTrip_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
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
    QTest::newRow("leading at sign") << "@Variant(x)"
                                     << "@Variant(x)";
    QTest::newRow("backslashes") << "C:\\Shows\\"
                                 << "C:\\Shows\\";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/ann/Fotos é")
                               << QString::fromUtf8("/home/ann/Fotos é");
    QTest::newRow("1023 bytes fit") << QString(1023, 'a') << QString(1023, 'a');
    QTest::newRow("1024 bytes do not") << QString(1024, 'a') << "";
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
    const QString value = QSettingsStore().ReadSettingValue("neverwritten");
    QVERIFY(value.isEmpty());
}

void TestSettingsStore::numbersStoredByAnotherToolReadAsText() {
    {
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
        other.setValue("pixfldr", QStringList{"a", "b"});
    }
    QCOMPARE(QSettingsStore().ReadSettingValue("pixfldr"), QString());
}

QTEST_APPLESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
