#include "invoicemath.h"

#include "amountwords.h"
#include "numberformat.h"

namespace sarvek {

std::optional<LineAmounts> computeLine(const QString &quantity, const QString &unitPrice,
                                       const QString &discount, double taxPercent)
{
    double qty = 0;
    double fee = 0;
    double off = 0;
    if (!parseNumber(quantity, &qty) || !parseNumber(unitPrice, &fee))
        return std::nullopt;
    if (!discount.trimmed().isEmpty() && !parseNumber(discount, &off))
        return std::nullopt;
    LineAmounts a;
    a.amount = qty * fee;
    a.afterDiscount = a.amount - off;
    a.tax = a.afterDiscount * taxPercent / 100;
    a.total = a.afterDiscount + a.tax;
    return a;
}

QString payableInWords(double total)
{
    return amountToWords(formatNumber(total, QStringLiteral("%.0f"))).trimmed() + QStringLiteral(" ریال");
}

} // namespace sarvek
