/*
 * Checks the key-assignment helpers on their own. KeyName turns a numeric key code into the text
 * the options dialog shows, and VirtualKeyCode turns a Qt key event into such a code.
 * LoadKeyAssignments and StoredKeysText convert the four assignments to and from one '#'-separated
 * settings string. Each _data table feeds rows to a slot that fetches one row and compares the
 * result of a single call. capturedKeysHaveTheirNames chains VirtualKeyCode into KeyName the way a
 * captured key reaches the dialog, and storedTextRoundTrip feeds StoredKeysText output back
 * through LoadKeyAssignments to show the text survives unchanged.
 */
#include "options/KeyAssignmentsText.h"
#include "options/KeyNames.h"

#include <QKeyEvent>
#include <QtTest>

class TestKeyAssignments : public QObject {
    Q_OBJECT

private slots:
    void keyName_data();
    void keyName();
    void virtualKeyCode_data();
    void virtualKeyCode();
    void capturedKeysHaveTheirNames();
    void loadStoredKeys_data();
    void loadStoredKeys();
    void storedTextRoundTrip();
};

// Codes with a name in the table give that name, so 27 gives "ESC". Other codes give the single
// character with that code, so keypad 1 (97) reads "a" and keypad multiply (106) reads "j".
void TestKeyAssignments::keyName_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("page up") << 33 << "PAGE UP";
    QTest::newRow("page down") << 34 << "PAGE DOWN";
    QTest::newRow("escape") << 27 << "ESC";
    QTest::newRow("left arrow") << 37 << "LEFT ARROW";
    // Code 44 is what the print key produces in virtualKeyCode_data, and it is named SNAPSHOT.
    // PRINT SCREEN belongs to 42, so a captured print key shows as SNAPSHOT.
    QTest::newRow("print key") << 44 << "SNAPSHOT";
    QTest::newRow("code 42") << 42 << "PRINT SCREEN";
    QTest::newRow("A") << 65 << "A";
    QTest::newRow("keypad 1") << 97 << "a";
    QTest::newRow("F1") << 112 << "F1";
    QTest::newRow("F12") << 123 << "F12";
    QTest::newRow("num lock") << 144 << "NUM LOCK";
    QTest::newRow("digit") << 48 << "0";
    QTest::newRow("semicolon key") << 186 << QString::fromUtf8("º");
    // The row label says the high half is read as Windows-1252, so 128 gives the euro sign and not
    // a control character, and 186 above gives º.
    QTest::newRow("Windows-1252 high half") << 128 << QString::fromUtf8("€");
    QTest::newRow("keypad multiply") << 106 << "j";
    // Zero and codes past the table give an empty name rather than a character.
    QTest::newRow("unknown key") << 0 << "";
    QTest::newRow("out of range") << 300 << "";
}

void TestKeyAssignments::keyName() {
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(KeyName(code), name);
}

// Modifiers are stored as plain ints so they fit a QTest column, and the test turns them back into
// flags.
void TestKeyAssignments::virtualKeyCode_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    const int none = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("A") << int(Qt::Key_A) << none << 65;
    // Shift does not change a letter's code. Shift with the ! key below still gives 49, the code
    // of the 1 key, so the code names the physical key and not the character typed.
    QTest::newRow("shift A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << none << 90;
    QTest::newRow("digit 1") << int(Qt::Key_1) << none << 49;
    // KeypadModifier moves digits to 96 plus the digit and moves minus from 189 to 109. Keypad
    // arrows and Enter keep the main-block codes 37 and 13.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << 97;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << 96;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << 116;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << 123;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << none << 33;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << none << 34;
    QTest::newRow("left") << int(Qt::Key_Left) << none << 37;
    QTest::newRow("keypad left (num lock off)") << int(Qt::Key_Left) << keypad << 37;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << 27;
    QTest::newRow("return") << int(Qt::Key_Return) << none << 13;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << keypad << 13;
    QTest::newRow("print") << int(Qt::Key_Print) << none << 44;
    QTest::newRow("shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 16;
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << 189;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << keypad << 109;
    QTest::newRow("keypad multiply") << int(Qt::Key_Asterisk) << keypad << 106;
    QTest::newRow("keypad divide") << int(Qt::Key_Slash) << keypad << 111;
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << 191;
    QTest::newRow("shifted 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49;
    QTest::newRow("quote") << int(Qt::Key_Apostrophe) << none << 222;
    // A Qt key with no mapping gives 0, which KeyName turns into an empty name.
    QTest::newRow("unknown") << int(Qt::Key_LaunchMail) << none << 0;
}

void TestKeyAssignments::virtualKeyCode() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    // The event carries only a key and modifiers, with empty text, so the mapping can rest on
    // those two values alone.
    const QKeyEvent event(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(VirtualKeyCode(event), code);
}

void TestKeyAssignments::capturedKeysHaveTheirNames() {
    // What the options dialog shows for a captured key.
    const auto nameOf = [](int key, Qt::KeyboardModifiers modifiers) {
        // Chaining the two helpers shows a keypad 1 capture appearing as "a" and the Control key
        // as "CTRL".
        return KeyName(VirtualKeyCode(QKeyEvent(QEvent::KeyRelease, key, modifiers)));
    };
    QCOMPARE(nameOf(Qt::Key_F5, Qt::NoModifier), QString("F5"));
    QCOMPARE(nameOf(Qt::Key_A, Qt::NoModifier), QString("A"));
    QCOMPARE(nameOf(Qt::Key_1, Qt::KeypadModifier), QString("a"));
    QCOMPARE(nameOf(Qt::Key_Space, Qt::NoModifier), QString("SPACEBAR"));
    QCOMPARE(nameOf(Qt::Key_Control, Qt::ControlModifier), QString("CTRL"));
}

// Stored text is name#code# four times, in the order left button, right button, exit, go back.
// Names and codes are compared as separate lists so a failure shows which half went wrong.
void TestKeyAssignments::loadStoredKeys_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("codes");
    const QStringList defaultNames{"PAGE UP", "PAGE DOWN", "ESC", "LEFT ARROW"};
    const QList<int> defaultCodes{33, 34, 27, 37};
    // Empty text and a lone space both fall back to the defaults. So does any text with fewer than
    // eight fields, even when the first seven parse.
    QTest::newRow("nothing stored") << "" << false << defaultNames << defaultCodes;
    QTest::newRow("stored empty (a space)") << " " << false << defaultNames << defaultCodes;
    // A trailing '#' adds a ninth, empty field that is ignored, so eight fields load the same with
    // or without it.
    QTest::newRow("nine fields") << "A#65#a#97#F5#116#SPACEBAR#32#" << false
                                 << QStringList{"A", "a", "F5", "SPACEBAR"}
                                 << QList<int>{65, 97, 116, 32};
    QTest::newRow("exactly eight fields")
        << "A#65#a#97#F5#116#SPACEBAR#32" << false << QStringList{"A", "a", "F5", "SPACEBAR"}
        << QList<int>{65, 97, 116, 32};
    QTest::newRow("seven fields give all defaults")
        << "A#65#a#97#F5#116#SPACEBAR" << false << defaultNames << defaultCodes;
    // Codes are read leniently: "x" gives 0, " 116z" gives 116 and "32.5" gives 32. Fields after
    // the eighth, such as "junk", are dropped.
    QTest::newRow("code not a number")
        << "A#x#a#97#F5# 116z#SPACEBAR#32.5#junk#" << false
        << QStringList{"A", "a", "F5", "SPACEBAR"} << QList<int>{0, 97, 116, 32};
    // Names are taken verbatim, keeping spaces, non-ASCII letters and empty strings, and are never
    // checked against their codes.
    QTest::newRow("names kept unchanged")
        << " odd name #33#Ä#34##27#x#37#" << false << QStringList{" odd name ", "Ä", "", "x"}
        << QList<int>{33, 34, 27, 37};
    // With reset true the stored text is not consulted at all.
    QTest::newRow("reset ignores stored")
        << "A#65#a#97#F5#116#SPACEBAR#32#" << true << defaultNames << defaultCodes;
}

void TestKeyAssignments::loadStoredKeys() {
    QFETCH(QString, stored);
    QFETCH(bool, reset);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, codes);
    // The four named members are read in the same order the stored text uses.
    const KeyAssignments keys = LoadKeyAssignments(stored, reset);
    QCOMPARE((QStringList{keys.leftButton.name, keys.rightButton.name, keys.exit.name,
                          keys.goBack.name}),
             names);
    QCOMPARE(
        (QList<int>{keys.leftButton.code, keys.rightButton.code, keys.exit.code, keys.goBack.code}),
        codes);
}

void TestKeyAssignments::storedTextRoundTrip() {
    // Default-constructed assignments are the defaults, and each pair is written with a trailing
    // '#', so stored text ends in '#'.
    QCOMPARE(StoredKeysText(KeyAssignments()),
             QString("PAGE UP#33#PAGE DOWN#34#ESC#27#LEFT ARROW#37#"));
    KeyAssignments keys;
    keys.exit = {QStringLiteral("F5"), 116};
    keys.goBack = {QStringLiteral("a"), 97};
    const QString stored = StoredKeysText(keys);
    QCOMPARE(stored, QString("PAGE UP#33#PAGE DOWN#34#F5#116#a#97#"));
    // Loading what was written and writing it again must give back the same text, so names are
    // kept as loaded rather than rebuilt from codes.
    QCOMPARE(StoredKeysText(LoadKeyAssignments(stored, false)), stored);
}

// The appless main creates no QApplication, which these tests do not need because they only build
// events and call free functions.
QTEST_APPLESS_MAIN(TestKeyAssignments)
#include "tst_keyassignments.moc"
