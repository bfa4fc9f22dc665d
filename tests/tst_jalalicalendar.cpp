/*
 * Checks the Jalali month pop-up and the date field built on it through Qt Test. One test walks a
 * CSV table of year starts and compares every cell of the six-by-seven grid against a running
 * Gregorian date. One checks the weekday colouring and headers. One drives a JalaliDateEdit and
 * its pop-up with keys alone. Each test makes a TestHome before any widget.
 */
#include "guitest.h"
#include "hijridate.h"
#include "jalalicalendar.h"
#include "jalalidateedit.h"
#include "theme.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

class TestJalaliCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Every month of every year of the official table, as the pop-up lays it out: the first
    // day under its weekday (Saturday at the right), the days in a row, as many as the month
    // has (Esfand 30 in leap years).
    void everyMonthOfTheOfficialTable()
    {
        TestHome home;
        JalaliCalendar calendar;
        QFile file(QFINDTESTDATA("data/nowruz.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first line of the CSV is a header and is skipped. Each later line gives the year,
        // the ISO date of its first day and a leap flag of "1".
        file.readLine();
        while (!file.atEnd()) {
            const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(u',');
            const int year = f[0].toInt();
            // expected starts at the year's first day and only moves forward one day for each
            // filled cell, so it runs through all twelve months: the cell after a month's last day
            // must be the first day of the next month.
            QDate expected = QDate::fromString(f[1], Qt::ISODate);
            const bool leap = f[2] == u"1";
            for (int month = 1; month <= 12; ++month) {
                // Selecting the running date turns the pop-up to the month that this date begins,
                // and shownYear and shownMonth must then report that month.
                calendar.setSelectedDate(expected);
                QCOMPARE(calendar.shownYear(), year);
                QCOMPARE(calendar.shownMonth(), month);
                int days = 0;
                // Forty-two cells are six rows of seven; cell 16, for example, is row 2, column 2.
                for (int cell = 0; cell < 42; ++cell) {
                    const QDate d = calendar.dateAt(cell / 7, cell % 7);
                    const QString text = calendar.grid()->item(cell / 7, cell % 7)->text();
                    if (!d.isValid()) {
                        // Cells before the first day and after the last day hold no date and must
                        // show no text.
                        QVERIFY(text.isEmpty());
                        continue;
                    }
                    QCOMPARE(d, expected);
                    // Qt numbers Monday 1 to Sunday 7, so Saturday 6 gives (6+1)%7 = 0, Sunday 7
                    // gives 1 and Friday 5 gives 6.
                    QCOMPARE((d.dayOfWeek() + 1) % 7, cell % 7); // Saturday is column 0
                    QCOMPARE(text, QString::number(++days));
                    expected = expected.addDays(1);
                }
                // Months 1 to 6 have 31 days and 7 to 11 have 30; month 12 has 30 in a leap year
                // and 29 otherwise.
                QCOMPARE(days, month <= 6 ? 31 : month <= 11 ? 30 : leap ? 30 : 29);
            }
        }
    }

    void fridayIsTheOnlyRedDayAndNoWeekNumbers()
    {
        TestHome home;
        JalaliCalendar calendar;
        calendar.setSelectedDate(QDate(2058, 3, 21));
        // A hidden vertical header means there is no week-number column.
        QVERIFY(calendar.grid()->verticalHeader()->isHidden());
        for (int column = 0; column < 7; ++column) {
            // Column 6 is Friday under the mapping used above; only its header and its filled day
            // cells may be red.
            const bool red = calendar.grid()->horizontalHeaderItem(column)->foreground().color() == colors::red;
            QCOMPARE(red, column == 6);
            for (int row = 0; row < 6; ++row) {
                const QTableWidgetItem *item = calendar.grid()->item(row, column);
                // Empty cells are skipped, since they carry no day to colour.
                if (!item->text().isEmpty())
                    QCOMPARE(item->foreground().color() == colors::red, column == 6);
            }
        }
        // The tooltips use indices 5 and 6, which are the Qt weekday numbers of Friday and
        // Saturday.
        QCOMPARE(calendar.grid()->horizontalHeaderItem(6)->toolTip(), HijriDate::weekdayName(5));
        QCOMPARE(calendar.grid()->horizontalHeaderItem(0)->toolTip(), HijriDate::weekdayName(6));
    }

    // The field and its pop-up through the keyboard alone, across the year where Qt's own
    // arithmetic is a day early.
    void pickWithTheKeyboard()
    {
        TestHome home;
        QWidget window;
        // In a right-to-left layout, Left moves forward in time in the pop-up, and the key presses
        // below rely on this.
        window.setLayoutDirection(Qt::RightToLeft);
        auto *field = new JalaliDateEdit(&window);
        field->setFixedSize(130, 28);
        window.resize(420, 340);
        field->move(260, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // setJalaliText reports whether the text was taken as a date. Day 30 of month 12 exists
        // only in a leap year.
        QVERIFY(field->setJalaliText(QStringLiteral("1436/12/30")));
        QCOMPARE(field->date(), QDate(2058, 3, 20));
        field->setFocus();
        // Up in the line edit moves one day forward, across the year boundary, and the edit's text
        // follows.
        QTest::keyClick(field->lineEdit(), Qt::Key_Up);
        QCOMPARE(field->jalaliText(), QStringLiteral("1437/01/01"));
        QCOMPARE(field->date(), QDate(2058, 3, 21));
        QCOMPARE(field->lineEdit()->text(), QStringLiteral("1437/01/01"));

        // F4 opens the pop-up on the field's current month.
        QTest::keyClick(field->lineEdit(), Qt::Key_F4);
        JalaliCalendar *popup = field->calendar();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->shownYear(), 1437);
        QCOMPARE(popup->shownMonth(), 1);
        QTest::keyClick(popup->grid(), Qt::Key_Left); // the next day, to the left
        QTest::keyClick(popup->grid(), Qt::Key_Down); // a week later
        // Left then Down gives one day and then seven more, which is eight days after the first
        // day of the year.
        QCOMPARE(popup->selectedDate(), QDate(2058, 3, 29));
        // PageUp turns to the previous month, which lies in the previous year. PageDown turns
        // back, and Return takes the selected ninth day and closes the pop-up.
        QTest::keyClick(popup->grid(), Qt::Key_PageUp);
        QCOMPARE(popup->shownYear(), 1436);
        QCOMPARE(popup->shownMonth(), 12);
        saveShot(popup, QStringLiteral("jalali-calendar-esfand-1436"));
        QTest::keyClick(popup->grid(), Qt::Key_PageDown);
        QTest::keyClick(popup->grid(), Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(field->jalaliText(), QStringLiteral("1437/01/09"));

        // A typed text that is no date goes back to the date when the field is left.
        field->lineEdit()->setText(QStringLiteral("1437/13/40"));
        // Emitting editingFinished stands in for leaving the field. Month 13 and day 40 are
        // rejected, so both the stored date and the shown text revert.
        emit field->lineEdit()->editingFinished();
        QCOMPARE(field->jalaliText(), QStringLiteral("1437/01/09"));
        QCOMPARE(field->lineEdit()->text(), QStringLiteral("1437/01/09"));
        // A valid text given the same way is taken, and the Gregorian date follows it.
        field->lineEdit()->setText(QStringLiteral("1436/12/30"));
        emit field->lineEdit()->editingFinished();
        QCOMPARE(field->date(), QDate(2058, 3, 20));
    }
};

QTEST_MAIN(TestJalaliCalendar)
#include "tst_jalalicalendar.moc"
