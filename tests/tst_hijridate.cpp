#include "clock.h"
#include "hijridate.h"

#include <QTest>

using namespace sarvek;

class TestHijriDate : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { pinCurrentDate(std::nullopt); }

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
    }

    void today()
    {
        QFETCH(QDate, gregorian);
        QFETCH(QString, text);
        QFETCH(QString, monthName);
        QFETCH(QString, dayName);
        pinCurrentDate(gregorian);
        HijriDate d;
        QCOMPARE(d.hijriDate(), text);
        QCOMPARE(d.hijriMonthName(), monthName);
        QCOMPARE(d.hijriDayName(), dayName);
        QCOMPARE(QStringLiteral("%1/%2/%3")
                     .arg(d.hijriYear())
                     .arg(d.hijriMonth(), 2, 10, QLatin1Char('0'))
                     .arg(d.hijriDay(), 2, 10, QLatin1Char('0')),
                 text);
        QCOMPARE(HijriDate::fromJalaliText(text), gregorian);
    }

    void executeFollowsTheClock()
    {
        pinCurrentDate(QDate(2024, 3, 19));
        HijriDate d;
        QCOMPARE(d.hijriDate(), QStringLiteral("1402/12/29"));
        pinCurrentDate(QDate(2024, 3, 20));
        QCOMPARE(d.hijriDate(), QStringLiteral("1402/12/29")); // holds its last computation
        d.execute();
        QCOMPARE(d.hijriDate(), QStringLiteral("1403/01/01"));
        QCOMPARE(d.hijriYear(), 1403);
    }

    void namesUseArabicYeh()
    {
        for (int m = 1; m <= 12; ++m)
            QVERIFY(!HijriDate::monthName(m).contains(QChar(0x06CC)));
        QCOMPARE(HijriDate::weekdayName(7), QStringLiteral("\u064A\u06A9\u0634\u0646\u0628\u0647"));
    }

    void textThatIsNoDate()
    {
        QVERIFY(!HijriDate::fromJalaliText(QStringLiteral("1405/13/01")).isValid());
        QVERIFY(!HijriDate::fromJalaliText(QStringLiteral("21/09/1405x")).isValid());
        QVERIFY(!HijriDate::fromJalaliText(QString()).isValid());
    }
};

QTEST_APPLESS_MAIN(TestHijriDate)
#include "tst_hijridate.moc"
