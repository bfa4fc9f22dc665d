/*
 * Checks the invoice arithmetic and the document store together. A table of typed line inputs
 * drives computeLine and computeDocument, each with the state and total it should give.
 * DocumentRepository is tested against a fresh database that TestHome opens in each test: it
 * saves, loads, numbers, converts and removes documents of two kinds, and a document's lines stay
 * tied to both its number and its kind. Database triggers that abort an insert part-way show that
 * a failed save or conversion throws DbError and leaves what was stored before as it was.
 */
#include "appstate.h"
#include "documentrepository.h"
#include "guitest.h"
#include "invoicemath.h"
#include "numberformat.h"

#include <QTest>

using namespace sarvek;
using namespace sarvek::test;

namespace {

// Builds a document with 9 percent tax and customer 7 whose five lines cover kept and dropped
// cases. The two kept lines total 3161000 + 545 = 3161545, the figure the save, load and
// conversion tests expect.
Document example(double number, const QString &mode)
{
    Document d;
    d.number = number;
    d.mode = mode;
    d.date = QStringLiteral("1405/09/21");
    d.taxPercent = 9;
    d.sellMode = QStringLiteral("1");
    // The padded comment lets the load test show that the surrounding spaces do not survive a
    // save.
    d.comment = QStringLiteral("  توضیح  ");
    d.customerCode = 7;
    d.lines = {
        {"1", "10", "", "2", "", "1500000", "100000"},
        {"2", "", "", "1", "", "500", ""},        // no product code, positive: kept
        {"3", "11", "", "1", "", "100", "200"},   // discount above the amount: dropped
        {"4", "12", "", "0", "", "0", "0"},       // zero: dropped
        {"5", "13", "", "", "", "100", "0"},      // no quantity: dropped
    };
    return d;
}

// Gives product code 10 a name and a unit, which the load test expects to see again on the line
// with that code.
void addArticle(double code, const QString &name, const QString &scale)
{
    AppState::instance().database.exec(
        QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) VALUES (?, ?, ?, 1)"),
        {code, name, scale});
}

} // namespace

class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one line's code, quantity, fee and discount as typed text, with the tax percent,
    // the state computeLine should report and the total it should reach. In the worked example, 2
    // × 1500000 = 3000000; less 100000 that is 2900000, and adding 9% tax (261000) gives 3161000.
    void lineArithmetic_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<LineState>("state");
        QTest::addColumn<double>("total");
        using S = LineState;
        QTest::newRow("worked example") << "10" << "2" << "1500000" << "100000" << 9.0 << S::Counted << 3161000.0;
        // 3 × 100 = 300 with 10% tax gives 330, so an empty discount counts as zero.
        QTest::newRow("empty discount is 0") << "10" << "3" << "100" << "" << 10.0 << S::Counted << 330.0;
        QTest::newRow("fractional quantity") << "10" << "2.5" << "1000" << "0" << 0.0 << S::Counted << 2500.0;
        // A missing product code is not an error: 500 plus 9% is 545, and the line is counted.
        QTest::newRow("no product code, positive") << "" << "1" << "500" << "" << 9.0 << S::Counted << 545.0;
        QTest::newRow("the empty line") << "" << "0" << "0" << "0" << 9.0 << S::Blank << 0.0;
        QTest::newRow("empty quantity") << "10" << "" << "100" << "0" << 9.0 << S::NoQuantity << 0.0;
        QTest::newRow("zero quantity") << "10" << "0" << "100" << "0" << 9.0 << S::NoQuantity << 0.0;
        QTest::newRow("empty price") << "10" << "1" << "" << "0" << 9.0 << S::NoPrice << 0.0;
        QTest::newRow("text discount") << "10" << "1" << "100" << "abc" << 9.0 << S::NotANumber << 0.0;
        // A comma between digits is not read as a decimal point, so the whole field is rejected.
        QTest::newRow("comma inside a group") << "10" << "2,5" << "100" << "0" << 9.0 << S::NotANumber << 0.0;
        // Negative lines still get a total. Here -1 × -100 = 100, plus 9% is 109; in the next row
        // a discount of -5 gives (100 + 5) × 1.09 = 114.45. Neither line is counted in a document.
        QTest::newRow("negative quantity and price") << "10" << "-1" << "-100" << "0" << 9.0 << S::Negative << 109.0;
        QTest::newRow("negative discount") << "10" << "1" << "100" << "-5" << 9.0 << S::Negative << 114.45;
        // 3 × 1000 = 3000, less 3270 is -270, and with 9% tax that is -294.3. A discount equal to
        // the amount is refused as well, with a total of 0.
        QTest::newRow("discount above the amount") << "12" << "3" << "1000" << "3270" << 9.0 << S::DiscountTooLarge << -294.3;
        QTest::newRow("discount equal to the amount") << "12" << "1" << "1000" << "1000" << 9.0 << S::DiscountTooLarge << 0.0;
        // 10000 × 100000000000 = 1e15 has sixteen digits and is refused, while 9999 times the same
        // fee is 999900000000000, fifteen digits, and still counted.
        QTest::newRow("sixteen digits") << "10" << "10000" << "100000000000" << "0" << 0.0 << S::TooLarge << 1e15;
        QTest::newRow("fifteen digits") << "10" << "9999" << "100000000000" << "0" << 0.0 << S::Counted << 999900000000000.0;
    }

    void lineArithmetic()
    {
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(QString, fee);
        QFETCH(QString, discount);
        QFETCH(double, tax);
        QFETCH(LineState, state);
        QFETCH(double, total);
        // The seven text fields of a line come in the same order as in Document::lines: code
        // second, quantity fourth, fee sixth, discount seventh.
        const LineResult r = computeLine({"1", code, "", qty, "", fee, discount}, tax);
        QCOMPARE(r.state, state);
        // For rows whose result is not marked computed, only the state is checked.
        if (r.computed)
            QCOMPARE(r.amounts.total, total);
        // Only counted lines reach the sums.
        const DocumentSums sums =
            computeDocument({{"1", code, "", qty, "", fee, discount}, {"2", "10", "", "1", "", "100", ""}}, tax);
        // The second line adds 100 plus its tax, and at a tax of t percent that tax is t itself.
        // For the worked row the expected sum is 3161000 + 100 + 9 = 3161109.
        QCOMPARE(sums.sum.total, (state == LineState::Counted ? total : 0.0) + 100 + tax);
    }

    void workedExampleInWords()
    {
        // The worked line again, now through the whole document, with each amount formatted with
        // grouped thousands and no decimals.
        const DocumentSums sums = computeDocument({{"1", "10", "", "2", "", "1500000", "100000"}}, 9);
        const LineAmounts &a = sums.lines.at(0).amounts;
        QCOMPARE(formatNumber(a.amount, QStringLiteral("%.0n")), QStringLiteral("3,000,000"));
        QCOMPARE(formatNumber(a.afterDiscount, QStringLiteral("%.0n")), QStringLiteral("2,900,000"));
        QCOMPARE(formatNumber(a.tax, QStringLiteral("%.0n")), QStringLiteral("261,000"));
        QCOMPARE(formatNumber(a.total, QStringLiteral("%.0n")), QStringLiteral("3,161,000"));
        QCOMPARE(sums.payable(), 3161000.0);
        // The payable amount is also spelled out in words, and zero has its own wording.
        QCOMPARE(sums.payableInWords(), QStringLiteral("سه ميليون و يکصد و شصت و يک هزار ریال"));
        QCOMPARE(payableInWords(0), QStringLiteral("صفر ریال"));
        QVERIFY(!sums.tooLarge());
        // Lines each within fifteen digits whose sum is not.
        QVERIFY(computeDocument({{"1", "1", "", "1", "", "600000000000000", ""}, {"2", "1", "", "1", "", "600000000000000", ""}}, 0)
                    .tooLarge());
    }

    // Numbering and the default tax are kept per kind. After invoices 1, 2 and 5 are saved, the
    // next invoice number is 6: one above the highest, not the count plus one. Pre-invoices still
    // start at 1.
    void numberingAndDefaultTaxPerKind()
    {
        TestHome home;
        home.openDatabase();
        DocumentRepository docs(AppState::instance().database);
        QCOMPARE(docs.nextNumber(InvoiceModeCode), 1.0);
        QCOMPARE(docs.nextNumber(PreInvoiceModeCode), 1.0);
        // With nothing stored, the default tax is 9 percent.
        QCOMPARE(docs.defaultTax(InvoiceModeCode), 9.0);
        for (int n : {1, 2, 5}) {
            Document d = example(n, InvoiceModeCode);
            d.taxPercent = n == 2 ? 10 : 9;
            docs.save(d);
        }
        QCOMPARE(docs.nextNumber(InvoiceModeCode), 6.0);
        // The default becomes 10 because invoice 2 was saved with 10, although invoice 5, the
        // highest, has 9.
        QCOMPARE(docs.defaultTax(InvoiceModeCode), 10.0);
        QCOMPARE(docs.nextNumber(PreInvoiceModeCode), 1.0);
        QCOMPARE(docs.defaultTax(PreInvoiceModeCode), 9.0);
    }

    // All five example lines go to save. Only the two marked as kept come back, and the stored
    // total is 3161545.
    void saveAndLoadKeepEveryPositiveLine()
    {
        TestHome home;
        home.openDatabase();
        addArticle(10, QStringLiteral("کالا"), QStringLiteral("عدد"));
        DocumentRepository docs(AppState::instance().database);
        const Document d = example(3, InvoiceModeCode);
        QCOMPARE(docs.save(d).total, 3161545.0);

        const std::optional<Document> back = docs.load(3, InvoiceModeCode);
        QVERIFY(back);
        QCOMPARE(back->date, d.date);
        QCOMPARE(back->sellMode, QStringLiteral("1"));
        // The round trip removes the spaces around the comment.
        QCOMPARE(back->comment, QStringLiteral("توضیح"));
        QCOMPARE(back->totalPrice, 3161545.0);
        // customerCode is optional; it is dereferenced here because the example sets it.
        QCOMPARE(*back->customerCode, 7.0);
        QCOMPARE(back->lines.size(), 2);
        QCOMPARE(back->lines[0].articleName, QStringLiteral("کالا"));
        QCOMPARE(back->lines[0].scale, QStringLiteral("عدد"));
        QCOMPARE(back->lines[0].quantity, QStringLiteral("2"));
        QCOMPARE(back->lines[1].articleCode, QString()); // stored without product, loaded again
        // An empty discount is stored and loaded back as "0".
        QCOMPARE(back->lines[1].discount, QStringLiteral("0"));

        // Saving what was loaded keeps every line.
        QVERIFY(docs.save(*back).saved());
        QCOMPARE(docs.load(3, InvoiceModeCode)->lines.size(), 2);
        // The same number under the other kind does not exist.
        QVERIFY(!docs.load(3, PreInvoiceModeCode));
    }

    // Invoice 1 and pre-invoice 1 share a number but not their lines. Removing the pre-invoice
    // leaves the invoice's two lines in place.
    void kindsKeepTheirOwnLines()
    {
        TestHome home;
        home.openDatabase();
        DocumentRepository docs(AppState::instance().database);
        Document invoice = example(1, InvoiceModeCode);
        Document pre = example(1, PreInvoiceModeCode);
        pre.lines = {{"1", "99", "", "4", "", "25", "0"}};
        docs.save(invoice);
        docs.save(pre);
        QCOMPARE(docs.load(1, InvoiceModeCode)->lines.size(), 2);
        QCOMPARE(docs.load(1, PreInvoiceModeCode)->lines.size(), 1);
        docs.remove(1, PreInvoiceModeCode);
        QVERIFY(!docs.load(1, PreInvoiceModeCode));
        QCOMPARE(docs.load(1, InvoiceModeCode)->lines.size(), 2);
    }

    // Conversion takes the next free invoice number, here 5 after invoice 4. It uses the date
    // passed in, clears the comment, keeps the lines and the total, and removes the pre-invoice.
    void conversionMakesTheNextInvoice()
    {
        TestHome home;
        home.openDatabase();
        DocumentRepository docs(AppState::instance().database);
        docs.save(example(4, InvoiceModeCode));
        Document pre = example(2, PreInvoiceModeCode);
        pre.credit = QStringLiteral("یک هفته");
        docs.save(pre);
        QCOMPARE(docs.convertToInvoice(*docs.load(2, PreInvoiceModeCode), QStringLiteral("1405/10/01")).number, 5.0);
        const std::optional<Document> invoice = docs.load(5, InvoiceModeCode);
        QVERIFY(invoice);
        QCOMPARE(invoice->date, QStringLiteral("1405/10/01"));
        QVERIFY(invoice->comment.isEmpty());
        QCOMPARE(invoice->lines.size(), 2);
        QCOMPARE(invoice->totalPrice, 3161545.0);
        QVERIFY(!docs.load(2, PreInvoiceModeCode));
    }

    // An unsaved pre-invoice whose number belongs to a stored one is refused with NumberTaken. The
    // stored one keeps its comment and lines, and no invoice is made.
    void conversionOfANewPreInvoiceRefusesATakenNumber()
    {
        TestHome home;
        home.openDatabase();
        DocumentRepository docs(AppState::instance().database);
        Document stored = example(2, PreInvoiceModeCode);
        stored.comment = QStringLiteral("stored");
        docs.save(stored);
        Document fresh = example(2, PreInvoiceModeCode);
        fresh.lines = {{"1", "10", "", "1", "", "100", "0"}};
        const SaveResult refused = docs.convertToInvoice(fresh, QStringLiteral("1405/10/01"));
        QCOMPARE(refused.outcome, SaveOutcome::NumberTaken);
        const std::optional<Document> still = docs.load(2, PreInvoiceModeCode);
        QVERIFY(still);
        QCOMPARE(still->comment, QStringLiteral("stored"));
        QCOMPARE(still->lines.size(), 2);
        QVERIFY(!docs.exists(1, InvoiceModeCode));

        // A new pre-invoice under a free number converts, and deletes nothing else.
        fresh.number = 3;
        // Under the free number 3 the conversion goes through and yields invoice 1, the first in
        // an empty invoice list.
        QCOMPARE(docs.convertToInvoice(fresh, QStringLiteral("1405/10/01")).number, 1.0);
        QVERIFY(docs.exists(2, PreInvoiceModeCode));
    }

    // A temporary trigger lets the first line row in and aborts on row 2. The old comment and two
    // lines can only survive if the whole save is undone.
    void failedSaveLeavesTheStoredDocument()
    {
        TestHome home;
        home.openDatabase();
        Database &db = AppState::instance().database;
        DocumentRepository docs(db);
        docs.save(example(8, InvoiceModeCode));
        db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Invoice "
                               "WHEN NEW.Inv_Row = 2 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        Document changed = *docs.load(8, InvoiceModeCode);
        changed.comment = QStringLiteral("changed");
        QVERIFY_THROWS_EXCEPTION(DbError, docs.save(changed));
        const std::optional<Document> still = docs.load(8, InvoiceModeCode);
        QVERIFY(still);
        QCOMPARE(still->comment, QStringLiteral("توضیح"));
        QCOMPARE(still->lines.size(), 2);

        // In the second case the trigger refuses Invoice rows whose Inv_ILST_Mode is '1'. The
        // conversion throws, the pre-invoice is still there, and invoice 9, the next number after
        // 8, was not created.
        db.exec(QStringLiteral("DROP TRIGGER refuse"));
        docs.save(example(3, PreInvoiceModeCode));
        const Document pre = *docs.load(3, PreInvoiceModeCode);
        db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Invoice "
                               "WHEN NEW.Inv_ILST_Mode = '1' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, docs.convertToInvoice(pre, QStringLiteral("1405/10/01")));
        QVERIFY(docs.load(3, PreInvoiceModeCode));
        QVERIFY(!docs.exists(9, InvoiceModeCode));
    }
};

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
