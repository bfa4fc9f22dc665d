#include "jalalidateedit.h"

#include "clock.h"
#include "hijridate.h"
#include "theme.h"

#include <QCalendar>
#include <QCalendarWidget>
#include <QLineEdit>

namespace sarvek::ui {

JalaliDateEdit::JalaliDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    // Digits and slashes read left to right, as stored, also in a right-to-left window. The
    // direction must be set before the format: the edit orders its sections by it.
    setLayoutDirection(Qt::LeftToRight);
    lineEdit()->setLayoutDirection(Qt::LeftToRight);
    const QCalendar jalali(QCalendar::System::Jalali);
    setCalendar(jalali);
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setAlignment(Qt::AlignCenter);
    setCalendarPopup(true);
    auto *popup = new QCalendarWidget(this);
    popup->setCalendar(jalali);
    popup->setLayoutDirection(Qt::RightToLeft);
    popup->setLocale(QLocale(QLocale::Persian, QLocale::Iran));
    popup->setFirstDayOfWeek(Qt::Saturday);
    popup->setGridVisible(true);
    setCalendarWidget(popup);
    setMinimumDate(QDate(1900, 1, 1));
    setDate(currentDate());
}

QString JalaliDateEdit::jalaliText() const
{
    return HijriDate::jalaliText(date());
}

bool JalaliDateEdit::setJalaliText(const QString &text)
{
    const QDate d = HijriDate::fromJalaliText(text);
    if (!d.isValid())
        return false;
    setDate(d);
    return true;
}

} // namespace sarvek::ui
