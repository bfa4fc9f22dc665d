/*
 * Keeps the rows of a table in memory and writes them as an .xlsx workbook through libxlsxwriter.
 * addRow stores each value as a compact Cell, keeps each distinct text once in a shared list, and
 * records where each row's cells begin. save reserves a temporary file, has writeBook fill it
 * sheet by sheet, then copies it over the target through QSaveFile. writeBook builds the formats
 * and footer once, then gives each sheet its direction, row height, footer, column widths, caption
 * row and its slice of the data rows. Failed library calls are gathered in an Outcome and reported
 * as one DbError after closing.
 */
#include "xlsxwriter.h"

#include "dberror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

// The library's own headers by folder: its umbrella header has the name of ours.
#include <xlsxwriter/format.h>
#include <xlsxwriter/utility.h>
#include <xlsxwriter/workbook.h>
#include <xlsxwriter/worksheet.h>

#include <algorithm>
#include <memory>

namespace sarvek {

namespace {

// Rows between progress reports: with 2,500 rows the callback hears 1,000 and 2,000 while writing,
// then 2,500 at the end.
constexpr qint64 ProgressEvery = 1000;
// Bytes read per step when copying the finished workbook to the target: 1 MiB.
constexpr qint64 CopyChunk = 1 << 20;

// Every error message of a save names the path the user chose, never the temporary file.
QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write the spreadsheet file \"%1\": %2").arg(path, reason);
}

// The formats of the cells, named by what they hold.
struct Formats
{
    lxw_format *caption;
    lxw_format *text;
    lxw_format *whole;
    lxw_format *decimal;
};

// A format in the style's font at `points` size, centred vertically; each of the four formats
// starts from one of these. The font name is passed as UTF-8.
lxw_format *dataFormat(lxw_workbook *book, const XlsStyle &style, int points)
{
    lxw_format *format = workbook_add_format(book);
    format_set_font_name(format, style.fontFamily.toUtf8().constData());
    format_set_font_size(format, points);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    return format;
}

// Only the caption format uses captionPoints and is bold and centred. The two number formats take
// the format strings of the .xls writer, so both kinds of file show numbers alike.
Formats makeFormats(lxw_workbook *book, const XlsStyle &style)
{
    Formats f{dataFormat(book, style, style.captionPoints), dataFormat(book, style, style.dataPoints),
              dataFormat(book, style, style.dataPoints), dataFormat(book, style, style.dataPoints)};
    format_set_bold(f.caption);
    format_set_align(f.caption, LXW_ALIGN_CENTER);
    format_set_num_format(f.whole, xls::IntegerNumberFormat);
    format_set_num_format(f.decimal, xls::DecimalNumberFormat);
    return f;
}

// The first `length` characters, less a high surrogate left without its pair.
QByteArray utf8Cut(const QString &text, qsizetype length)
{
    // `length` counts UTF-16 units. When the cut falls between the two halves of a surrogate pair,
    // the lone high half is dropped, so a limit of 32,767 may give 32,766 units. A text that is
    // not cut keeps every unit.
    QStringView part = QStringView(text).left(length);
    if (part.size() < text.size() && !part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part.toUtf8();
}

// Remembers the first failure of the library's calls.
class Outcome
{
public:
    // Only the first error is kept. Later calls still run, so writing goes on to the end and the
    // message names the earliest failure.
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR && mError == LXW_NO_ERROR)
            mError = error;
    }
    lxw_error error() const { return mError; }

private:
    lxw_error mError = LXW_NO_ERROR;
};

} // namespace

// The sheet name is made valid at once, so sheetNames() and writeBook() only ever see an accepted
// name.
XlsxWriter::XlsxWriter(const QString &sheetName, const QList<XlsColumn> &columns, const XlsStyle &style)
    : mSheetName(XlsWriter::validSheetName(sheetName))
    , mColumns(columns)
    , mStyle(style)
{
    if (columns.isEmpty() || columns.size() > MaxColumns)
        throw DbError(QStringLiteral("A spreadsheet takes 1 to %1 columns, not %2").arg(MaxColumns).arg(columns.size()));
}

void XlsxWriter::addRow(const QVariantList &values)
{
    if (values.size() > MaxColumns)
        throw DbError(QStringLiteral("A spreadsheet row takes at most %1 values, not %2").arg(MaxColumns).arg(values.size()));
    // The row's first cell sits at this offset in mCells, and a row's cells run up to the next
    // row's start; writeBook finds them this way without a cell count per row.
    mRowStarts.push_back(qsizetype(mCells.size()));
    for (const QVariant &value : values) {
        const xls::CellValue v = xls::CellValue::of(value);
        qint32 text = -1;
        // Equal texts share one entry of mTexts, found through mTextIndex, so a value repeated
        // over many rows is stored once. Cells that are not texts keep -1.
        if (v.kind == xls::CellValue::Text) {
            auto it = mTextIndex.constFind(v.text);
            if (it == mTextIndex.constEnd()) {
                it = mTextIndex.insert(v.text, qint32(mTexts.size()));
                mTexts.append(v.text);
            }
            text = *it;
        }
        mCells.push_back(Cell{v.kind, text, v.number});
    }
    // Padding a short row to the column count gives its missing columns blank cells, which are
    // then written with the text format.
    for (qsizetype c = values.size(); c < mColumns.size(); ++c)
        mCells.push_back(Cell{xls::CellValue::Blank, -1, 0});
}

QStringList XlsxWriter::sheetNames() const
{
    // One row of each sheet holds the captions, leaving 1,048,575 data rows per sheet. Rounding
    // up, 1,048,575 rows give one sheet and 1,048,576 give two; no rows still give one sheet
    // holding only the captions.
    const qint64 rowsPerSheet = MaxRowsPerSheet - 1;
    const qint64 sheets = std::max<qint64>(1, (rowCount() + rowsPerSheet - 1) / rowsPerSheet);
    QStringList names;
    for (int i = 1; i <= sheets; ++i)
        names.append(XlsWriter::numberedSheetName(mSheetName, i));
    return names;
}

void XlsxWriter::save(const QString &path, const Progress &progress) const
{
    if (path.isEmpty())
        throw DbError(failure(path, QStringLiteral("no file name")));
    // The temporary file only reserves a unique name. It is closed so the library can open it by
    // name, and the QTemporaryFile removes it when save returns or throws.
    QTemporaryFile made(QDir::tempPath() + QStringLiteral("/sarvek-XXXXXX.xlsx"));
    if (!made.open())
        throw DbError(failure(path, made.errorString()));
    made.close();
    writeBook(made.fileName(), path, progress);

    // QSaveFile writes beside the target and replaces it only on commit(), so a throw before
    // commit leaves any earlier file as it was.
    QFile book(made.fileName());
    QSaveFile file(path);
    if (!book.open(QIODevice::ReadOnly))
        throw DbError(failure(path, book.errorString()));
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(failure(path, file.errorString()));
    while (!book.atEnd()) {
        const QByteArray chunk = book.read(CopyChunk);
        // An empty read before atEnd() means the temporary file could not be read; a short write
        // means the target did not take the bytes.
        if (chunk.isEmpty() || file.write(chunk) != chunk.size())
            throw DbError(failure(path, chunk.isEmpty() ? book.errorString() : file.errorString()));
    }
    if (!file.commit())
        throw DbError(failure(path, file.errorString()));
}

void XlsxWriter::writeBook(const QString &fileName, const QString &path, const Progress &progress) const
{
    // Rows go to the library's temporary files as they are written, not into memory.
    QByteArray tempDir = QDir::tempPath().toLocal8Bit();
    // options.tmpdir points into tempDir, which is declared before the workbook so it outlives it.
    // In constant-memory mode rows must arrive in order, which is why each sheet's rows are
    // written strictly from top to bottom.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempDir.data();
    // Freed without writing when the loop is left by an exception; closed (written) at the end.
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook *)> owned(
        workbook_new_opt(fileName.toLocal8Bit().constData(), &options), &lxw_workbook_free);
    lxw_workbook *book = owned.get();
    if (!book)
        throw DbError(failure(path, QStringLiteral("the workbook could not be started")));
    const Formats formats = makeFormats(book, mStyle);
    // Text before any section code stands in the centre; saying so helps other readers.
    const bool sectioned = QRegularExpression(QStringLiteral("^&[LCR]")).match(mStyle.footer).hasMatch();
    const QByteArray footer =
        utf8Cut(sectioned || mStyle.footer.isEmpty() ? mStyle.footer : QStringLiteral("&C") + mStyle.footer, LXW_HEADER_FOOTER_MAX);
    const qint64 rowsPerSheet = MaxRowsPerSheet - 1;
    // The names come from sheetNames(), so the sheet count and the row split match what that
    // method reports.
    const QStringList names = sheetNames();
    Outcome outcome;
    qint64 done = 0;
    for (qsizetype s = 0; s < names.size(); ++s) {
        // A null sheet is recorded as a name clash and ends the loop. The workbook is still closed
        // below and the error is then thrown.
        lxw_worksheet *sheet = workbook_add_worksheet(book, names[s].toUtf8().constData());
        if (!sheet) {
            outcome.check(LXW_ERROR_SHEETNAME_ALREADY_USED);
            break;
        }
        worksheet_right_to_left(sheet);
        // The row height is clamped to 1 to 409 points; the last argument leaves unused rows
        // visible.
        worksheet_set_default_row(sheet, std::clamp(mStyle.rowHeightPoints, 1, 409), LXW_FALSE);
        if (!footer.isEmpty())
            outcome.check(worksheet_set_footer(sheet, footer.constData()));
        // Only the first sheet is made active, so the workbook opens on it.
        if (s == 0)
            worksheet_activate(sheet);
        for (qsizetype c = 0; c < mColumns.size(); ++c) {
            const auto column = lxw_col_t(c);
            lxw_row_col_options options{};
            // A width of 0 or below hides the column and is passed on as 0 pixels.
            options.hidden = mColumns[c].widthPixels <= 0;
            outcome.check(worksheet_set_column_pixels_opt(sheet, column, column,
                                                          uint32_t(std::max(mColumns[c].widthPixels, 0)), nullptr, &options));
            const QString &caption = mColumns[c].caption;
            // An empty caption still gets a blank cell in the caption format, so the whole caption
            // row looks alike.
            if (caption.isEmpty())
                outcome.check(worksheet_write_blank(sheet, 0, column, formats.caption));
            else
                outcome.check(worksheet_write_string(sheet, 0, column, utf8Cut(caption, MaxTextLength).constData(),
                                                     formats.caption));
        }
        // Sheet s holds data rows from s × 1,048,575 up to the next multiple or to rowCount().
        // Example: data row 1,048,575 is the first row of sheet 1 and goes to its sheet row 1,
        // just under the captions in row 0.
        const qint64 last = std::min(rowCount(), (s + 1) * rowsPerSheet);
        for (qint64 r = s * rowsPerSheet; r < last; ++r) {
            const auto row = lxw_row_t(r - s * rowsPerSheet + 1);
            // A row's cells end where the next row starts; the last row ends at the end of mCells.
            const qsizetype end = r + 1 < rowCount() ? mRowStarts[size_t(r + 1)] : qsizetype(mCells.size());
            for (qsizetype at = mRowStarts[size_t(r)]; at < end; ++at) {
                const Cell &cell = mCells[size_t(at)];
                // The column is the cell's offset from the first cell of its row.
                const auto column = lxw_col_t(at - mRowStarts[size_t(r)]);
                switch (cell.kind) {
                case xls::CellValue::Blank:
                    outcome.check(worksheet_write_blank(sheet, row, column, formats.text));
                    break;
                case xls::CellValue::Text:
                    outcome.check(worksheet_write_string(sheet, row, column,
                                                         utf8Cut(mTexts[cell.text], MaxTextLength).constData(), formats.text));
                    break;
                case xls::CellValue::WholeNumber:
                    outcome.check(worksheet_write_number(sheet, row, column, cell.number, formats.whole));
                    break;
                case xls::CellValue::Decimal:
                    outcome.check(worksheet_write_number(sheet, row, column, cell.number, formats.decimal));
                    break;
                case xls::CellValue::NotFinite:
                    // The library writes no error values; this formula gives #NUM! when read.
                    outcome.check(worksheet_write_formula(sheet, row, column, "=SQRT(-1)", formats.decimal));
                    break;
                }
            }
            // `done` counts rows across all sheets, so the reports keep rising from one sheet to
            // the next.
            if (progress && ++done % ProgressEvery == 0)
                progress(done, rowCount());
        }
    }
    // Closing writes the file, and release() hands the workbook over so it is not freed a second
    // time. An error recorded earlier or by the close fails the save.
    outcome.check(workbook_close(owned.release()));
    if (outcome.error() != LXW_NO_ERROR)
        throw DbError(failure(path, QString::fromUtf8(lxw_strerror(outcome.error()))));
    // The final report, with every row written, comes only after the file is complete.
    if (progress)
        progress(rowCount(), rowCount());
}

} // namespace sarvek
