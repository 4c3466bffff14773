// The real message boxes: the buttons asked for, the answer each gives, and a box wide
// enough for its title whatever its icon and text.
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs act on the message box once it is shown, then shows it through dialogs.
Dialogs::Answer Answering(const std::function<void(QMessageBox&)>& act, const QString& text,
                          const QString& title, Dialogs::Buttons buttons, Dialogs::Icon icon) {
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(*box);
        if (box->isVisible())
            box->done(QMessageBox::Cancel); // never leave the test waiting
    });
    QtDialogs dialogs;
    return dialogs.message(text, title, buttons, icon);
}

QStringList ButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void saveQuestionAnswers_data();
    void saveQuestionAnswers();
    void titleShownWhole_data();
    void titleShownWhole();
};

void TestDialogs::saveQuestionAnswers_data() {
    QTest::addColumn<QString>("press"); // a button's text, or "Escape"
    QTest::addColumn<int>("answer");
    QTest::newRow("Save") << "Save" << int(Dialogs::Answer::Yes);
    QTest::newRow("Don't Save") << "Don't Save" << int(Dialogs::Answer::No);
    QTest::newRow("Cancel") << "Cancel" << int(Dialogs::Answer::Cancel);
    QTest::newRow("Escape cancels") << "Escape" << int(Dialogs::Answer::Cancel);
    QTest::newRow("Enter saves") << "Enter" << int(Dialogs::Answer::Yes);
}

void TestDialogs::saveQuestionAnswers() {
    QFETCH(QString, press);
    QFETCH(int, answer);
    QStringList texts;
    const Dialogs::Answer given = Answering(
        [&](QMessageBox& box) {
            texts = ButtonTexts(box);
            if (press == QLatin1String("Escape")) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            if (press == QLatin1String("Enter")) {
                QTest::keyClick(&box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* button : box.buttons())
                if (button->text().remove(QLatin1Char('&')) == press)
                    button->click();
        },
        QStringLiteral("Save slideshow?"), QStringLiteral("SLIDESHOW CHANGED"),
        Dialogs::Buttons::SaveDontSaveCancel, Dialogs::Icon::None);
    QCOMPARE(texts, (QStringList{"Cancel", "Don't Save", "Save"}));
    QCOMPARE(int(given), answer);
}

void TestDialogs::titleShownWhole_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::newRow("save question, no icon")
        << "SLIDESHOW CHANGED" << "Save slideshow?" << int(Dialogs::Buttons::SaveDontSaveCancel)
        << int(Dialogs::Icon::None);
    QTest::newRow("short text under a long title, with an icon")
        << "The slideshows folder could not be read" << "Sorry." << int(Dialogs::Buttons::Ok)
        << int(Dialogs::Icon::Warning);
    QTest::newRow("question icon") << "Replace the exported video file" << "Replace?"
                                   << int(Dialogs::Buttons::YesNo) << int(Dialogs::Icon::Question);
}

// The window frame draws the title over the box's width, beside its own buttons: the box
// is at least as wide as the title in a bold face plus room for three frame buttons.
void TestDialogs::titleShownWhole() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    int width = 0;
    int needed = 0;
    Answering(
        [&](QMessageBox& box) {
            QFont bold = box.font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(title) + 3 * 24;
            width = box.width();
        },
        text, title, Dialogs::Buttons(buttons), Dialogs::Icon(icon));
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
