#pragma once

#include "preparedreport.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace sarvek::report {

// Paints prepared pages: texts right to left in the substitute print fonts, frames,
// backgrounds, pictures, check boxes, lines and shapes. The paper is scaled uniformly into
// whatever rectangle it is given, so the same page serves a printer, a PDF and a picture.
class ReportRenderer
{
public:
    explicit ReportRenderer(const PreparedReport &report);

    // Paints one page so that its paper fills `paper` (painter coordinates), centred with its
    // proportions kept.
    void paintPage(QPainter &painter, int page, const QRectF &paper) const;

    // One page as a picture on white paper at `dotsPerInch`.
    QImage pageImage(int page, double dotsPerInch) const;

    // The page layout of the report's paper without margins (the report keeps its own).
    QPageLayout pageLayout() const;

    // Where the paper's corners lie in the painter coordinates of a paged device, whose
    // origin is the corner of its printable area.
    static QRectF paperRect(const QPagedPaintDevice &device);

private:
    const PreparedReport &mReport;
};

} // namespace sarvek::report
