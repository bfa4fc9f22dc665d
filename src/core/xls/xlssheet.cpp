/*
 * Encodes one BIFF8 worksheet substream. addRow turns each row into cell records in mBlockCells.
 * Every 32 rows, appendBlock moves that block's ROW records, cells and closing DBCELL into mBody
 * and records the DBCELL's offset. bytes() closes any partial block into a separate buffer. head()
 * then writes BOF, an INDEX whose DBCELL pointers are absolute Workbook stream positions, and the
 * layout records, and tail() adds WINDOW2 and EOF. The head depends on its own size and the stream
 * position, so it is built last, and the body is handed back as a separate piece.
 */
#include "xlssheet.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace sarvek::xls {

namespace {
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 IndexRecord = 0x020B;
constexpr quint16 DefaultRowHeightRecord = 0x0225;
constexpr quint16 WsBoolRecord = 0x0081;
constexpr quint16 HeaderRecord = 0x0014;
constexpr quint16 FooterRecord = 0x0015;
constexpr quint16 DefColWidthRecord = 0x0055;
constexpr quint16 ColInfoRecord = 0x007D;
constexpr quint16 DimensionsRecord = 0x0200;
constexpr quint16 RowRecord = 0x0208;
constexpr quint16 DbCellRecord = 0x00D7;
constexpr quint16 BlankRecord = 0x0201;
constexpr quint16 LabelSstRecord = 0x00FD;
constexpr quint16 RkRecord = 0x027E;
constexpr quint16 NumberRecord = 0x0203;
constexpr quint16 BoolErrRecord = 0x0205;
constexpr quint16 Window2Record = 0x023E;
constexpr quint16 EofRecord = 0x000A;

// A ROW record is its 4-byte record header plus the 16 data bytes written in appendBlock.
constexpr int RowRecordSize = 20;
// This is index 15, the default cell format, among the XF records of the workbook globals.
constexpr quint16 DefaultCellXf = 15;

// A number in the four bytes of an RK record, when it fits there without loss: a 30-bit
// integer, or a double whose lowest 34 bits are zero.
std::optional<quint32> rkValue(double value)
{
    // An integer RK is shifted left two bits with bit 1 set: 5 gives (5 << 2) | 2 = 22. NaN fails
    // the equality test, and infinity fails the range test.
    if (value == std::floor(value) && value >= -(1 << 29) && value < (1 << 29))
        return (quint32(qint32(value)) << 2) | 0x2;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    // When the low 34 bits are zero, the high word alone keeps the double, and its two low bits
    // are zero, so they flag a plain unscaled double: 0.5 gives 0x3FE00000.
    if ((bits & ((quint64(1) << 34) - 1)) == 0)
        return quint32(bits >> 32);
    return std::nullopt;
}
} // namespace

XlsSheet::XlsSheet(XlsSheetLayout layout)
    : mLayout(std::move(layout))
{
}

void XlsSheet::addRow(const QList<XlsCell> &cells)
{
    Q_ASSERT(!isFull() && !cells.isEmpty() && cells.size() <= MaxColumns);
    // The size before writing lets the row's own cell bytes be measured, which DBCELL needs.
    const qsizetype start = mBlockCells.size();
    for (qsizetype column = 0; column < cells.size(); ++column)
        writeCell(cells.at(column), int(column));
    // Each pair holds the row's cell bytes and its cell count; the count is written as the ROW
    // record's column past the last.
    mBlockRows.append({mBlockCells.size() - start, int(cells.size())});
    mColumns = std::max(mColumns, int(cells.size()));
    ++mRows;
    // A full block of 32 rows is flushed so that mBlockCells only ever holds the current block.
    if (mBlockRows.size() == RowsPerBlock) {
        mDbCells.append(appendBlock(mBody));
        mBlockCells.clear();
        mBlockRows.clear();
    }
}

void XlsSheet::writeCell(const XlsCell &cell, int column)
{
    BiffBuffer &out = mBlockCells;
    const std::optional<quint32> rk = cell.kind == XlsCell::Number ? rkValue(cell.number) : std::nullopt;
    switch (cell.kind) {
    case XlsCell::Blank:
        out.beginRecord(BlankRecord);
        break;
    case XlsCell::Text:
        out.beginRecord(LabelSstRecord);
        break;
    case XlsCell::Number:
        out.beginRecord(rk ? RkRecord : NumberRecord);
        break;
    case XlsCell::Error:
        out.beginRecord(BoolErrRecord);
        break;
    }
    // mRows is still this row's index here; addRow's assert keeps it at most 65535, so it fits the
    // 16-bit field.
    out.u16(quint16(mRows));
    out.u16(quint16(column));
    out.u16(cell.xf);
    if (cell.kind == XlsCell::Text) {
        out.u32(cell.stringIndex);
    } else if (rk) {
        out.u32(*rk);
    } else if (cell.kind == XlsCell::Number) {
        out.f64(cell.number);
    } else if (cell.kind == XlsCell::Error) {
        // The byte 1 after the code marks the value as an error rather than a bool.
        out.u8(cell.errorCode);
        out.u8(1);
    }
    out.endRecord();
}

qsizetype XlsSheet::appendBlock(BiffBuffer &out) const
{
    const qsizetype firstRow = out.size();
    // mRows already counts the block's rows, so a full first block has mRows 32 and starts at row
    // 0.
    const int firstRowIndex = mRows - int(mBlockRows.size());
    for (int i = 0; i < mBlockRows.size(); ++i) {
        out.beginRecord(RowRecord);
        out.u16(quint16(firstRowIndex + i));
        out.u16(0);
        out.u16(quint16(mBlockRows.at(i).second));
        out.u16(mLayout.rowHeightTwips);
        out.u32(0);
        // Custom height (0x40), the always-set bit 8, default cell format 15.
        out.u32(0x00000140 | (quint32(DefaultCellXf) << 16));
        out.endRecord();
    }
    out.append(mBlockCells.bytes());
    const qsizetype dbCell = out.size();
    out.beginRecord(DbCellRecord);
    // DBCELL first gives the distance back from its own start to the first ROW record.
    out.u32(quint32(dbCell - firstRow));
    // The first row's cells are found from the end of the first ROW record, every other
    // row's from the first cell of the row before.
    out.u16(quint16((mBlockRows.size() - 1) * RowRecordSize));
    for (int i = 1; i < mBlockRows.size(); ++i)
        out.u16(quint16(mBlockRows.at(i - 1).first));
    out.endRecord();
    return dbCell;
}

QByteArrayList XlsSheet::bytes(quint32 streamPosition) const
{
    // The unfinished block goes to a separate buffer so bytes() stays const. Its DBCELL offset is
    // shifted by mBody.size() because that buffer follows mBody.
    QList<qsizetype> dbCells = mDbCells;
    BiffBuffer pending;
    if (!mBlockRows.isEmpty())
        dbCells.append(mBody.size() + appendBlock(pending));
    return {head(streamPosition, dbCells), mBody.bytes(), pending.bytes(), tail()};
}

QByteArray XlsSheet::head(quint32 streamPosition, const QList<qsizetype> &dbCells) const
{
    BiffBuffer out;
    out.beginRecord(BofRecord);
    out.u16(0x0600); // BIFF8
    out.u16(0x0010); // worksheet
    out.u16(0x0DBB);
    out.u16(0x07CC);
    out.u32(0);
    out.u32(0x00000006);
    out.endRecord();

    // INDEX data starts 4 bytes into the record, so the DEFCOLWIDTH field lies at index + 16 and
    // the first DBCELL pointer at index + 20.
    const qsizetype index = out.size();
    out.beginRecord(IndexRecord);
    out.u32(0);
    out.u32(0);
    out.u32(quint32(mRows));
    out.u32(0); // DEFCOLWIDTH, set below
    // There is one zeroed 32-bit slot per DBCELL, filled once the head's size is known.
    out.zeros(int(4 * dbCells.size()));
    out.endRecord();

    const qsizetype defColWidth = writeLayout(out);
    // The body begins right after the head, and every DBCELL offset counts from the body's start.
    const quint32 bodyStart = streamPosition + quint32(out.size());
    out.setU32At(index + 16, streamPosition + quint32(defColWidth));
    for (qsizetype i = 0; i < dbCells.size(); ++i)
        out.setU32At(index + 20 + 4 * i, bodyStart + quint32(dbCells.at(i)));
    return out.bytes();
}

qsizetype XlsSheet::writeLayout(BiffBuffer &out) const
{
    out.beginRecord(DefaultRowHeightRecord);
    out.u16(0x0001); // rows do not follow the font height
    out.u16(mLayout.rowHeightTwips);
    out.endRecord();
    out.beginRecord(WsBoolRecord);
    out.u16(0x04C1);
    out.endRecord();
    out.record(HeaderRecord);
    out.beginRecord(FooterRecord);
    if (!mLayout.footer.isEmpty())
        out.longString(mLayout.footer);
    out.endRecord();

    // This position within the head is returned so the INDEX record can point at DEFCOLWIDTH.
    const qsizetype defColWidth = out.size();
    out.beginRecord(DefColWidthRecord);
    out.u16(8);
    out.endRecord();
    for (int column = 0; column < mLayout.columnWidths.size(); ++column) {
        const quint16 width = mLayout.columnWidths.at(column);
        out.beginRecord(ColInfoRecord);
        out.u16(quint16(column));
        out.u16(quint16(column));
        out.u16(width);
        out.u16(DefaultCellXf);
        // A zero width also sets bit 0 to hide the column.
        out.u16(width == 0 ? 0x0003 : 0x0002); // hidden, user-set width
        out.u16(0);
        out.endRecord();
    }

    out.beginRecord(DimensionsRecord);
    out.u32(0);
    // DIMENSIONS stores one past the last used row and column, so for 3 rows of 4 cells these are
    // 3 and 4.
    out.u32(quint32(mRows));
    out.u16(0);
    out.u16(quint16(mColumns));
    out.u16(0);
    out.endRecord();
    return defColWidth;
}

QByteArray XlsSheet::tail() const
{
    BiffBuffer out;
    // Grid lines, headings, zeros, automatic grid colour, outline symbols.
    quint16 options = 0x00B6;
    // This flag sets the sheet's direction to right-to-left.
    if (mLayout.rightToLeft)
        options |= 0x0040;
    if (mLayout.active)
        options |= 0x0600; // selected and shown
    out.beginRecord(Window2Record);
    out.u16(options);
    out.u16(0);
    out.u16(0);
    out.u16(64); // grid colour: automatic
    out.zeros(10);
    out.endRecord();
    out.record(EofRecord);
    return out.bytes();
}

} // namespace sarvek::xls
