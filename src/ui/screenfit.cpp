#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace sarvek::ui {

namespace {

// Room for the frame the window manager draws around a framed window, which is not known
// before the window shows.
constexpr QSize frameAllowance(16, 40);

} // namespace

QScreen *screenOf(const QWidget *window)
{
    if (const QWidget *parent = window->parentWidget())
        if (QScreen *screen = parent->window()->screen())
            return screen;
    if (QScreen *screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

void fitToScreen(QWidget *window, QSize wanted)
{
    const QScreen *screen = screenOf(window);
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect room = screen->availableGeometry();
    const QSize frame = window->windowFlags().testFlag(Qt::FramelessWindowHint) ? QSize(0, 0) : frameAllowance;
    window->resize(wanted.boundedTo(room.size() - frame).expandedTo(window->minimumSize()));
    // A top-level window's position is that of its frame.
    QRect placed(QPoint(0, 0), window->size() + frame);
    placed.moveCenter(room.center());
    window->move(qMax(placed.left(), room.left()), qMax(placed.top(), room.top()));
}

} // namespace sarvek::ui
