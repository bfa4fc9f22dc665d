#pragma once

#include <QString>
#include <QVariant>

namespace sarvek {

// The number formats the program shows, in one place. Halves are rounded away from zero on
// the shortest decimal form of the value, so 1.005 shows as 1.01 and 2.5 as 3.
//
//   "%.0n"  whole number with thousands separators   1234567.5 -> "1,234,568"
//   "%.3n"  three decimals with thousands separators 1234.5    -> "1,234.500"
//   "%.0f"  whole number without separators          1234567.5 -> "1234568"
//   "%.3f"  three decimals without separators
//   "%2.0n", "%2.3n", "%2.3f": the same, the width being a minimum that never pads here.
QString formatNumber(double value, const QString &format);

// The most decimal places a number is ever shown with; a larger request gives this many.
inline constexpr int kMaxDecimals = 20;

// Rounds to `decimals` places, halves away from zero, and gives the digits with '.' as the
// decimal point and no separators.
QString fixedText(double value, int decimals);

// The shortest decimal text that reads back as the same number, without separators or
// exponent: what a computed cell holds (3161000, 2.5, -0.125).
QString plainText(double value);

// A stored value as the text a cell or field shows: numbers in plainText form (never with
// an exponent), other values as their text, NULL as empty.
QString valueText(const QVariant &value);

// Thousands separators put into a plain "-1234.5" text.
QString groupThousands(const QString &plain);

// Reads a number typed by a user or stored as text: ASCII, Persian or Arabic-Indic digits,
// thousands separators (',', '٬') between groups of three digits and '.' or '٫' as decimal
// point. False for anything else ("2,5" is not 25).
bool parseNumber(const QString &text, double *value);

// Reads a document number or a customer or product code: a whole number from 1 up to fifteen
// digits, in the forms parseNumber reads. False for anything else (0, -3, 2.5).
bool parseCode(const QString &text, double *value);

} // namespace sarvek
