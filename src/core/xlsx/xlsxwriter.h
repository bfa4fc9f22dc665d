#pragma once

#include "xls/cellvalue.h"
#include "xls/xlswriter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace sarvek {

// Writes a table, a caption row and rows of values, as an Excel workbook (.xlsx) with the
// look of XlsWriter's: sheets that read right to left, the caption row bold and centred,
// the same fonts, row height, column widths and footer, values written as XlsWriter writes
// them (texts as texts, numbers as numbers in the same number formats). A sheet holds at most
// 1,048,576 rows; the rows beyond go on in further sheets named as XlsWriter names them,
// each starting with the caption row again. Rows are kept in memory, compactly; nothing is
// written to disk before save(). The file itself is made by libxlsxwriter.
class XlsxWriter
{
public:
    // Called while saving with the rows written so far and the number of rows.
    using Progress = XlsWriter::Progress;

    static constexpr qint64 MaxRowsPerSheet = 1048576;
    static constexpr int MaxColumns = XlsWriter::MaxColumns;
    static constexpr qsizetype MaxTextLength = 32767;

    // Throws DbError for no columns or more than MaxColumns.
    XlsxWriter(const QString &sheetName, const QList<XlsColumn> &columns, const XlsStyle &style = {});

    // One row, a value per column; a short row is filled with blank cells. Throws DbError
    // for a row of more than MaxColumns values.
    void addRow(const QVariantList &values);

    // Data rows added, caption rows not counted.
    qint64 rowCount() const { return qint64(mRowStarts.size()); }
    QStringList sheetNames() const;

    // Writes the workbook to `path`; the file is first made apart and then replaces the
    // target, so a failure leaves any earlier file intact. Throws DbError with the reason when
    // the file cannot be written. May be called again.
    void save(const QString &path, const Progress &progress = {}) const;

private:
    struct Cell
    {
        xls::CellValue::Kind kind;
        qint32 text; // index into mTexts for Text cells
        double number;
    };

    // Writes the workbook into `fileName`; failures name `path`, the file the user sees.
    void writeBook(const QString &fileName, const QString &path, const Progress &progress) const;

    QString mSheetName;
    QList<XlsColumn> mColumns;
    XlsStyle mStyle;
    QStringList mTexts;
    QHash<QString, qint32> mTextIndex;
    std::vector<Cell> mCells;
    std::vector<qsizetype> mRowStarts;
};

} // namespace sarvek
