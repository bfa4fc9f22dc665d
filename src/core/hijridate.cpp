#include "hijridate.h"

#include "clock.h"

#include <QCalendar>
#include <QRegularExpression>

namespace sarvek {

namespace {

const QCalendar &jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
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
    const QCalendar::YearMonthDay ymd = jalali().partsFromDate(date);
    mYear = ymd.year;
    mMonth = ymd.month;
    mDay = ymd.day;
    mMonthName = monthName(mMonth);
    mDayName = weekdayName(date.dayOfWeek());
    mDate = QString::number(mYear) + u'/' + pad2(mMonth) + u'/' + pad2(mDay);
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
    return jalali().dateFromParts(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

} // namespace sarvek
