/*
 * Maps a QVariant to the one CellValue kind that every export format writes. Null values and empty
 * text become Blank, and a bool becomes the text "true" or "false". Integer types become
 * WholeNumber, double and float become Decimal or NotFinite, and anything else becomes its string.
 */
#include "cellvalue.h"

#include <cmath>

namespace sarvek::xls {

namespace {

bool isWholeNumberType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

CellValue CellValue::of(const QVariant &value)
{
    if (value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return {Text, 0, value.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    if (isWholeNumberType(type))
        return {WholeNumber, value.toDouble(), {}};
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double number = value.toDouble();
        // std::isfinite separates infinity and NaN into NotFinite, so 1.0 / 0.0 gives NotFinite
        // rather than a Decimal.
        return {std::isfinite(number) ? Decimal : NotFinite, number, {}};
    }
    QString text = value.toString();
    if (text.isEmpty())
        return {};
    return {Text, 0, text};
}

} // namespace sarvek::xls
