/*
 * Turns the texts of document lines into amounts and a state per line, then sums only the counted
 * lines of a document. computeLine reads quantity, unit price and discount through parseNumber,
 * settles blank and unreadable lines first, does the arithmetic whenever quantity and price are
 * numbers, and then picks one state in a fixed order. computeDocument runs it over every line, and
 * the payable total and its words come from the summed total rounded to whole rials.
 */
#include "invoicemath.h"

#include "amountwords.h"
#include "numberformat.h"

#include <cmath>

namespace sarvek {

namespace {

enum class Entry { Empty, Number, NotANumber };

// The value is zeroed first, so an empty or unreadable text leaves 0 behind and callers can
// compare it without checking the entry kind.
Entry read(const QString &text, double *value)
{
    *value = 0;
    if (text.trimmed().isEmpty())
        return Entry::Empty;
    return parseNumber(text, value) ? Entry::Number : Entry::NotANumber;
}

bool emptyOrZero(Entry entry, double value)
{
    return entry == Entry::Empty || (entry == Entry::Number && value == 0);
}

// True when any of the five amounts, positive or negative, is beyond fifteen digits of rials.
bool beyondWords(const LineAmounts &a)
{
    for (double v : {a.amount, a.discount, a.afterDiscount, a.tax, a.total})
        if (std::fabs(v) > largestAmount)
            return true;
    return false;
}

} // namespace

LineResult computeLine(const DocumentLine &line, double taxPercent)
{
    double qty = 0;
    double fee = 0;
    double off = 0;
    const Entry q = read(line.quantity, &qty);
    const Entry f = read(line.unitPrice, &fee);
    const Entry d = read(line.discount, &off);

    LineResult r;
    // Blank needs code, name and unit empty and each number empty or zero; computed still says
    // whether quantity and price were numbers, so "0" and "0" give true with all amounts 0.
    if (line.articleCode.trimmed().isEmpty() && line.articleName.trimmed().isEmpty() && line.scale.trimmed().isEmpty()
        && emptyOrZero(q, qty) && emptyOrZero(f, fee) && emptyOrZero(d, off)) {
        r.computed = q == Entry::Number && f == Entry::Number;
        r.state = LineState::Blank;
        return r;
    }
    // Checked after the blank test, so a line whose only entry is a word in the quantity is
    // NotANumber, not Blank.
    if (q == Entry::NotANumber || f == Entry::NotANumber || d == Entry::NotANumber) {
        r.state = LineState::NotANumber;
        return r;
    }
    r.computed = q == Entry::Number && f == Entry::Number;
    // Amounts are filled even for lines that end in a state other than Counted. Example: 3 x 1000
    // with 500 off at 9% gives 3000, 2500, tax 225 and total 2725.
    if (r.computed) {
        LineAmounts &a = r.amounts;
        a.amount = qty * fee;
        a.discount = off;
        a.afterDiscount = a.amount - off;
        a.tax = a.afterDiscount * taxPercent / 100;
        a.total = a.afterDiscount + a.tax;
    }
    // The first match wins: a negative entry outranks a missing quantity, which outranks a missing
    // price, then the fifteen-digit limit, then a total of zero or less.
    if (qty < 0 || fee < 0 || off < 0)
        r.state = LineState::Negative;
    else if (emptyOrZero(q, qty))
        r.state = LineState::NoQuantity;
    else if (emptyOrZero(f, fee))
        r.state = LineState::NoPrice;
    else if (beyondWords(r.amounts))
        r.state = LineState::TooLarge;
    else if (r.amounts.total <= 0)
        r.state = LineState::DiscountTooLarge;
    else
        r.state = LineState::Counted;
    return r;
}

DocumentSums computeDocument(const QVector<DocumentLine> &lines, double taxPercent)
{
    DocumentSums sums;
    sums.lines.reserve(lines.size());
    for (const DocumentLine &line : lines) {
        const LineResult r = computeLine(line, taxPercent);
        // Every line gets its result, so lines keeps the input's order and size, but only counted
        // lines reach the sums.
        if (r.counted()) {
            sums.sum.amount += r.amounts.amount;
            sums.sum.discount += r.amounts.discount;
            sums.sum.afterDiscount += r.amounts.afterDiscount;
            sums.sum.tax += r.amounts.tax;
            sums.sum.total += r.amounts.total;
        }
        sums.lines << r;
    }
    return sums;
}

double DocumentSums::payable() const
{
    // Rounds through fixedText, so halves go away from zero: 2725.5 becomes 2726.
    return fixedText(sum.total, 0).toDouble();
}

bool DocumentSums::tooLarge() const
{
    // Either the rounded payable total or any summed amount beyond fifteen digits makes the
    // document too large.
    return payable() > largestAmount || beyondWords(sum);
}

QString DocumentSums::payableInWords() const
{
    return sarvek::payableInWords(sum.total);
}

QString payableInWords(double total)
{
    // The total is rounded to whole rials by "%.0f", spelled, trimmed and followed by the currency
    // word.
    return amountToWords(formatNumber(total, QStringLiteral("%.0f"))).trimmed() + QStringLiteral(" ریال");
}

} // namespace sarvek
