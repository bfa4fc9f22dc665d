/*
 * Holds frames by name in a stacked layout. mFrames maps each name to a guarded pointer, and
 * mOrder lists names in the order they were brought forward, with the front frame last. showFrame
 * creates a missing frame through FrameRegistry and moves its name to the end. A frame's released
 * signal calls forget, which drops the frame and brings back the most recent living frame still in
 * mOrder.
 */
#include "framehost.h"

#include "accessibility.h"
#include "appstate.h"
#include "frame.h"
#include "frameregistry.h"
#include "messagebox.h"
#include "picker.h"
#include "uitexts.h"

#include <QStackedLayout>

namespace sarvek::ui {

FrameHost::FrameHost(QWidget *parent)
    : QWidget(parent)
    , mStack(new QStackedLayout(this))
    , mMsgBox(new MessageBox(this))
{
    setObjectName(QStringLiteral("pnlParent"));
    mStack->setContentsMargins(0, 0, 0, 0);
}

Frame *FrameHost::frame(const QString &frameName) const
{
    Frame *f = mFrames.value(frameName);
    // A frame that has released itself but is not yet deleted counts as gone, so showFrame creates
    // a fresh one instead of reviving it.
    return f && !f->isReleased() ? f : nullptr;
}

Frame *FrameHost::currentFrame() const
{
    return qobject_cast<Frame *>(mStack->currentWidget());
}

Frame *FrameHost::showFrame(const QString &frameName)
{
    Frame *f = frame(frameName);
    if (!f) {
        f = FrameRegistry::create(frameName, this);
        if (!f) {
            mMsgBox->showFailure(QStringLiteral("صفحه «%1» در این برنامه وجود ندارد.").arg(frameName), window());
            return nullptr;
        }
        // A frame shown under the name "X" gets the object name "X1".
        f->setObjectName(frameName + u'1');
        f->setHost(this);
        mFrames.insert(frameName, f);
        // The name is captured by value, so forget receives the right name even after the frame is
        // gone.
        connect(f, &Frame::released, this, [this, frameName] { forget(frameName); });
        mStack->addWidget(f);
    }
    // Moves the name to the end: with order ["A","B"], showing "A" gives ["B","A"].
    mOrder.removeAll(frameName);
    mOrder << frameName;
    mStack->setCurrentWidget(f);
    // frameShown runs each time the frame comes forward, including right after it is created, and
    // before controls are named and the signal is emitted.
    f->frameShown();
    nameControls(f);
    emit frameShown(frameName);
    return f;
}

void FrameHost::closeAllFrames()
{
    // A pick still waiting for an answer is cancelled before its frames go away.
    PickRequests::instance().cancel();
    // The table is swapped out before any release. Each releaseFrame emits released and so calls
    // forget, which then finds nothing in mFrames or mOrder and brings no frame forward.
    const QHash<QString, QPointer<Frame>> frames = std::exchange(mFrames, {});
    mOrder.clear();
    for (Frame *f : frames) {
        // The guarded pointer is null for a frame that has already been deleted.
        if (!f)
            continue;
        mStack->removeWidget(f);
        f->hide();
        f->releaseFrame();
    }
}

void FrameHost::forget(const QString &frameName)
{
    Frame *f = mFrames.take(frameName);
    mOrder.removeAll(frameName);
    if (f)
        mStack->removeWidget(f);
    // Walks back from the newest name. Names whose frame is gone or released are dropped, and the
    // first living frame comes to the front and gets frameShown again. If the list empties, no
    // frame is brought forward.
    while (!mOrder.isEmpty()) {
        if (Frame *back = frame(mOrder.last())) {
            mStack->setCurrentWidget(back);
            back->frameShown();
            return;
        }
        mOrder.removeLast();
    }
}

void FrameHost::showError()
{
    mMsgBox->setAbortText({});
    mMsgBox->setCaption(texts::warning);
    mMsgBox->setMessageMode(MessageMode::Warning);
    mMsgBox->setMessageText(texts::viewerWarning);
    mMsgBox->setOkText(texts::understood);
    mMsgBox->execute(window());
}

bool passGate(Gate gate, MessageBox *box, QWidget *parent)
{
    if (AppState::instance().currentUserMay(gate))
        return true;
    // Only the managers-only gate gets its own text; every other gate that fails shows the viewer
    // warning.
    box->warn(gate == Gate::ManagersOnly ? texts::managersOnlyWarning : texts::viewerWarning, parent);
    return false;
}

} // namespace sarvek::ui
