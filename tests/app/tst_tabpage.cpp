/*
 * Checks that a TabPage holds its content from construction but lays it out, and lets it count
 * toward the tab widget's minimum size, only once its tab is first shown. The content is filled
 * while hidden and must keep its text and fill the whole page after the switch.
 */
#include "app/TabPage.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

class TestTabPage : public QObject {
    Q_OBJECT
private slots:
    void contentIsLaidOutWhenItsTabIsFirstShown();
};

void TestTabPage::contentIsLaidOutWhenItsTabIsFirstShown() {
    QTabWidget tabs;
    tabs.addTab(new QLabel(QStringLiteral("first")), QStringLiteral("First"));
    auto* content = new QLabel(QStringLiteral("later"));
    content->setObjectName(QStringLiteral("lblLater"));
    content->setMinimumSize(600, 500);
    auto* page = new TabPage(content);
    tabs.addTab(page, QStringLiteral("Later"));
    tabs.resize(800, 700);
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));

    // Hidden, the content is there to be filled, but the tabs do not make room for it.
    QCOMPARE(tabs.findChild<QLabel*>(QStringLiteral("lblLater")), content);
    content->setText(QStringLiteral("filled while hidden"));
    QVERIFY(!content->isVisible());
    // The hidden content's 600-pixel minimum width is not yet counted in the tabs' own minimum.
    QVERIFY(tabs.minimumSizeHint().width() < 600);

    tabs.setCurrentIndex(1);
    QVERIFY(content->isVisible());
    // Once shown, the content fills the page exactly.
    QCOMPARE(content->geometry(), page->rect());
    QCOMPARE(content->text(), QStringLiteral("filled while hidden"));
    QVERIFY(tabs.minimumSizeHint().width() >= 600);
}

QTEST_MAIN(TestTabPage)
#include "tst_tabpage.moc"
