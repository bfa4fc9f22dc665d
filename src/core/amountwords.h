#pragma once

#include <QString>

namespace sarvek {

// Whole amounts in Persian words, as a buyer reads them on an invoice: "1200" reads
// "يک هزار و دويست ". Callers format the amount with "%.0f" first and add the currency.

// The words of a text of at most fifteen ASCII digits (blanks around it are ignored), or the
// error text for anything else. Never fails. An amount whose last three-digit group is not
// zero ends with one blank.
QString amountToWords(const QString &amount);

// The text shown in place of words for an amount that cannot be read.
QString amountWordsErrorText();

// True for at most fifteen characters that are all ASCII digits (the empty text passes).
bool isDigitText(const QString &text);
// The words of a text of at most fifteen digits; anything else gives the error text.
QString digitsToWords(const QString &digits);
// The words of v from 1 to 999; an empty text for any other v.
QString groupToWords(int v);

} // namespace sarvek
