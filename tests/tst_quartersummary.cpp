/*
 * Checks the quarterly sales summary against sums computed by a separate SQL query over invoices
 * and pre-invoices seeded once into a fresh database. Each sums row names a Jalali year and
 * quarter and expects monthly invoice counts, the quarter's payable total, buyers in order of
 * payable and those lacking identity. Month, buyer and quarter totals, and yearMonthSums for the
 * same months, must all agree. quarterBefore checks which Jalali quarter comes before a given
 * Gregorian date around quarter and year boundaries.
 */
#include "appstate.h"
#include "guitest.h"
#include "quartersummary.h"

#include <QTest>

#include <optional>

using namespace sarvek;
using namespace sarvek::test;

namespace {

Database &db()
{
    // The database opened in initTestCase and shared by every helper here.
    return AppState::instance().database;
}

void addDocument(int number, const QString &mode, const QString &date, int customer, double taxPercent)
{
    // Sell mode '0' and total price 0 are fixed; only the mode, number, date, tax and customer
    // vary.
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                             "ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?, '0', 0, ?, ?)"),
              {number, date, taxPercent, mode, customer});
}

void addLine(int number, const QString &mode, int row, double quantity, double fee, double discount)
{
    // Every line uses article code 10; the mode keeps lines of a pre-invoice apart from an invoice
    // with the same number.
    db().exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, "
                             "Inv_Discount, Inv_ILST_Mode) VALUES (?, ?, 10, ?, ?, ?, ?)"),
              {number, row, quantity, fee, discount, mode});
}

// 1403 is a leap year: its Esfand has 30 days, and 1404/01/01 follows 1403/12/30.
// Buyer 1 has every particular, buyer 2 no economic code, buyer 3 no customer row at all.
// Pre-invoice 1 shares its number with invoice 1: its lines must not join the invoice.
void seed()
{
    // Invoice 5 has no lines, so it counts as a document but adds no money.
    const QString sale = InvoiceModeCode, pre = PreInvoiceModeCode;
    db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_ZIP) "
                             "VALUES (1, 'شرکت آلفا', '411', '1010', '1111'), (2, 'فروشگاه بتا', '', '2020', '')"));
    addDocument(1, sale, QStringLiteral("1403/10/01"), 1, 10);
    addLine(1, sale, 1, 2, 1000, 100);
    addLine(1, sale, 2, 1, 500, 0);
    addDocument(2, sale, QStringLiteral("1403/12/30"), 2, 9);
    addLine(2, sale, 1, 1, 10000, 0);
    addDocument(3, sale, QStringLiteral("1403/09/30"), 1, 10);
    addLine(3, sale, 1, 1, 7000, 0);
    addDocument(4, sale, QStringLiteral("1404/01/01"), 1, 10);
    addLine(4, sale, 1, 3, 100, 0);
    addDocument(5, sale, QStringLiteral("1403/11/20"), 3, 9);
    addDocument(6, sale, QStringLiteral("1403/12/29"), 2, 9);
    addLine(6, sale, 1, 5, 200, 50);
    addDocument(1, pre, QStringLiteral("1403/11/15"), 1, 10);
    addLine(1, pre, 1, 1, 99999, 0);
    addDocument(2, pre, QStringLiteral("1403/12/30"), 2, 10);
    addLine(2, pre, 1, 1, 55555, 0);
}

// The same sums by another road: lines joined to their headers and summed directly, the
// invoices counted on their own, the period taken by month text.
SalesSums independentSums(const QString &dateLike, std::optional<double> customer = std::nullopt)
{
    SalesSums s;
    // Only header rows whose mode is '1' count, matched by a date pattern such as 1403/12/%.
    QString where = QStringLiteral("h.ILST_Mode = '1' AND h.ILST_Date LIKE ?");
    QVariantList values{dateLike};
    if (customer) {
        where += QStringLiteral(" AND h.ILST_CUST_Code = ?");
        // Buyer codes are bound as numbers here, while BuyerSums carries them as text.
        values << *customer;
    }
    // Counted on the headers alone, so an invoice without lines, like number 5, still counts.
    s.invoices = db().scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceList h WHERE ") + where, values).toLongLong();
    // Lines join their header on both number and mode, keeping pre-invoice lines out. Tax is taken
    // line by line on the discounted amount: invoice 1 gives (2x1000-100)x10% + 500x10% = 240 on
    // 2400, payable 2640. TOTAL gives 0 rather than null when nothing matches.
    QSqlQuery q = db().exec(QStringLiteral("SELECT TOTAL(l.Inv_QTY * l.Inv_Fee), TOTAL(l.Inv_Discount), "
                                           "TOTAL((l.Inv_QTY * l.Inv_Fee - l.Inv_Discount) * h.ILST_TaxPrecent / 100.0) "
                                           "FROM Invoice l, InvoiceList h WHERE l.Inv_ILST_Index = h.ILST_Index "
                                           "AND l.Inv_ILST_Mode = h.ILST_Mode AND ")
                                + where,
                            values);
    q.next();
    s.amount = q.value(0).toDouble();
    s.discount = q.value(1).toDouble();
    s.afterDiscount = s.amount - s.discount;
    s.tax = q.value(2).toDouble();
    s.payable = s.afterDiscount + s.tax;
    return s;
}

void compareSums(const SalesSums &actual, const SalesSums &expected, const char *what)
{
    const QByteArray context = QByteArray("in ") + what;
    // Counts must match exactly; money fields may differ by under 0.001.
    QVERIFY2(actual.invoices == expected.invoices, context);
    // Pointers to members let one loop check every money field.
    for (auto field : {&SalesSums::amount, &SalesSums::discount, &SalesSums::afterDiscount, &SalesSums::tax,
                       &SalesSums::payable})
        QVERIFY2(qAbs(actual.*field - expected.*field) < 0.001,
                 context + ": " + QByteArray::number(actual.*field) + " != " + QByteArray::number(expected.*field));
}

} // namespace

class TestQuarterSummary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sums_data();
    void sums();
    void quarterBefore_data();
    void quarterBefore();

private:
    std::unique_ptr<TestHome> mHome;
};

void TestQuarterSummary::initTestCase()
{
    mHome = std::make_unique<TestHome>();
    mHome->openDatabase();
    // Seeded once; no case writes to the database afterwards.
    seed();
}

void TestQuarterSummary::sums_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QList<qint64>>("monthInvoices");
    QTest::addColumn<double>("payable");
    QTest::addColumn<QStringList>("buyers"); // codes, largest payable first
    QTest::addColumn<QStringList>("lacking");

    // 1403/10/01: 2x1000-100 + 500 at 10% = 2640; 1403/11/20 without lines = 0;
    // Esfand: 10000 at 9% = 10900 on the 30th, 5x200-50 at 9% = 1035.5 on the 29th.
    QTest::newRow("winter of a leap year, through Esfand 30") << 1403 << 4 << QList<qint64>{1, 1, 2} << 14575.5
                                                              << QStringList{"2", "1", "3"} << QStringList{"2", "3"};
    // Invoice 3 on Azar 30, the last day of the third month: 7000 at 10% = 7700.
    QTest::newRow("autumn ends on Azar 30") << 1403 << 3 << QList<qint64>{0, 0, 1} << 7700.0 << QStringList{"1"}
                                            << QStringList{};
    // Invoice 4 on Farvardin 1 1404: 3x100 at 10% = 330.
    QTest::newRow("spring of the next year starts on Farvardin 1") << 1404 << 1 << QList<qint64>{1, 0, 0} << 330.0
                                                                   << QStringList{"1"} << QStringList{};
    // No documents fall in months 4 to 6, so every sum is zero and no buyer is listed.
    QTest::newRow("a quarter without sales") << 1403 << 2 << QList<qint64>{0, 0, 0} << 0.0 << QStringList{}
                                             << QStringList{};
}

void TestQuarterSummary::sums()
{
    QFETCH(int, year);
    QFETCH(int, quarter);
    QFETCH(QList<qint64>, monthInvoices);
    QFETCH(double, payable);
    QFETCH(QStringList, buyers);
    QFETCH(QStringList, lacking);

    const QuarterSummary s = quarterSummary(db(), {year, quarter});
    QCOMPARE(s.total.payable, payable);

    const std::array<SalesSums, 12> wholeYear = yearMonthSums(db(), year);
    SalesSums monthsTogether;
    for (int m = 0; m < 3; ++m) {
        // Months of the quarter counted from 1: quarter 4 gives 10, 11 and 12.
        const int month = 3 * (quarter - 1) + m + 1;
        // The month padded to two digits, e.g. 1403/01/%, so it matches the stored date text.
        const QString like = QStringLiteral("%1/%2/%").arg(year).arg(month, 2, 10, QLatin1Char('0'));
        QCOMPARE(s.months[m].invoices, monthInvoices[m]);
        compareSums(s.months[m], independentSums(like), "month");
        // yearMonthSums is indexed from 0, so month 12 is at 11.
        compareSums(wholeYear[month - 1], s.months[m], "the year's month");
        monthsTogether += s.months[m];
    }
    compareSums(s.total, monthsTogether, "quarter");

    QStringList codes, lackingCodes;
    SalesSums buyersTogether;
    for (const BuyerSums &b : s.buyers) {
        codes << b.customerCode;
        if (b.lacksIdentity())
            lackingCodes << b.customerCode;
        SalesSums expected;
        for (int m = 0; m < 3; ++m)
            expected += independentSums(
                QStringLiteral("%1/%2/%").arg(year).arg(3 * (quarter - 1) + m + 1, 2, 10, QLatin1Char('0')),
                b.customerCode.toDouble());
        compareSums(b.sums, expected, "buyer");
        buyersTogether += b.sums;
    }
    QCOMPARE(codes, buyers);
    QCOMPARE(lackingCodes, lacking);
    QCOMPARE(s.buyersLackingIdentity(), lacking.size());
    compareSums(buyersTogether, s.total, "all buyers");

    // Only rows whose largest buyer is buyer 1 check its particulars, which the seed gives in
    // full.
    if (!s.buyers.isEmpty() && s.buyers.first().customerCode == QLatin1String("1")) {
        const BuyerSums &alpha = s.buyers.first();
        QCOMPARE(alpha.name, QStringLiteral("شرکت آلفا"));
        QCOMPARE(alpha.ecoCode, QStringLiteral("411"));
        QCOMPARE(alpha.meliCode, QStringLiteral("1010"));
        QCOMPARE(alpha.zip, QStringLiteral("1111"));
    }
}

void TestQuarterSummary::quarterBefore_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("quarter");

    // Esfand 30 is the last day of the fourth quarter, so the quarter before is the third; a day
    // later the year turns and the quarter before is the fourth of 1403.
    QTest::newRow("Esfand 30 of leap 1403") << QDate(2025, 3, 20) << 1403 << 3;
    QTest::newRow("Farvardin 1 of 1404") << QDate(2025, 3, 21) << 1403 << 4;
    // Tir 1 opens the second quarter, while Khordad 31 is still in the first, whose predecessor is
    // the last quarter of 1402.
    QTest::newRow("Tir 1 of 1403") << QDate(2024, 6, 21) << 1403 << 1;
    QTest::newRow("Khordad 31 of 1403") << QDate(2024, 6, 20) << 1402 << 4;
}

void TestQuarterSummary::quarterBefore()
{
    QFETCH(QDate, today);
    QFETCH(int, year);
    QFETCH(int, quarter);
    const JalaliQuarter q = JalaliQuarter::before(today);
    QCOMPARE(q.year, year);
    QCOMPARE(q.quarter, quarter);
}

QTEST_MAIN(TestQuarterSummary)
#include "tst_quartersummary.moc"
