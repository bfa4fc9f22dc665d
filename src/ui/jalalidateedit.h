#pragma once

#include <QDateEdit>

namespace sarvek::ui {

// A date field in the official Jalali calendar that reads and writes dates as "YYYY/MM/DD"
// (ASCII digits, left to right even inside a right-to-left window), with a Jalali pop-up
// calendar.
class JalaliDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit JalaliDateEdit(QWidget *parent = nullptr);

    QString jalaliText() const;
    // False (and the date unchanged) for a text that is no Jalali date.
    bool setJalaliText(const QString &text);
};

} // namespace sarvek::ui
