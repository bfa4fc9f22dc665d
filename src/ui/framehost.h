#pragma once

#include "appstate.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace sarvek::ui {

class Frame;
class MessageBox;

// The content area in which one frame at a time is in front. showFrame(name) creates the
// frame registered under that name once, names it name + "1", and brings it to the front; a
// later call only brings it forward with its state. When a frame frees itself, the frame that
// was in front before it comes back.
class FrameHost : public QWidget
{
    Q_OBJECT

public:
    explicit FrameHost(QWidget *parent = nullptr);

    // The frame now in front, or nullptr when the name is not registered (an error box says
    // so).
    Frame *showFrame(const QString &frameName);
    // The living frame of that name, if any.
    Frame *frame(const QString &frameName) const;
    Frame *currentFrame() const;
    // Frees every frame at once, as a fresh start would find the host: nothing in front, no
    // frame brought forward in between, and no pick waiting for an answer.
    void closeAllFrames();

    // The viewer warning of the role gates.
    void showError();
    MessageBox *msgBox() const { return mMsgBox; }

signals:
    void frameShown(const QString &frameName);

private:
    void forget(const QString &frameName);

    QStackedLayout *mStack;
    QHash<QString, QPointer<Frame>> mFrames;
    QStringList mOrder; // frame names, the one in front last
    MessageBox *mMsgBox;
};

// Runs a role gate: true when the signed-in user may go on; otherwise the viewer warning (or,
// for the managers-only gate, the settings warning) is shown and the answer is false.
bool passGate(Gate gate, MessageBox *box, QWidget *parent);

} // namespace sarvek::ui
