/*
 * Checks the search folding used across the program. foldedContains must treat spellings a reader
 * sees as the same as equal, while keeping other letters apart. Those spellings are the yeh and
 * kaf variants, Persian and Arabic digits, joiners, direction marks, tatweel, Latin case and
 * spaces. foldForSearch must give a fixed folded form that does not change when folded again. The
 * repositories must keep names as typed but compare or index them folded. The last test runs
 * against a database file in a temporary directory.
 */
#include "customerrepository.h"
#include "database.h"
#include "textfold.h"
#include "userrepository.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;

class TestTextFold : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a stored text, a typed query and whether the query must be found inside the
    // stored text once both are folded.
    void sameForAReader_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // yeh: Arabic U+064A, alef maksura U+0649, Persian U+06CC
        QTest::newRow("arabic yeh stored") << QStringLiteral("علي رضايي") << QStringLiteral("علی") << true;
        QTest::newRow("persian yeh stored") << QStringLiteral("علی رضایی") << QStringLiteral("علي") << true;
        QTest::newRow("alef maksura") << QStringLiteral("مصطفى") << QStringLiteral("مصطفی") << true;
        // kaf: Arabic U+0643, keheh U+06A9
        QTest::newRow("arabic kaf") << QStringLiteral("شركت كيان") << QStringLiteral("شرکت کیان") << true;
        QTest::newRow("keheh stored") << QStringLiteral("شرکت") << QStringLiteral("شركت") << true;
        QTest::newRow("persian digits typed") << QStringLiteral("فروشگاه 24") << QStringLiteral("۲۴") << true;
        QTest::newRow("arabic digits stored") << QStringLiteral("پلاک ٤٥") << QStringLiteral("45") << true;
        QTest::newRow("zwnj against space") << QStringLiteral("می\u200Cرود") << QStringLiteral("می رود") << true;
        QTest::newRow("zwnj against nothing") << QStringLiteral("خانه\u200Cها") << QStringLiteral("خانهها") << true;
        QTest::newRow("no-break space") << QStringLiteral("آریا\u00A0پخش") << QStringLiteral("آریا پخش") << true;
        QTest::newRow("direction marks") << QStringLiteral("\u200Fتهران\u200E") << QStringLiteral("تهران") << true;
        QTest::newRow("tatweel") << QStringLiteral("تهــران") << QStringLiteral("تهران") << true;
        // The two presentation-form rows differ only in their last glyph. The first ends in a form
        // of a letter other than the typed one and must stay unmatched; the second ends in a form
        // of the typed last letter.
        QTest::newRow("presentation forms") << QStringLiteral("\uFEB7\uFEAE\uFb8F\uFEEA") << QStringLiteral("شرکت") << false;
        QTest::newRow("presentation forms found") << QStringLiteral("\uFEB7\uFEAE\uFB8F\uFE96") << QStringLiteral("شرکت") << true;
        // The fold drops spaces and lowers case, so a query typed without the blank still matches.
        QTest::newRow("latin case") << QStringLiteral("Sarvek Soft") << QStringLiteral("sarveksoft") << true;
        QTest::newRow("other letters stay apart") << QStringLiteral("علی") << QStringLiteral("عالی") << false;
        QTest::newRow("heh is not teh marbuta") << QStringLiteral("فاطمه") << QStringLiteral("فاطمة") << false;
        // An empty query is contained in any stored text.
        QTest::newRow("empty typed") << QStringLiteral("هر چیز") << QString() << true;
    }

    void sameForAReader()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QCOMPARE(foldedContains(stored, typed), found);
    }

    void foldedFormIsOneWay()
    {
        // The exact folded form: Arabic yeh and kaf become the Persian letters, the joiner and the
        // space vanish, and Persian digits become ASCII.
        QCOMPARE(foldForSearch(QStringLiteral("علي\u200Cكريمي ۱۲")), QStringLiteral("علیکریمی12"));
        // Folding an already folded text must change nothing.
        QCOMPARE(foldForSearch(foldForSearch(QStringLiteral("كي ي"))), foldForSearch(QStringLiteral("كي ي")));
    }

    // Stored as typed, compared folded: sign-in names and the customers' search keys.
    void storedAsTypedComparedFolded()
    {
        // dir is declared before db, so the database is destroyed, and its file closed, before the
        // directory is removed.
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("SarvekTaxInvoice.db")));
        UserRepository users(db);
        users.createFirstAdministrator(QStringLiteral("علي"), QStringLiteral("pw"));
        // The identifier is stored with the Arabic yeh exactly as typed, not folded.
        QCOMPARE(db.scalar(QStringLiteral("SELECT USER_ID FROM Users")).toString(), QStringLiteral("علي"));
        QVERIFY(users.findForSignIn(QStringLiteral("علی"), QStringLiteral("pw")));
        QVERIFY(users.findForSignIn(QStringLiteral(" \u200Fعلي\u200C"), QStringLiteral("pw")));
        // Only the identifier is folded; the password must match exactly, case included.
        QVERIFY(!users.findForSignIn(QStringLiteral("علی"), QStringLiteral("PW")));
        QVERIFY(!users.findForSignIn(QStringLiteral("عالی"), QStringLiteral("pw")));
        // idTaken compares whole folded identifiers. A joiner inside the name still matches, but a
        // longer name that merely begins the same way does not.
        QVERIFY(users.idTaken(QStringLiteral("عل\u200Dی")));
        QVERIFY(!users.idTaken(QStringLiteral("علیرضا")));

        CustomerRepository customers(db);
        Customer c;
        c.id = 4;
        c.name = QStringLiteral("شركت كيان");
        QCOMPARE(customers.add(c), CustomerRepository::Outcome::Stored);
        const QString key = QStringLiteral("SELECT CUST_Name, CUST_NameKey FROM Customers WHERE CUST_ID = 4");
        QSqlQuery q = db.exec(key);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), c.name);
        // CUST_NameKey holds the folded name, with the Arabic letters replaced and the space
        // removed.
        QCOMPARE(q.value(1).toString(), QStringLiteral("شرکتکیان"));
        c.name = QStringLiteral("آريا ۲");
        // replace recomputes the key from the new name, here turning the Persian digit into 2 and
        // dropping the blank.
        QCOMPARE(customers.replace(4, c), CustomerRepository::Outcome::Stored);
        QCOMPARE(db.scalar(QStringLiteral("SELECT CUST_NameKey FROM Customers")).toString(), QStringLiteral("آریا2"));
    }
};

QTEST_GUILESS_MAIN(TestTextFold)
#include "tst_textfold.moc"
