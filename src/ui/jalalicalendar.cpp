/*
 * Shows one Jalali month as a 6×7 grid of days, Saturday to Friday, with a title and month arrows,
 * and lets the user pick a day. mYear and mMonth name the month shown, and mSelected holds the
 * chosen Gregorian date. setSelectedDate() converts a date, stores all three and rebuilds the grid
 * through showMonth(), which asks dateAt() for each cell. Arrow keys on the grid are caught by
 * eventFilter() and, like the arrow buttons, move mSelected and redraw. Enter, Space or a click
 * emits datePicked.
 */
#include "jalalicalendar.h"

#include "hijridate.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

// Six rows of seven fit any month: a 31-day month whose 1st falls in the last column spans exactly
// six rows.
constexpr int Rows = 6;
constexpr int Columns = 7;
constexpr int FridayColumn = 6;

// Saturday to Friday, as a Jalali week runs.
const QString dayLetters[Columns] = {
    QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
    QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج"),
};
const QString previousMonthText = QStringLiteral("ماه قبل");
const QString nextMonthText = QStringLiteral("ماه بعد");
const QColor holiday = colors::red;

// Column of a Gregorian date in a week that starts on Saturday.
int weekColumn(const QDate &date)
{
    // Sunday (7) gives 1 and Friday (5) gives 6, the column FridayColumn names.
    return (date.dayOfWeek() + 1) % 7; // ISO: Monday 1 .. Sunday 7; Saturday 6 -> 0
}

// An arrow that points left, or mirrored to point right.
QIcon arrow(bool pointsRight)
{
    const QPixmap left = iconPixmap(Icon::Back, colors::text, 16);
    return QIcon(pointsRight ? left.transformed(QTransform().scale(-1, 1)) : left);
}

QToolButton *monthButton(bool pointsRight, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(arrow(pointsRight));
    button->setAutoRaise(true);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

JalaliCalendar::JalaliCalendar(QWidget *parent)
    : QWidget(parent)
    // Right to left, the previous month is at the right and its arrow points there.
    , mPrevious(monthButton(true, previousMonthText, this))
    , mNext(monthButton(false, nextMonthText, this))
    , mTitle(new QLabel(this))
    , mGrid(new QTableWidget(Rows, Columns, this))
{
    setObjectName(QStringLiteral("JalaliCalendar"));
    // Right to left, so column 0 (Saturday) sits at the right edge, and the header, cells and
    // month bar all run that way.
    setLayoutDirection(Qt::RightToLeft);
    mTitle->setAlignment(Qt::AlignCenter);
    mTitle->setFont(interfaceFont(14, true));
    auto *bar = new QHBoxLayout;
    bar->addWidget(mPrevious);
    bar->addWidget(mTitle, 1);
    bar->addWidget(mNext);

    mGrid->setObjectName(QStringLiteral("grdDays"));
    mGrid->setAccessibleName(QStringLiteral("روزهای ماه"));
    mGrid->verticalHeader()->hide();
    mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    mGrid->setShowGrid(false);
    mGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mGrid->horizontalHeader()->setSectionsClickable(false);
    mGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < Columns; ++c) {
        auto *head = new QTableWidgetItem(dayLetters[c]);
        // (c + 5) % 7 + 1 undoes weekColumn(): column 0 gives 6 (Saturday), column 6 gives 5
        // (Friday).
        head->setToolTip(HijriDate::weekdayName((c + 5) % 7 + 1));
        if (c == FridayColumn)
            head->setForeground(holiday);
        mGrid->setHorizontalHeaderItem(c, head);
    }
    // Keys reach eventFilter() before the grid's own cursor handling, so moves work on dates
    // across month ends rather than on cells.
    mGrid->installEventFilter(this);
    connect(mGrid, &QTableWidget::cellClicked, this, &JalaliCalendar::cellPicked);
    connect(mPrevious, &QToolButton::clicked, this, [this] { moveMonths(-1); });
    connect(mNext, &QToolButton::clicked, this, [this] { moveMonths(1); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(mGrid, 1);
    // Focus given to the calendar goes to the grid, where the key filter listens.
    setFocusProxy(mGrid);
    resize(300, 250);
    // Fills the grid at once, so a new calendar shows today's month.
    setSelectedDate(QDate::currentDate());
}

void JalaliCalendar::setSelectedDate(const QDate &date)
{
    const HijriDate jalali = HijriDate::fromGregorian(date);
    // A zero year means the date could not be placed in the calendar; the shown month and the
    // selection then stay as they were.
    if (!jalali.hijriYear())
        return;
    mSelected = date;
    mYear = jalali.hijriYear();
    mMonth = jalali.hijriMonth();
    showMonth();
}

QDate JalaliCalendar::dateAt(int row, int column) const
{
    const QDate first = HijriDate::fromJalali(mYear, mMonth, 1);
    if (!first.isValid() || row < 0 || row >= Rows || column < 0 || column >= Columns)
        return {};
    // Counts days from the cell holding the 1st. With the 1st in column 3, row 0 column 3 gives
    // day 1, row 1 column 0 gives day 5, and row 0 column 0 gives day -2, whose validity is up to
    // fromJalali.
    const int day = row * Columns + column - weekColumn(first) + 1;
    return HijriDate::fromJalali(mYear, mMonth, day);
}

void JalaliCalendar::showMonth()
{
    mTitle->setText(HijriDate::monthName(mMonth) + u' ' + QString::number(mYear));
    // clearContents() deletes the old items, and each cell gets a new one below.
    mGrid->clearContents();
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            const QDate date = dateAt(row, column);
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            if (date.isValid()) {
                const HijriDate day = HijriDate::fromGregorian(date);
                item->setText(QString::number(day.hijriDay()));
                item->setToolTip(day.hijriDayName() + u' ' + day.hijriDate());
                if (column == FridayColumn)
                    item->setForeground(holiday);
            } else {
                // Cells outside the month are disabled and not selectable; cellPicked also ignores
                // them by their date.
                item->setFlags(Qt::NoItemFlags);
            }
            mGrid->setItem(row, column, item);
            // Marking the selected day as current is how keyboard moves show once the grid is
            // rebuilt.
            if (date.isValid() && date == mSelected)
                mGrid->setCurrentCell(row, column);
        }
    }
}

void JalaliCalendar::moveBy(int days)
{
    const QDate next = mSelected.addDays(days);
    // A step that leaves the calendar's range is ignored.
    if (HijriDate::fromGregorian(next).hijriYear())
        setSelectedDate(next);
}

void JalaliCalendar::moveMonths(int months)
{
    const HijriDate now = HijriDate::fromGregorian(mSelected);
    // Months are counted in one index so a step wraps the year: month 12 of 1402 plus 1 gives
    // 1402*12+12 = 1403*12, which is year 1403, month 1.
    const int index = mYear * 12 + mMonth - 1 + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    // Keeps the day of the month, capped to the target month's length: day 31 moved into a 30-day
    // month becomes 30.
    const int day = qMin(now.hijriDay(), HijriDate::daysInMonth(year, month));
    const QDate target = HijriDate::fromJalali(year, month, day);
    if (target.isValid())
        setSelectedDate(target);
}

void JalaliCalendar::cellPicked(int row, int column)
{
    const QDate date = dateAt(row, column);
    if (!date.isValid())
        return;
    // Only mSelected changes; the clicked cell is already current, so the grid is not rebuilt.
    mSelected = date;
    emit datePicked(date);
}

bool JalaliCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mGrid || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The week runs right to left: the next day is to the left.
    switch (key->key()) {
    // Each key is consumed, so the table does not also move its current cell.
    case Qt::Key_Left: moveBy(1); return true;
    case Qt::Key_Right: moveBy(-1); return true;
    case Qt::Key_Up: moveBy(-7); return true;
    case Qt::Key_Down: moveBy(7); return true;
    case Qt::Key_PageUp: moveMonths(-1); return true;
    case Qt::Key_PageDown: moveMonths(1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Picks mSelected rather than the current cell; the moves keep the two in step.
        emit datePicked(mSelected);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace sarvek::ui
