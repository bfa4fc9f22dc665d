#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace sarvek::ui {

// Lets a borderless window be dragged by its title bar: a press on any of the handles starts
// the drag, moving moves the window by the pointer's travel, a release ends it.
class WindowDragger : public QObject
{
    Q_OBJECT

public:
    WindowDragger(QWidget *window, std::initializer_list<QWidget *> handles);

    bool isDragging() const { return mDragEnabled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *mWindow;
    QPoint mMouseDownPos;
    bool mDragEnabled = false;
};

} // namespace sarvek::ui
