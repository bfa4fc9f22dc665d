#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <array>

namespace sarvek {

class Database;

// The sales sums of a set of sales invoices, in rials, computed from their stored lines: each
// line's amount is quantity x unit price, its VAT is (amount - discount) x the document's tax
// percentage / 100. A document without lines counts with zero sums.
struct SalesSums
{
    qint64 invoices = 0;
    double amount = 0;        // before discount
    double discount = 0;
    double afterDiscount = 0;
    double tax = 0;
    double payable = 0;       // after discount + VAT

    SalesSums &operator+=(const SalesSums &other);
};

// One buyer's sales of a quarter, as the VAT return lists them. The particulars are those of
// the customer row of the documents' customer code; a code without a customer has none.
struct BuyerSums
{
    QString customerCode;
    QString name;
    QString ecoCode;
    QString meliCode;
    QString zip;
    SalesSums sums;

    // True when the return cannot name the buyer: no economic code or no national ID.
    bool lacksIdentity() const;
};

// A Jalali year and one of its quarters (1..4).
struct JalaliQuarter
{
    int year = 0;
    int quarter = 0;

    // The first and last day ("YYYY/MM/DD") of the quarter; the last day is the longest its
    // last month can have, so every stored date of the quarter compares inside as text.
    std::pair<QString, QString> bounds() const;
    // The quarter before the one that holds the Gregorian `date` (the one whose VAT return is
    // due next).
    static JalaliQuarter before(const QDate &date);
};

// The sums of one quarter's sales invoices (pre-invoices never count): per month of the
// quarter, for the whole quarter, and per buyer, the largest payable first.
struct QuarterSummary
{
    JalaliQuarter period;
    std::array<SalesSums, 3> months;
    SalesSums total;
    QVector<BuyerSums> buyers;

    // The number of buyers that lack an economic code or a national ID.
    int buyersLackingIdentity() const;
};

// Read from the database; throw DbError when a statement fails.
QuarterSummary quarterSummary(const Database &db, const JalaliQuarter &period);
// The sums of each of the twelve months of a Jalali year's sales invoices.
std::array<SalesSums, 12> yearMonthSums(const Database &db, int jalaliYear);

} // namespace sarvek
