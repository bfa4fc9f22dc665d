#pragma once

#include <QColor>
#include <QLabel>

namespace sarvek::ui {

// A label that acts as a link: its own colours at rest and under the pointer, a hand cursor,
// and a signal on click.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    void setColors(const QColor &rest, const QColor &hover);
    // Reached with Tab and followed with Space, like a click.
    void click();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void paintIn(const QColor &c);

    QColor mRest;
    QColor mHover;
};

} // namespace sarvek::ui
