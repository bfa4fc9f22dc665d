#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace sarvek::report {

class DataSet;

// Why a text could not be read: the offset of the fault in that text and what is wrong.
struct ExpressionError
{
    int offset = 0;
    QString message;
};

// A column of a data set, as an expression names it.
struct FieldRef
{
    QString dataSet;
    QString column;
};

// An arithmetic expression of a report text: numbers, fields written <DataSet."Column"> or
// DataSet."Column", + - * / with parentheses and unary minus, and the aggregate
// SUM(expression) or SUM(expression, BandName) over every record of the data set.
// Function names are read without regard to letter case.
class Expression
{
public:
    struct Node;

    static std::optional<Expression> parse(const QString &text, ExpressionError *error);

    // A field alone gives its stored value (a text stays a text); anything computed is a
    // double, in which empty values count as 0.
    QVariant evaluate(const DataSet &data, int row) const;

    QList<FieldRef> fields() const;
    // The band names that aggregates give as their second argument.
    QStringList aggregateBands() const;

private:
    explicit Expression(std::shared_ptr<const Node> root);
    std::shared_ptr<const Node> mRoot;
};

// A text with [expressions] embedded between literal parts, as report objects hold them:
// "[frxDBDataset1."COMP_TEL"] - [frxDBDataset1."COMP_FAX"]".
class TextTemplate
{
public:
    static std::optional<TextTemplate> parse(const QString &text, ExpressionError *error);

    // The text with every expression replaced by its value in the display format.
    QString evaluate(const DataSet &data, int row, const QString &displayFormat) const;

    bool hasExpressions() const;
    QList<Expression> expressions() const;

private:
    struct Part
    {
        QString literal;
        std::optional<Expression> expression;
    };
    QList<Part> mParts;
};

// How a value shows in a report: numbers in the display format ("%2.0n", "%2.3f", ...) or,
// without one, in their shortest form (2.0 shows as 2); texts that read as numbers also take
// the format; empty and binary values show nothing.
QString displayText(const QVariant &value, const QString &displayFormat);

} // namespace sarvek::report
