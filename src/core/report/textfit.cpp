/*
 * Works out whether a text fits its box at the smallest allowed size and, if not, how tall the box
 * must grow. All measuring happens on one shared 600-dpi image, so the result does not depend on
 * the output device. neededHeight takes a cached smallest-size font for the style and quickly
 * passes texts that surely fit. Otherwise it breaks blank-free texts at separators, counts the
 * lines that right-to-left wrapping gives, and returns a height only when even tightened line
 * spacing does not fit. printFont turns design pixels into a point size for any device.
 */
#include "textfit.h"

#include "printfonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <memory>

namespace sarvek::report {

namespace {

// Texts are measured on a picture of 600 dots per inch: fine enough that the measures hold
// for paper, screen and PDF alike.
constexpr double measureDotsPerMm = 600 / 25.4;

QPaintDevice *measuringDevice()
{
    // Built once on the first call; only its resolution matters: qRound(600 / 25.4 × 1000) = 23622
    // dots per metre, about 600 dpi.
    static QImage device = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(measureDotsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

bool isSeparator(QChar c)
{
    // Besides comma, hyphen and slash, two further characters, given by code point, count as
    // separators.
    return c == u',' || c == u'-' || c == u'/' || c == QChar(0x060C) || c == QChar(0x066C);
}

bool hasRightToLeftLetter(const QString &text)
{
    // Only characters of strong right-to-left direction count; digits and separators do not.
    for (QChar c : text)
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    return false;
}

// Lines of `text` (its paragraphs wrapped at `width` device pixels).
int wrappedLines(const QString &text, const QFont &font, double width)
{
    QTextOption option;
    // Wraps at word boundaries and, failing that, anywhere, so a word wider than the box still
    // wraps; the lines of all paragraphs are added up.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    int lines = 0;
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font, measuringDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

double widest(const QString &text, const QFontMetricsF &metrics)
{
    double w = 0;
    for (const QString &paragraph : text.split(u'\n'))
        w = std::max(w, metrics.horizontalAdvance(paragraph));
    return w;
}

} // namespace

QString breakAtSeparators(const QString &text, const QFontMetricsF &metrics, double width)
{
    // Any blank returns the text unchanged, and so does a text that already fits.
    for (QChar c : text)
        if (c.isSpace())
            return text;
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QStringList lines;
    QString line;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A piece ends at a separator or at the last character, so the digits after the last
        // separator form a piece too. For "1,234,567" with room for "1,234," the lines are
        // "1,234," and "567".
        if (!isSeparator(text.at(i)) && i + 1 < text.size())
            continue;
        const QString piece = text.mid(start, i + 1 - start);
        start = i + 1;
        // A line's first piece is always taken even when wider than width, so no group of digits
        // is split.
        if (!line.isEmpty() && metrics.horizontalAdvance(line + piece) > width) {
            lines << line;
            line.clear();
        }
        line += piece;
    }
    lines << line;
    if (lines.size() == 1 || hasRightToLeftLetter(text))
        return lines.join(u'\n');
    // Isolated left to right, a separator at a line's end stays after its digits in a
    // right-to-left page.
    for (QString &l : lines)
        l = QChar(0x2066) + l + QChar(0x2069);
    return lines.join(u'\n');
}

QFont printFont(const TextStyle &style, double scale, double devicePixelsPerMm, QPaintDevice *device)
{
    QFont f(printFontFamily(style.family));
    f.setBold(style.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Design pixels to millimetres to device pixels, then scaled: 13 pixels at 0.7 on the
    // measuring image is 13 × 0.2646 × 23.62 × 0.7 ≈ 56.9 device pixels.
    const double devicePixels = style.pixelSize * mmPerDesignPixel * devicePixelsPerMm * scale;
    // Points are device pixels × 72 / logical dpi; at 600 dpi, 56.9 pixels is about 6.8 pt. The
    // 0.1 floor keeps a zero size from giving no usable font.
    f.setPointSizeF(std::max(0.1, devicePixels * 72.0 / device->logicalDpiY()));
    return QFont(f, device);
}

double neededHeight(const QString &text, const TextStyle &style, const QSizeF &box)
{
    // Fonts need a running QGuiApplication; without one (a tool laying out pages for their
    // texts only) no box grows.
    if (text.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    // A page of lines asks for the same few styles again and again.
    struct Smallest
    {
        QFont font;
        QFontMetricsF metrics;
    };
    // Keyed by family, bold and pixel size, the only style fields that change measures; entries
    // stay for the life of the process.
    static QHash<QString, std::shared_ptr<Smallest>> fonts;
    const QString key = QStringLiteral("%1|%2|%3").arg(style.family).arg(style.bold).arg(style.pixelSize);
    std::shared_ptr<Smallest> &cached = fonts[key];
    if (!cached) {
        const QFont font = printFont(style, smallestTextScale, measureDotsPerMm, measuringDevice());
        cached = std::make_shared<Smallest>(Smallest{font, QFontMetricsF(font, measuringDevice())});
    }
    const QFont &smallest = cached->font;
    const QFontMetricsF &metrics = cached->metrics;
    // Inner width in measuring pixels with a gap on each side: a 30 mm box gives (30 − 4 × 0.2646)
    // × 23.62 ≈ 683.7.
    const double width = (box.width() - 2 * textGapX * mmPerDesignPixel) * measureDotsPerMm;
    const double height = (box.height() - 2 * textGapY * mmPerDesignPixel) * measureDotsPerMm;
    // maxWidth is the widest glyph of the font, so if the count of characters times it fits, no
    // character string of that length can overflow.
    if (!style.wordWrap && text.size() * metrics.maxWidth() <= width)
        return 0; // too short not to fit
    const int lines = style.wordWrap || widest(text, metrics) > width
                          ? wrappedLines(breakAtSeparators(text, metrics, width), smallest, width)
                          : 1;
    // The text fits if its lines fit at 0.7 of the normal line spacing.
    if (lines <= 1 || (lines - 1) * metrics.lineSpacing() * tightestLineSpacing + metrics.height() <= height)
        return 0;
    // Growth uses full spacing: 3 lines at spacing 60 and height 55 need 175 pixels, which is 7.41
    // mm, plus 0.53 mm of gaps.
    const double needed = (lines - 1) * metrics.lineSpacing() + metrics.height();
    return needed / measureDotsPerMm + 2 * textGapY * mmPerDesignPixel;
}

} // namespace sarvek::report
