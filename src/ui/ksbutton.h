#pragma once

#include "theme.h"

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace sarvek::ui {

// One side label of a KsButton: a glyph text or an icon, with its own colours per state.
struct SideLabel
{
    QString caption;
    std::optional<Icon> icon;
    QColor textColor = Qt::black;
    QColor hotTextColor = Qt::black;
    QColor downTextColor = Qt::black;
    bool visible = false;
    int width = -1; // below 0: sized to its content; otherwise fixed

    bool operator==(const SideLabel &) const = default;
};

// The flat button of the menu, the frames and the message box: a caption between two optional
// side labels, with colours for the normal, hot (pointer over it) and down states. On hover
// the caption slides by 5 pixels per step, driven by a timer so the interface never waits.
// It takes no keyboard focus: Enter and Space do not click it.
class KsButton : public QWidget
{
    Q_OBJECT

public:
    explicit KsButton(QWidget *parent = nullptr);
    KsButton(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return mCaption; }
    void setCaption(const QString &caption);

    void setColor(const QColor &c);
    void setTextColor(const QColor &c);
    void setHotColor(const QColor &c) { mHotColor = c; }
    void setHotTextColor(const QColor &c) { mHotTextColor = c; }
    void setDownColor(const QColor &c) { mDownColor = c; }
    void setDownTextColor(const QColor &c) { mDownTextColor = c; }
    QColor color() const { return mColor; }

    bool isDown() const { return mDown; }
    void setDown(bool down);
    void setFlat(bool flat);
    // A thin outline, for buttons whose colour is the colour of the window behind them.
    void setBorderColor(const QColor &c);

    const SideLabel &leftLabel() const { return mLeft; }
    const SideLabel &rightLabel() const { return mRight; }
    void setLeftLabel(const SideLabel &label);
    void setRightLabel(const SideLabel &label);

    void setAnimate(bool animate) { mAnimate = animate; }
    // Pause per animation step in units of 20 milliseconds.
    void setAnimateInterval(int units) { mAnimateInterval = units; }
    void setButtonIndex(int index) { mButtonIndex = index; }
    int buttonIndex() const { return mButtonIndex; }
    void setCaptionFont(const QFont &font);

    // The panel colour and caption colour of the current state, and the caption's slide.
    QColor currentPanelColor() const;
    QColor currentTextColor() const;
    int captionMargin() const { return mMargin; }
    bool isHot() const { return mHot; }

    QSize sizeHint() const override;

    // What a click does, for callers that need to trigger it without a pointer.
    void click();

signals:
    void clicked();
    void buttonClicked(KsButton *sender, int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    void startSlide(int target);
    void slideStep();
    int sideWidth(const SideLabel &label) const;
    QColor sideColor(const SideLabel &label) const;
    void paintSide(QPainter &p, const SideLabel &label, const QRect &area) const;

    QString mCaption;
    QColor mColor;
    QColor mTextColor = Qt::black;
    QColor mHotColor = Qt::white;
    QColor mHotTextColor = Qt::black;
    QColor mDownColor = Qt::white;
    QColor mDownTextColor = Qt::black;
    bool mDown = false;
    bool mFlat = false;
    QColor mBorderColor;
    bool mHot = false;
    bool mPressed = false;
    SideLabel mLeft;
    SideLabel mRight;
    bool mAnimate = true;
    int mAnimateInterval = 3;
    int mButtonIndex = 0;
    int mMargin = 0;
    int mTargetMargin = 0;
    QTimer mSlide;
};

} // namespace sarvek::ui
