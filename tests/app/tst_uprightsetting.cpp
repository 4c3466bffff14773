// "Show pictures upright": read at start-up, kept in the application context while the
// program runs, written with the other settings at shutdown.
#include "app/SetupForm.h"
#include "app/UprightSetting.h"
#include "platform/AppContext.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QtTest>

namespace {

struct Harness {
    FakeDialogs dialogs;
    MemorySettingsStore settings;
    FakeScreen screen;
    FakeClock clock;
    FakeSoundPlayer sound;
    AppContext context{dialogs, settings, screen, clock, sound};
};

} // namespace

class TestUprightSetting : public QObject {
    Q_OBJECT

private slots:
    void storedValues_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("upright");
        QTest::newRow("first run") << false << QString() << true;
        QTest::newRow("stored empty reads as a space") << true << " " << true;
        QTest::newRow("on") << true << "1" << true;
        QTest::newRow("off") << true << "0" << false;
        QTest::newRow("off with spaces") << true << " 0 " << false;
        QTest::newRow("anything else keeps the default") << true << "yes" << true;
    }
    void storedValues() {
        QFETCH(bool, stored);
        QFETCH(QString, text);
        QFETCH(bool, upright);
        Harness h;
        if (stored)
            h.settings.values.insert(QStringLiteral("upright"), text);
        QCOMPARE(ReadUprightSetting(h.settings), upright);

        // The check box and the context start from the stored value.
        h.context.upright = !upright;
        SetupForm window(h.context);
        window.FormLoad(QString());
        auto* box = window.findChild<QCheckBox*>(QStringLiteral("ckUpright"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Show pictures upright"));
        QCOMPARE(box->isChecked(), upright);
        QCOMPARE(h.context.upright, upright);
    }

    void boxDrivesTheContextAndIsStoredAtShutdown_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("written");
        QTest::newRow("turned off") << false << "0";
        QTest::newRow("left on") << true << "1";
    }
    void boxDrivesTheContextAndIsStoredAtShutdown() {
        QFETCH(bool, checked);
        QFETCH(QString, written);
        Harness h;
        SetupForm window(h.context);
        window.FormLoad(QString());
        window.findChild<QCheckBox*>(QStringLiteral("ckUpright"))->setChecked(checked);
        QCOMPARE(h.context.upright, checked);
        QVERIFY(!h.settings.values.contains(QStringLiteral("upright"))); // only at shutdown
        window.close();
        QCOMPARE(h.settings.values.value(QStringLiteral("upright")), written);
        QCOMPARE(ReadUprightSetting(h.settings), checked);
    }
};

QTEST_MAIN(TestUprightSetting)
#include "tst_uprightsetting.moc"
