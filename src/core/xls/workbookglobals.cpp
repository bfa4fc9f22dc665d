#include "workbookglobals.h"

#include "sharedstrings.h"

namespace sarvek::xls {

namespace {
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 InterfaceHdrRecord = 0x00E1;
constexpr quint16 MmsRecord = 0x00C1;
constexpr quint16 InterfaceEndRecord = 0x00E2;
constexpr quint16 CodePageRecord = 0x0042;
constexpr quint16 DsfRecord = 0x0161;
constexpr quint16 TabIdRecord = 0x013D;
constexpr quint16 Window1Record = 0x003D;
constexpr quint16 DateModeRecord = 0x0022;
constexpr quint16 PrecisionRecord = 0x000E;
constexpr quint16 FontRecord = 0x0031;
constexpr quint16 FormatRecord = 0x041E;
constexpr quint16 XfRecord = 0x00E0;
constexpr quint16 StyleRecord = 0x0293;
constexpr quint16 BoundSheetRecord = 0x0085;
constexpr quint16 EofRecord = 0x000A;

constexpr quint16 Utf16CodePage = 1200;
constexpr quint8 AnsiCharSet = 0;
constexpr quint8 ArabicCharSet = 178;

// Font indices as cells refer to them; BIFF has no font 4.
constexpr quint16 DefaultFont = 0;
constexpr quint16 DataFont = 5;
constexpr quint16 CaptionFont = 6;

constexpr quint16 IntegerNumberFormat = 164;
constexpr quint16 DecimalNumberFormat = 165;

constexpr quint8 AlignBottom = 0x20;
constexpr quint8 AlignMiddle = 0x10;
constexpr quint8 AlignCentre = 0x02;
} // namespace

WorkbookGlobals::WorkbookGlobals(const WorkbookFonts &fonts, const QStringList &sheetNames,
                                 const SharedStrings &strings)
{
    writeHead();
    writeFonts(fonts);
    writeNumberFormats();
    writeCellFormats();
    writeSheetList(sheetNames);
    strings.write(mOut);
    mOut.record(EofRecord);
}

void WorkbookGlobals::setSheetPosition(int sheet, quint32 streamPosition)
{
    mOut.setU32At(mSheetPositionFields.at(sheet), streamPosition);
}

void WorkbookGlobals::writeHead()
{
    mOut.beginRecord(BofRecord);
    mOut.u16(0x0600); // BIFF8
    mOut.u16(0x0005); // workbook globals
    mOut.u16(0x0DBB);
    mOut.u16(0x07CC);
    mOut.u32(0);
    mOut.u32(0x00000006);
    mOut.endRecord();

    mOut.beginRecord(InterfaceHdrRecord);
    mOut.u16(Utf16CodePage);
    mOut.endRecord();
    mOut.beginRecord(MmsRecord);
    mOut.u16(0);
    mOut.endRecord();
    mOut.record(InterfaceEndRecord);
    mOut.beginRecord(CodePageRecord);
    mOut.u16(Utf16CodePage);
    mOut.endRecord();
    mOut.beginRecord(DsfRecord);
    mOut.u16(0);
    mOut.endRecord();

    mOut.beginRecord(Window1Record);
    mOut.u16(0x01E0);
    mOut.u16(0x005A);
    mOut.u16(0x3FCF);
    mOut.u16(0x2A4E);
    mOut.u16(0x0038); // scroll bars and sheet tabs shown
    mOut.u16(0);      // active sheet
    mOut.u16(0);      // first tab shown
    mOut.u16(1);      // selected sheets
    mOut.u16(600);    // tab bar width, per mille
    mOut.endRecord();

    mOut.beginRecord(DateModeRecord);
    mOut.u16(0); // dates count from 1900
    mOut.endRecord();
    mOut.beginRecord(PrecisionRecord);
    mOut.u16(1); // full precision
    mOut.endRecord();
}

void WorkbookGlobals::writeFonts(const WorkbookFonts &fonts)
{
    // The default font measures the column widths; Excel expects it four times over.
    for (int i = 0; i < 4; ++i)
        writeFont(QStringLiteral("Arial"), 10, false, AnsiCharSet);
    writeFont(fonts.family, fonts.dataPoints, false, ArabicCharSet);
    writeFont(fonts.family, fonts.captionPoints, true, ArabicCharSet);
}

void WorkbookGlobals::writeFont(const QString &family, int points, bool bold, quint8 charSet)
{
    mOut.beginRecord(FontRecord);
    mOut.u16(quint16(points * 20));
    // Not italic, struck out, outlined or shadowed; bit 0 repeats boldness for old readers.
    mOut.u16(bold ? 0x0001 : 0);
    mOut.u16(0x7FFF); // automatic colour
    mOut.u16(bold ? 700 : 400);
    mOut.u16(0); // no super- or subscript
    mOut.u8(0);  // not underlined
    mOut.u8(0);  // family unknown
    mOut.u8(charSet);
    mOut.u8(0);
    mOut.shortString(QStringView(family).left(255));
    mOut.endRecord();
}

void WorkbookGlobals::writeNumberFormats()
{
    const QList<QPair<quint16, QString>> formats = {
        {IntegerNumberFormat, QStringLiteral("#,###,##0")},
        {DecimalNumberFormat, QStringLiteral("#,###,##0.00")},
    };
    for (const auto &[index, code] : formats) {
        mOut.beginRecord(FormatRecord);
        mOut.u16(index);
        mOut.longString(code);
        mOut.endRecord();
    }
}

void WorkbookGlobals::writeCellFormats()
{
    writeCellFormat(DefaultFont, 0, true, AlignBottom); // the Normal style
    for (int i = 1; i < 15; ++i)
        writeCellFormat(DefaultFont, 0, true, AlignBottom);
    writeCellFormat(DefaultFont, 0, false, AlignBottom); // default cell format
    writeCellFormat(CaptionFont, 0, false, AlignMiddle | AlignCentre);
    writeCellFormat(DataFont, 0, false, AlignMiddle);
    writeCellFormat(DataFont, IntegerNumberFormat, false, AlignMiddle);
    writeCellFormat(DataFont, DecimalNumberFormat, false, AlignMiddle);

    mOut.beginRecord(StyleRecord);
    mOut.u16(0x8000); // built-in style on format 0
    mOut.u8(0);       // Normal
    mOut.u8(0xFF);
    mOut.endRecord();
}

void WorkbookGlobals::writeCellFormat(quint16 font, quint16 numberFormat, bool style, quint8 alignment)
{
    mOut.beginRecord(XfRecord);
    mOut.u16(font);
    mOut.u16(numberFormat);
    // Locked; a style has no parent (0xFFF), a cell's parent is the Normal style.
    mOut.u16(style ? 0xFFF5 : 0x0001);
    mOut.u8(alignment);
    mOut.u8(0); // no rotation
    mOut.u8(0); // no indent, reading order from the content
    // A cell format states all its attributes; the styles leave them to Normal.
    mOut.u8(style ? 0x00 : 0xFC);
    mOut.u32(0); // no borders
    mOut.u32(0);
    mOut.u16(0x20C0); // no fill: automatic pattern colours 64 and 65
    mOut.endRecord();
}

void WorkbookGlobals::writeSheetList(const QStringList &sheetNames)
{
    mOut.beginRecord(TabIdRecord);
    for (int i = 0; i < sheetNames.size(); ++i)
        mOut.u16(quint16(i + 1));
    mOut.endRecord();
    for (const QString &name : sheetNames) {
        mOut.beginRecord(BoundSheetRecord);
        mSheetPositionFields.append(mOut.size());
        mOut.u32(0);
        mOut.u8(0); // visible
        mOut.u8(0); // worksheet
        mOut.shortString(name);
        mOut.endRecord();
    }
}

} // namespace sarvek::xls
