/*
 * Sums the sales invoices of a Jalali quarter or year from the invoice tables. One grouped
 * statement yields a row per month and customer code for a date range; readSales turns each into
 * SalesSums, deriving the after-discount and payable figures, and passes it to a visitor.
 * quarterSummary spreads the rows over the quarter's months, its total and one entry per customer
 * code, then looks up each buyer's particulars and sorts them; yearMonthSums only sums by month.
 */
#include "quartersummary.h"

#include "appstate.h"
#include "database.h"
#include "hijridate.h"
#include "numberformat.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace sarvek {

namespace {

// Each sales invoice of a date range summed over its lines, then summed per month and
// customer code: one row per (month, customer) with the number of invoices and their sums.
const QString salesStatement = QStringLiteral(
    "SELECT SUBSTR(d.ILST_Date, 6, 2), d.ILST_CUST_Code, COUNT(*), SUM(d.amount), SUM(d.discount), SUM(d.tax) "
    "FROM (SELECT h.ILST_Date, h.ILST_CUST_Code, "
    "COALESCE(SUM(l.Inv_QTY * l.Inv_Fee), 0) AS amount, "
    "COALESCE(SUM(COALESCE(l.Inv_Discount, 0)), 0) AS discount, "
    "COALESCE(SUM((l.Inv_QTY * l.Inv_Fee - COALESCE(l.Inv_Discount, 0)) * h.ILST_TaxPrecent / 100), 0) AS tax "
    "FROM InvoiceList h LEFT JOIN Invoice l ON l.Inv_ILST_Index = h.ILST_Index AND l.Inv_ILST_Mode = h.ILST_Mode "
    "WHERE h.ILST_Mode = ? AND h.ILST_Date >= ? AND h.ILST_Date <= ? "
    "GROUP BY h.ILST_Index, h.ILST_Date, h.ILST_CUST_Code) d "
    "GROUP BY SUBSTR(d.ILST_Date, 6, 2), d.ILST_CUST_Code");

struct SalesRow
{
    int month = 0; // 1..12, 0 for a date text without a month
    QString customerCode;
    SalesSums sums;
};

template <typename Visit>
void readSales(const Database &db, const QString &from, const QString &to, Visit visit)
{
    QSqlQuery q = db.exec(salesStatement, {InvoiceModeCode, from, to});
    while (q.next()) {
        SalesRow row;
        // SUBSTR(date, 6, 2) is the month of a "YYYY/MM/DD" text, so "YYYY/07/DD" yields "07" and
        // 7; text that is not a number gives 0.
        row.month = q.value(0).toString().toInt();
        row.customerCode = valueText(q.value(1)).trimmed();
        row.sums.invoices = q.value(2).toLongLong();
        row.sums.amount = q.value(3).toDouble();
        row.sums.discount = q.value(4).toDouble();
        // Derived rather than read, so payable comes out as amount - discount + tax.
        row.sums.afterDiscount = row.sums.amount - row.sums.discount;
        row.sums.tax = q.value(5).toDouble();
        row.sums.payable = row.sums.afterDiscount + row.sums.tax;
        visit(row);
    }
    // A failing step ends next() with false, so the error is checked only after the loop.
    if (q.lastError().isValid())
        throw DbError(engineMessage(q.lastError()));
}

void readParticulars(const Database &db, BuyerSums &buyer)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_ZIP FROM Customers "
                                         "WHERE CUST_ID = ? LIMIT 1"),
                          {buyer.customerCode.toDouble()});
    // No matching customer leaves the particulars empty, so lacksIdentity() is true for that
    // buyer.
    if (!q.next())
        return;
    buyer.name = valueText(q.value(0)).trimmed();
    buyer.ecoCode = valueText(q.value(1)).trimmed();
    buyer.meliCode = valueText(q.value(2)).trimmed();
    buyer.zip = valueText(q.value(3)).trimmed();
}

QString dayText(int year, int month, int day)
{
    // Zero-padded so the texts compare like dates: year 5, month 3, day 1 gives "0005/03/01".
    return QStringLiteral("%1/%2/%3").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

} // namespace

SalesSums &SalesSums::operator+=(const SalesSums &other)
{
    invoices += other.invoices;
    amount += other.amount;
    discount += other.discount;
    afterDiscount += other.afterDiscount;
    tax += other.tax;
    payable += other.payable;
    return *this;
}

bool BuyerSums::lacksIdentity() const
{
    return ecoCode.isEmpty() || meliCode.isEmpty();
}

std::pair<QString, QString> JalaliQuarter::bounds() const
{
    const int first = 3 * (quarter - 1) + 1;
    // Quarter 2: first is 4, giving "YYYY/04/01" to "YYYY/06/31".
    return {dayText(year, first, 1), dayText(year, first + 2, 31)};
}

JalaliQuarter JalaliQuarter::before(const QDate &date)
{
    const HijriDate today = HijriDate::fromGregorian(date);
    // Months 1-3 give 1, 4-6 give 2 and so on; month 7 gives (7-1)/3+1 = 3.
    const int current = (today.hijriMonth() - 1) / 3 + 1;
    // The first quarter's predecessor is the fourth of the year before.
    if (current == 1)
        return {today.hijriYear() - 1, 4};
    return {today.hijriYear(), current - 1};
}

int QuarterSummary::buyersLackingIdentity() const
{
    return int(std::count_if(buyers.cbegin(), buyers.cend(), [](const BuyerSums &b) { return b.lacksIdentity(); }));
}

QuarterSummary quarterSummary(const Database &db, const JalaliQuarter &period)
{
    QuarterSummary summary;
    summary.period = period;
    const auto [from, to] = period.bounds();
    const int firstMonth = 3 * (period.quarter - 1) + 1;
    QHash<QString, qsizetype> buyerAt;
    readSales(db, from, to, [&](const SalesRow &row) {
        // A row outside the quarter's three months, such as month 0, still counts in the total and
        // for its buyer.
        const int m = row.month - firstMonth;
        if (m >= 0 && m < 3)
            summary.months[m] += row.sums;
        summary.total += row.sums;
        // buyerAt maps a customer code to its index in buyers, so each code gets one entry, in the
        // order first seen.
        auto at = buyerAt.find(row.customerCode);
        if (at == buyerAt.end()) {
            at = buyerAt.insert(row.customerCode, summary.buyers.size());
            summary.buyers.append(BuyerSums{row.customerCode, {}, {}, {}, {}, {}});
        }
        summary.buyers[*at].sums += row.sums;
    });
    for (BuyerSums &buyer : summary.buyers)
        readParticulars(db, buyer);
    // Largest payable first; equal payables go by customer code as a number, ascending.
    std::stable_sort(summary.buyers.begin(), summary.buyers.end(), [](const BuyerSums &a, const BuyerSums &b) {
        if (a.sums.payable != b.sums.payable)
            return a.sums.payable > b.sums.payable;
        return a.customerCode.toDouble() < b.customerCode.toDouble();
    });
    return summary;
}

std::array<SalesSums, 12> yearMonthSums(const Database &db, int jalaliYear)
{
    std::array<SalesSums, 12> months;
    readSales(db, dayText(jalaliYear, 1, 1), dayText(jalaliYear, 12, 31), [&](const SalesRow &row) {
        // Rows with month 0 fall in no month.
        if (row.month >= 1 && row.month <= 12)
            months[row.month - 1] += row.sums;
    });
    return months;
}

} // namespace sarvek
