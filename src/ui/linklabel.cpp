#include "linklabel.h"

#include "theme.h"

#include <QMouseEvent>

namespace sarvek::ui {

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setColors(colors::linkRest, colors::linkHover);
}

void LinkLabel::setColors(const QColor &rest, const QColor &hover)
{
    mRest = rest;
    mHover = hover;
    paintIn(mRest);
}

void LinkLabel::paintIn(const QColor &c)
{
    QPalette pal = palette();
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
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
}

} // namespace sarvek::ui
