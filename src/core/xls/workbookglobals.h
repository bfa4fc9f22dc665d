#pragma once

#include "biffbuffer.h"

#include <QList>
#include <QStringList>

namespace sarvek::xls {

class SharedStrings;

// Fonts and their sizes used by the cell formats of a workbook.
struct WorkbookFonts
{
    QString family;
    int captionPoints = 12;
    int dataPoints = 11;
};

// The workbook globals substream, the first part of the Workbook stream: fonts, number
// formats, cell formats, the list of sheets and the shared strings. The sheets' stream
// positions are filled in once the globals' own size is known.
class WorkbookGlobals
{
public:
    // The cell formats (XF indices) cells may use. 0 to 15 are the formats Excel requires.
    enum CellFormat : quint16 { CaptionFormat = 16, TextFormat, IntegerFormat, DecimalFormat };

    WorkbookGlobals(const WorkbookFonts &fonts, const QStringList &sheetNames,
                    const SharedStrings &strings);

    qsizetype size() const { return mOut.size(); }
    void setSheetPosition(int sheet, quint32 streamPosition);
    const QByteArray &bytes() const { return mOut.bytes(); }

private:
    void writeHead();
    void writeFonts(const WorkbookFonts &fonts);
    void writeFont(const QString &family, int points, bool bold, quint8 charSet);
    void writeNumberFormats();
    void writeCellFormats();
    void writeCellFormat(quint16 font, quint16 numberFormat, bool style, quint8 alignment);
    void writeSheetList(const QStringList &sheetNames);

    BiffBuffer mOut;
    QList<qsizetype> mSheetPositionFields;
};

} // namespace sarvek::xls
