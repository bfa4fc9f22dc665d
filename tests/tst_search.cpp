/*
 * Tests the home-frame search and the result list it opens. The seeded customer names contain LIKE
 * wildcards, quotes, a backslash and look-alike letters, and each search must match the typed text
 * literally, with Persian and Arabic letter and digit forms treated alike. Scene opens a database,
 * signs in a user, seeds the data and shows the home frame; searchAtHome drives the field and
 * button; listed reads the result grid back as kind/number pairs in list order. Other tests cover
 * the grid's columns, opening the matching editor from a row, searching again from the results
 * frame, and reuse of the single results frame.
 */
#include "appstate.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "guitest.h"
#include "homeframe.h"
#include "invoiceeditor.h"
#include "ksbutton.h"
#include "querygridmodel.h"
#include "searchresultframe.h"

#include <QLineEdit>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;
using C = SearchResultFrame::Column;

namespace {

const QString nothingFound = QStringLiteral("هیچ فاکتور/پیش فاکتوری یافت نشد.");

Database &db()
{
    return AppState::instance().database;
}

void addCustomer(int id, const QVariant &name, const QString &phone1 = {})
{
    // The economic and national codes are derived from the id, e.g. id 1 gives "411" and "101", as
    // resultsShowKindAndCustomer expects.
    db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_Phone1) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {id, name, QStringLiteral("41%1").arg(id), QStringLiteral("10%1").arg(id), phone1});
}

void addDocument(int number, const QString &date, const QString &mode, int customer)
{
    // The total is number × 1,250,000, so document 1 has 1250000, shown as "1,250,000"; tax 9 and
    // sell mode '0' are the same for every row.
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                             "ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, 9, '0', ?, ?, ?)"),
              {number, date, number * 1250000.0, mode, customer});
}

// Names with the characters a LIKE pattern treats specially, and look-alikes that a
// pattern would wrongly match.
void seed()
{
    addCustomer(1, QStringLiteral("شرکت آلفا"), QStringLiteral("021-1"));
    addCustomer(2, QStringLiteral("فروشگاه 100% طبیعی"));
    addCustomer(3, QStringLiteral("a_b تجارت"));
    addCustomer(4, QStringLiteral("O'Neil \"Co\""));
    addCustomer(5, QStringLiteral("back\\slash"));
    addCustomer(6, QStringLiteral("گاما"));
    // A customer with a NULL name; its document 7 never appears, not even for an empty search.
    addCustomer(7, QVariant(QMetaType(QMetaType::QString)));
    addCustomer(8, QStringLiteral("axb تجارت"));
    addCustomer(9, QStringLiteral("100 درصد"));
    addCustomer(10, QStringLiteral("علي بابايي")); // Arabic yeh, stored as typed
    const QString inv = InvoiceModeCode;
    const QString pre = PreInvoiceModeCode;
    addDocument(1, QStringLiteral("1403/01/10"), inv, 1);
    addDocument(1, QStringLiteral("1403/02/01"), pre, 1);
    addDocument(2, QStringLiteral("1403/03/01"), inv, 2);
    addDocument(2, QStringLiteral("1403/01/05"), pre, 3);
    addDocument(3, QStringLiteral("1403/04/01"), inv, 4);
    addDocument(4, QStringLiteral("1403/05/01"), inv, 5);
    addDocument(5, QStringLiteral("1403/06/01"), inv, 6);
    // A document of a third kind with an older date, so it lists last among customer 1's
    // documents.
    addDocument(50, QStringLiteral("1401/01/01"), ExtraModeCode, 1);
    // Customer 99 does not exist, so document 6 is never listed.
    addDocument(6, QStringLiteral("1403/07/01"), inv, 99);
    addDocument(7, QStringLiteral("1403/08/01"), inv, 7);
    addDocument(8, QStringLiteral("1403/09/01"), inv, 8);
    addDocument(9, QStringLiteral("1403/10/01"), inv, 9);
    addDocument(10, QStringLiteral("1403/11/01"), inv, 10);
}

struct Scene
{
    // Defaults to a viewer, so search and view are shown to work for the lowest role.
    explicit Scene(int role = int(Role::Viewer))
    {
        home.openDatabase();
        home.signInAs(QStringLiteral("viewer"), role);
        seed();
        host.resize(1356, 560);
        host.show();
        homeFrame = qobject_cast<HomeFrame *>(host.showFrame(QStringLiteral("frmHome")));
    }

    // Types the text into the home frame's field and clicks its search button.
    void searchAtHome(const QString &text)
    {
        // Shows the home frame first, so a second search works while the results frame is in
        // front.
        host.showFrame(QStringLiteral("frmHome"));
        homeFrame->searchField()->setText(text);
        click(homeFrame->searchButton());
    }

    SearchResultFrame *results() const
    {
        return qobject_cast<SearchResultFrame *>(host.frame(QStringLiteral("frmSerachResult")));
    }

    TestHome home;
    FrameHost host;
    HomeFrame *homeFrame = nullptr;
};

// "kind/number" of every listed document, in list order.
QString listed(SearchResultFrame *results)
{
    // fetchAll first, so rows the model has not fetched yet are counted too.
    static_cast<QueryGridModel *>(results->grid()->model())->fetchAll();
    QStringList rows;
    for (int r = 0; r < results->grid()->model()->rowCount(); ++r)
        rows << results->grid()->cell(r, C::ColMode) + u'/' + results->grid()->cell(r, C::ColNumber);
    return rows.join(u',');
}

// If no row matches, the current row stays where it was.
void selectDocument(SearchResultFrame *results, const QString &kindAndNumber)
{
    for (int r = 0; r < results->grid()->model()->rowCount(); ++r)
        if (results->grid()->cell(r, C::ColMode) + u'/' + results->grid()->cell(r, C::ColNumber) == kindAndNumber)
            results->grid()->setCurrentRow(r);
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFrames(); }

    void homeSearchMatchesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        // Results are newest first: 0/1 (1403/02/01), 1/1 (1403/01/10), then 2/50 (1401/01/01).
        const QString alfa = QStringLiteral("0/1,1/1,2/50");
        QTest::newRow("end of the name") << "آلفا" << alfa;
        QTest::newRow("start of the name") << "شرکت" << alfa;
        QTest::newRow("across two words") << "کت آل" << alfa;
        QTest::newRow("percent sign") << "%" << "1/2";
        QTest::newRow("number with percent") << "100%" << "1/2";
        // Taken literally, "_" matches only customer 3, "a_b", whose pre-invoice 2 is listed. As a
        // wildcard it would also match customer 8, "axb", whose invoice is 1/8.
        QTest::newRow("underscore") << "_" << "0/2";
        QTest::newRow("underscore between letters") << "a_b" << "0/2";
        QTest::newRow("single quote") << "'" << "1/3";
        QTest::newRow("double quotes") << "\"Co\"" << "1/3";
        QTest::newRow("backslash") << "\\" << "1/4";
        QTest::newRow("nothing matches") << "zzz" << "";
        // "a%b" appears in no name, though as a LIKE pattern it would match both "a_b" and "axb".
        QTest::newRow("a pattern that would match") << "a%b" << "";
        // Letters as a reader reads them: yeh and kaf forms, digits, ZWNJ and spaces.
        QTest::newRow("persian yeh finds arabic yeh") << "علی" << "1/10";
        QTest::newRow("arabic yeh finds arabic yeh") << "بابايي" << "1/10";
        QTest::newRow("arabic kaf finds keheh") << "شرك" << alfa;
        QTest::newRow("zwnj for a space") << "علی\u200Cبابا" << "1/10";
        // ۱۰۰ finds "100 درصد" (document 9, 1403/10/01) and the name with "100%" (document 2,
        // 1403/03/01), in that date order.
        QTest::newRow("persian digits") << "۱۰۰" << "1/9,1/2";
        QTest::newRow("arabic digits with percent") << "١٠٠%" << "1/2";
        // Every document whose customer has a name; the missing customer and the one
        // without a name are left out.
        QTest::newRow("empty field")
            << "" << "1/10,1/9,1/8,1/5,1/4,1/3,1/2,0/1,1/1,0/2,2/50";
    }

    void homeSearchMatchesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        Scene scene;
        ModalAnswerer answers;
        // Only a search expected to find nothing arms the OK answer for the warning box.
        if (found.isEmpty())
            answers.answerOk();
        scene.searchAtHome(text);
        if (found.isEmpty()) {
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
            QCOMPARE(answers.seen[0].text, nothingFound);
            QVERIFY(answers.seen[0].hadOk && !answers.seen[0].hadAbort);
            QVERIFY(!scene.results());
            QCOMPARE(scene.homeFrame->searchField()->text(), text);
            return;
        }
        QCOMPARE(answers.seen.size(), 0);
        SearchResultFrame *results = scene.results();
        QVERIFY(results);
        QCOMPARE(scene.host.currentFrame(), results);
        // The "1" suffix marks the first instance of the results frame.
        QCOMPARE(results->objectName(), QStringLiteral("frmSerachResult1"));
        QCOMPARE(listed(results), found);
        QCOMPARE(results->searchField()->text(), text);
        QCOMPARE(AppState::instance().searchText, text);
        // A successful search clears the home field; a failed one keeps the text there, as checked
        // above.
        QVERIFY(scene.homeFrame->searchField()->text().isEmpty());
    }

    void resultsShowKindAndCustomer()
    {
        Scene scene;
        scene.searchAtHome(QStringLiteral("آلفا"));
        SearchResultFrame *results = scene.results();
        const GridModel *m = results->grid()->model();
        const QStringList titles{QStringLiteral("نوع"),       QStringLiteral("شماره فاکتور"), QStringLiteral("تاریخ"),
                                 QStringLiteral("نام مشتری"), QStringLiteral("کد اقتصادی"),  QStringLiteral("شناسه ملی"),
                                 QStringLiteral("تلفن/فاکس"), QStringLiteral("مبلغ کل"),     QStringLiteral("نوع")};
        // Nine columns: the mode column is hidden, and the last title repeats the first.
        QCOMPARE(m->columnCount(), 9);
        for (int c = 0; c < 9; ++c)
            QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        QVERIFY(results->grid()->view()->isColumnHidden(C::ColMode));
        QVERIFY(!results->grid()->isSearchFooterVisible());
        QCOMPARE(results->grid()->currentRow(), 0);
        // Row 1 is invoice 1 by date order. Only CUST_Phone1 is stored, so the phone cell is
        // "021-1" followed by " - " and nothing after it.
        QCOMPARE(m->row(1), (QStringList{"فاکتور فروش", "1", "1403/01/10", "شرکت آلفا", "411", "101", "021-1 - ",
                                         "1250000", "1"}));
        QCOMPARE(m->displayText(1, C::ColTotal), QStringLiteral("1,250,000"));
        QCOMPARE(m->cell(0, C::ColKind), QStringLiteral("پیش فاکتور"));
        // A document of another kind is shown as a pre-invoice.
        QCOMPARE(m->cell(2, C::ColKind), QStringLiteral("پیش فاکتور"));
        QTest::qWait(20);
        saveShot(&scene.host, QStringLiteral("search-results"));
    }

    void viewOpensTheMatchingEditor_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("editor");
        QTest::newRow("invoice") << "1/1" << false << "frmInvoice1";
        QTest::newRow("pre-invoice") << "0/1" << false << "frmPreInvoice1";
        QTest::newRow("pre-invoice, double click") << "0/1" << true << "frmPreInvoice1";
        // A document of another kind still sets view mode and the index, but no editor opens.
        QTest::newRow("another kind") << "2/50" << false << "";
    }

    void viewOpensTheMatchingEditor()
    {
        QFETCH(QString, document);
        QFETCH(bool, doubleClick);
        QFETCH(QString, editor);
        Scene scene;
        scene.searchAtHome(QStringLiteral("آلفا"));
        SearchResultFrame *results = scene.results();
        selectDocument(results, document);
        if (doubleClick) {
            GridView *view = results->grid()->view();
            const QPoint cell = view->visualRect(view->currentIndex()).center();
            // A single click comes before the double click, as a person would make them.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        } else {
            click(results->viewButton());
        }
        QCOMPARE(AppState::instance().invoiceEditorMode, int(EditorView));
        // section(u'/', 1) takes the number after the slash, e.g. "0/1" gives "1".
        QCOMPARE(AppState::instance().selectedInvoiceIndex, document.section(u'/', 1));
        if (editor.isEmpty()) {
            QCOMPARE(scene.host.currentFrame(), results);
            return;
        }
        auto *opened = qobject_cast<InvoiceEditor *>(scene.host.currentFrame());
        QVERIFY(opened);
        QCOMPARE(opened->objectName(), editor);
        QCOMPARE(opened->numberField()->text(), QStringLiteral("1"));
        QVERIFY(opened->saveButton()->isHidden());
    }

    void searchingAgainFromTheResults()
    {
        Scene scene;
        scene.searchAtHome(QStringLiteral("آلفا"));
        SearchResultFrame *results = scene.results();
        ModalAnswerer answers;

        // Enter in an empty field does nothing.
        results->searchField()->clear();
        // Enter with an empty field leaves both the list and searchText at the earlier search.
        QTest::keyClick(results->searchField(), Qt::Key_Return);
        QCOMPARE(listed(results), QStringLiteral("0/1,1/1,2/50"));
        QCOMPARE(AppState::instance().searchText, QStringLiteral("آلفا"));

        // Enter searches the typed text.
        results->searchField()->setText(QStringLiteral("_"));
        QTest::keyClick(results->searchField(), Qt::Key_Return);
        QCOMPARE(listed(results), QStringLiteral("0/2"));
        QCOMPARE(AppState::instance().searchText, QStringLiteral("_"));

        // So does the button.
        results->searchField()->setText(QStringLiteral("گاما"));
        click(results->searchButton());
        QCOMPARE(listed(results), QStringLiteral("1/5"));
        QCOMPARE(AppState::instance().searchText, QStringLiteral("گاما"));

        // Nothing found: the message, and an empty list.
        answers.answerOk();
        results->searchField()->setText(QStringLiteral("zzz"));
        click(results->searchButton());
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, nothingFound);
        // After nothing is found, the list is empty; clicking view with no row leaves the results
        // frame current.
        QCOMPARE(results->grid()->model()->rowCount(), 0);
        click(results->viewButton());
        QCOMPARE(scene.host.currentFrame(), results);
    }

    // A new search on the home frame while the results are still open shows its own results.
    void aNewHomeSearchShowsItsResults()
    {
        Scene scene;
        scene.searchAtHome(QStringLiteral("آلفا"));
        SearchResultFrame *results = scene.results();
        scene.searchAtHome(QStringLiteral("گاما"));
        // The same results frame object is reused, not a second instance.
        QCOMPARE(scene.results(), results);
        QCOMPARE(scene.host.currentFrame(), results);
        QCOMPARE(results->searchField()->text(), QStringLiteral("گاما"));
        QCOMPARE(listed(results), QStringLiteral("1/5"));

        // Coming back from an editor keeps the list as it was.
        selectDocument(results, QStringLiteral("1/5"));
        click(results->viewButton());
        QVERIFY(qobject_cast<InvoiceEditor *>(scene.host.currentFrame()));
        // Releasing the editor returns to the results; QTRY is needed because that return can be
        // deferred.
        scene.host.currentFrame()->releaseFrame();
        QTRY_COMPARE(scene.host.currentFrame(), results);
        QCOMPARE(listed(results), QStringLiteral("1/5"));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
