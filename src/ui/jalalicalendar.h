#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QTableWidget;
class QToolButton;

namespace sarvek::ui {

// A month of the official Jalali calendar to pick a day from: weeks start on Saturday, Friday
// (the weekly holiday) is red, no week numbers. Arrows move the day, Page Up/Down the month,
// Enter or Space (or a click) picks it.
class JalaliCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit JalaliCalendar(QWidget *parent = nullptr);

    QDate selectedDate() const { return mSelected; }
    // Shows the date's month with the date selected; dates outside the calendar are ignored.
    void setSelectedDate(const QDate &date);
    // The Jalali year and month shown.
    int shownYear() const { return mYear; }
    int shownMonth() const { return mMonth; }
    // The date in a cell of the month grid (row 0..5, column 0 Saturday..6 Friday); invalid
    // for a cell outside the month.
    QDate dateAt(int row, int column) const;
    QTableWidget *grid() const { return mGrid; }

signals:
    void datePicked(const QDate &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMonth();
    void moveBy(int days);
    void moveMonths(int months);
    void cellPicked(int row, int column);

    QDate mSelected;
    int mYear = 0;
    int mMonth = 0;
    QToolButton *mPrevious = nullptr;
    QToolButton *mNext = nullptr;
    QLabel *mTitle = nullptr;
    QTableWidget *mGrid = nullptr;
};

} // namespace sarvek::ui
