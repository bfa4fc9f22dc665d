/*
 * Turns a template and a data set into prepared pages. Each band's texts are parsed into
 * expressions once, and every field they read and every picture's field is checked against the
 * data set's columns; a bad text or a missing column throws a CheckFailure, which prepare turns
 * into an error carrying the object's place in the template. Layout then places bands from the top
 * of each page downwards, keeping a running height, growing rows whose text needs more lines, and
 * opening new pages when a band that must stay whole overflows.
 */
#include "reportengine.h"

#include "expression.h"
#include "textfit.h"

#include <QHash>

namespace sarvek::report {

namespace {

// Thrown only while bands are compiled; it keeps the object so its line and column can be
// reported.
struct CheckFailure
{
    const ReportObject *object;
    QString message;
};

// A band with the texts of its objects read into expressions once.
struct CompiledBand
{
    const ReportBand *band = nullptr;
    // Non-text objects get an empty entry, so index i here always matches band->objects[i].
    QList<std::optional<TextTemplate>> texts; // parallel to band->objects
};

void requireColumn(const DataSet &data, const ReportObject &o, const QString &column)
{
    if (data.columnIndex(column) < 0)
        throw CheckFailure{&o, QStringLiteral("the data set '%1' has no column '%2'").arg(data.name(), column)};
}

// An absent band compiles to one with a null band, which place then skips.
CompiledBand compile(const ReportBand *band, const DataSet &data)
{
    CompiledBand out{band, {}};
    if (!band)
        return out;
    for (const ReportObject &o : band->objects) {
        std::optional<TextTemplate> text;
        if (o.kind == ObjectKind::Text) {
            ExpressionError e;
            text = TextTemplate::parse(o.text, &e);
            if (!text)
                throw CheckFailure{&o, QStringLiteral("in the text of '%1': %2").arg(o.name, e.message)};
            for (const Expression &x : text->expressions())
                for (const FieldRef &f : x.fields())
                    requireColumn(data, o, f.column);
        } else if (o.kind == ObjectKind::Picture) {
            requireColumn(data, o, o.field);
        }
        out.texts.append(std::move(text));
    }
    return out;
}

QImage decodePicture(const QByteArray &bytes, const QColor &transparent)
{
    QImage image = QImage::fromData(bytes);
    // Without a valid transparent colour the picture is returned as decoded; bytes that do not
    // decode give a null image, which paints nothing.
    if (image.isNull() || !transparent.isValid())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000) == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

// Places bands on pages from the top of the usable area downwards.
class Layout
{
public:
    Layout(PreparedReport &out, const ReportTemplate &layout, const DataSet &data)
        : mOut(out)
        , mData(data)
        , mMargins(layout.page.margins)
        , mUsableHeight(layout.page.usableSize().height())
        , mPageHeader(compile(layout.band(BandKind::PageHeader), data))
        , mColumnHeader(compile(layout.band(BandKind::ColumnHeader), data))
        , mMaster(compile(layout.band(BandKind::MasterData), data))
        , mDetail(compile(layout.band(BandKind::DetailData), data))
        , mFooter(compile(layout.band(BandKind::DetailFooter), data))
    {}

    void run()
    {
        const int rows = mData.rowCount();
        // With no records the headers, the master and (through last) the footer are all evaluated
        // at row -1 rather than at a record.
        const int first = rows > 0 ? 0 : -1;
        const int last = rows - 1;
        newPage(first);
        // The master band is not kept whole: it stays on the first page even when it runs past its
        // bottom.
        place(mMaster, first, false);
        if (mDetail.band)
            for (int r = 0; r < rows; ++r)
                place(mDetail, r, true);
        // The footer reads the last record and moves to a new page when it does not fit below it.
        place(mFooter, last, true);
    }

private:
    void newPage(int row)
    {
        mOut.pages.append(PreparedPage());
        mY = 0;
        place(mPageHeader, row, false);
        place(mColumnHeader, row, false);
        // Body bands start here; a band overflowing right below the headers stays put instead of
        // opening empty page after empty page.
        mHeadersEnd = mY;
    }

    // Places one band for one record below what is placed. With `keepWhole`, a band that does
    // not fit there goes to a new page; one taller than a whole page stays where it is and is
    // cut at the page's edge.
    void place(const CompiledBand &b, int row, bool keepWhole)
    {
        if (!b.band)
            return;
        QList<PlacedItem> items;
        for (int i = 0; i < b.band->objects.size(); ++i) {
            const ReportObject &o = b.band->objects[i];
            PlacedItem item;
            item.object = &o;
            item.rect = o.rect;
            if (b.texts[i])
                item.text = b.texts[i]->evaluate(mData, row, o.displayFormat);
            else if (o.kind == ObjectKind::Picture)
                item.image = picture(o, row);
            item.checked = o.checked;
            items.append(std::move(item));
        }
        const double height = growRows(items, b.band->height);
        // Example: usable height 250, 240 used and a band 20 high: 260 > 250 and the page holds
        // more than its headers, so the band goes to a new page below that page's headers. The
        // 1e-6 slack absorbs rounding.
        if (keepWhole && mY + height > mUsableHeight + 1e-6 && mY > mHeadersEnd + 1e-6)
            newPage(row);
        PreparedPage &page = mOut.pages.last();
        for (PlacedItem &item : items) {
            // Band-relative rectangles become millimetres on the paper: shifted by the left and
            // top margins and by the height already used on the page.
            item.rect.translate(mMargins.left(), mMargins.top() + mY);
            page.items.append(std::move(item));
        }
        mY += height;
    }

    // A text that needs more lines than its box holds makes its row taller: every framed
    // text, rectangle and line across that row grows with it, and whatever stands below moves
    // down. Returns the band's height.
    static double growRows(QList<PlacedItem> &items, double height)
    {
        constexpr double eps = 1e-6;
        for (PlacedItem &item : items) {
            if (item.object->kind != ObjectKind::Text)
                continue;
            const double needed = neededHeight(item.text, item.object->style, item.rect.size());
            if (needed <= item.rect.height() + eps)
                continue;
            // A grown text is drawn at the smallest scale, which the renderer then uses instead of
            // fitting it again.
            item.textScale = smallestTextScale;
            const double grow = needed - item.rect.height();
            const double top = item.rect.top();
            const double bottom = item.rect.bottom();
            for (PlacedItem &other : items) {
                const ObjectKind kind = other.object->kind;
                // Items starting at or below the text's old bottom move down by the growth; texts,
                // rectangles and zero-width (vertical) lines overlapping its span stretch, the
                // text itself included. Example: a text spanning 10 to 15 that needs 10 grows by
                // 5, an item at 15 moves to 20, and a rectangle from 8 to 15 becomes 8 to 20.
                if (other.rect.top() >= bottom - eps)
                    other.rect.translate(0, grow);
                else if (other.rect.bottom() > top + eps
                         && (kind == ObjectKind::Text || kind == ObjectKind::Rectangle
                             || (kind == ObjectKind::Line && other.rect.width() < eps)))
                    other.rect.setHeight(other.rect.height() + grow);
            }
            // Later texts are measured against boxes already stretched, so side-by-side texts
            // needing 5 and 8 more add 5 and then 3: the band grows by the largest need.
            height += grow;
        }
        return height;
    }

    QImage picture(const ReportObject &o, int row)
    {
        // Pictures are cached by their bytes, so one repeated on every record is decoded once,
        // with the transparent colour of the object that first decoded it.
        const QByteArray bytes = mData.value(row, mData.columnIndex(o.field)).toByteArray();
        if (bytes.isEmpty())
            return {};
        auto it = mPictures.constFind(bytes);
        if (it == mPictures.constEnd())
            it = mPictures.insert(bytes, decodePicture(bytes, o.transparentColor));
        return *it;
    }

    PreparedReport &mOut;
    const DataSet &mData;
    QMarginsF mMargins;
    double mUsableHeight;
    CompiledBand mPageHeader;
    CompiledBand mColumnHeader;
    CompiledBand mMaster;
    CompiledBand mDetail;
    CompiledBand mFooter;
    double mY = 0;
    double mHeadersEnd = 0;
    QHash<QByteArray, QImage> mPictures;
};

} // namespace

std::optional<PreparedReport> ReportEngine::prepare(const ReportTemplate &layout, const DataSet &data)
{
    // Reset so error() describes only this call.
    mError = {};
    // The report owns this copy, and the layout runs over it, so the object pointers in placed
    // items stay valid for as long as the report lives.
    auto copy = std::make_shared<const ReportTemplate>(layout);
    PreparedReport out(copy);
    try {
        Layout(out, *copy, data).run();
    } catch (const CheckFailure &f) {
        // The file name stays empty; only the object's line, column and the message are known
        // here.
        mError = {QString(), f.object->line, f.object->column, f.message};
        return std::nullopt;
    }
    return out;
}

} // namespace sarvek::report
