/*
 * Moves a window by the pointer's travel while a button is held on one of its handle widgets. It
 * measures in global screen positions, so the window's own movement does not disturb the
 * measurement. Handles are watched through event filters.
 */
#include "windowdragger.h"

#include <QMouseEvent>
#include <QWidget>

namespace sarvek::ui {

WindowDragger::WindowDragger(QWidget *window, std::initializer_list<QWidget *> handles)
    : QObject(window)
    , mWindow(window)
{
    for (QWidget *h : handles)
        h->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mMouseDownPos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        mDragEnabled = true;
        break;
    case QEvent::MouseMove:
        if (mDragEnabled) {
            const QPoint now = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            // For example, with a press at (500, 300) and a move to (510, 305), the window shifts
            // by (10, 5), and (510, 305) becomes the reference for the next move.
            mWindow->move(mWindow->pos() + now - mMouseDownPos);
            mMouseDownPos = now;
        }
        break;
    case QEvent::MouseButtonRelease:
        mDragEnabled = false;
        break;
    default:
        break;
    }
    // The base filter returns false, so every handle still receives its own presses and releases,
    // such as the X's click.
    return QObject::eventFilter(watched, event);
}

} // namespace sarvek::ui
