/*
 * Exercises the message box, its dialog form and KsButton, the button used on menus and in
 * dialogs. MessageBox cases set texts and a mode, let ModalAnswerer press a named button, and
 * compare the returned answer with what the dialog showed. MessageForm cases drive the dialog
 * directly with keys, clicks and focus changes. KsButton cases send enter and leave events and
 * check colours, the animated caption margin, the order of its two click signals and how a
 * zero-width side label is drawn; one TestHome serves the whole run.
 */
#include "guitest.h"
#include "ksbutton.h"
#include "linklabel.h"
#include "messagebox.h"
#include "theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    // One TestHome is made before the first case and dropped after the last, so every case shares
    // it.
    void initTestCase() { mHome = std::make_unique<TestHome>(); }
    void cleanupTestCase() { mHome.reset(); }

    // An empty or blank abort text leaves a single button, and a blank OK text hides that one too,
    // leaving only the close cross. Only FOK gives true; FClose and FAbort give false.
    void answers_data()
    {
        QTest::addColumn<QString>("okText");
        QTest::addColumn<QString>("abortText");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("okShown");
        QTest::addColumn<bool>("abortShown");
        QTest::addColumn<bool>("result");
        QTest::newRow("one button, pressed") << "متوجه شدم" << "" << "FOK" << true << false << true;
        QTest::newRow("one button, X") << "متوجه شدم" << "" << "FClose" << true << false << false;
        QTest::newRow("yes") << "بله" << "خیر" << "FOK" << true << true << true;
        QTest::newRow("no") << "بله" << "خیر" << "FAbort" << true << true << false;
        QTest::newRow("blank texts, no buttons") << "   " << " " << "FClose" << false << false << false;
    }

    void answers()
    {
        QFETCH(QString, okText);
        QFETCH(QString, abortText);
        QFETCH(QString, press);
        QFETCH(bool, okShown);
        QFETCH(bool, abortShown);
        QFETCH(bool, result);
        MessageBox box;
        box.setAbortText(abortText);
        box.setCaption(QStringLiteral("عنوان"));
        box.setMessageMode(MessageMode::Warning);
        box.setMessageText(QStringLiteral("متن پیام"));
        box.setOkText(okText);
        ModalAnswerer answers;
        answers.answer(press);
        // execute blocks in a modal loop; the queued answer presses `press` once the dialog shows,
        // and records what it saw.
        QCOMPARE(box.execute(), result);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("عنوان"));
        QCOMPARE(answers.seen[0].text, QStringLiteral("متن پیام"));
        QCOMPARE(answers.seen[0].hadOk, okShown);
        QCOMPARE(answers.seen[0].hadAbort, abortShown);
    }

    // A mode supplies its caption only when the mode changes while the caption is empty: setting
    // Info twice after clearing the caption leaves it empty, a caller's caption survives Warning,
    // and None supplies nothing.
    void defaultsAndModeCaptions()
    {
        MessageBox box;
        QCOMPARE(box.abortText(), QStringLiteral("خروج"));
        QCOMPARE(box.okText(), QStringLiteral("تایید"));
        QCOMPARE(box.messageMode(), MessageMode::None);
        QVERIFY(box.caption().isEmpty());

        box.setMessageMode(MessageMode::Info);
        QCOMPARE(box.caption(), QStringLiteral("اطلاعات"));
        box.setCaption({});
        box.setMessageMode(MessageMode::Info); // unchanged mode: the caption stays empty
        QVERIFY(box.caption().isEmpty());
        box.setCaption(QStringLiteral("پیام"));
        box.setMessageMode(MessageMode::Warning); // the caller's caption wins
        QCOMPARE(box.caption(), QStringLiteral("پیام"));
        box.setCaption({});
        box.setMessageMode(MessageMode::None);
        QVERIFY(box.caption().isEmpty());
        box.setMessageMode(MessageMode::Confirm);
        QCOMPARE(box.caption(), QStringLiteral("تاییدیه"));
        box.setCaption({});
        box.setMessageMode(MessageMode::Help);
        QCOMPARE(box.caption(), QStringLiteral("راهنمایی"));
    }

    void enterAndEscapeDoNothing()
    {
        MessageForm form;
        form.apply(QStringLiteral("هشدار"), QStringLiteral("متن"), MessageMode::Warning, QStringLiteral("بله"),
                   QStringLiteral("خیر"));
        form.show();
        // Return, Escape and Space sent to the form itself must neither close it nor set a result,
        // which stays 0 until a button is clicked.
        QTest::keyClick(&form, Qt::Key_Return);
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(&form, Qt::Key_Space);
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);
        click(form.abortButton());
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void longMessagesAreNotClipped()
    {
        MessageForm form;
        // Repeated eight times, so the message has to wrap over several lines.
        const QString longText = QString(QStringLiteral("این یک پیام بسیار طولانی است که باید کامل دیده شود. ")).repeated(8);
        form.apply(QStringLiteral("هشدار"), longText, MessageMode::Warning, QStringLiteral("متوجه شدم"), {});
        form.show();
        auto *message = form.findChild<QLabel *>(QStringLiteral("FMessage"));
        // A wrapped label must be at least as tall as its text needs at its present width.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
    }

    void menuButtonColours()
    {
        KsButton b(QStringLiteral("فاکتورها"));
        b.setFlat(true);
        b.setColor(Qt::white);
        b.setTextColor(colors::text);
        b.setHotColor(colors::red);
        b.setHotTextColor(Qt::white);
        // The last field is the side label's width; -1 here, while 0 in
        // zeroWidthSideLabelHidesItsGlyph hides its glyph.
        b.setLeftLabel({QStringLiteral("|"), std::nullopt, colors::text, colors::red, Qt::black, true, -1});
        b.setRightLabel({QString(), Icon::Invoices, colors::red, Qt::white, Qt::black, true, -1});
        b.resize(100, 36);
        b.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&b, &enter);
        // Hovering swaps the panel and text to the hot colours; leaving restores the normal ones.
        QCOMPARE(b.currentPanelColor(), colors::red);
        QCOMPARE(b.currentTextColor(), QColor(Qt::white));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&b, &leave);
        QCOMPARE(b.currentPanelColor(), QColor(Qt::white));
        QCOMPARE(b.currentTextColor(), colors::text);

        // While down, the panel stays white and the text turns black, with or without hover.
        b.setDown(true); // hover changes no colours while down
        QApplication::sendEvent(&b, &enter);
        QCOMPARE(b.currentPanelColor(), QColor(Qt::white));
        QCOMPARE(b.currentTextColor(), QColor(Qt::black));
    }

    void hoverSlideRunsWithoutBlocking()
    {
        KsButton b;
        b.resize(120, 32);
        b.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QElapsedTimer clock;
        clock.start();
        QApplication::sendEvent(&b, &enter);
        // The enter handler returns within 50 ms; the margin then grows to 10 on later event-loop
        // turns and shrinks back to 0 after leave.
        QVERIFY(clock.elapsed() < 50); // the handler returns at once
        QVERIFY(b.captionMargin() < 10);
        QTRY_COMPARE(b.captionMargin(), 10);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&b, &leave);
        QTRY_COMPARE(b.captionMargin(), 0);

        // With animation off, hover still makes the button hot but leaves the margin at 0.
        b.setAnimate(false);
        QApplication::sendEvent(&b, &enter);
        QCOMPARE(b.captionMargin(), 0);
        QVERIFY(b.isHot());
    }

    void clicksAndKeys()
    {
        KsButton b;
        b.setButtonIndex(7);
        b.resize(120, 32);
        b.show();
        QStringList order;
        // Both signals append to one list, so their order can be compared.
        connect(&b, &KsButton::clicked, this, [&] { order << QStringLiteral("click"); });
        connect(&b, &KsButton::buttonClicked, this, [&](KsButton *sender, int index) {
            QCOMPARE(sender, &b);
            order << QStringLiteral("button %1").arg(index);
        });
        click(&b);
        // clicked comes first, then buttonClicked with the index set above.
        QCOMPARE(order, (QStringList{QStringLiteral("click"), QStringLiteral("button 7")}));
        // Return does not press the button; only Space does.
        QTest::keyClick(&b, Qt::Key_Return);
        QCOMPARE(order.size(), 2);
        QTest::keyClick(&b, Qt::Key_Space);
        QCOMPARE(order, (QStringList{"click", "button 7", "click", "button 7"}));
        // Tab reaches it; a click leaves the focus where it was.
        QCOMPARE(b.focusPolicy(), Qt::TabFocus);
    }

    // Enter and Escape still do nothing, but Tab reaches each button and Space presses it.
    void tabAndSpaceReachTheButtons_data()
    {
        // One row per button, so each is reached and pressed in turn.
        QTest::addColumn<bool>("abort");
        QTest::newRow("ok") << false;
        QTest::newRow("abort") << true;
    }

    void tabAndSpaceReachTheButtons()
    {
        QFETCH(bool, abort);
        MessageForm form;
        form.apply(QStringLiteral("هشدار"), QStringLiteral("متن"), MessageMode::Warning, QStringLiteral("بله"),
                   QStringLiteral("خیر"));
        form.show();
        // Focus only moves by Tab inside the active window.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QWidget *target = abort ? form.abortButton() : form.okButton();
        // Up to six Tabs, sent to whatever has focus or to the form when nothing has, until the
        // target is reached.
        for (int tabs = 0; tabs < 6 && QApplication::focusWidget() != target; ++tabs)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        // With the button focused, Return and Escape still leave the dialog open.
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        saveShot(&form, abort ? QStringLiteral("message-focus-abort") : QStringLiteral("message-focus-ok"));
        QTest::keyClick(target, Qt::Key_Space);
        QVERIFY(!form.isVisible());
        // Space closes the dialog with the result of the button it pressed.
        QCOMPARE(form.result(), int(abort ? QDialog::Rejected : QDialog::Accepted));
    }

    void zeroWidthSideLabelHidesItsGlyph()
    {
        KsButton b(QStringLiteral("ذخیره"));
        b.resize(120, 32);
        b.setLeftLabel({QStringLiteral("|"), std::nullopt, Qt::black, Qt::black, Qt::black, true, 0});
        b.setRightLabel({});
        // The picture with a zero-width label must equal the one whose label has its flag off.
        const QImage withZero = b.grab().toImage();
        b.setLeftLabel({QStringLiteral("|"), std::nullopt, Qt::black, Qt::black, Qt::black, false, -1});
        QCOMPARE(b.grab().toImage(), withZero);
    }

private:
    // Shared by every case; see initTestCase and cleanupTestCase.
    std::unique_ptr<TestHome> mHome;
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
