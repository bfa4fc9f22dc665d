/*
 * Draws the product logo with QPainter on a fixed logical canvas of 500 by 180. paint lays out the
 * name and subtitle left of the emblem and hands the emblem to paintEmblem. paintEmblem maps its
 * own 136-unit square back into the same canvas coordinates, so both methods draw with one set of
 * numbers. paintEvent paints into the widget's rectangle, and the static methods let other code
 * draw onto any painter. Each method saves and restores the painter's state around its work.
 */
#include "productlogo.h"

#include "theme.h"

#include <QPainter>
#include <QPainterPath>

namespace sarvek::ui {

ProductLogo::ProductLogo(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imgLogo"));
    // Only the painted shapes show; the widget's surroundings show through elsewhere.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ProductLogo::paint(QPainter &p, const QRectF &area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Logical canvas of 500 x 180, scaled to fit the area and centred.
    const qreal scale = qMin(area.width() / 500.0, area.height() / 180.0);
    // Example: a 250 x 180 area gives scale min(0.5, 1.0) = 0.5. The logo then measures 250 x 90,
    // and the translation of 90 - 45 = 45 centres it vertically.
    p.translate(area.center().x() - 250 * scale, area.center().y() - 90 * scale);
    p.scale(scale, scale);

    // This rectangle equals the emblem's logical square, so inside paintEmblem the scale is 1 and
    // the transforms cancel.
    paintEmblem(p, QRectF(352, 22, 136, 136));

    // The name, right aligned against the emblem.
    p.setPen(colors::red);
    QFont name = interfaceFont(86, true);
    p.setFont(name);
    p.drawText(QRectF(0, 6, 336, 112), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("سروک"));
    p.setPen(colors::text);
    p.setFont(interfaceFont(27));
    p.drawText(QRectF(0, 112, 336, 44), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("فاکتور ارزش افزوده"));
    p.restore();
}

void ProductLogo::paintEmblem(QPainter &p, const QRectF &square)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Logical square of 136 x 136 at (352, 22), as it sits in the whole logo.
    const qreal scale = qMin(square.width(), square.height()) / 136.0;
    p.translate(square.center().x() - 68 * scale, square.center().y() - 68 * scale);
    p.scale(scale, scale);
    // Shifts back by the emblem's canvas offset so the drawing below can use the same canvas
    // coordinates as paint.
    p.translate(-352, -22);

    // A red rounded square with a receipt whose lower edge is torn.
    const QRectF emblem(352, 22, 136, 136);
    p.setPen(Qt::NoPen);
    p.setBrush(colors::red);
    p.drawRoundedRect(emblem, 30, 30);
    QPainterPath receipt;
    receipt.moveTo(388, 44);
    receipt.lineTo(452, 44);
    receipt.lineTo(452, 136);
    // The torn edge runs from x 452 to 388 in four 16-unit teeth. Each tooth rises to y 128 and
    // drops back to 136; the last tooth ends at 396 to 388.
    for (int i = 0; i < 4; ++i) {
        receipt.lineTo(444 - i * 16, 128);
        receipt.lineTo(436 - i * 16, 136);
    }
    receipt.lineTo(388, 136);
    receipt.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(receipt);
    p.setBrush(colors::red);
    // Three red text bars at y 58, 76 and 94, with widths 44, 34 and 24.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(398, 58 + i * 18, 44 - i * 10, 7), 3, 3);
    // A red disc with a white plus on it, made of two 8-unit strokes 3 units thick.
    p.drawEllipse(QPointF(430, 113), 9, 9);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(426, 113), QPointF(434, 113));
    p.drawLine(QPointF(430, 109), QPointF(430, 117));
    p.restore();
}

void ProductLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect());
}

} // namespace sarvek::ui
