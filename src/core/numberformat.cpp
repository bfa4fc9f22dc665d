/*
 * Formats numbers for display and reads numbers typed by users. fixedText rounds on the shortest
 * decimal text of a double, so rounding follows the digits a user sees rather than the binary
 * value; formatNumber takes the decimals and grouping from a small printf-like pattern and builds
 * on fixedText and groupThousands. parseNumber maps Persian and Arabic-Indic digits to ASCII
 * before a strict pattern check, and parseCode narrows it to whole positive codes.
 */
#include "numberformat.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace sarvek {

namespace {

// Adds one to the last digit of a decimal text of digits (and at most one '.').
std::string incrementDigits(std::string s)
{
    // Carries leftward past the '.', each 9 turning to 0; when every digit was 9 a leading 1 is
    // added: "9.99" becomes "10.00".
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        if (s[i] == '.')
            continue;
        if (s[i] < '9') {
            ++s[i];
            return s;
        }
        s[i] = '0';
    }
    return "1" + s;
}

} // namespace

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // A double carries no more than 17 significant digits; a template asking for a billion
    // decimals must not make the program build a text of that size.
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const bool negative = value < 0;
    // The shortest text that reads back as the same double: the decimal form a user typed.
    char buf[64];
    // Fixed format without a precision writes the shortest digits that read back as the same
    // double, so 1.005 gives "1.005", not its binary expansion.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    std::string text(buf, res.ptr);
    std::string whole = text;
    std::string fraction;
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        whole = text.substr(0, dot);
        fraction = text.substr(dot + 1);
    }
    // Only the first dropped digit decides, and as the sign is handled apart the rounding goes
    // away from zero: "2.5" at 0 decimals rounds up to "3".
    const bool roundUp = int(fraction.size()) > decimals && fraction[decimals] >= '5';
    // Cuts extra decimals or pads with zeros: 1234.5 at 3 decimals gives "1234.500".
    fraction.resize(decimals, '0');
    std::string digits = decimals > 0 ? whole + "." + fraction : whole;
    if (roundUp)
        digits = incrementDigits(digits);
    // A result made only of zeros drops the sign, so -0.4 at 0 decimals shows "0", not "-0".
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return QString::fromStdString((negative && !zero ? "-" : "") + digits);
}

QString plainText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buf[400];
    // Negative zero becomes 0.0 so it never prints as "-0"; the buffer is long enough for the
    // fixed form of any finite double, whose whole part can run to 309 digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, value == 0 ? 0.0 : value, std::chars_format::fixed);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString valueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainText(value.toDouble());
    default:
        return value.toString();
    }
}

QString groupThousands(const QString &plain)
{
    qsizetype start = plain.startsWith(u'-') ? 1 : 0;
    qsizetype end = plain.indexOf(u'.');
    if (end < 0)
        end = plain.size();
    QString out = plain;
    // Commas go every three digits counting left from the point, never right after a leading
    // minus: "-123456.5" becomes "-123,456.5".
    for (qsizetype i = end - 3; i > start; i -= 3)
        out.insert(i, u',');
    return out;
}

QString formatNumber(double value, const QString &format)
{
    // Only the decimals and the n or f letter matter; a width is matched and ignored, and any
    // other pattern falls back to whole numbers without separators.
    static const QRegularExpression form(QStringLiteral("^%\\d*\\.(\\d+)([nf])$"));
    const QRegularExpressionMatch m = form.match(format);
    if (!m.hasMatch())
        return fixedText(value, 0);
    const QString plain = fixedText(value, m.captured(1).toInt());
    return m.captured(2) == u"n" ? groupThousands(plain) : plain;
}

bool parseNumber(const QString &text, double *value)
{
    QString t;
    t.reserve(text.size());
    // Persian (U+06F0 to U+06F9) and Arabic-Indic (U+0660 to U+0669) digits and the Arabic decimal
    // and thousands marks become ASCII before the pattern check.
    for (QChar c : text.trimmed()) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            t += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            t += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            t += u'.';
        else if (u == 0x066C)
            t += u',';
        else
            t += c;
    }
    // Separators pass only in full groups of three after one to three leading digits: "1,234.5"
    // reads as 1234.5, while "2,5" and "12,34" fail; ".5" and "3." pass.
    static const QRegularExpression number(
        QStringLiteral("^[-+]?((\\d+|\\d{1,3}(,\\d{3})+)(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return false;
    t.remove(u',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

bool parseCode(const QString &text, double *value)
{
    double v = 0;
    // Rejects values below 1, with a fraction, or beyond fifteen digits; "12.0" passes because
    // only the value is checked.
    if (!parseNumber(text, &v) || v < 1 || v != std::floor(v) || v > 999'999'999'999'999.0)
        return false;
    if (value)
        *value = v;
    return true;
}

} // namespace sarvek
