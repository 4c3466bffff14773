/*
 * Tests the Text helpers through table-driven rows: reading the number at the start of a text,
 * rounding half to even with saturation, and printing doubles without exponents. It also covers
 * taking the file name after either kind of separator, joining paths, comparing without case,
 * decoding file bytes as UTF-8 or else Windows-1252, and shortening long names with an ellipsis.
 */
#include "platform/Text.h"

#include <QtTest>
#include <limits>

class TestText : public QObject {
    Q_OBJECT

private slots:
    void leadingNumber_data();
    void leadingNumber();
    void roundHalfEven_data();
    void roundHalfEven();
    void formatDecimal_data();
    void formatDecimal();
    void fileNameOf_data();
    void fileNameOf();
    void joinPath();
    void noCaseComparisons();
    void decodeFileText_data();
    void decodeFileText();
    void elidedName();
};

void TestText::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Leading spaces are skipped, and reading stops at the first character that cannot continue
    // the number.
    QTest::newRow("spaces then digits") << " 12.5abc" << 12.5;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("plus sign") << "+4" << 4.0;
    QTest::newRow("no integer part") << ".5" << 0.5;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only spaces") << "   " << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // An e with no digits after it is not part of the number, so "2e" reads as 2.
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    // Only a point marks decimals; the comma ends the number.
    QTest::newRow("comma is no decimal point") << "7,3" << 7.0;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    // The sign must be followed at once by the number, otherwise the result is 0.
    QTest::newRow("space after sign") << "- 3" << 0.0;
    // Only ASCII digits count.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662") << 0.0;
    // An exponent too large for a double gives 0, not infinity.
    QTest::newRow("overflowing exponent") << "1e999" << 0.0;
    // Only spaces are skipped: a tab in front gives 0.
    QTest::newRow("tab is not skipped") << "\t5" << 0.0;
}

void TestText::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Text::LeadingNumber(text), expected);
}

void TestText::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<long long>("expected");
    QTest::newRow("0.5") << 0.5 << 0LL;
    QTest::newRow("1.5") << 1.5 << 2LL;
    // Ties go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2.
    QTest::newRow("2.5") << 2.5 << 2LL;
    QTest::newRow("-0.5") << -0.5 << 0LL;
    QTest::newRow("-1.5") << -1.5 << -2LL;
    QTest::newRow("42.67") << 42.67 << 43LL;
    QTest::newRow("2.4999") << 2.4999 << 2LL;
    // Values beyond the range of long long clamp to its limits instead of overflowing.
    QTest::newRow("huge saturates") << 1e300 << std::numeric_limits<long long>::max();
    QTest::newRow("huge negative saturates") << -1e300 << std::numeric_limits<long long>::min();
}

void TestText::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(long long, expected);
    QCOMPARE(Text::RoundHalfEven(value), expected);
}

void TestText::formatDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact binary fraction") << 3.546875 << "3.546875";
    QTest::newRow("two decimals") << 12.53 << "12.53";
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet it prints as 0.3; the row for -1/3 shows output
    // limited to 15 significant digits.
    QTest::newRow("sum with binary error") << 0.1 + 0.2 << "0.3";
    QTest::newRow("difference with binary error") << 0.7 + 0.1 << "0.8";
    QTest::newRow("minus a third") << -1.0 / 3.0 << "-0.333333333333333";
    QTest::newRow("integer") << 42.0 << "42";
    QTest::newRow("negative zero") << -0.0 << "0";
    // Large and small values are written out in full, never in exponent form.
    QTest::newRow("large, no exponent") << 1e20 << "100000000000000000000";
    QTest::newRow("small, no exponent") << 1e-7 << "0.0000001";
}

void TestText::formatDecimal() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Text::FormatDecimal(value), expected);
}

void TestText::fileNameOf_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("slashes") << "/home/ann/pics/a.jpg"
                             << "a.jpg";
    QTest::newRow("backslashes") << "C:\\Pics\\Holiday\\b.jpg"
                                 << "b.jpg";
    // Whichever separator comes last decides, so mixed paths work both ways.
    QTest::newRow("mixed, backslash last") << "/mnt/old/Pics\\c.bmp"
                                           << "c.bmp";
    QTest::newRow("mixed, slash last") << "C:\\Pics/d.jpg"
                                       << "d.jpg";
    QTest::newRow("no separator") << "e.jpg"
                                  << "e.jpg";
    // A path ending in a separator has an empty file name.
    QTest::newRow("ends with separator") << "/home/ann/"
                                         << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestText::fileNameOf() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(Text::FileNameOf(path), expected);
}

void TestText::joinPath() {
    // Exactly one slash joins the parts, even when the folder already ends in one; an empty folder
    // gives the name alone.
    QCOMPARE(Text::JoinPath("/home/ann", "a.ssh"), QString("/home/ann/a.ssh"));
    QCOMPARE(Text::JoinPath("/", "a.ssh"), QString("/a.ssh"));
    QCOMPARE(Text::JoinPath("/home/ann/", "a.ssh"), QString("/home/ann/a.ssh"));
    QCOMPARE(Text::JoinPath("", "a.ssh"), QString("a.ssh"));
}

void TestText::noCaseComparisons() {
    QVERIFY(Text::SameText("Holiday (EXP)", "holiday (exp)"));
    QVERIFY(Text::SameText(QString::fromUtf8("Ärger"), QString::fromUtf8("ärger")));
    // Case is ignored but spaces are not, so a trailing space makes the texts differ.
    QVERIFY(!Text::SameText("Holiday", "Holiday "));
    QVERIFY(Text::StartsWithNoCase("MenuPlay", "men"));
    QVERIFY(!Text::StartsWithNoCase("me", "men"));
    QVERIFY(Text::EndsWithNoCase("Holiday (Exp)", " (exp)"));
    QVERIFY(!Text::EndsWithNoCase("Holiday(exp)", " (exp)"));
}

void TestText::decodeFileText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9") << QString::fromUtf8("café");
    // These bytes are not valid UTF-8, so the whole text is read as Windows-1252, where they are é
    // and the euro sign.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80") << QString::fromUtf8("café €");
    QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBF"
                                                           "caf\xC3\xA9")
                                             << QString::fromUtf8("café");
    // The mark says UTF-8: one bad byte does not make the whole file Windows-1252.
    QTest::newRow("byte-order mark and a bad sequence")
        << QByteArray("\xEF\xBB\xBF"
                      "5\r\ncaf\xC3\xA9 \xE9!")
        << QString::fromUtf8("5\r\ncafé \xEF\xBF\xBD!");
}

void TestText::decodeFileText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(Text::DecodeUtf8OrWindows1252(bytes), expected);
}

void TestText::elidedName() {
    // A name of exactly MaxShownNameLength characters comes back unchanged; one more character
    // makes it cut to that length plus an ellipsis.
    const QString exact(Text::MaxShownNameLength, QLatin1Char('a'));
    QCOMPARE(Text::ElidedName(exact), exact);
    QCOMPARE(Text::ElidedName(exact + "b"), exact + QChar(0x2026));
    // Ten million characters still give a result of MaxShownNameLength plus one.
    const QString huge(10'000'000, QLatin1Char('x'));
    QCOMPARE(int(Text::ElidedName(huge).size()), Text::MaxShownNameLength + 1);
    // A character outside the basic plane is kept whole or left out, never cut in two.
    const QString wide = QString(Text::MaxShownNameLength - 1, QLatin1Char('a')) +
                         QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    QCOMPARE(Text::ElidedName(wide),
             QString(Text::MaxShownNameLength - 1, QLatin1Char('a')) + QChar(0x2026));
}

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
