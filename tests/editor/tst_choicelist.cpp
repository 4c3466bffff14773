/*
 * Checks that ChoiceList::showText selects an item whose text matches whatever its case, showing
 * the item's own spelling, or otherwise leaves no current item and shows the text alone. Neither
 * case emits currentIndexChanged, and a later real choice replaces text that was shown alone.
 */
#include "editor/ChoiceList.h"

#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

// The list as the style draws it: the text in its box.
class PaintedList : public ChoiceList {
public:
    // initStyleOption is protected in QComboBox, so this subclass exposes the text the style would
    // paint; the tests check it against shownText.
    QString painted() const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return option.currentText;
    }
};

} // namespace

class TestChoiceList : public QObject {
    Q_OBJECT
private slots:
    void showText_data();
    void showText();
    void choiceReplacesTextShownAlone();
};

void TestChoiceList::showText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("item") << "7 secs" << 1 << "7 secs";
    QTest::newRow("item in another case") << "DEFAULT" << 0 << "Default";
    QTest::newRow("not an item") << "4.37 secs" << -1 << "4.37 secs";
    QTest::newRow("nothing") << "" << -1 << "";
}

void TestChoiceList::showText() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, shown);
    PaintedList list;
    list.addItems({"Default", "7 secs", "15 secs"});
    // Starting on item 2, which no row expects, makes every row move the index.
    list.setCurrentIndex(2);
    // Created after setCurrentIndex(2) so that setup step is not counted.
    QSignalSpy changed(&list, &QComboBox::currentIndexChanged);
    list.showText(text);
    QCOMPARE(list.currentIndex(), index);
    QCOMPARE(list.shownText(), shown);
    QCOMPARE(list.painted(), shown);
    // Showing a value is not a choice.
    QCOMPARE(changed.count(), 0);
}

void TestChoiceList::choiceReplacesTextShownAlone() {
    PaintedList list;
    list.addItems({"Default", "7 secs"});
    list.showText("4.37 secs");
    list.setCurrentIndex(1);
    QCOMPARE(list.painted(), QString("7 secs"));
    // Back to no item: the earlier text shown alone does not come back.
    list.setCurrentIndex(-1);
    QCOMPARE(list.shownText(), QString());
    QCOMPARE(list.painted(), QString());
}

QTEST_MAIN(TestChoiceList)
#include "tst_choicelist.moc"
