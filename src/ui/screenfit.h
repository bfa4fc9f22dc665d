#pragma once

#include <QSize>

class QScreen;
class QWidget;

namespace sarvek::ui {

// The screen a window opens on: its parent window's, else the one it is on, else the primary.
QScreen *screenOf(const QWidget *window);

// Sizes the top-level `window` to `wanted`, smaller where the room its screen leaves beside the
// task bar (less a window frame, for a framed window) is smaller, and centres it there.
void fitToScreen(QWidget *window, QSize wanted);

} // namespace sarvek::ui
