/*
 * Tests CustomerRepository and ArticleRepository on a fresh database that TestHome opens and
 * AppState holds. The helpers build records with multi-line text and add invoice header and line
 * rows by plain SQL. A customer or article can thus be made "referenced" without a document
 * repository. Each slot opens its own home before it builds any repository on db(). The cases
 * cover ordering by code, an absent price kept as NULL, replace with and without a code move,
 * rollback when a write fails, and the refusal to remove rows that documents name.
 */
#include "appstate.h"
#include "articlerepository.h"
#include "customerrepository.h"
#include "guitest.h"

#include <QTest>

using namespace sarvek;
using namespace sarvek::test;

namespace {

// Every helper and repository here works on this one shared connection, so each test calls
// home.openDatabase() before using it.
Database &db()
{
    return AppState::instance().database;
}

// Only id, name and a few fixed fields are set; the address holds a line break so round trips also
// check that newlines survive. Every other field keeps its default.
Customer customer(double id, const QString &name)
{
    Customer c;
    c.id = id;
    c.name = name;
    c.city = QStringLiteral("شیراز");
    c.address = QStringLiteral("خیابان زند\nکوچه ۳");
    c.author = QStringLiteral("admin");
    return c;
}

// The optional decides both price fields: 1250.5 gives hasPrice true and price 1250.5, while
// std::nullopt gives hasPrice false and price 0.
Article article(double code, const QString &name, std::optional<double> price)
{
    Article a;
    a.code = code;
    a.name = name;
    a.scale = QStringLiteral("عدد");
    a.specifications = QStringLiteral("سطر یک\nسطر دو");
    a.hasPrice = price.has_value();
    a.price = price.value_or(0);
    return a;
}

// Sets only the key, kind and customer columns: just enough for the customer id to count as named
// by a document.
void addHeader(double number, const QString &mode, double customerId)
{
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?)"),
              {number, mode, customerId});
}

// Always writes row 1, and takes the kind separately from any header, so a line can be stored
// under a kind whose header does not exist.
void addLine(double number, const QString &mode, double articleCode)
{
    db().exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_ILST_Mode) "
                             "VALUES (?, 1, ?, ?)"),
              {number, articleCode, mode});
}

// Makes every insert into `table` fail, as a full disk or a broken file would.
void breakInserts(const QString &table)
{
    // The trigger is TEMP, so it exists only on this connection and is gone when the test's
    // database closes. The table name is part of the trigger name, so Customers and Articles can
    // both be broken in one test.
    db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse_%1 BEFORE INSERT ON %1 "
                             "BEGIN SELECT RAISE(ABORT, 'insert refused'); END")
                  .arg(table));
}

} // namespace

class TestBaseDataRepository : public QObject
{
    Q_OBJECT

private slots:
    // The ids are added as 12 and then 2.5, but all() returns 2.5 first, so the list is ordered by
    // numeric code, not by insertion. idText prints the whole number 12 as "12".
    void customersRoundTripInCodeOrder()
    {
        TestHome home;
        home.openDatabase();
        CustomerRepository customers(db());
        Customer full = customer(12, QStringLiteral("شرکت نمونه"));
        full.regCode = QStringLiteral("1234");
        full.ecoCode = QStringLiteral("4111");
        full.meliCode = QStringLiteral("1010");
        full.phone1 = QStringLiteral("0711");
        full.phone2 = QStringLiteral("0712");
        full.fax = QStringLiteral("0713");
        full.mail = QStringLiteral("a@b.ir");
        full.state = QStringLiteral("فارس");
        full.zip = QStringLiteral("71345");
        full.url = QStringLiteral("nemune.ir");
        full.comment = QStringLiteral("یک\nدو");
        // Every optional field is filled so that the comparisons below check each column on its
        // way back from storage.
        QCOMPARE(customers.add(full), CustomerRepository::Outcome::Stored);
        QCOMPARE(customers.add(customer(2.5, QStringLiteral("دوم"))), CustomerRepository::Outcome::Stored);

        const QVector<Customer> list = customers.all();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].idText(), QStringLiteral("2.5"));
        QCOMPARE(list[1].idText(), QStringLiteral("12"));
        const std::optional<Customer> found = customers.find(12);
        QVERIFY(found);
        QCOMPARE(found->name, full.name);
        QCOMPARE(found->regCode, full.regCode);
        QCOMPARE(found->ecoCode, full.ecoCode);
        QCOMPARE(found->meliCode, full.meliCode);
        QCOMPARE(found->phone1, full.phone1);
        QCOMPARE(found->phone2, full.phone2);
        QCOMPARE(found->fax, full.fax);
        QCOMPARE(found->mail, full.mail);
        QCOMPARE(found->state, full.state);
        QCOMPARE(found->city, full.city);
        QCOMPARE(found->zip, full.zip);
        QCOMPARE(found->address, full.address);
        QCOMPARE(found->url, full.url);
        QCOMPARE(found->comment, full.comment);
        QCOMPARE(found->author, full.author);
        // An absent code gives an empty optional rather than a default record.
        QVERIFY(!customers.find(13));
        // Adding over an existing code is refused as DuplicateCode, and the count stays at 2, so
        // no second row appears.
        QCOMPARE(customers.add(customer(12, QStringLiteral("تکراری"))), CustomerRepository::Outcome::DuplicateCode);
        QCOMPARE(customers.all().size(), 2);
    }

    void articlesKeepAnEmptyPriceEmpty()
    {
        TestHome home;
        home.openDatabase();
        ArticleRepository articles(db());
        QCOMPARE(articles.add(article(7, QStringLiteral("پیچ"), 1250.5)), ArticleRepository::Outcome::Stored);
        QCOMPARE(articles.add(article(3, QStringLiteral("خدمات"), std::nullopt)), ArticleRepository::Outcome::Stored);
        QCOMPARE(articles.add(article(7, QStringLiteral("مهره"), 1)), ArticleRepository::Outcome::DuplicateCode);

        const QVector<Article> list = articles.all();
        QCOMPARE(list.size(), 2);
        // Code 3 was added after 7 yet comes first, again showing the order by code.
        QCOMPARE(list[0].codeText(), QStringLiteral("3"));
        QVERIFY(!list[0].hasPrice);
        // With no price, priceText is an empty string rather than "0".
        QCOMPARE(list[0].priceText(), QString());
        QCOMPARE(list[1].priceText(), QStringLiteral("1250.5"));
        QCOMPARE(list[1].name, QStringLiteral("پیچ"));
        QCOMPARE(list[1].specifications, QStringLiteral("سطر یک\nسطر دو"));
        // The column itself must be SQL NULL, so a missing price stays distinct from a price of
        // zero.
        QVERIFY(db().scalar(QStringLiteral("SELECT ARTC_Price FROM Articles WHERE ARTC_Code = 3")).isNull());
    }

    // Updating in place, moving to a free code, and the two refusals of a move.
    void replaceMovesOnlyWhereSafe()
    {
        TestHome home;
        home.openDatabase();
        CustomerRepository customers(db());
        ArticleRepository articles(db());
        for (double id : {1.0, 2.0, 3.0}) {
            customers.add(customer(id, QStringLiteral("مشتری %1").arg(id)));
            articles.add(article(id, QStringLiteral("کالا %1").arg(id), 100 * id));
        }
        // The header is a pre-invoice naming customer 3, and the line is an invoice naming article
        // 3. The refusals below show that each reference counts on its own, even though the kinds
        // differ.
        addHeader(1, PreInvoiceModeCode, 3);
        addLine(1, InvoiceModeCode, 3);

        // Same old and new code: the row is updated in place.
        QCOMPARE(customers.replace(1, customer(1, QStringLiteral("تازه"))), CustomerRepository::Outcome::Stored);
        QCOMPARE(customers.find(1)->name, QStringLiteral("تازه"));
        // Moving to the free code 10 stores the new row and leaves nothing under 1.
        QCOMPARE(customers.replace(1, customer(10, QStringLiteral("منتقل"))), CustomerRepository::Outcome::Stored);
        QVERIFY(!customers.exists(1));
        QCOMPARE(customers.find(10)->name, QStringLiteral("منتقل"));
        // Moving onto a code that another row holds (2) is DuplicateCode.
        QCOMPARE(customers.replace(10, customer(2, QStringLiteral("x"))), CustomerRepository::Outcome::DuplicateCode);
        // Code 3 is named by a document, so it may not move; keeping the same code, as in the next
        // line, is still allowed because the reference stays valid.
        QCOMPARE(customers.replace(3, customer(30, QStringLiteral("x"))), CustomerRepository::Outcome::CodeInUse);
        QCOMPARE(customers.replace(3, customer(3, QStringLiteral("همان کد"))), CustomerRepository::Outcome::Stored);
        QCOMPARE(customers.find(3)->name, QStringLiteral("همان کد"));
        QCOMPARE(customers.find(10)->name, QStringLiteral("منتقل"));
        QCOMPARE(customers.find(2)->name, QStringLiteral("مشتری 2"));
        // Three rows remain (10, 2, 3), so none of the moves or refusals duplicated or dropped a
        // row.
        QCOMPARE(customers.all().size(), 3);

        QCOMPARE(articles.replace(1, article(11, QStringLiteral("منتقل"), 5)), ArticleRepository::Outcome::Stored);
        QCOMPARE(articles.find(11)->price, 5.0);
        QCOMPARE(articles.replace(11, article(2, QStringLiteral("x"), 1)), ArticleRepository::Outcome::DuplicateCode);
        QCOMPARE(articles.replace(3, article(33, QStringLiteral("x"), 1)), ArticleRepository::Outcome::CodeInUse);
        // Replacing with no price clears a price that was stored before.
        QCOMPARE(articles.replace(3, article(3, QStringLiteral("همان"), std::nullopt)), ArticleRepository::Outcome::Stored);
        QVERIFY(!articles.find(3)->hasPrice);
        QCOMPARE(articles.all().size(), 3);
    }

    void failedReplaceKeepsTheStoredRow()
    {
        TestHome home;
        home.openDatabase();
        CustomerRepository customers(db());
        ArticleRepository articles(db());
        customers.add(customer(5, QStringLiteral("اصلی")));
        articles.add(article(5, QStringLiteral("اصلی"), 10));

        // Too long for its column: refused before anything is written.
        Customer tooLong = customer(5, QString(256, u'ا'));
        // CUST_Name is TEXT(255) in the schema, so 256 characters are refused with a DbError;
        // article names are TEXT(100), hence the 101 characters two lines below.
        QVERIFY_THROWS_EXCEPTION(DbError, customers.replace(5, tooLong));
        QVERIFY_THROWS_EXCEPTION(DbError, customers.add(customer(6, QString(256, u'ا'))));
        QVERIFY_THROWS_EXCEPTION(DbError, articles.replace(5, article(5, QString(101, u'ب'), 1)));

        // The engine refuses the new row after the old one was deleted: all is rolled back.
        breakInserts(QStringLiteral("Customers"));
        breakInserts(QStringLiteral("Articles"));
        QVERIFY_THROWS_EXCEPTION(DbError, customers.replace(5, customer(50, QStringLiteral("جدید"))));
        QVERIFY_THROWS_EXCEPTION(DbError, articles.replace(5, article(5, QStringLiteral("جدید"), 20)));

        // Both tables still hold exactly their original row, with name and price unchanged.
        QCOMPARE(customers.all().size(), 1);
        QCOMPARE(customers.find(5)->name, QStringLiteral("اصلی"));
        QCOMPARE(articles.all().size(), 1);
        QCOMPARE(articles.find(5)->name, QStringLiteral("اصلی"));
        QCOMPARE(articles.find(5)->price, 10.0);
    }

    // Runs the removal test once for each document kind, so that both invoices and pre-invoices
    // protect the rows they name.
    void removeSparesWhatDocumentsName_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("invoice") << InvoiceModeCode;
        QTest::newRow("pre-invoice") << PreInvoiceModeCode;
    }

    void removeSparesWhatDocumentsName()
    {
        QFETCH(QString, mode);
        TestHome home;
        home.openDatabase();
        CustomerRepository customers(db());
        ArticleRepository articles(db());
        for (double id : {1.0, 2.0}) {
            customers.add(customer(id, QStringLiteral("م")));
            articles.add(article(id, QStringLiteral("ک"), 1));
        }
        // Document 4 names customer 1 and article 1 under the same kind; rows 2 stay unreferenced.
        addHeader(4, mode, 1);
        addLine(4, mode, 1);

        QVERIFY(customers.isInUse(1));
        // remove returns false for a referenced row and leaves it in place.
        QVERIFY(!customers.remove(1));
        QVERIFY(customers.exists(1));
        QVERIFY(articles.isInUse(1));
        QVERIFY(!articles.remove(1));
        QVERIFY(articles.exists(1));

        // An unreferenced row is removed and reported with true.
        QVERIFY(customers.remove(2));
        QVERIFY(!customers.exists(2));
        QVERIFY(articles.remove(2));
        QVERIFY(!articles.exists(2));
    }
};

QTEST_MAIN(TestBaseDataRepository)
#include "tst_basedatarepository.moc"
