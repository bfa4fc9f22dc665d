// Report templates. Any file either reads, and then lays out over a data set with the columns
// it names and paints without fault, or is refused with a message and a place inside the file.

#include "dataset.h"
#include "expression.h"
#include "fuzzsupport.h"
#include "reportengine.h"
#include "reportrenderer.h"
#include "templatereader.h"

#include <QBuffer>
#include <QImage>
#include <QSet>

using namespace sarvek;
using namespace sarvek::report;

namespace {

// Every column the template reads, with a blob column for each picture.
QStringList columnsOf(const ReportTemplate &layout, QSet<QString> &pictureColumns)
{
    // Collects each column name once, in order of first appearance. Picture fields are also noted
    // in lowercase in pictureColumns, so dataFor can recognise them whatever their spelling.
    QStringList columns;
    auto add = [&](const QString &c) {
        // Duplicates are matched without regard to case, so "Total" and "total" give one column,
        // named with the first spelling seen.
        if (!columns.contains(c, Qt::CaseInsensitive))
            columns << c;
    };
    for (const ReportBand &band : layout.bands) {
        for (const ReportObject &o : band.objects) {
            // A picture object names its column directly, and that column is later filled with PNG
            // bytes instead of a sample.
            if (o.kind == ObjectKind::Picture) {
                add(o.field);
                pictureColumns.insert(o.field.toLower());
            }
            // Only text objects hold expressions; every other kind is skipped once any picture
            // column has been noted.
            if (o.kind != ObjectKind::Text)
                continue;
            // Any text the reader accepted must parse again here, or the run aborts with that
            // text.
            const std::optional<TextTemplate> text = TextTemplate::parse(o.text, nullptr);
            FUZZ_CHECK(text.has_value(), QStringLiteral("a text that read does not parse again: %1").arg(o.text));
            for (const Expression &e : text->expressions())
                for (const FieldRef &f : e.fields())
                    add(f.column);
        }
    }
    return columns;
}

QByteArray smallPicture()
{
    // Builds a 3×2 white PNG in memory for each picture cell, so image objects always have valid
    // data to paint.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Rows whose values vary by column: numbers, texts with digits, Persian text, nothing.
DataSet dataFor(const ReportTemplate &layout)
{
    QSet<QString> pictures;
    const QStringList columns = columnsOf(layout, pictures);
    DataSet data(layout.dataSetName, columns);
    static const QVariantList samples = {QVariant(1250000.0), QStringLiteral("12,500"), QStringLiteral("فاکتور ۱"),
                                         QVariant(), QVariant(-0.5), QStringLiteral("1403/12/30")};
    // Three rows are made, and a column's value cycles through the samples by row plus column. For
    // example, row 0 column 0 gets 1250000.0, row 1 column 0 gets "12,500", and row 2 column 1
    // gets an empty QVariant.
    for (int row = 0; row < 3; ++row) {
        QVariantList values;
        for (int c = 0; c < columns.size(); ++c)
            values << (pictures.contains(columns[c].toLower()) ? QVariant(smallPicture()) : samples[(row + c) % samples.size()]);
        data.addRow(values);
    }
    return data;
}

} // namespace

// The application exists before the first input. The call at the top of each input then returns at
// once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    TemplateReader reader;
    const std::optional<ReportTemplate> layout = reader.read(fuzz::bytes(data, size), QStringLiteral("fuzz.xml"));
    // A refused file must come with a non-empty message and a line and column that are zero or
    // more.
    if (!layout) {
        const TemplateError &e = reader.error();
        FUZZ_CHECK(!e.message.isEmpty() && e.line >= 0 && e.column >= 0, e.toString());
        return 0;
    }
    const DataSet rows = dataFor(*layout);
    ReportEngine engine;
    const std::optional<PreparedReport> prepared = engine.prepare(*layout, rows);
    // A template that read must lay out over data built from its own columns, with at least one
    // page.
    FUZZ_CHECK(prepared.has_value(), QStringLiteral("a template that read does not lay out: ") + engine.error().toString());
    FUZZ_CHECK(prepared->pageCount() >= 1, QStringLiteral("no page"));
    const ReportRenderer renderer(*prepared);
    // Only the first two pages are painted, so each run stays short.
    for (int page = 0; page < std::min(prepared->pageCount(), 2); ++page) {
        const QImage image = renderer.pageImage(page, 10);
        FUZZ_CHECK(!image.isNull(), QStringLiteral("page %1 did not paint").arg(page));
    }
    return 0;
}
