#include "hijridate.h"

#include "clock.h"

#include <QRegularExpression>

#include <iterator>
#include <optional>

namespace sarvek {

namespace {

// Jalali years whose first day and length the official calendar tables give (Qt's own Jalali
// arithmetic parts from them, first in 1437).
constexpr int FirstYear = 1;
constexpr int LastYear = 3177;
// Days of Farvardin to Shahrivar (six months of 31 days); the next five have 30, Esfand 29
// or, in a leap year, 30.
constexpr int FirstHalfDays = 186;

struct JalaliYear
{
    QDate nowruz; // 1 Farvardin
    bool leap = false;
};

// The year's first day and length by the 33-year cycles of the official tables: leap years
// fall every fourth year of a cycle, and the cycles restart at the break years below.
std::optional<JalaliYear> jalaliYear(int year)
{
    if (year < FirstYear || year > LastYear)
        return std::nullopt;
    static constexpr int breaks[] = {-61, 9, 38, 199, 426, 686, 756, 818, 1111, 1181,
                                     1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};
    int leapDays = -14; // Jalali leap days since the epoch of the arithmetic
    int start = breaks[0];
    int span = 0;
    for (auto b = std::next(std::begin(breaks)); b != std::end(breaks); ++b) {
        span = *b - start;
        if (year < *b)
            break;
        leapDays += span / 33 * 8 + span % 33 / 4;
        start = *b;
    }
    int n = year - start;
    leapDays += n / 33 * 8 + (n % 33 + 3) / 4;
    if (span % 33 == 4 && span - n == 4)
        ++leapDays;
    const int gregorianYear = year + 621;
    const int gregorianLeapDays = gregorianYear / 4 - (gregorianYear / 100 + 1) * 3 / 4 - 150;
    JalaliYear result;
    result.nowruz = QDate(gregorianYear, 3, 20 + leapDays - gregorianLeapDays);
    if (span - n < 6)
        n = n - span + (span + 4) / 33 * 33;
    result.leap = (n + 1) % 33 - 1 >= 0 && ((n + 1) % 33 - 1) % 4 == 0;
    return result;
}

int monthLength(int month, bool leap)
{
    return month <= 6 ? 31 : month <= 11 ? 30 : leap ? 30 : 29;
}

// Written with ARABIC LETTER YEH (U+064A) as the program has always shown them.
const QString monthNames[12] = {
    QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"),
    QStringLiteral("تير"),     QStringLiteral("مرداد"),    QStringLiteral("شهريور"),
    QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
    QStringLiteral("دي"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند"),
};

const QString weekdayNames[7] = {
    QStringLiteral("دوشنبه"),   QStringLiteral("سه شنبه"), QStringLiteral("چهارشنبه"),
    QStringLiteral("پنج شنبه"), QStringLiteral("جمعه"),    QStringLiteral("شنبه"),
    QStringLiteral("يکشنبه"),
};

QString pad2(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

HijriDate::HijriDate()
{
    execute();
}

void HijriDate::execute()
{
    calculate(currentDate());
}

HijriDate HijriDate::fromGregorian(const QDate &date)
{
    HijriDate d;
    d.calculate(date);
    return d;
}

void HijriDate::calculate(const QDate &date)
{
    mYear = mMonth = mDay = 0;
    int jalali = date.year() - 621;
    std::optional<JalaliYear> year = jalaliYear(jalali);
    if (year && date < year->nowruz)
        year = jalaliYear(--jalali);
    if (year && date.isValid()) {
        int day = int(year->nowruz.daysTo(date));
        const bool secondHalf = day >= FirstHalfDays;
        if (secondHalf)
            day -= FirstHalfDays;
        const int length = secondHalf ? 30 : 31;
        mYear = jalali;
        mMonth = day / length + (secondHalf ? 7 : 1);
        mDay = day % length + 1;
    }
    mMonthName = monthName(mMonth);
    mDayName = weekdayName(date.dayOfWeek());
    // Dates before the year 1 or after 3177 have no text.
    mDate = mYear ? QString::number(mYear) + u'/' + pad2(mMonth) + u'/' + pad2(mDay) : QString();
}

QString HijriDate::monthName(int month)
{
    return month >= 1 && month <= 12 ? monthNames[month - 1] : QString();
}

QString HijriDate::weekdayName(int isoDay)
{
    return isoDay >= 1 && isoDay <= 7 ? weekdayNames[isoDay - 1] : QString();
}

QString HijriDate::jalaliText(const QDate &date)
{
    if (!date.isValid())
        return {};
    return fromGregorian(date).hijriDate();
}

QDate HijriDate::fromJalaliText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,4})/(\\d{1,2})/(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return fromJalali(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate HijriDate::fromJalali(int year, int month, int day)
{
    const std::optional<JalaliYear> y = jalaliYear(year);
    if (!y || month < 1 || month > 12 || day < 1 || day > monthLength(month, y->leap))
        return {};
    const int before = month <= 7 ? (month - 1) * 31 : FirstHalfDays + (month - 7) * 30;
    return y->nowruz.addDays(before + day - 1);
}

int HijriDate::daysInMonth(int year, int month)
{
    const std::optional<JalaliYear> y = jalaliYear(year);
    return y && month >= 1 && month <= 12 ? monthLength(month, y->leap) : 0;
}

} // namespace sarvek
