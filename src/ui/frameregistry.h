#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace sarvek::ui {

// Every screen shown in the main window's content area is created by name from this table.
// Frames register once at start-up (registerFrames()); the content area's showFrame looks
// the name up here.
class Frame;

class FrameRegistry
{
public:
    using Factory = std::function<Frame *(QWidget *parent)>;

    static void add(const QString &frameName, Factory factory);
    static bool contains(const QString &frameName);
    // A new frame of that name, or nullptr when the name is not registered.
    static Frame *create(const QString &frameName, QWidget *parent);
    static QStringList names();
};

// Registers every frame of the program under its frame name.
void registerFrames();

} // namespace sarvek::ui
