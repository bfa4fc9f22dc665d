#pragma once

#include <QWidget>

namespace sarvek::ui {

// The product's logo, drawn to any size: a red emblem with a receipt and the product's name.
class ProductLogo : public QWidget
{
    Q_OBJECT

public:
    explicit ProductLogo(QWidget *parent = nullptr);

    static void paint(QPainter &p, const QRectF &area);
    // The emblem alone, the red square with the receipt, centred in `square`: the program's
    // icon.
    static void paintEmblem(QPainter &p, const QRectF &square);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace sarvek::ui
