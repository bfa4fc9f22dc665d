/*
 * Tests HijriDate, which reads the current date through pinCurrentDate: it builds the Jalali text,
 * the numeric parts and the month and weekday names, and it parses text back into a Gregorian
 * QDate. A data-driven case pins each sample date and checks every output. Another case walks a
 * CSV table of Nowruz dates and checks the first day of each year, the leap day, the last day of
 * the previous year and a round trip of every day in between. The remaining cases cover
 * recomputation on execute(), the letters used in names, and text that is not a date.
 */
#include "clock.h"
#include "hijridate.h"

#include <QFile>
#include <QTest>

using namespace sarvek;

class TestHijriDate : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and unpins the date, so no pinned date carries into the next
    // test.
    void cleanup() { pinCurrentDate(std::nullopt); }

    // Each row gives a Gregorian date, its expected yyyy/mm/dd Jalali text, the month name and the
    // weekday name; the rows include both sides of several year boundaries.
    void today_data()
    {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("monthName");
        QTest::addColumn<QString>("dayName");
        QTest::newRow("2015-12-22") << QDate(2015, 12, 22) << "1394/10/01" << "دي" << "سه شنبه";
        QTest::newRow("2016-07-05") << QDate(2016, 7, 5) << "1395/04/15" << "تير" << "سه شنبه";
        QTest::newRow("2021-01-01") << QDate(2021, 1, 1) << "1399/10/12" << "دي" << "جمعه";
        QTest::newRow("2021-03-20") << QDate(2021, 3, 20) << "1399/12/30" << "اسفند" << "شنبه";
        QTest::newRow("2021-03-21") << QDate(2021, 3, 21) << "1400/01/01" << "فروردين" << "يکشنبه";
        QTest::newRow("2024-03-19") << QDate(2024, 3, 19) << "1402/12/29" << "اسفند" << "سه شنبه";
        QTest::newRow("2024-03-20") << QDate(2024, 3, 20) << "1403/01/01" << "فروردين" << "چهارشنبه";
        QTest::newRow("2024-12-31") << QDate(2024, 12, 31) << "1403/10/11" << "دي" << "سه شنبه";
        // The official calendar: the year 1407 has 29 days in Esfand and 1408 begins on 20 March.
        QTest::newRow("2029-03-19") << QDate(2029, 3, 19) << "1407/12/29" << "اسفند" << "دوشنبه";
        QTest::newRow("2029-03-20") << QDate(2029, 3, 20) << "1408/01/01" << "فروردين" << "سه شنبه";
        QTest::newRow("2029-03-21") << QDate(2029, 3, 21) << "1408/01/02" << "فروردين" << "چهارشنبه";
        QTest::newRow("2026-12-12") << QDate(2026, 12, 12) << "1405/09/21" << "آذر" << "شنبه";
        // 1436 has 30 days in Esfand; Qt's own Jalali arithmetic starts 1437 a day early.
        QTest::newRow("2058-03-20") << QDate(2058, 3, 20) << "1436/12/30" << "اسفند" << "چهارشنبه";
        QTest::newRow("2058-03-21") << QDate(2058, 3, 21) << "1437/01/01" << "فروردين" << "پنج شنبه";
    }

    void today()
    {
        QFETCH(QDate, gregorian);
        QFETCH(QString, text);
        QFETCH(QString, monthName);
        QFETCH(QString, dayName);
        // The date is pinned before construction because a HijriDate computes its values when it
        // is built.
        pinCurrentDate(gregorian);
        HijriDate d;
        QCOMPARE(d.hijriDate(), text);
        QCOMPARE(d.hijriMonthName(), monthName);
        QCOMPARE(d.hijriDayName(), dayName);
        // The text is rebuilt from the numeric parts with zero padding, so year 1403, month 1, day
        // 1 gives "1403/01/01".
        QCOMPARE(QStringLiteral("%1/%2/%3")
                     .arg(d.hijriYear())
                     .arg(d.hijriMonth(), 2, 10, QLatin1Char('0'))
                     .arg(d.hijriDay(), 2, 10, QLatin1Char('0')),
                 text);
        // Parsing the text must return the pinned Gregorian date.
        QCOMPARE(HijriDate::fromJalaliText(text), gregorian);
    }

    void executeFollowsTheClock()
    {
        pinCurrentDate(QDate(2024, 3, 19));
        HijriDate d;
        QCOMPARE(d.hijriDate(), QStringLiteral("1402/12/29"));
        pinCurrentDate(QDate(2024, 3, 20));
        QCOMPARE(d.hijriDate(), QStringLiteral("1402/12/29")); // holds its last computation
        // Only execute() reads the pinned date again.
        d.execute();
        QCOMPARE(d.hijriDate(), QStringLiteral("1403/01/01"));
        QCOMPARE(d.hijriYear(), 1403);
    }

    void namesUseArabicYeh()
    {
        // Code point 0x06CC must not appear in any of the 12 month names.
        for (int m = 1; m <= 12; ++m)
            QVERIFY(!HijriDate::monthName(m).contains(QChar(0x06CC)));
        // The expected weekday name is written with escapes, so the exact code points are fixed.
        QCOMPARE(HijriDate::weekdayName(7), QStringLiteral("\u064A\u06A9\u0634\u0646\u0628\u0647"));
    }

    // Every year of the official table: its first day, the last day before it, its leap day,
    // and every day in between read back from its text.
    void officialTable()
    {
        // Each row after the header holds a year, its Nowruz date in ISO form, and "1" for a leap
        // year.
        QFile file(QFINDTESTDATA("data/nowruz.csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.readLine();
        int previousYear = 0;
        bool previousLeap = false;
        QDate first;
        QDate last;
        while (!file.atEnd()) {
            const QStringList f = QString::fromLatin1(file.readLine()).trimmed().split(u',');
            QCOMPARE(f.size(), 3);
            const int year = f[0].toInt();
            const QDate nowruz = QDate::fromString(f[1], Qt::ISODate);
            const bool leap = f[2] == u"1";
            const QString firstDay = QStringLiteral("%1/01/01").arg(year);
            QCOMPARE(HijriDate::jalaliText(nowruz), firstDay);
            QCOMPARE(HijriDate::fromJalaliText(firstDay), nowruz);
            // The date 12/30 exists only in a leap year.
            QCOMPARE(HijriDate::fromJalaliText(QStringLiteral("%1/12/30").arg(year)).isValid(), leap);
            // The day before Nowruz is the last day of the previous year: 12/30 if that year was a
            // leap year, otherwise 12/29.
            if (previousYear)
                QCOMPARE(HijriDate::jalaliText(nowruz.addDays(-1)),
                         QStringLiteral("%1/12/%2").arg(previousYear).arg(previousLeap ? 30 : 29));
            previousYear = year;
            previousLeap = leap;
            // first keeps the Nowruz of the first row and last keeps that of the latest row, so
            // the loop below assumes the rows are in ascending order.
            first = first.isValid() ? first : nowruz;
            last = nowruz;
        }
        // Every day from the first Nowruz to the last one must round-trip through text.
        for (QDate d = first; d <= last; d = d.addDays(1))
            QCOMPARE(HijriDate::fromJalaliText(HijriDate::jalaliText(d)), d);
    }

    void textThatIsNoDate()
    {
        // Month 13, a trailing letter with the day and year swapped, and empty text are all
        // invalid.
        QVERIFY(!HijriDate::fromJalaliText(QStringLiteral("1405/13/01")).isValid());
        QVERIFY(!HijriDate::fromJalaliText(QStringLiteral("21/09/1405x")).isValid());
        QVERIFY(!HijriDate::fromJalaliText(QString()).isValid());
    }
};

// No application object is created, since these tests use no widgets or events.
QTEST_APPLESS_MAIN(TestHijriDate)
#include "tst_hijridate.moc"
