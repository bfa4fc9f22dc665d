#pragma once

#include "reporttemplate.h"

#include <QFont>
#include <QSizeF>
#include <QString>

class QFontMetricsF;
class QPaintDevice;

namespace sarvek::report {

// How a text is set in its box, the same for laying pages out and for painting them: a text
// that does not fit at its own size is set smaller, down to a legible smallest size; one that
// still does not fit there wraps onto further lines, and its row grows to hold them. Nothing
// is cut off.

constexpr double mmPerDesignPixel = 25.4 / 96; // design pixels are 96 per inch
constexpr double textGapX = 2;                 // design pixels between a frame and its text
constexpr double textGapY = 1;
constexpr double smallestTextScale = 0.7; // of a text's own size
constexpr double tightestLineSpacing = 0.7; // of a font's own line spacing

// The print font of `style` at `scale` of its size on `device`, whose pixels are
// `devicePixelsPerMm` to the millimetre of paper.
QFont printFont(const TextStyle &style, double scale, double devicePixelsPerMm, QPaintDevice *device);

// A text without blanks (an amount, a code, a number) too wide for `width` device pixels,
// broken into lines after its separators (',', '-', '/') so that no group of digits is
// parted; a line of such a text that holds no Persian letter stays left to right, its
// separator at its end. Any other text comes back as it is.
QString breakAtSeparators(const QString &text, const QFontMetricsF &metrics, double width);

// The height in millimetres, gaps included, that `text` needs in a box `box` millimetres
// large when it wraps at the smallest size: above the box's height only for a text that fits
// neither at a smaller size on one line nor (wrapped texts) in the lines the box holds. 0
// without a QGuiApplication, which fonts need.
double neededHeight(const QString &text, const TextStyle &style, const QSizeF &box);

} // namespace sarvek::report
