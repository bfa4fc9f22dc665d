// Report expressions and texts with [expressions]. Any text either parses or is refused with
// an offset inside it; what parses evaluates without fault over a data set with the columns
// it names. Arithmetic of plain numbers agrees with an independent evaluator to the bit.

#include "dataset.h"
#include "expression.h"
#include "fuzzsupport.h"

#include <cmath>
#include <cstring>
#include <optional>

using namespace sarvek::report;
namespace fuzz = sarvek::fuzz;

namespace {

// Numbers, + - * /, unary signs and parentheses, evaluated left to right as a calculator
// taught at school does: products before sums.
class Arithmetic
{
public:
    // Keeps a reference to the text rather than a copy, so the text must outlive this object; a
    // temporary built from a named string and used at once meets that.
    explicit Arithmetic(const QString &text)
        : mText(text)
    {
    }

    // Succeeds only when the whole text is consumed: for "1 2" the sum stops after "1" at offset
    // 1, trailing blanks leave it at offset 2, short of the length 3, so the result is none.
    std::optional<double> value()
    {
        const std::optional<double> v = sum();
        blanks();
        return mAt == mText.size() ? v : std::nullopt;
    }

private:
    void blanks()
    {
        while (mAt < mText.size() && mText[mAt].isSpace())
            ++mAt;
    }
    bool take(char16_t c)
    {
        blanks();
        if (mAt < mText.size() && mText[mAt] == c) {
            ++mAt;
            return true;
        }
        return false;
    }
    // Folds from the left, so "8-2-1" gives (8-2)-1 = 5; an operand that fails turns the value
    // into none, which also ends the loop.
    std::optional<double> sum()
    {
        std::optional<double> v = product();
        while (v) {
            if (take(u'+')) {
                const std::optional<double> r = product();
                v = r ? std::optional(*v + *r) : std::nullopt;
            } else if (take(u'-')) {
                const std::optional<double> r = product();
                v = r ? std::optional(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    // Each operand of a sum comes from here, which makes * and / bind tighter: "2+3*4" gives 2+12
    // = 14.
    std::optional<double> product()
    {
        std::optional<double> v = unary();
        while (v) {
            if (take(u'*')) {
                const std::optional<double> r = unary();
                v = r ? std::optional(*v * *r) : std::nullopt;
            } else if (take(u'/')) {
                const std::optional<double> r = unary();
                v = r ? std::optional(*v / *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> unary()
    {
        if (take(u'-')) {
            const std::optional<double> v = unary();
            return v ? std::optional(-*v) : std::nullopt;
        }
        if (take(u'+'))
            return unary();
        if (take(u'(')) {
            const std::optional<double> v = sum();
            return v && take(u')') ? v : std::nullopt;
        }
        blanks();
        const qsizetype start = mAt;
        while (mAt < mText.size() && ((mText[mAt] >= u'0' && mText[mAt] <= u'9') || mText[mAt] == u'.'))
            ++mAt;
        bool ok = false;
        const double v = mText.mid(start, mAt - start).toDouble(&ok);
        return ok ? std::optional(v) : std::nullopt;
    }

    const QString &mText;
    qsizetype mAt = 0;
};

// Only these characters count, so a tab or other space that blanks() would skip keeps a text out
// of the arithmetic comparison.
bool plainArithmetic(const QString &text)
{
    for (QChar c : text)
        if (!QStringView(u"0123456789.+-*/() ").contains(c))
            return false;
    return true;
}

// Compares the bits, so 0.0 and -0.0 differ, while any two NaNs agree whatever their bits.
bool sameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Each column name is kept once, in its first spelling, ignoring case.
DataSet dataFor(const QList<Expression> &expressions)
{
    QStringList columns;
    for (const Expression &e : expressions)
        for (const FieldRef &f : e.fields())
            if (!columns.contains(f.column, Qt::CaseInsensitive))
                columns << f.column;
    DataSet data(QStringLiteral("frxDBDataset1"), columns);
    const QVariantList samples = {QVariant(3.5), QStringLiteral("1,250"), QStringLiteral("متن"), QVariant(),
                                  QVariant(qlonglong(1) << 53), QByteArray("\x89PNG", 4)};
    // Four rows; the sample for a cell is (row*7 + column) mod 6, so down a column each row moves
    // one sample on, e.g. column 0 gives 3.5, "1,250", the Persian text, then an empty value.
    for (int row = 0; row < 4; ++row) {
        QVariantList values;
        for (int c = 0; c < columns.size(); ++c)
            values << samples[(row * 7 + c) % samples.size()];
        data.addRow(values);
    }
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    // The first line is a display format, the rest the text of a report object.
    const qsizetype newline = text.indexOf(u'\n');
    // With no newline the format is empty and the whole text is the body; "0.00\n[a]" gives format
    // "0.00" and body "[a]".
    const QString format = newline < 0 ? QString() : text.left(newline);
    const QString body = newline < 0 ? text : text.mid(newline + 1);

    ExpressionError error;
    const std::optional<Expression> expression = Expression::parse(body, &error);
    if (!expression) {
        // A refusal must point inside the body, at its end at the latest, and say why.
        FUZZ_CHECK(error.offset >= 0 && error.offset <= body.size() && !error.message.isEmpty(),
                   QStringLiteral("offset %1 in \"%2\": %3").arg(error.offset).arg(body, error.message));
    } else {
        const DataSet rows = dataFor({*expression});
        // Row -1 is evaluated as well as each real row.
        for (int row = -1; row < rows.rowCount(); ++row)
            displayText(expression->evaluate(rows, row), format);
        if (plainArithmetic(body)) {
            // The independent evaluator must accept every plain text the parser accepted, and the
            // parser's value on row 0 must match it to the bit.
            const std::optional<double> expected = Arithmetic(body).value();
            const QVariant got = expression->evaluate(rows, 0);
            FUZZ_CHECK(expected.has_value(), QStringLiteral("\"%1\" parsed but is no arithmetic").arg(body));
            FUZZ_CHECK(sameNumber(got.toDouble(), *expected),
                       QStringLiteral("\"%1\" gives %2, expected %3").arg(body).arg(got.toDouble(), 0, 'g', 17).arg(*expected, 0, 'g', 17));
        }
    }

    // The same body is tried again as text with [expressions], whether or not it parsed as a
    // single expression; the error from the first parse is overwritten here.
    const std::optional<TextTemplate> textTemplate = TextTemplate::parse(body, &error);
    if (!textTemplate) {
        FUZZ_CHECK(error.offset >= 0 && error.offset <= body.size() && !error.message.isEmpty(),
                   QStringLiteral("offset %1 in \"%2\": %3").arg(error.offset).arg(body, error.message));
        return 0;
    }
    const DataSet rows = dataFor(textTemplate->expressions());
    for (int row = -1; row < rows.rowCount(); ++row)
        textTemplate->evaluate(rows, row, format);
    return 0;
}
