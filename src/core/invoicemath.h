#pragma once

#include <QString>

#include <optional>

namespace sarvek {

// The amounts of one document line, in rials.
struct LineAmounts
{
    double amount = 0;        // quantity x unit price
    double afterDiscount = 0; // amount - discount
    double tax = 0;           // after discount x tax percentage / 100
    double total = 0;         // after discount + tax
};

// The line arithmetic from the texts of the quantity, unit price and discount cells. A line
// whose quantity or unit price is empty or not a number is not computed; an empty discount
// counts as 0 and one that is not a number stops the computation too.
std::optional<LineAmounts> computeLine(const QString &quantity, const QString &unitPrice,
                                       const QString &discount, double taxPercent);

// The payable amount in words as the editor and the printout show it: the words of the total
// rounded to whole rials, then the currency.
QString payableInWords(double total);

} // namespace sarvek
