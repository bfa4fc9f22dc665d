/*
 * Builds an Excel 97 .xls workbook in memory row by row and saves it as a compound file. The
 * constructor opens the first sheet with a caption row. addRow converts each QVariant through
 * CellValue into an XlsCell, shares texts through mStrings, and starts a new sheet with its own
 * caption row when the current one is full. save() builds the globals and places each sheet after
 * them to learn its stream position. It then pads the stream to the container's minimum and writes
 * the header, globals, sheets, padding and tail through a QSaveFile, committing only after every
 * write has succeeded.
 */
#include "xlswriter.h"

#include "dberror.h"
#include "xls/cellvalue.h"
#include "xls/compoundfile.h"
#include "xls/workbookglobals.h"

#include <QSaveFile>

#include <algorithm>

namespace sarvek {

using xls::XlsCell;
using Format = xls::WorkbookGlobals::CellFormat;

namespace {
constexpr int MaxSheetNameLength = 31;
constexpr quint8 NumError = 0x24;
constexpr double PixelsPerCharacter = 7.0;
// Writes go out in 1 MiB pieces so progress is reported during large sheets.
constexpr qsizetype WriteChunk = 1 << 20;

// Writes pieces of the file and reports the bytes written after each chunk.
class FileFeed
{
public:
    FileFeed(QSaveFile &file, qint64 total, const XlsWriter::Progress &progress)
        : mFile(file)
        , mTotal(total)
        , mProgress(progress)
    {}

    void write(const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size(); at += WriteChunk) {
            const qsizetype length = std::min(WriteChunk, bytes.size() - at);
            // A short write throws before commit, so QSaveFile leaves any existing file at the
            // path untouched.
            if (mFile.write(bytes.constData() + at, length) != length)
                throw DbError(failure(mFile.fileName(), mFile.errorString()));
            mWritten += length;
            if (mProgress)
                mProgress(mWritten, mTotal);
        }
    }

    static QString failure(const QString &path, const QString &reason)
    {
        return QStringLiteral("Cannot write the spreadsheet file \"%1\": %2").arg(path, reason);
    }

private:
    QSaveFile &mFile;
    qint64 mTotal;
    qint64 mWritten = 0;
    // This holds a reference, so the caller's Progress must outlive the feed; save() passes its
    // own parameter.
    const XlsWriter::Progress &mProgress;
};

// The first `length` characters, less a high surrogate left without its pair.
QString cut(const QString &text, qsizetype length)
{
    QString part = text.left(length);
    // Drops a lone high surrogate at the cut: "a" followed by a two-unit emoji, cut to 2, gives
    // "a".
    if (part.size() < text.size() && !part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part;
}

qint64 sizeOf(const QByteArrayList &pieces)
{
    qint64 size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return size;
}
} // namespace

XlsWriter::XlsWriter(const QString &sheetName, const QList<XlsColumn> &columns, const XlsStyle &style)
    : mSheetName(validSheetName(sheetName))
    , mColumns(columns)
    , mStyle(style)
{
    // The column count is checked before startSheet, which builds one caption cell and one width
    // per column.
    if (columns.isEmpty() || columns.size() > MaxColumns)
        throw DbError(QStringLiteral("A spreadsheet takes 1 to %1 columns, not %2").arg(MaxColumns).arg(columns.size()));
    startSheet();
}

void XlsWriter::startSheet()
{
    xls::XlsSheetLayout layout;
    for (const XlsColumn &column : std::as_const(mColumns))
        layout.columnWidths.append(widthUnits(column.widthPixels));
    // Clamps the row height to 1 to 409 points, then converts to twips: 18 points gives 360.
    layout.rowHeightTwips = quint16(std::clamp(mStyle.rowHeightPoints, 1, 409) * 20);
    layout.footer = mStyle.footer.left(255);
    // Only the first sheet is marked active.
    layout.active = mSheets.empty();
    mSheets.emplace_back(std::move(layout));

    QList<XlsCell> captions;
    for (const XlsColumn &column : std::as_const(mColumns))
        captions.append(textCell(column.caption, Format::CaptionFormat));
    // The caption row takes a sheet row but is not counted in mRowCount.
    mSheets.back().addRow(captions);
}

void XlsWriter::addRow(const QVariantList &values)
{
    if (values.size() > MaxColumns)
        throw DbError(QStringLiteral("A spreadsheet row takes at most %1 values, not %2").arg(MaxColumns).arg(values.size()));
    // When the sheet is full, a new one starts, so this row lands after the new caption row.
    if (mSheets.back().isFull())
        startSheet();
    QList<XlsCell> cells;
    cells.reserve(std::max(values.size(), mColumns.size()));
    for (const QVariant &value : values)
        cells.append(cell(value));
    // Short rows are padded with blank text-format cells so every row spans all columns; longer
    // rows keep their extra cells, up to MaxColumns.
    while (cells.size() < mColumns.size())
        cells.append(XlsCell{XlsCell::Blank, Format::TextFormat});
    mSheets.back().addRow(cells);
    ++mRowCount;
}

XlsCell XlsWriter::cell(const QVariant &value)
{
    const xls::CellValue v = xls::CellValue::of(value);
    switch (v.kind) {
    case xls::CellValue::Blank: return XlsCell{XlsCell::Blank, Format::TextFormat};
    case xls::CellValue::Text: return textCell(v.text, Format::TextFormat);
    case xls::CellValue::WholeNumber: return XlsCell{XlsCell::Number, Format::IntegerFormat, 0, v.number};
    case xls::CellValue::Decimal: return XlsCell{XlsCell::Number, Format::DecimalFormat, 0, v.number};
    // Infinity and NaN become the #NUM! error, shown in the decimal format.
    case xls::CellValue::NotFinite: return XlsCell{XlsCell::Error, Format::DecimalFormat, 0, 0, NumError};
    }
    // The switch returns for each of the five kinds; this return keeps every path returning a
    // value.
    return XlsCell{XlsCell::Blank, Format::TextFormat};
}

XlsCell XlsWriter::textCell(const QString &text, quint16 format)
{
    // Empty text becomes a blank cell that keeps its format and takes no shared string.
    if (text.isEmpty())
        return XlsCell{XlsCell::Blank, format};
    return XlsCell{XlsCell::Text, format, mStrings.add(text)};
}

QStringList XlsWriter::sheetNames() const
{
    QStringList names;
    for (size_t i = 0; i < mSheets.size(); ++i)
        names.append(numberedSheetName(mSheetName, int(i) + 1));
    return names;
}

QString XlsWriter::numberedSheetName(const QString &name, int number)
{
    if (number <= 1)
        return name;
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // The name is shortened to make room for the suffix: for a 31-character name, sheet 2 adds "
    // (2)" and keeps 27 characters.
    return cut(name, MaxSheetNameLength - suffix.size()) + suffix;
}

void XlsWriter::save(const QString &path, const Progress &progress) const
{
    if (path.isEmpty())
        throw DbError(FileFeed::failure(path, QStringLiteral("no file name")));
    // The globals are built at save time, when the shared strings and the sheet count are final.
    xls::WorkbookGlobals globals({mStyle.fontFamily, mStyle.captionPoints, mStyle.dataPoints},
                                 sheetNames(), mStrings);
    QList<QByteArrayList> sheets;
    qint64 streamSize = globals.size();
    for (size_t i = 0; i < mSheets.size(); ++i) {
        // Sheet positions are 32-bit fields, so saving stops before a sheet would start past this
        // limit.
        if (streamSize > 0xFFFFFFF0)
            throw DbError(FileFeed::failure(path, QStringLiteral("the table is too large")));
        // The BOUNDSHEET record and the sheet's INDEX both need the offset of the sheet's BOF
        // within the Workbook stream.
        globals.setSheetPosition(int(i), quint32(streamSize));
        sheets.append(mSheets[i].bytes(quint32(streamSize)));
        streamSize += sizeOf(sheets.back());
    }
    // Short streams would belong in the mini stream; padding keeps them in ordinary sectors.
    const QByteArray padding(std::max<qint64>(0, xls::CompoundFile::MinStreamSize - streamSize), '\0');
    const xls::CompoundFile container(QStringLiteral("Workbook"), streamSize + padding.size());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(FileFeed::failure(path, file.errorString()));
    // The total is the whole file size, so the last report equals the total.
    FileFeed feed(file, container.fileSize(), progress);
    feed.write(container.head());
    feed.write(globals.bytes());
    for (const QByteArrayList &pieces : std::as_const(sheets)) {
        for (const QByteArray &piece : pieces)
            feed.write(piece);
    }
    feed.write(padding);
    feed.write(container.tail());
    if (!file.commit())
        throw DbError(FileFeed::failure(path, file.errorString()));
}

quint16 XlsWriter::widthUnits(int pixels)
{
    if (pixels <= 0)
        return 0;
    // The integer product 256 * pixels is divided by 7 and rounded: 100 pixels gives 3657. The
    // result is capped at 65280, which is 255 * 256.
    return quint16(std::min(65280L, std::lround(pixels * 256 / PixelsPerCharacter)));
}

QString XlsWriter::validSheetName(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // The name is trimmed and cut to 31 characters before any characters are replaced.
    QString valid = cut(name.trimmed(), MaxSheetNameLength);
    for (QChar &c : valid) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (valid.startsWith(QLatin1Char('\'')))
        valid[0] = QLatin1Char('_');
    if (valid.endsWith(QLatin1Char('\'')))
        valid[valid.size() - 1] = QLatin1Char('_');
    // A name that is empty after trimming becomes "Sheet1".
    return valid.isEmpty() ? QStringLiteral("Sheet1") : valid;
}

} // namespace sarvek
