/*
 * Parses report expressions into immutable trees of shared nodes and evaluates them against a
 * DataSet row. Parser builds the trees by recursive descent and reports the first fault as an
 * offset and a message. evaluateNode converts every computed operand to double. walk visits nodes
 * in pre-order for fields and aggregateBands. TextTemplate cuts bracketed spans out of a text with
 * closingBracket, parses each as an Expression and renders every value through displayText.
 */
#include "expression.h"

#include "dataset.h"
#include "numberformat.h"

#include <cmath>

namespace sarvek::report {

struct Expression::Node
{
    // Number and Field are leaves; Negate uses only left; Sum keeps the summed expression in left
    // and its optional band name in band.
    enum Kind { Number, Field, Negate, Add, Subtract, Multiply, Divide, Sum };

    Kind kind = Number;
    double number = 0;
    FieldRef field;
    QString band; // of an aggregate; may be empty
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::shared_ptr<const Node>;

struct ParseFailure
{
    // Offset into the text given to Parser, where the fault was found.
    int offset;
    QString message;
};

// A recursive-descent reader of one expression; throws ParseFailure at the first fault.
// Reading, evaluating and freeing an expression all recurse over its nesting and its chain
// of operators, so both are bounded far below what the stack holds; the expressions of a
// report have a few dozen parts at most.
class Parser
{
public:
    explicit Parser(const QString &text)
        : mText(text)
    {}

    NodePtr parseAll()
    {
        NodePtr node = sum();
        skipBlanks();
        if (mPos < mText.size())
            fail(QStringLiteral("unexpected '%1'").arg(mText[mPos]));
        return node;
    }

private:
    [[noreturn]] void fail(const QString &message) const { throw ParseFailure{int(mPos), message}; }

    void skipBlanks()
    {
        while (mPos < mText.size() && mText[mPos].isSpace())
            ++mPos;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (mPos < mText.size() && mText[mPos] == c) {
            ++mPos;
            return true;
        }
        return false;
    }

    void expect(QChar c)
    {
        if (!take(c))
            fail(mPos < mText.size() ? QStringLiteral("expected '%1' before '%2'").arg(c, mText[mPos])
                                     : QStringLiteral("expected '%1' at the end").arg(c));
    }

    // MaxDepth counts nested unary calls, one for each parenthesis or sign. MaxOperators counts
    // binary and Negate nodes. Past either limit the parse fails rather than recursing deeper.
    static constexpr int MaxDepth = 100;
    static constexpr int MaxOperators = 1000;

    NodePtr binary(Node::Kind kind, NodePtr left, NodePtr right)
    {
        // Negate also comes through here, with right null, so each unary minus counts toward the
        // operator limit.
        if (++mOperators > MaxOperators)
            fail(QStringLiteral("the expression is too long"));
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->left = std::move(left);
        n->right = std::move(right);
        return n;
    }

    NodePtr sum()
    {
        NodePtr node = product();
        // Looping rather than recursing makes operators left-associative: '1-2-3' becomes
        // Subtract(Subtract(1,2),3), which evaluates to -4.
        for (;;) {
            if (take(u'+'))
                node = binary(Node::Add, node, product());
            else if (take(u'-'))
                node = binary(Node::Subtract, node, product());
            else
                return node;
        }
    }

    NodePtr product()
    {
        NodePtr node = unary();
        for (;;) {
            if (take(u'*'))
                node = binary(Node::Multiply, node, unary());
            else if (take(u'/'))
                node = binary(Node::Divide, node, unary());
            else
                return node;
        }
    }

    NodePtr unary()
    {
        if (++mDepth > MaxDepth)
            fail(QStringLiteral("the expression nests too deeply"));
        NodePtr node = signedValue();
        --mDepth;
        return node;
    }

    NodePtr signedValue()
    {
        // '--5' gives Negate(Negate(5)); a leading '+' is dropped without a node.
        if (take(u'-'))
            return binary(Node::Negate, unary(), nullptr);
        if (take(u'+'))
            return unary();
        return primary();
    }

    NodePtr primary()
    {
        skipBlanks();
        if (mPos >= mText.size())
            fail(QStringLiteral("a value is missing at the end"));
        const QChar c = mText[mPos];
        if (c == u'(') {
            ++mPos;
            // A parenthesis restarts at sum, so any expression may sit inside; its node is
            // returned as is, with no grouping node.
            NodePtr inner = sum();
            expect(u')');
            return inner;
        }
        if (c == u'<') {
            ++mPos;
            NodePtr field = fieldAfterName(identifier());
            expect(u'>');
            return field;
        }
        if (c.isDigit() || c == u'.')
            return number();
        // A bare name followed by '(' is a function call; otherwise it must be a data set name
        // followed by a quoted column.
        if (c.isLetter() || c == u'_') {
            const qsizetype start = mPos;
            const QString name = identifier();
            skipBlanks();
            if (mPos < mText.size() && mText[mPos] == u'(')
                return function(name, start);
            return fieldAfterName(name);
        }
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }

    NodePtr number()
    {
        const qsizetype start = mPos;
        while (mPos < mText.size() && (mText[mPos].isDigit() || mText[mPos] == u'.'))
            ++mPos;
        const QString digits = mText.mid(start, mPos - start);
        bool ok = false;
        auto n = std::make_shared<Node>();
        n->number = digits.toDouble(&ok);
        if (!ok) {
            mPos = start;
            fail(QStringLiteral("'%1' is not a number").arg(digits));
        }
        return n;
    }

    QString identifier()
    {
        skipBlanks();
        const qsizetype start = mPos;
        while (mPos < mText.size() && (mText[mPos].isLetterOrNumber() || mText[mPos] == u'_'))
            ++mPos;
        if (mPos == start)
            fail(QStringLiteral("a name is expected"));
        return mText.mid(start, mPos - start);
    }

    // DataSet."Column", the data set's name already read.
    NodePtr fieldAfterName(const QString &dataSet)
    {
        if (!take(u'.'))
            fail(QStringLiteral("'%1' is neither a field nor a function").arg(dataSet));
        expect(u'"');
        // The column is everything up to the next double quote, taken verbatim with no blank
        // skipping, so it may hold spaces or brackets but never a quote.
        const qsizetype close = mText.indexOf(u'"', mPos);
        if (close < 0)
            fail(QStringLiteral("a column name without its closing '\"'"));
        auto n = std::make_shared<Node>();
        n->kind = Node::Field;
        n->field = {dataSet, mText.mid(mPos, close - mPos)};
        mPos = close + 1;
        return n;
    }

    NodePtr function(const QString &name, qsizetype start)
    {
        if (name.compare(QLatin1StringView("SUM"), Qt::CaseInsensitive) != 0) {
            // Rewinding to the name makes the reported offset point at the unknown function, not
            // at its parenthesis.
            mPos = start;
            fail(QStringLiteral("unknown function '%1'").arg(name));
        }
        expect(u'(');
        auto n = std::make_shared<Node>();
        n->kind = Node::Sum;
        n->left = sum();
        // The band name is only recorded for aggregateBands; evaluation sums every row regardless.
        if (take(u','))
            n->band = identifier();
        expect(u')');
        return n;
    }

    // A reference: the Parser must not outlive the text it was given, which holds for the
    // temporary built in Expression::parse.
    const QString &mText;
    qsizetype mPos = 0;
    int mDepth = 0;
    int mOperators = 0;
};

double toNumber(const QVariant &v)
{
    // Null counts as 0; text goes through parseNumber and counts as 0 when parseNumber rejects it.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        return parseNumber(v.toString(), &d) ? d : 0;
    }
    return v.toDouble();
}

QVariant evaluateNode(const Node &n, const DataSet &data, int row)
{
    switch (n.kind) {
    case Node::Number:
        return n.number;
    case Node::Field:
        // Only the column name is looked up, in the given data set, at the row passed down; a
        // missing column gives index -1 and so a null value.
        return data.value(row, data.columnIndex(n.field.column));
    case Node::Negate:
        return -toNumber(evaluateNode(*n.left, data, row));
    case Node::Add:
        return toNumber(evaluateNode(*n.left, data, row)) + toNumber(evaluateNode(*n.right, data, row));
    case Node::Subtract:
        return toNumber(evaluateNode(*n.left, data, row)) - toNumber(evaluateNode(*n.right, data, row));
    case Node::Multiply:
        return toNumber(evaluateNode(*n.left, data, row)) * toNumber(evaluateNode(*n.right, data, row));
    case Node::Divide:
        // Division by zero yields an infinite or NaN double, which displayText shows as nothing.
        return toNumber(evaluateNode(*n.left, data, row)) / toNumber(evaluateNode(*n.right, data, row));
    case Node::Sum: {
        double total = 0;
        // The summed expression is evaluated at every row of the data set, ignoring the row passed
        // in; with no rows the total is 0.
        for (int r = 0; r < data.rowCount(); ++r)
            total += toNumber(evaluateNode(*n.left, data, r));
        return total;
    }
    }
    return {};
}

template<typename Visit>
void walk(const Node *n, Visit &&visit)
{
    if (!n)
        return;
    // Pre-order, left before right, so fields() lists fields in the order they appear: 'a + b'
    // gives a, then b.
    visit(*n);
    walk(n->left.get(), visit);
    walk(n->right.get(), visit);
}

QString plainNumber(double v)
{
    // Whole values below 1e15 print through qint64 with no fraction, so 2.0 gives '2'. Others use
    // up to 15 significant digits, so 2.5 gives '2.5' and 1e15 gives '1e+15'.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The offset of the ']' that closes the '[' at `open`, or -1. Brackets nest; quoted column
// names may hold any character.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    int depth = 0;
    bool quoted = false;
    // The scan starts on the opening '[', which sets depth to 1. Brackets inside double quotes are
    // ignored, so in '[T."a]b"]' the first ']' is skipped.
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'[')
            ++depth;
        else if (c == u']' && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

Expression::Expression(std::shared_ptr<const Node> root)
    : mRoot(std::move(root))
{}

std::optional<Expression> Expression::parse(const QString &text, ExpressionError *error)
{
    try {
        return Expression(Parser(text).parseAll());
    } catch (const ParseFailure &f) {
        if (error)
            *error = {f.offset, f.message};
        return std::nullopt;
    }
}

QVariant Expression::evaluate(const DataSet &data, int row) const
{
    return evaluateNode(*mRoot, data, row);
}

QList<FieldRef> Expression::fields() const
{
    QList<FieldRef> out;
    walk(mRoot.get(), [&](const Node &n) {
        if (n.kind == Node::Field)
            out << n.field;
    });
    return out;
}

QStringList Expression::aggregateBands() const
{
    QStringList out;
    walk(mRoot.get(), [&](const Node &n) {
        if (n.kind == Node::Sum && !n.band.isEmpty())
            out << n.band;
    });
    return out;
}

std::optional<TextTemplate> TextTemplate::parse(const QString &text, ExpressionError *error)
{
    TextTemplate out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Text outside brackets, including a stray ']', is kept as literal parts.
        const qsizetype open = text.indexOf(u'[', pos);
        if (open < 0) {
            out.mParts.append({text.mid(pos), std::nullopt});
            break;
        }
        if (open > pos)
            out.mParts.append({text.mid(pos, open - pos), std::nullopt});
        const qsizetype close = closingBracket(text, open);
        if (close < 0) {
            if (error)
                *error = {int(open), QStringLiteral("a '[' without its closing ']'")};
            return std::nullopt;
        }
        ExpressionError inner;
        // '[]' gives an empty inner text, which fails with 'a value is missing at the end'.
        std::optional<Expression> e = Expression::parse(text.mid(open + 1, close - open - 1), &inner);
        if (!e) {
            // Inner offsets count from just after '['. In 'Total: [1 +]' the inner fault at 3
            // becomes 7 + 1 + 3 = 11, the closing bracket.
            if (error)
                *error = {int(open + 1 + inner.offset), inner.message};
            return std::nullopt;
        }
        out.mParts.append({QString(), std::move(e)});
        pos = close + 1;
    }
    return out;
}

QString TextTemplate::evaluate(const DataSet &data, int row, const QString &displayFormat) const
{
    QString out;
    for (const Part &p : mParts)
        out += p.expression ? displayText(p.expression->evaluate(data, row), displayFormat) : p.literal;
    return out;
}

bool TextTemplate::hasExpressions() const
{
    for (const Part &p : mParts)
        if (p.expression)
            return true;
    return false;
}

QList<Expression> TextTemplate::expressions() const
{
    QList<Expression> out;
    for (const Part &p : mParts)
        if (p.expression)
            out << *p.expression;
    return out;
}

QString displayText(const QVariant &value, const QString &displayFormat)
{
    if (value.isNull() || value.typeId() == QMetaType::QByteArray)
        return {};
    double number = 0;
    bool numeric = isNumeric(value);
    if (numeric) {
        number = value.toDouble();
    } else if (!displayFormat.isEmpty()) {
        numeric = false;
        number = value.toString().trimmed().toDouble(&numeric);
    }
    if (!numeric)
        return value.toString();
    if (!std::isfinite(number))
        return {};
    return displayFormat.isEmpty() ? plainNumber(number) : formatNumber(number, displayFormat);
}

} // namespace sarvek::report
