/*
 * Builds the red title bar that tops a frame, and the base frame's shared behaviour: a background
 * in the window colour, a message box of its own, a release that runs only once, and setUpFrame,
 * which places the title bar above a padded body layout. The back button's clicked signal is tied
 * to releaseFrame there, so pressing it frees the frame through the same path as any other
 * release.
 */
#include "frame.h"

#include "ksbutton.h"
#include "messagebox.h"
#include "uitexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace sarvek::ui {

FrameTitleBar::FrameTitleBar(Icon icon, const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlTitle"));
    // A fixed height keeps the bar from growing when the body below it stretches.
    setFixedHeight(50);
    // Without autofill, the red Window colour set in the palette would not be painted behind the
    // bar's children.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::red);
    setPalette(pal);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(10);
    auto *glyph = new QLabel(this);
    glyph->setPixmap(iconPixmap(icon, Qt::white, 26));
    mTitle = new QLabel(title, this);
    mTitle->setObjectName(QStringLiteral("lblTitle"));
    mTitle->setFont(interfaceFont(22, true));
    mTitle->setStyleSheet(QStringLiteral("color: white;"));

    mBack = new KsButton(texts::back, this);
    mBack->setObjectName(QStringLiteral("btnClose"));
    mBack->setFixedSize(95, 34);
    mBack->setFlat(true);
    mBack->setColor(colors::red);
    mBack->setTextColor(Qt::white);
    // The hot and down colours differ from the bar's red, so the button's states can be told apart
    // from the bar itself.
    mBack->setHotColor(QColor(0xC8, 0x00, 0x17));
    mBack->setHotTextColor(Qt::white);
    mBack->setDownColor(colors::paleRed);
    mBack->setDownTextColor(Qt::white);
    mBack->setCaptionFont(interfaceFont(17));
    // The button shows the back icon in its left label with no text, and its right label is
    // emptied.
    mBack->setLeftLabel({QString(), Icon::Back, Qt::white, Qt::white, Qt::white, true, -1});
    mBack->setRightLabel({});

    row->addWidget(glyph);
    row->addWidget(mTitle);
    row->addStretch(1);
    row->addWidget(mBack); // the left end in right-to-left
}

Frame::Frame(QWidget *parent)
    : QWidget(parent)
    , mMsgBox(new MessageBox(this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::window);
    setPalette(pal);
}

void Frame::releaseFrame()
{
    // A second call, for example back pressed twice or closeAllFrames after back, emits released
    // only once and queues no second deletion.
    if (mReleased)
        return;
    mReleased = true;
    emit released();
    // Deletion is deferred because releaseFrame often runs inside the back button's clicked
    // handler, and that button is a child of this frame.
    deleteLater();
}

QVBoxLayout *Frame::setUpFrame(Icon icon, const QString &title, FrameTitleBar **bar)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *titleBar = new FrameTitleBar(icon, title, this);
    // Because the frame is the context object, the connection ends when the frame is destroyed.
    connect(titleBar->backButton(), &KsButton::clicked, this, &Frame::releaseFrame);
    outer->addWidget(titleBar);
    // bar is optional; a caller that needs to change the title later passes a pointer and receives
    // the bar.
    if (bar)
        *bar = titleBar;
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(6);
    // The stretch of 1 gives the body all the height left under the bar.
    outer->addLayout(body, 1);
    return body;
}

} // namespace sarvek::ui
