/*
 * Edits one date as Jalali text in a masked line edit, with a button that opens a JalaliCalendar
 * pop-up. mDate is the single stored value. setDate() accepts only dates that jalaliText() can
 * write, shows them and emits dateChanged on a real change. Typed text is taken on
 * editingFinished, before the pop-up opens and before an Up/Down step. Text that is no date is
 * overwritten with mDate. The pop-up is made on first use and hands a picked date back through
 * setDate().
 */
#include "jalalidateedit.h"

#include "clock.h"
#include "hijridate.h"
#include "jalalicalendar.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace sarvek::ui {

namespace {

const QString fieldName = QStringLiteral("تاریخ");
const QString openText = QStringLiteral("تقویم");

} // namespace

JalaliDateEdit::JalaliDateEdit(QWidget *parent)
    : QWidget(parent)
    , mEdit(new QLineEdit(this))
    , mButton(new QToolButton(this))
{
    // Digits and slashes read left to right, as stored, also in a right-to-left window.
    mEdit->setLayoutDirection(Qt::LeftToRight);
    mEdit->setAlignment(Qt::AlignCenter);
    // Four, two and two digits with fixed slashes, so the shown text is ten characters long.
    mEdit->setInputMask(QStringLiteral("0000/00/00"));
    mEdit->setAccessibleName(fieldName);
    mEdit->installEventFilter(this);
    connect(mEdit, &QLineEdit::editingFinished, this, &JalaliDateEdit::takeTypedText);
    mButton->setIcon(icon(Icon::Calendar, colors::text, 14));
    mButton->setAutoRaise(true);
    mButton->setToolTip(openText);
    mButton->setAccessibleName(openText);
    mButton->setFocusPolicy(Qt::TabFocus);
    connect(mButton, &QToolButton::clicked, this, &JalaliDateEdit::openCalendar);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mEdit, 1);
    layout->addWidget(mButton);
    setFocusProxy(mEdit);
    setFocusPolicy(Qt::StrongFocus);
    // Fills the field at once, starting on the current date.
    setDate(currentDate());
}

void JalaliDateEdit::setDate(const QDate &date)
{
    // An empty text means the date cannot be written in this calendar, so the date is ignored.
    if (HijriDate::jalaliText(date).isEmpty())
        return;
    const bool changed = date != mDate;
    mDate = date;
    showDate();
    // Emits only on a real change, but showDate() has already run, which undoes any stray typing.
    if (changed)
        emit dateChanged(mDate);
}

QString JalaliDateEdit::jalaliText() const
{
    return HijriDate::jalaliText(mDate);
}

bool JalaliDateEdit::setJalaliText(const QString &text)
{
    const QDate d = HijriDate::fromJalaliText(text);
    if (!d.isValid())
        return false;
    setDate(d);
    return true;
}

void JalaliDateEdit::showDate()
{
    // The four-digit mask needs the year padded; every year of the program has four digits.
    mEdit->setText(jalaliText().rightJustified(10, u'0'));
}

void JalaliDateEdit::takeTypedText()
{
    // Text that is no date is replaced by the last good date.
    if (!setJalaliText(mEdit->text()))
        showDate();
}

void JalaliDateEdit::openCalendar()
{
    if (!isEnabled())
        return;
    // Takes what was typed first, so the pop-up opens on that date.
    takeTypedText();
    if (!mCalendar) {
        mCalendar = new JalaliCalendar(this);
        // A Popup window closes when the user clicks outside it.
        mCalendar->setWindowFlags(Qt::Popup);
        // Lets the pop-up take this widget's font and palette, though it is its own window.
        mCalendar->setAttribute(Qt::WA_WindowPropagation);
        connect(mCalendar, &JalaliCalendar::datePicked, this, [this](const QDate &d) {
            mCalendar->hide();
            setDate(d);
            mEdit->setFocus();
        });
    }
    mCalendar->setSelectedDate(mDate);
    // Below the field. In right to left the pop-up's right edge lines up with the field's: a
    // 120-pixel field and a 300-pixel pop-up move it 180 pixels left.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (layoutDirection() == Qt::RightToLeft || window()->layoutDirection() == Qt::RightToLeft)
        at.rx() += width() - mCalendar->width();
    mCalendar->move(at);
    mCalendar->show();
    // Keys then go to the calendar's grid filter, which steps days and picks.
    mCalendar->grid()->setFocus();
}

bool JalaliDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mEdit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Checked before the plain Up/Down case, so Alt+Down opens the pop-up rather than stepping.
    if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
        openCalendar();
        return true;
    }
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        takeTypedText();
        // Up adds a day and Down takes one away, after any typed text has been taken.
        setDate(mDate.addDays(key->key() == Qt::Key_Up ? 1 : -1));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void JalaliDateEdit::changeEvent(QEvent *event)
{
    // A disabled field closes its pop-up; openCalendar() also refuses while disabled.
    if (event->type() == QEvent::EnabledChange && mCalendar && !isEnabled())
        mCalendar->hide();
    QWidget::changeEvent(event);
}

void JalaliDateEdit::resizeEvent(QResizeEvent *event)
{
    // The box is as high as the field that callers size, like the boxes beside it.
    mEdit->setFixedHeight(height());
    QWidget::resizeEvent(event);
}

} // namespace sarvek::ui
