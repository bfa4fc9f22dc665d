#pragma once

#include <QString>
#include <QVector>

namespace sarvek {

// One line of a document as the editor shows it: texts, the product's name and unit read
// from the products by the code (empty when the product is gone).
struct DocumentLine
{
    QString row;
    QString articleCode;
    QString articleName;
    QString quantity;
    QString scale;
    QString unitPrice;
    QString discount;
};

// The largest amount the words routine can say: fifteen digits of rials.
inline constexpr double largestAmount = 999'999'999'999'999.0;

// The amounts of one document line, in rials.
struct LineAmounts
{
    double amount = 0;        // quantity x unit price
    double discount = 0;
    double afterDiscount = 0; // amount - discount
    double tax = 0;           // after discount x tax percentage / 100
    double total = 0;         // after discount + tax
};

// What becomes of a line. Only counted lines are stored, summed, spelled and printed.
enum class LineState {
    Counted,
    Blank,            // nothing entered: the empty line after the last
    NoQuantity,       // quantity empty or zero
    NoPrice,          // unit price empty or zero
    NotANumber,       // a quantity, unit price or discount that is not a number
    Negative,         // a negative quantity, unit price or discount
    DiscountTooLarge, // the discount takes the whole amount or more
    TooLarge,         // an amount beyond fifteen digits
};

struct LineResult
{
    LineState state = LineState::Blank;
    bool computed = false; // the amounts hold the line's arithmetic
    LineAmounts amounts;

    bool counted() const { return state == LineState::Counted; }
};

// The arithmetic of one line from its texts; an empty discount counts as 0.
LineResult computeLine(const DocumentLine &line, double taxPercent);

// A document's lines and sums as the grid, the totals, the words, the save and the printout
// all show them: the sums run over the counted lines only.
struct DocumentSums
{
    QVector<LineResult> lines; // one per line given
    LineAmounts sum;

    // The payable total rounded to whole rials.
    double payable() const;
    // True when the payable total is beyond what the words can say.
    bool tooLarge() const;
    // The payable amount in words followed by the currency.
    QString payableInWords() const;
};

DocumentSums computeDocument(const QVector<DocumentLine> &lines, double taxPercent);

// The payable amount in words as the editor and the printout show it: the words of the total
// rounded to whole rials, then the currency.
QString payableInWords(double total);

} // namespace sarvek
