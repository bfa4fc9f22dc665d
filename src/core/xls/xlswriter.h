#pragma once

#include "xls/sharedstrings.h"
#include "xls/xlssheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

namespace sarvek {

// One column of an exported table: its caption and its width in pixels on the screen; a
// width of 0 gives a hidden column.
struct XlsColumn
{
    QString caption;
    int widthPixels = 64;
};

// The look of the exported sheets; the defaults are those of the register export. Every cell
// is centred vertically; the page footer uses Excel's codes (&P page, &N pages).
struct XlsStyle
{
    QString fontFamily = QStringLiteral("B Mitra");
    int captionPoints = 12;
    int dataPoints = 11;
    int rowHeightPoints = 18;
    QString footer = QStringLiteral("Page &P of &N");
};

// Writes a table, a caption row and rows of values, as an Excel 97-2003 workbook (.xls)
// whose sheets read right to left. The caption row is bold and centred; texts are stored as
// texts, numbers as numbers. A sheet holds at most 65,536 rows: the rows beyond go on in
// further sheets named after the first with " (2)", " (3)" and so on, each starting with
// the caption row again. Rows are encoded as they are added; nothing is written to disk
// before save().
class XlsWriter
{
public:
    // Called while saving with the bytes written so far and the size of the whole file. It
    // may throw to abandon the save; the target is then left as it was.
    using Progress = std::function<void(qint64 written, qint64 total)>;

    static constexpr int MaxRowsPerSheet = xls::XlsSheet::MaxRows;
    static constexpr int MaxColumns = xls::XlsSheet::MaxColumns;

    // Throws DbError for no columns or more than MaxColumns.
    XlsWriter(const QString &sheetName, const QList<XlsColumn> &columns, const XlsStyle &style = {});

    // One row, a value per column; a short row is filled with blank cells. A null value or
    // empty text gives a blank cell; whole-number types the format "#,###,##0"; floating
    // types "#,###,##0.00" (infinity and NaN the error #NUM!); a bool the text "true" or
    // "false"; anything else its text, cut to 32,767 characters. Throws DbError for a row
    // of more than MaxColumns values.
    void addRow(const QVariantList &values);

    // Data rows added, caption rows not counted.
    qint64 rowCount() const { return mRowCount; }
    QStringList sheetNames() const;

    // Writes the workbook to `path` through a temporary file in the same folder that then
    // replaces the target, so a failure leaves no partial file and any earlier file intact.
    // Throws DbError with the reason when the file cannot be written. May be called again,
    // for instance after the file was closed in the program that held it.
    void save(const QString &path, const Progress &progress = {}) const;

    // Excel's column width (1/256 of the default font's digit width, 7 pixels) for a width
    // in screen pixels; 0 for a hidden column.
    static quint16 widthUnits(int pixels);
    // The sheet name Excel accepts: no []:*?/\, at most 31 characters, not empty.
    static QString validSheetName(const QString &name);
    // The name of the `number`th sheet of a table whose first sheet is `name` (a valid name):
    // `name` itself for the first, then `name` shortened as needed and " (2)", " (3)", ...
    static QString numberedSheetName(const QString &name, int number);

private:
    void startSheet();
    xls::XlsCell cell(const QVariant &value);
    xls::XlsCell textCell(const QString &text, quint16 format);

    QString mSheetName;
    QList<XlsColumn> mColumns;
    XlsStyle mStyle;
    xls::SharedStrings mStrings;
    std::vector<xls::XlsSheet> mSheets;
    qint64 mRowCount = 0;
};

} // namespace sarvek
