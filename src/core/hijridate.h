#pragma once

#include <QDate>
#include <QString>

namespace sarvek {

// Today's date in the official solar Hijri (Jalali) calendar with its Persian month and
// weekday names. It holds the date of its last computation: execute() reads the clock again.
class HijriDate
{
public:
    HijriDate();

    void execute();
    // The same fields for any Gregorian date.
    static HijriDate fromGregorian(const QDate &date);

    int hijriYear() const { return mYear; }
    int hijriMonth() const { return mMonth; }
    int hijriDay() const { return mDay; }
    const QString &hijriMonthName() const { return mMonthName; }
    const QString &hijriDayName() const { return mDayName; }
    // "YYYY/MM/DD" with ASCII digits, month and day padded to two digits.
    const QString &hijriDate() const { return mDate; }

    static QString monthName(int month);   // 1..12
    static QString weekdayName(int isoDay); // 1 Monday .. 7 Sunday

    // "YYYY/MM/DD" of a Gregorian date, and back (an invalid QDate for text that is no date).
    // The official calendar covers the years 1 to 3177; dates outside them have no text.
    static QString jalaliText(const QDate &date);
    static QDate fromJalaliText(const QString &text);
    // The Gregorian date of a Jalali year, month and day; invalid when there is no such day.
    static QDate fromJalali(int year, int month, int day);
    // Days of a Jalali month (29 to 31); 0 outside the calendar's years.
    static int daysInMonth(int year, int month);

private:
    void calculate(const QDate &date);

    int mYear = 0;
    int mMonth = 0;
    int mDay = 0;
    QString mMonthName;
    QString mDayName;
    QString mDate;
};

} // namespace sarvek
