/*
 * Turns a QLabel into a link. Its text colour switches between mRest and mHover on hover and on
 * focus, and focus also underlines it. A left release inside the label, or Space, emits clicked.
 */
#include "linklabel.h"

#include "theme.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace sarvek::ui {

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setColors(colors::linkRest, colors::linkHover);
}

void LinkLabel::setColors(const QColor &rest, const QColor &hover)
{
    mRest = rest;
    mHover = hover;
    // Applies the rest colour at once, so new colours show without waiting for a hover.
    paintIn(mRest);
}

void LinkLabel::paintIn(const QColor &c)
{
    QPalette pal = palette();
    // WindowText is the colour role a QLabel draws its text in.
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void LinkLabel::enterEvent(QEnterEvent *)
{
    paintIn(mHover);
}

void LinkLabel::leaveEvent(QEvent *)
{
    paintIn(mRest);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // No press is tracked, so any left release inside the label counts.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        click();
}

void LinkLabel::click()
{
    emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *e)
{
    // Held Space repeats are skipped, so one press gives one click.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        click();
        return;
    }
    QLabel::keyPressEvent(e);
}

// Under the focus the link shows its hover colour and is underlined.
void LinkLabel::focusInEvent(QFocusEvent *e)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    paintIn(mHover);
    QLabel::focusInEvent(e);
}

void LinkLabel::focusOutEvent(QFocusEvent *e)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    paintIn(mRest);
    QLabel::focusOutEvent(e);
}

} // namespace sarvek::ui
