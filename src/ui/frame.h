#pragma once

#include "theme.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace sarvek::ui {

class FrameHost;
class KsButton;
class MessageBox;

// The red bar on top of a frame: an icon and a title in white, and the back button at its
// left end.
class FrameTitleBar : public QWidget
{
    Q_OBJECT

public:
    FrameTitleBar(Icon icon, const QString &title, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return mTitle; }
    KsButton *backButton() const { return mBack; }

private:
    QLabel *mTitle;
    KsButton *mBack;
};

// A screen shown in the main window's content area. The host creates it by name, keeps it
// while it lives and brings it to the front again; releaseFrame() frees it after the current
// handler, so the next showFrame creates it afresh.
class Frame : public QWidget
{
    Q_OBJECT

public:
    explicit Frame(QWidget *parent = nullptr);

    FrameHost *host() const { return mHost; }
    void setHost(FrameHost *host) { mHost = host; }
    MessageBox *msgBox() const { return mMsgBox; }

    void releaseFrame();
    bool isReleased() const { return mReleased; }

    // Called each time the host brings the frame to the front.
    virtual void frameShown() {}

signals:
    void released();

protected:
    // Lays out the red title bar with its back button (which releases the frame) on top of
    // the frame, and returns the layout for the rest of it.
    QVBoxLayout *setUpFrame(Icon icon, const QString &title, FrameTitleBar **bar = nullptr);

private:
    FrameHost *mHost = nullptr;
    MessageBox *mMsgBox;
    bool mReleased = false;
};

} // namespace sarvek::ui
