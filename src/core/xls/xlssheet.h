#pragma once

#include "biffbuffer.h"

#include <QByteArrayList>
#include <QList>

namespace sarvek::xls {

// One cell as the worksheet stores it: a reference into the shared strings, a number, an
// error value or a blank that only carries its format.
struct XlsCell
{
    enum Kind : quint8 { Blank, Text, Number, Error };

    Kind kind = Blank;
    quint16 xf = 0;
    quint32 stringIndex = 0;
    double number = 0;
    quint8 errorCode = 0;
};

// The layout of a sheet that the cell table leaves open.
struct XlsSheetLayout
{
    // Width of each column in 1/256 of a character; 0 hides the column.
    QList<quint16> columnWidths;
    quint16 rowHeightTwips = 360;
    QString footer;
    bool rightToLeft = true;
    bool active = false;
};

// The substream of one worksheet. Rows are encoded as they are added, in blocks of 32 rows
// each closed by its DBCELL; bytes() gives the whole substream once its position in the
// Workbook stream is known, for the INDEX record that points at the blocks.
class XlsSheet
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    explicit XlsSheet(XlsSheetLayout layout);

    void addRow(const QList<XlsCell> &cells);
    int rowCount() const { return mRows; }
    bool isFull() const { return mRows == MaxRows; }

    // The substream placed at `streamPosition`, in pieces that share the sheet's own bytes.
    QByteArrayList bytes(quint32 streamPosition) const;

private:
    static constexpr int RowsPerBlock = 32;

    void writeCell(const XlsCell &cell, int column);
    // Appends the pending rows as one block and gives the position of its DBCELL record.
    qsizetype appendBlock(BiffBuffer &out) const;
    QByteArray head(quint32 streamPosition, const QList<qsizetype> &dbCells) const;
    // Writes the records between INDEX and the cells; gives the position of DEFCOLWIDTH.
    qsizetype writeLayout(BiffBuffer &out) const;
    QByteArray tail() const;

    XlsSheetLayout mLayout;
    int mRows = 0;
    int mColumns = 0;
    // Finished blocks, and where in them each DBCELL begins.
    BiffBuffer mBody;
    QList<qsizetype> mDbCells;
    // The block being filled: its cell records and, per row, the cells' size and count.
    BiffBuffer mBlockCells;
    QList<QPair<qsizetype, int>> mBlockRows;
};

} // namespace sarvek::xls
