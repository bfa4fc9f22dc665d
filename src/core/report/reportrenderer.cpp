/*
 * Paints prepared pages with any QPainter. ReportRenderer fits the millimetre paper into a target
 * rectangle through PaperScale, which keeps the aspect ratio and centres the paper, then passes
 * each placed item to PagePainter, which paints it after its object kind. Texts are laid out with
 * QTextLayout in the report's direction, set smaller in steps until they fit their box, and drawn
 * directly or, on devices that record pictures, as glyph outlines. pageImage, pageLayout and
 * paperRect derive the picture size, the page setup for paged devices and the device's paper
 * rectangle from the report's paper size.
 */
#include "reportrenderer.h"

#include "textfit.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

namespace sarvek::report {

namespace {


Qt::PenStyle qtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    }
    // Reached only for a value outside the four listed styles.
    return Qt::SolidLine;
}

// Left and right stay where they are in right-to-left text.
Qt::Alignment horizontalAlignment(HAlign align)
{
    const Qt::Alignment side = align == HAlign::Left    ? Qt::AlignLeft
                               : align == HAlign::Right ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
    // AlignAbsolute keeps Left meaning the left side even when the text runs right to left.
    return side | Qt::AlignAbsolute;
}

// Millimetres on the paper to painter coordinates.
class PaperScale
{
public:
    PaperScale(const QSizeF &paper, const QRectF &target)
    {
        // The smaller ratio keeps the whole paper inside the target and the slack on the other
        // axis is split evenly. Example: paper 210 by 297 into 420 by 700 gives scale 2, paper 420
        // by 594, origin moved down by 53.
        mScale = std::min(target.width() / paper.width(), target.height() / paper.height());
        mOrigin = target.topLeft()
                  + QPointF((target.width() - paper.width() * mScale) / 2, (target.height() - paper.height() * mScale) / 2);
    }

    QRectF map(const QRectF &mm) const
    {
        return {mOrigin + mm.topLeft() * mScale, mm.size() * mScale};
    }
    // Widths given in the template's design pixels go to millimetres first, then to painter units.
    double pixels(double designPixels) const { return designPixels * mmPerDesignPixel * mScale; }
    double pixelsPerMm() const { return mScale; }

private:
    double mScale = 1;
    QPointF mOrigin;
};

// Paints the items of one page, each after its kind.
class PagePainter
{
public:
    PagePainter(QPainter &painter, const PaperScale &scale, bool rightToLeft)
        : mPainter(painter)
        , mScale(scale)
        , mDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight)
        // A page recorded as a picture (the print preview records its pages so) replays each
        // run of text left to right and shaped anew, which breaks right-to-left lines: there
        // the text goes in as the outlines of its laid-out glyphs.
        , mOutlineText(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture)
    {}

    void paint(const PlacedItem &item)
    {
        const QRectF r = mScale.map(item.rect);
        switch (item.object->kind) {
        case ObjectKind::Text: text(item, r); break;
        case ObjectKind::Picture: picture(item, r); break;
        case ObjectKind::CheckBox: checkBox(item, r); break;
        case ObjectKind::Line: line(*item.object, r); break;
        case ObjectKind::Rectangle:
        case ObjectKind::Ellipse: shape(*item.object, r); break;
        }
    }

private:
    QPen pen(const ReportObject &o, double designWidth, PenStyle style) const
    {
        QPen p(o.lineColor, mScale.pixels(designWidth), qtPenStyle(style));
        // Square caps reach half the width past each end, so frame edges meeting at a corner close
        // it; flat caps keep dashes and dots at their lengths.
        p.setCapStyle(style == PenStyle::Solid ? Qt::SquareCap : Qt::FlatCap);
        return p;
    }

    QFont font(const TextStyle &s, double factor) const
    {
        return printFont(s, factor, mScale.pixelsPerMm(), mPainter.device());
    }

    void text(const PlacedItem &item, const QRectF &r)
    {
        const ReportObject &o = *item.object;
        // The background is filled even for an empty text, and the frame is drawn over it last.
        if (o.background.isValid())
            mPainter.fillRect(r, o.background);
        if (!item.text.isEmpty()) {
            mPainter.save();
            // Clipping keeps a text that still overflows its box from painting over its
            // neighbours.
            mPainter.setClipRect(r, Qt::IntersectClip);
            mPainter.setPen(o.style.color);
            const double gx = mScale.pixels(textGapX);
            const double gy = mScale.pixels(textGapY);
            // The box is inset by the fixed text gaps on every side before the text is laid out.
            textBlock(item.text, o.style, r.adjusted(gx, gy, -gx, -gy), item.textScale);
            mPainter.restore();
        }
        frame(o, r);
    }

    // The lines of a text's paragraphs laid out at one font size.
    struct Block
    {
        QFont font;
        std::vector<std::unique_ptr<QTextLayout>> paragraphs;
        int lines = 0;
        double widest = 0;
    };

    Block layOut(const QString &text, const QFont &f, const QTextOption &option, double width) const
    {
        Block block{f, {}, 0, 0};
        // Each line of the text becomes its own QTextLayout; lines counts the wrapped lines of all
        // of them and widest the widest natural width.
        for (const QString &paragraph : text.split(u'\n')) {
            auto layout = std::make_unique<QTextLayout>(paragraph, f, mPainter.device());
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(width);
                block.widest = std::max(block.widest, line.naturalTextWidth());
                ++block.lines;
            }
            layout->endLayout();
            block.paragraphs.push_back(std::move(layout));
        }
        return block;
    }

    // The same for a text that wraps, an amount or code broken after its separators.
    Block layOutBroken(const QString &text, const QFont &f, const QTextOption &option, double width) const
    {
        // The text is first broken after its separators for this width at this font, then laid out
        // as usual.
        return layOut(breakAtSeparators(text, QFontMetricsF(f, mPainter.device()), width), f, option, width);
    }

    // Wrapped lines fit when they can stand `tightestLineSpacing` of the font's line spacing
    // apart (Persian fonts keep generous spacing); an unwrapped text fits its width.
    bool fits(const Block &block, bool wrapped, const QRectF &box) const
    {
        // The 0.01 tolerates rounding in measured widths.
        if (!wrapped)
            return block.widest <= box.width() + 0.01;
        const QFontMetricsF metrics(block.font, mPainter.device());
        // Wrapped lines fit when all gaps between them, each at the tightest fraction of the line
        // spacing, plus one line height stay within the box height.
        return block.lines <= 1
               || (block.lines - 1) * metrics.lineSpacing() * tightestLineSpacing + metrics.height() <= box.height() + 0.01;
    }

    static double lineSpacing(const Block &block, const QFontMetricsF &metrics, double boxHeight)
    {
        const double own = metrics.lineSpacing();
        if (block.lines <= 1 || (block.lines - 1) * own + metrics.height() <= boxHeight)
            return own;
        // Lines that would overflow are spread evenly over the box but never closer than the
        // tightest fraction of the font's own spacing. Example: 3 lines of height 8 in a box 24
        // high with spacing 10 give (24 - 8) / 2 = 8 when that stays above the floor.
        return std::max((boxHeight - metrics.height()) / (block.lines - 1), own * tightestLineSpacing);
    }

    // Lays a text out in its box: a text that does not fit is set smaller, in steps down to
    // the smallest size, and wrapped lines move closer together; a text that still does not
    // fit wraps at the smallest size. The layout has grown the boxes of texts that need more
    // lines and fixed their size (`fixedScale`).
    void textBlock(const QString &text, const TextStyle &style, const QRectF &box, double fixedScale)
    {
        QTextOption option(horizontalAlignment(style.hAlign));
        option.setTextDirection(mDirection);
        option.setWrapMode(style.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        Block block;
        // A grown box fixes the scale, and wrapping is forced there even for a style that does not
        // wrap, matching the lines the layout made room for.
        if (fixedScale > 0) {
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            block = layOutBroken(text, font(style, fixedScale), option, box.width());
        } else {
            block = layOut(text, font(style, 1.0), option, box.width());
            // Tries 95%, 90% and so on down to the smallest scale, laying the text out again at
            // each step; the -0.01 keeps the smallest scale itself in the loop despite
            // floating-point drift.
            for (double factor = 0.95; factor > smallestTextScale - 0.01 && !fits(block, style.wordWrap, box);
                 factor -= 0.05)
                block = layOut(text, font(style, factor), option, box.width());
            // An unwrapped text that is still too wide wraps at the smallest size instead; a
            // wrapped text that still does not fit keeps the last size tried and is clipped.
            if (!style.wordWrap && !fits(block, false, box)) {
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                block = layOutBroken(text, font(style, smallestTextScale), option, box.width());
            }
        }
        const QFontMetricsF metrics(block.font, mPainter.device());
        const double spacing = lineSpacing(block, metrics, box.height());
        // The block's drawn height drives vertical alignment; when it exceeds the box, centred or
        // bottom text starts above the box top and the clip cuts it.
        const double height = (block.lines - 1) * spacing + metrics.height();
        double top = box.top();
        if (style.vAlign == VAlign::Center)
            top += (box.height() - height) / 2;
        else if (style.vAlign == VAlign::Bottom)
            top += box.height() - height;
        int index = 0;
        for (const auto &layout : block.paragraphs) {
            for (int i = 0; i < layout->lineCount(); ++i)
                layout->lineAt(i).setPosition(QPointF(0, (index++) * spacing));
            if (mOutlineText)
                drawOutlines(*layout, QPointF(box.left(), top));
            else
                layout->draw(&mPainter, QPointF(box.left(), top));
        }
    }

    // Bold that the font file lacks is made as the text engine makes it: the outlines are
    // widened by a twenty-fourth of the size.
    void drawOutlines(const QTextLayout &layout, const QPointF &at)
    {
        QPainterPath outlines;
        double embolden = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QRawFont font = run.rawFont();
            // Glyphs are emboldened only when the layout asks for bold and the run's font is
            // lighter than demi-bold.
            if (layout.font().bold() && font.weight() < QFont::DemiBold)
                embolden = font.pixelSize() / 24;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                outlines.addPath(font.pathForGlyph(glyphs[i]).translated(at + positions[i]));
        }
        const QColor color = mPainter.pen().color();
        // The stroke widens the outlines before the fill paints them.
        if (embolden > 0)
            mPainter.strokePath(outlines, QPen(color, embolden, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        mPainter.fillPath(outlines, color);
    }

    void frame(const ReportObject &o, const QRectF &r)
    {
        // Each side is its own flag, so any mix of edges can be framed.
        if (o.frames == FrameNone)
            return;
        mPainter.setPen(pen(o, o.frameWidth, PenStyle::Solid));
        if (o.frames & FrameTop)
            mPainter.drawLine(r.topLeft(), r.topRight());
        if (o.frames & FrameBottom)
            mPainter.drawLine(r.bottomLeft(), r.bottomRight());
        if (o.frames & FrameLeft)
            mPainter.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frames & FrameRight)
            mPainter.drawLine(r.topRight(), r.bottomRight());
    }

    void picture(const PlacedItem &item, const QRectF &r)
    {
        if (item.image.isNull())
            return;
        QSizeF size = item.image.size();
        // The picture is scaled to fit the box with its aspect ratio kept, anchored at the
        // top-left unless the object asks for it to be centred.
        size.scale(r.size(), Qt::KeepAspectRatio);
        QRectF target(r.topLeft(), size);
        if (item.object->center)
            target.moveCenter(r.center());
        mPainter.drawImage(target, item.image);
    }

    void checkBox(const PlacedItem &item, const QRectF &r)
    {
        if (!item.checked)
            return;
        // The cross spans 46% of the box's shorter side about its centre; an unchecked box paints
        // nothing here.
        const double side = std::min(r.width(), r.height()) * 0.46;
        QRectF cross(0, 0, side, side);
        cross.moveCenter(r.center());
        mPainter.setPen(pen(*item.object, item.object->lineWidth, PenStyle::Solid));
        mPainter.drawLine(cross.topLeft(), cross.bottomRight());
        mPainter.drawLine(cross.topRight(), cross.bottomLeft());
    }

    void line(const ReportObject &o, const QRectF &r)
    {
        mPainter.setPen(pen(o, o.lineWidth, o.penStyle));
        // A line runs from its rectangle's top-left to its bottom-right corner, so a rectangle of
        // zero width or height gives a vertical or horizontal line.
        mPainter.drawLine(r.topLeft(), r.bottomRight());
    }

    void shape(const ReportObject &o, const QRectF &r)
    {
        mPainter.setPen(pen(o, o.lineWidth, o.penStyle));
        // Shapes are drawn as outlines only.
        mPainter.setBrush(Qt::NoBrush);
        if (o.kind == ObjectKind::Ellipse)
            mPainter.drawEllipse(r);
        else
            mPainter.drawRect(r);
    }

    QPainter &mPainter;
    const PaperScale &mScale;
    Qt::LayoutDirection mDirection;
    bool mOutlineText;
};

} // namespace

ReportRenderer::ReportRenderer(const PreparedReport &report)
    : mReport(report)
{}

void ReportRenderer::paintPage(QPainter &painter, int page, const QRectF &paper) const
{
    const PaperScale scale(mReport.paperSize(), paper);
    // Restoring afterwards keeps this page's hints, pens and clips from staying on the caller's
    // painter.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    PagePainter pagePainter(painter, scale, mReport.layout().rightToLeft);
    for (const PlacedItem &item : mReport.pages.at(page).items)
        pagePainter.paint(item);
    painter.restore();
}

QImage ReportRenderer::pageImage(int page, double dotsPerInch) const
{
    // 25.4 millimetres make an inch. Example: A4 at 150 dpi gives 1240.2 by 1753.9, which toSize
    // rounds to 1240 by 1754 pixels.
    const QSizeF paper = mReport.paperSize() * (dotsPerInch / 25.4);
    QImage image(paper.toSize(), QImage::Format_RGB32);
    // The resolution is stored in the picture in dots per metre, 0.0254 metres per inch.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // The format has no alpha, so the page starts white and transparent parts of pictures show
    // white.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QRectF(QPointF(0, 0), image.size()));
    return image;
}

QPageLayout ReportRenderer::pageLayout() const
{
    const QSizeF paper = mReport.paperSize();
    // A paper wider than tall is given as its portrait size with landscape orientation; the
    // margins are zero because the report's margins are already in the items' positions.
    const bool landscape = paper.width() > paper.height();
    return QPageLayout(QPageSize(landscape ? paper.transposed() : paper, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

QRectF ReportRenderer::paperRect(const QPagedPaintDevice &device)
{
    const int dpi = device.logicalDpiX();
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRectPixels(dpi);
    const QRectF printable = layout.paintRectPixels(dpi);
    // The full paper in device pixels, shifted so the printable area's corner is the origin where
    // painting starts; the unprintable edge falls at negative coordinates.
    return full.translated(-printable.topLeft());
}

} // namespace sarvek::report
