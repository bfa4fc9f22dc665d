#pragma once

#include <QString>
#include <QVariant>

namespace sarvek::xls {

// The number formats of exported numbers.
inline constexpr char IntegerNumberFormat[] = "#,###,##0";
inline constexpr char DecimalNumberFormat[] = "#,###,##0.00";

// How one value of an exported row is written, the same in every spreadsheet format: a null
// value or empty text gives a blank cell; whole-number types a number in IntegerNumberFormat;
// floating types a number in DecimalNumberFormat, infinity and NaN the error #NUM!; a bool
// the text "true" or "false"; anything else its text.
struct CellValue
{
    enum Kind { Blank, Text, WholeNumber, Decimal, NotFinite };

    Kind kind = Blank;
    double number = 0;
    QString text;

    static CellValue of(const QVariant &value);
};

} // namespace sarvek::xls
