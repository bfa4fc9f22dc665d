/*
 * Spells a whole amount of up to fifteen digits in Persian words. amountToWords trims the text,
 * then digitsToWords left-pads the digits to whole three-digit groups. It spells each nonzero
 * group through groupToWords and adds a blank and the group's name. Every part is appended with a
 * trailing separator, which dropSeparator chops once the text is complete.
 */
#include "amountwords.h"

namespace sarvek {

namespace {

// Written with ARABIC LETTER YEH (U+064A) and KEHEH (U+06A9) as on the printed invoices.
const QString unitWords[10] = {
    QStringLiteral("صفر"), QStringLiteral("يک"),  QStringLiteral("دو"),  QStringLiteral("سه"),
    QStringLiteral("چهار"), QStringLiteral("پنج"), QStringLiteral("شش"),  QStringLiteral("هفت"),
    QStringLiteral("هشت"), QStringLiteral("نه"),
};

// Indices 2 to 9 are the tens, by tens digit; indices 10 to 19 are those numbers themselves, so
// indices 0 and 1 are never read.
const QString tensWords[20] = {
    QString(),                QString(),                QStringLiteral("بيست"),  QStringLiteral("سي"),
    QStringLiteral("چهل"),    QStringLiteral("پنجاه"),  QStringLiteral("شصت"),   QStringLiteral("هفتاد"),
    QStringLiteral("هشتاد"),  QStringLiteral("نود"),    QStringLiteral("ده"),    QStringLiteral("يازده"),
    QStringLiteral("دوازده"), QStringLiteral("سيزده"),  QStringLiteral("چهارده"), QStringLiteral("پانزده"),
    QStringLiteral("شانزده"), QStringLiteral("هفده"),   QStringLiteral("هجده"),  QStringLiteral("نوزده"),
};

const QString hundredWords[10] = {
    QString(),                QStringLiteral("يکصد"),  QStringLiteral("دويست"), QStringLiteral("سيصد"),
    QStringLiteral("چهارصد"), QStringLiteral("پانصد"), QStringLiteral("ششصد"),  QStringLiteral("هفتصد"),
    QStringLiteral("هشتصد"),  QStringLiteral("نهصد"),
};

// Indexed by group position from the right; fifteen digits give at most five groups, so index 4 is
// the last one reached.
const QString groupNames[5] = {
    QString(), QStringLiteral("هزار"), QStringLiteral("ميليون"), QStringLiteral("ميليارد"),
    QStringLiteral("تريليون"),
};

const QString separator = QStringLiteral(" و ");

void dropSeparator(QString &s)
{
    s.chop(separator.size());
}

// Blanks and control characters, as removed around an amount before it is read.
QString trimmedAmount(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only code points up to 0x20 count as blanks here; other Unicode spaces stay and then fail
    // the digit check.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString amountWordsErrorText()
{
    return QStringLiteral("عدد مورد نظر بسيار بزرگ است و يا معتبر نيست");
}

bool isDigitText(const QString &text)
{
    if (text.size() > 15)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString groupToWords(int v)
{
    if (v < 1 || v > 999)
        return {};
    const int h = v / 100;
    const int r = v % 100;
    QString s;
    if (h != 0)
        s += hundredWords[h] + separator;
    // Ten to nineteen are one word that ends the group, so no separator is left to chop.
    if (r >= 10 && r <= 19)
        return s + tensWords[r];
    const int t = r / 10;
    const int u = r % 10;
    if (t != 0)
        s += tensWords[t] + separator;
    if (u != 0)
        s += unitWords[u] + separator;
    dropSeparator(s);
    return s;
}

QString digitsToWords(const QString &digits)
{
    // The group names end at the trillions: fifteen digits.
    if (!isDigitText(digits))
        return amountWordsErrorText();
    if (digits == u"0")
        return unitWords[0];
    QString d = digits;
    // An empty text is padded too, because its size 0 divides by 3; "000" gives no nonzero group
    // and so an empty result.
    while (d.isEmpty() || d.size() % 3 != 0)
        d.prepend(u'0');
    const qsizetype groups = d.size() / 3;
    QString result;
    for (qsizetype i = 0; i < groups; ++i) {
        // Example "1200": the padded "001200" gives groups 1 and 200. 200 takes the empty
        // groupNames[0], so a blank stays before the last separator, and the result ends with one
        // blank.
        const int v = d.mid(i * 3, 3).toInt();
        if (v != 0)
            result += groupToWords(v) + u' ' + groupNames[groups - 1 - i] + separator;
    }
    dropSeparator(result);
    return result;
}

QString amountToWords(const QString &amount)
{
    const QString a = trimmedAmount(amount);
    return isDigitText(a) ? digitsToWords(a) : amountWordsErrorText();
}

} // namespace sarvek
