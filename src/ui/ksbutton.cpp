/*
 * Paints a custom clickable panel: a caption between an optional left and right side label. Panel
 * and text colours are picked by state, with down over hot over normal. Hovering sets mHot and,
 * through startSlide() and the mSlide timer, slides the caption's margin toward slideMax; leaving
 * slides it back to 0. paintEvent() offsets the caption by mMargin. A left press released inside,
 * or Space, calls click(), which emits clicked and buttonClicked with mButtonIndex when the button
 * is enabled.
 */
#include "ksbutton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace sarvek::ui {

namespace {
constexpr int sideMargin = 5;
constexpr int slideStepPixels = 5;
// The full caption slide on hover; sizeHint() reserves these pixels so the slid caption still
// fits.
constexpr int slideMax = 10;
} // namespace

KsButton::KsButton(QWidget *parent)
    : KsButton(QStringLiteral("ksButton"), parent)
{}

KsButton::KsButton(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , mCaption(caption)
    , mColor(palette().color(QPalette::Button))
{
    setObjectName(QStringLiteral("ksButton"));
    // Reached with Tab and pressed with Space; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    resize(200, 32);
    // By default only the left label shows; the right one has a caption but stays hidden until a
    // label with visible set replaces it.
    mLeft.caption = QStringLiteral("»");
    mLeft.visible = true;
    mRight.caption = QStringLiteral("«");
    connect(&mSlide, &QTimer::timeout, this, &KsButton::slideStep);
}

void KsButton::setCaption(const QString &caption)
{
    mCaption = caption;
    // The width hint depends on the caption, so layouts are told to ask again.
    updateGeometry();
    update();
}

void KsButton::setColor(const QColor &c)
{
    mColor = c;
    update();
}

void KsButton::setTextColor(const QColor &c)
{
    mTextColor = c;
    update();
}

void KsButton::setDown(bool down)
{
    mDown = down;
    update();
}

void KsButton::setFlat(bool flat)
{
    mFlat = flat;
    update();
}

void KsButton::setBorderColor(const QColor &c)
{
    mBorderColor = c;
    update();
}

void KsButton::setLeftLabel(const SideLabel &label)
{
    // An equal label changes nothing, so the relayout and repaint are skipped.
    if (label == mLeft)
        return;
    mLeft = label;
    updateGeometry();
    update();
}

void KsButton::setRightLabel(const SideLabel &label)
{
    if (label == mRight)
        return;
    mRight = label;
    updateGeometry();
    update();
}

void KsButton::setCaptionFont(const QFont &font)
{
    setFont(font);
    updateGeometry();
}

QColor KsButton::currentPanelColor() const
{
    if (mDown)
        return mDownColor;
    return mHot ? mHotColor : mColor;
}

QColor KsButton::currentTextColor() const
{
    if (mDown)
        return mDownTextColor;
    return mHot ? mHotTextColor : mTextColor;
}

QColor KsButton::sideColor(const SideLabel &label) const
{
    if (mDown)
        return label.downTextColor;
    return mHot ? label.hotTextColor : label.textColor;
}

int KsButton::sideWidth(const SideLabel &label) const
{
    if (!label.visible)
        return 0;
    if (label.width >= 0)
        return label.width;
    // An icon takes the height less 8, at most 18 (18 at the default height of 32); text takes its
    // own width. Either gets 5 pixels on each side, so a default icon label is 28 wide.
    const int content = label.icon ? qMin(height() - 8, 18) : fontMetrics().horizontalAdvance(label.caption);
    return content + 2 * sideMargin;
}

QSize KsButton::sizeHint() const
{
    // A 100-pixel caption and one 28-pixel side label give 100+28+0+10+16 = 154. The width never
    // drops below 60, and the height hint is fixed at 32.
    const int w = fontMetrics().horizontalAdvance(mCaption) + sideWidth(mLeft) + sideWidth(mRight) + slideMax + 16;
    return {qMax(w, 60), 32};
}

void KsButton::paintSide(QPainter &p, const SideLabel &label, const QRect &area) const
{
    if (!label.visible || area.width() <= 0)
        return;
    const QRect inner = area.adjusted(sideMargin, 0, -sideMargin, 0);
    if (label.icon) {
        const int s = qMin(inner.width(), qMin(height() - 8, 18));
        // Centres the square icon in the inner width and the full height, nudged one pixel right
        // and down.
        const QRect r(inner.center().x() - s / 2 + 1, area.center().y() - s / 2 + 1, s, s);
        p.drawPixmap(r, iconPixmap(*label.icon, sideColor(label), s));
    } else {
        p.setPen(sideColor(label));
        p.drawText(inner, Qt::AlignCenter, label.caption);
    }
}

void KsButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    p.fillRect(r, currentPanelColor());
    // Raised look: light top and left edges, dark bottom and right.
    if (!mFlat) {
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // The outline shows only in the normal state.
    if (mBorderColor.isValid() && !mHot && !mDown) {
        p.setPen(mBorderColor);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const int lw = sideWidth(mLeft);
    const int rw = sideWidth(mRight);
    paintSide(p, mLeft, QRect(0, 0, lw, height()));
    paintSide(p, mRight, QRect(width() - rw, 0, rw, height()));
    // The caption slides away from its trailing edge: the right edge in right-to-left.
    QRect captionArea(lw, 0, width() - lw - rw, height());
    // Taking the margin from one side of a centred area shifts the text by half of it: at a full
    // slide of 10 it moves 5 pixels.
    if (layoutDirection() == Qt::RightToLeft)
        captionArea.setRight(captionArea.right() - mMargin);
    else
        captionArea.setLeft(captionArea.left() + mMargin);
    p.setPen(currentTextColor());
    p.setFont(font());
    p.drawText(captionArea, Qt::AlignCenter | Qt::TextSingleLine, mCaption);
    // Dotted focus frame inset 2 pixels, drawn without antialiasing.
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(currentTextColor(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(2, 2, -3, -3));
    }
}

void KsButton::startSlide(int target)
{
    mTargetMargin = target;
    // Without animation only the target is stored and mMargin is left as it is, so the caption
    // does not move.
    if (!mAnimate) {
        update();
        return;
    }
    // The first step runs at once. With the default interval of 3 the timer fires every 60 ms, so
    // 0 to 10 takes this step and one tick.
    slideStep();
    if (mMargin != mTargetMargin)
        mSlide.start(qMax(1, mAnimateInterval * 20));
}

void KsButton::slideStep()
{
    // Moves 5 pixels toward the target without passing it, and stops the timer on arrival.
    if (mMargin < mTargetMargin)
        mMargin = qMin(mMargin + slideStepPixels, mTargetMargin);
    else if (mMargin > mTargetMargin)
        mMargin = qMax(mMargin - slideStepPixels, mTargetMargin);
    if (mMargin == mTargetMargin)
        mSlide.stop();
    update();
}

void KsButton::enterEvent(QEnterEvent *)
{
    mHot = true;
    startSlide(slideMax);
}

void KsButton::leaveEvent(QEvent *)
{
    mHot = false;
    // Leaving cancels a press, so a release outside never clicks.
    mPressed = false;
    startSlide(0);
}

void KsButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        mPressed = true;
}

void KsButton::mouseReleaseEvent(QMouseEvent *e)
{
    const bool wasPressed = mPressed;
    mPressed = false;
    // Clicks only for a left press that is released inside the button.
    if (wasPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        click();
}

void KsButton::keyPressEvent(QKeyEvent *e)
{
    // Auto-repeat is ignored, so holding Space clicks once.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void KsButton::focusInEvent(QFocusEvent *e)
{
    // Repaints to show or hide the focus frame.
    update();
    QWidget::focusInEvent(e);
}

void KsButton::focusOutEvent(QFocusEvent *e)
{
    update();
    QWidget::focusOutEvent(e);
}

void KsButton::click()
{
    // A disabled button emits nothing, also when click() is called directly.
    if (!isEnabled())
        return;
    emit clicked();
    emit buttonClicked(this, mButtonIndex);
}

} // namespace sarvek::ui
