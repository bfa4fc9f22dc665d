/*
 * GUI tests for the document register frames of invoices and pre-invoices. Each Scene pins today
 * to 1403/05/10, opens the database, signs in with a role, can seed fixed customers and documents,
 * and shows a FrameHost. Tests open a register through the host and drive its period list, filter
 * panel, customer selection list and buttons with real clicks. They then check the listed numbers,
 * the dialogs caught by ModalAnswerer, the rows left in the database and the flags in AppState.
 * Printing goes to fakePrinter, which records each request in printed.
 */
#include "appstate.h"
#include "clock.h"
#include "documentregister.h"
#include "documentrepository.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "guitest.h"
#include "invoiceeditor.h"
#include "jalalidateedit.h"
#include "ksbutton.h"
#include "querygridmodel.h"
#include "registerquery.h"
#include "selectionlist.h"

#include <QAbstractItemView>
#include <QCalendar>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;
using Item = DocumentRegister::PeriodItem;

namespace {

// Builds a QDate from Jalali year, month and day, so that 1403/05/10 can be pinned as today.
QDate jalali(int year, int month, int day)
{
    return QCalendar(QCalendar::System::Jalali).dateFromParts(year, month, day);
}

// Filled by fakePrinter. Tests clear it before pressing print, because it lives for the whole test
// run.
QStringList printed;

void fakePrinter(QWidget *, const QString &number, const QString &mode)
{
    // Records each print request as the number and mode joined by a slash.
    printed << number + u'/' + mode;
}

// The database held by the AppState singleton; it is usable only after a Scene has opened it.
Database &db()
{
    return AppState::instance().database;
}

void addCustomer(int id, const QString &name, const QString &eco, const QString &meli, const QString &phone1,
                 const QString &phone2, const QString &fax)
{
    db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_Phone1, "
                             "CUST_Phone2, CUST_FAX) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {id, name, eco, meli, phone1, phone2, fax});
}

void addDocument(int number, const QString &date, const QString &mode, int customer, double total = 1000)
{
    // Tax 9 and sell mode '0' are the same for every document; only the number, date, total, mode
    // and customer vary.
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                             "ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, 9, '0', ?, ?, ?)"),
              {number, date, total, mode, customer});
}

void addLines(int number, const QString &mode, int count)
{
    // Lines are numbered from 1. Each one is article 10, quantity 1, fee 1000.
    for (int row = 1; row <= count; ++row)
        db().exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, "
                                 "Inv_Discount, Inv_ILST_Mode) VALUES (?, ?, 10, 1, 1000, 0, ?)"),
                  {number, row, mode});
}

// Documents on the bounds of the periods of 1403 (a leap year: Esfand has 30 days), a day
// each side of the year, two on one day, one whose customer is gone, and one of the extra
// kind. Today is 1403/05/10.
void seed()
{
    // Customer 1 has every field filled. The others have only some, and customer 5's fax carries
    // spaces around it.
    addCustomer(1, QStringLiteral("شرکت آلفا"), QStringLiteral("411"), QStringLiteral("1010"), QStringLiteral("021-1"),
                QStringLiteral("021-2"), QStringLiteral("021-3"));
    addCustomer(2, QStringLiteral("فروشگاه بتا"), QString(), QString(), QStringLiteral("021-5"), QString(), QString());
    addCustomer(3, QStringLiteral("گاما"), QString(), QString(), QString(), QStringLiteral("0912-6"), QStringLiteral("021-7"));
    addCustomer(4, QStringLiteral("دلتا"), QString(), QString(), QString(), QString(), QString());
    addCustomer(5, QStringLiteral("اپسیلون"), QString(), QString(), QString(), QString(), QStringLiteral(" 021-9 "));
    db().exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) "
                             "VALUES (10, 'کالای یک', 'عدد', 1500000)"));
    const QString inv = InvoiceModeCode;
    const QString pre = PreInvoiceModeCode;
    addDocument(1, QStringLiteral("1403/01/01"), inv, 1);
    addDocument(2, QStringLiteral("1403/03/31"), inv, 2, 2500000);
    addDocument(3, QStringLiteral("1403/04/01"), inv, 3);
    addDocument(4, QStringLiteral("1403/06/31"), inv, 1);
    addDocument(5, QStringLiteral("1403/07/01"), inv, 2);
    addDocument(6, QStringLiteral("1403/09/30"), inv, 3);
    addDocument(7, QStringLiteral("1403/10/01"), inv, 1);
    addDocument(8, QStringLiteral("1403/12/30"), inv, 2);
    addDocument(9, QStringLiteral("1404/01/01"), inv, 1);
    addDocument(10, QStringLiteral("1402/12/29"), inv, 3);
    // No customer 99 is inserted, so invoice 11 points at a missing customer.
    addDocument(11, QStringLiteral("1403/05/05"), inv, 99);
    addDocument(12, QStringLiteral("1403/01/01"), inv, 4);
    // The pre-invoices reuse numbers 1 to 4, so deleting one kind can be checked against the other
    // kind's document with the same number.
    addDocument(1, QStringLiteral("1403/02/15"), pre, 1);
    addDocument(2, QStringLiteral("1402/05/05"), pre, 2);
    addDocument(3, QStringLiteral("1403/08/08"), pre, 4);
    addDocument(4, QStringLiteral("1403/11/11"), pre, 5);
    addDocument(50, QStringLiteral("1401/01/01"), ExtraModeCode, 2);
    // Invoice 1 gets 2 lines and pre-invoice 1 gets 3; the delete test counts these.
    addLines(1, inv, 2);
    addLines(1, pre, 3);
}

QString frameName(const QString &mode)
{
    // Any mode other than the invoice code opens the pre-invoice frame.
    return mode == InvoiceModeCode ? QStringLiteral("frmInvoices") : QStringLiteral("frmPreInvoices");
}

struct Scene
{
    explicit Scene(int role = 0, bool withData = true)
    {
        // The date is pinned before the database opens and data is seeded, so every default date
        // and period within the scene starts from 1403/05/10.
        pinCurrentDate(jalali(1403, 5, 10));
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), role);
        if (withData)
            seed();
        // A fixed window size keeps screenshots alike and fixes how many rows fit on the first
        // screen.
        host.resize(1356, 560);
        host.show();
    }
    // Removes the pinned date, including one changed during the test, so it does not outlive the
    // scene.
    ~Scene() { pinCurrentDate(std::nullopt); }

    DocumentRegister *open(const QString &mode)
    {
        // Gives null if the shown frame is not a DocumentRegister; callers check this.
        return qobject_cast<DocumentRegister *>(host.showFrame(frameName(mode)));
    }

    TestHome home;
    FrameHost host;
};

QueryGridModel *model(DocumentRegister *reg)
{
    // Assumes the register's grid uses a QueryGridModel.
    return static_cast<QueryGridModel *>(reg->grid()->model());
}

// The numbers of every listed document, in list order.
QString listed(DocumentRegister *reg)
{
    // The model loads rows in batches, so everything is fetched first; otherwise rowCount would
    // count only the loaded part.
    model(reg)->fetchAll();
    QStringList numbers;
    for (int r = 0; r < reg->grid()->model()->rowCount(); ++r)
        numbers << reg->grid()->cell(r, DocumentRegister::ColNumber);
    return numbers.join(u',');
}

// Chooses an item of a drop-down list with the mouse.
void choose(QComboBox *combo, int index)
{
    // The click lands on the item's centre in the popup, as a mouse would. The item index is then
    // checked once the popup has closed.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentIndex(), index);
}

void showFilterPanel(DocumentRegister *reg)
{
    // btnFilter toggles the panel, as filterPanelParts shows, so it is clicked only when the panel
    // is hidden.
    if (reg->filterPanel()->isHidden())
        click(reg->button(QStringLiteral("btnFilter")));
    QVERIFY(reg->filterPanel()->isVisible());
}

// Picks a customer for the register's filter in the selection list.
void pickCustomer(Scene &scene, DocumentRegister *reg, const QString &code)
{
    click(reg->findChild<KsButton *>(QStringLiteral("btnCUST_Code_Select")));
    auto *list = qobject_cast<SelectionList *>(scene.host.currentFrame());
    QVERIFY(list);
    // If no row has the code in column 0, the list keeps its current row and that customer is
    // picked.
    for (int r = 0; r < list->grid()->model()->rowCount(); ++r)
        if (list->grid()->cell(r, 0) == code)
            list->grid()->setCurrentRow(r);
    click(list->selectButton());
    // Picking returns to the register that asked, and it must be the current frame again before
    // the filter is checked.
    QTRY_COMPARE(scene.host.currentFrame(), reg);
}

// Applies a filter the way a person does, through the filter panel.
void applyFilter(Scene &scene, DocumentRegister *reg, const QString &key, const QString &first, const QString &second)
{
    showFilterPanel(reg);
    // Dereferenced without a check, so every key in the test data must name a filter.
    const RegisterFilter filter = *filterFromKey(key);
    switch (filter) {
    case RegisterFilter::SelectedDate:
        // Choosing the date item only shows the date fields; the list changes once Apply is
        // clicked.
        choose(reg->periodList(), Item::DateItem);
        QVERIFY(reg->fromDate()->setJalaliText(first));
        QVERIFY(reg->toDate()->setJalaliText(second));
        click(reg->findChild<KsButton *>(QStringLiteral("btnApplyFilter")));
        break;
    case RegisterFilter::CustomerSelected:
        choose(reg->periodList(), Item::CustomerItem);
        // Here picking the customer applies the filter; there is no Apply button to click.
        pickCustomer(scene, reg, first);
        break;
    case RegisterFilter::All:
        // From another list back to all of them.
        choose(reg->periodList(), Item::FirstSeasonItem);
        choose(reg->periodList(), Item::AllItem);
        break;
    default:
        // For the remaining filters the enum value is used as the list index, so RegisterFilter
        // and PeriodItem must keep these entries in the same order.
        choose(reg->periodList(), int(filter));
        break;
    }
    QCOMPARE(reg->currentFilter(), filter);
}

} // namespace

class TestRegisters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Frames must be registered before any Scene asks the host to show one by name.
        registerFrames();
        // Both printers are swapped for fakePrinter, so no test prints for real and every print
        // request can be checked.
        DocumentRegister::setPrinter(&fakePrinter);
        InvoiceEditor::setPrinter(&fakePrinter);
    }

    void everyFilterListsItsDocumentsNewestFirst_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("numbers");
        const QString inv = InvoiceModeCode;
        const QString pre = PreInvoiceModeCode;
        // Invoice 11 has no customer any more; 50 is of the extra kind.
        QTest::newRow("invoices All") << inv << "All" << "" << "" << "9,8,7,6,5,4,3,2,12,1,10,50";
        // ThisYear drops invoice 9 (1404/01/01) and invoice 10 (1402/12/29), the days just outside
        // 1403.
        QTest::newRow("invoices ThisYear") << inv << "ThisYear" << "" << "" << "8,7,6,5,4,3,2,12,1,50";
        QTest::newRow("invoices FirstSeason") << inv << "FirstSeason" << "" << "" << "2,12,1,50";
        QTest::newRow("invoices SecondSeason") << inv << "SecondSeason" << "" << "" << "4,3,50";
        QTest::newRow("invoices ThirdSeason") << inv << "ThirdSeason" << "" << "" << "6,5,50";
        QTest::newRow("invoices ForthSeason") << inv << "ForthSeason" << "" << "" << "8,7,50";
        // Both bounds count: from 1403/03/31 to 1403/04/01 gives invoices 3 and 2.
        QTest::newRow("invoices SelectedDate across a quarter")
            << inv << "SelectedDate" << "1403/03/31" << "1403/04/01" << "3,2,50";
        QTest::newRow("invoices SelectedDate one day") << inv << "SelectedDate" << "1403/01/01" << "1403/01/01" << "12,1,50";
        // A start after the end lists none of the register's own kind.
        QTest::newRow("invoices SelectedDate reversed") << inv << "SelectedDate" << "1403/04/01" << "1403/03/31" << "50";
        QTest::newRow("invoices CustomerSelected") << inv << "CustomerSelected" << "1" << "" << "9,7,4,1,50";
        // Customer 5 has only pre-invoice 4, so the invoice list for customer 5 has none of its
        // own kind.
        QTest::newRow("invoices CustomerSelected none") << inv << "CustomerSelected" << "5" << "" << "50";
        QTest::newRow("pre-invoices All") << pre << "All" << "" << "" << "4,3,1,2";
        QTest::newRow("pre-invoices ThisYear") << pre << "ThisYear" << "" << "" << "4,3,1,50";
        QTest::newRow("pre-invoices FirstSeason") << pre << "FirstSeason" << "" << "" << "1,50";
        QTest::newRow("pre-invoices SecondSeason") << pre << "SecondSeason" << "" << "" << "50";
        QTest::newRow("pre-invoices ThirdSeason") << pre << "ThirdSeason" << "" << "" << "3,50";
        QTest::newRow("pre-invoices ForthSeason") << pre << "ForthSeason" << "" << "" << "4,50";
        QTest::newRow("pre-invoices SelectedDate") << pre << "SelectedDate" << "1403/02/15" << "1403/08/08" << "3,1,50";
        QTest::newRow("pre-invoices CustomerSelected") << pre << "CustomerSelected" << "5" << "" << "4,50";
    }

    void everyFilterListsItsDocumentsNewestFirst()
    {
        QFETCH(QString, mode);
        QFETCH(QString, key);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, numbers);
        Scene scene;
        ModalAnswerer answers;
        DocumentRegister *reg = scene.open(mode);
        QVERIFY(reg);
        // The first register opened for a frame name is named with a trailing "1".
        QCOMPARE(reg->objectName(), frameName(mode) + u'1');
        applyFilter(scene, reg, key, first, second);
        QCOMPARE(listed(reg), numbers);
        // Without a document of the extra kind the register reads its own kind alone.
        DocumentRepository(db()).remove(50, ExtraModeCode);
        applyFilter(scene, reg, key, first, second);
        QStringList own = numbers.split(u',');
        own.removeAll(QStringLiteral("50"));
        QCOMPARE(listed(reg), own.join(u','));
        // No dialog may appear while filtering.
        QCOMPARE(answers.seen.size(), 0);
    }

    // The year of the periods is today's at the moment of loading.
    void periodsFollowTodaysYear()
    {
        Scene scene;
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        showFilterPanel(reg);
        choose(reg->periodList(), Item::ThisYearItem);
        QCOMPARE(listed(reg), QStringLiteral("8,7,6,5,4,3,2,12,1,50"));
        // After the date moves to 1404/02/02, FirstSeason means the first season of 1404, which
        // holds only invoice 9. The year is read when the filter is chosen, not when the register
        // opened.
        pinCurrentDate(jalali(1404, 2, 2));
        choose(reg->periodList(), Item::FirstSeasonItem);
        QCOMPARE(listed(reg), QStringLiteral("9,50"));
    }

    void filterPanelParts()
    {
        Scene scene;
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        auto *datePart = reg->findChild<QWidget *>(QStringLiteral("pnlSelectionDate"));
        auto *customerPart = reg->findChild<QWidget *>(QStringLiteral("pnlCustomerSelect"));
        QVERIFY(reg->filterPanel()->isHidden());
        // A new register has no period chosen and offers 8 items. Both date fields start at today,
        // 1403/05/10.
        QCOMPARE(reg->periodList()->currentIndex(), -1);
        QCOMPARE(reg->periodList()->count(), 8);
        QCOMPARE(reg->fromDate()->jalaliText(), QStringLiteral("1403/05/10"));
        QCOMPARE(reg->toDate()->jalaliText(), QStringLiteral("1403/05/10"));
        click(reg->button(QStringLiteral("btnFilter")));
        QVERIFY(reg->filterPanel()->isVisible());
        QVERIFY(datePart->isHidden() && customerPart->isHidden());

        // Choosing the date or the customer part shows it and lists nothing new yet.
        choose(reg->periodList(), Item::FirstSeasonItem);
        choose(reg->periodList(), Item::DateItem);
        QVERIFY(datePart->isVisible() && customerPart->isHidden());
        // Showing the date part leaves the earlier filter in force.
        QCOMPARE(reg->currentFilter(), RegisterFilter::FirstSeason);
        QTest::qWait(50);
        saveShot(&scene.host, QStringLiteral("register-filter-dates"));
        choose(reg->periodList(), Item::CustomerItem);
        QVERIFY(datePart->isHidden() && customerPart->isVisible());
        QCOMPARE(reg->customerCodeField()->placeholderText(), QStringLiteral("انتخاب مشتری..."));
        // The customer part is shown but the list is still the FirstSeason list.
        QCOMPARE(listed(reg), QStringLiteral("2,12,1,50"));
        QTest::qWait(50);
        saveShot(&scene.host, QStringLiteral("register-filter-customer"));
        choose(reg->periodList(), Item::ThirdSeasonItem);
        QVERIFY(datePart->isHidden() && customerPart->isHidden());

        click(reg->button(QStringLiteral("btnFilter")));
        QVERIFY(reg->filterPanel()->isHidden());
    }

    void rowsShowTheCustomerAndTheTotal()
    {
        Scene scene;
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        const GridModel *m = reg->grid()->model();
        QCOMPARE(m->columnCount(), 8);
        const QStringList titles{QStringLiteral("شماره فاکتور"), QStringLiteral("تاریخ"),     QStringLiteral("نام مشتری"),
                                 QStringLiteral("کد اقتصادی"),   QStringLiteral("شناسه ملی"), QStringLiteral("تلفن/فاکس"),
                                 QStringLiteral("مبلغ کل"),      QStringLiteral("شماره مشتری")};
        for (int c = 0; c < 8; ++c)
            QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
        // Eight columns exist, but the customer number column is hidden from view.
        QVERIFY(reg->grid()->view()->isColumnHidden(DocumentRegister::ColCustomerCode));
        // The first row is current as soon as the register opens.
        QCOMPARE(reg->grid()->currentRow(), 0);
        model(reg)->fetchAll();
        int row = -1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->cell(r, 0) == u"2")
                row = r;
        QVERIFY(row >= 0);
        // Invoice 2's customer has only a first phone, so the contact reads "021-5 - ". The total
        // cell holds the raw 2500000.
        QCOMPARE(m->row(row), (QStringList{"2", "1403/03/31", "فروشگاه بتا", "", "", "021-5 - ", "2500000", "2"}));
        QCOMPARE(m->displayText(row, DocumentRegister::ColTotal), QStringLiteral("2,500,000"));
        // In the All order "…,2,12,1,…", row+2 is invoice 1, whose customer 1 carries economic
        // code 411 and national id 1010.
        QCOMPARE(m->cell(row + 2, DocumentRegister::ColEcoCode), QStringLiteral("411"));
        QCOMPARE(m->cell(row + 2, DocumentRegister::ColMeliCode), QStringLiteral("1010"));
        QTest::qWait(20);
        saveShot(&scene.host, QStringLiteral("register-invoices"));
    }

    void contactText_data()
    {
        QTest::addColumn<QString>("phone1");
        QTest::addColumn<QString>("phone2");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("contact");
        // contactText trims each part and puts " - " after each phone that is not blank, then adds
        // the trimmed fax. So "021-1" alone gives "021-1 - ", and a fax alone gives just the fax.
        QTest::newRow("all three") << "021-1" << "021-2" << "021-3" << "021-1 - 021-2 - 021-3";
        QTest::newRow("first phone only") << " 021-1 " << "" << "" << "021-1 - ";
        QTest::newRow("second phone and fax") << "" << "021-2" << "021-3" << "021-2 - 021-3";
        QTest::newRow("fax only, trimmed") << "  " << "" << " 021-3 " << "021-3";
        QTest::newRow("phones without fax") << "021-1" << "021-2" << "" << "021-1 - 021-2 - ";
        QTest::newRow("none") << "" << "" << "" << "";
    }

    void contactText()
    {
        QFETCH(QString, phone1);
        QFETCH(QString, phone2);
        QFETCH(QString, fax);
        QFETCH(QString, contact);
        QCOMPARE(sarvek::contactText(phone1, phone2, fax), contact);
    }

    void aCustomerPickGoesToTheRegisterThatAsked()
    {
        Scene scene;
        DocumentRegister *invoices = scene.open(InvoiceModeCode);
        DocumentRegister *preInvoices = scene.open(PreInvoiceModeCode);
        showFilterPanel(preInvoices);
        choose(preInvoices->periodList(), Item::CustomerItem);
        // The typed code 2 only sets the list's starting row. Row 0, customer 1, is then picked,
        // and the fields must show the picked customer rather than the typed code.
        preInvoices->customerCodeField()->setText(QStringLiteral("2"));
        click(preInvoices->findChild<KsButton *>(QStringLiteral("btnCUST_Code_Select")));
        auto *list = qobject_cast<SelectionList *>(scene.host.currentFrame());
        QVERIFY(list);
        // Opening the list from a register sets the picker's purpose, so the choice goes back to
        // the register that asked.
        QCOMPARE(AppState::instance().pickerPurpose, int(PickCustomerForRegister));
        QCOMPARE(list->grid()->currentCell(0), QStringLiteral("2"));
        list->grid()->setCurrentRow(0);
        click(list->selectButton());
        QTRY_COMPARE(scene.host.currentFrame(), preInvoices);

        QCOMPARE(preInvoices->customerCodeField()->text(), QStringLiteral("1"));
        QCOMPARE(preInvoices->customerNameField()->text(), QStringLiteral("شرکت آلفا"));
        QCOMPARE(preInvoices->customerPhoneField()->text(), QStringLiteral("021-1"));
        // Customer 1 has pre-invoice 1 and document 50, so the list narrows to those right after
        // the pick.
        QCOMPARE(listed(preInvoices), QStringLiteral("1,50"));
        // The picked-for-register flag is consumed once the register has taken the customer.
        QVERIFY(!AppState::instance().customerPickedForRegister);
        // The other register kept its list and its empty customer part.
        QCOMPARE(invoices->currentFilter(), RegisterFilter::All);
        QVERIFY(invoices->customerCodeField()->text().isEmpty());

        // The back button forgets the code.
        AppState::instance().pickedCustomerCode = QStringLiteral("1");
        QPointer<DocumentRegister> gone = preInvoices;
        click(preInvoices->findChild<KsButton *>(QStringLiteral("btnClose")));
        QTRY_VERIFY(gone.isNull());
        QVERIFY(AppState::instance().pickedCustomerCode.isEmpty());
    }

    void deleteAsksAndRemovesOnlyItsKind_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        // Only FOK deletes; FAbort and FClose leave the document and its lines in place.
        QTest::newRow("invoice, no") << InvoiceModeCode << "FAbort" << false;
        QTest::newRow("invoice, yes") << InvoiceModeCode << "FOK" << true;
        QTest::newRow("invoice, closed") << InvoiceModeCode << "FClose" << false;
        QTest::newRow("pre-invoice, no") << PreInvoiceModeCode << "FAbort" << false;
        QTest::newRow("pre-invoice, yes") << PreInvoiceModeCode << "FOK" << true;
    }

    void deleteAsksAndRemovesOnlyItsKind()
    {
        QFETCH(QString, mode);
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        Scene scene;
        const QString other = mode == InvoiceModeCode ? PreInvoiceModeCode : InvoiceModeCode;
        DocumentRegister *reg = scene.open(mode);
        showFilterPanel(reg);
        choose(reg->periodList(), Item::FirstSeasonItem);
        const QString before = listed(reg);
        // Makes document 1 current, since delete acts on the current row.
        for (int r = 0; r < reg->grid()->model()->rowCount(); ++r)
            if (reg->grid()->cell(r, 0) == u"1")
                reg->grid()->setCurrentRow(r);
        QCOMPARE(reg->grid()->currentCell(0), QStringLiteral("1"));

        ModalAnswerer answers;
        answers.answer(answer);
        click(reg->button(QStringLiteral("btnInvoiceDelete")));
        // Exactly one warning appears, with OK and Abort buttons, and its text names the
        // register's kind.
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[0].text, mode == InvoiceModeCode ? QStringLiteral("آیا مطمئن به حذف فاکتور فروش هستید؟")
                                                               : QStringLiteral("آیا مطمئن به حذف پیش فاکتور هستید؟"));
        QVERIFY(answers.seen[0].hadOk && answers.seen[0].hadAbort);

        DocumentRepository docs(db());
        QCOMPARE(docs.exists(1, mode), !deleted);
        // After a delete no lines remain; otherwise the seeded counts remain (2 for invoice 1, 3
        // for pre-invoice 1).
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Invoice WHERE Inv_ILST_Index = 1 AND Inv_ILST_Mode = ?"),
                             {mode}).toInt(),
                 deleted ? 0 : (mode == InvoiceModeCode ? 2 : 3));
        // The other kind's document of the same number keeps its header and lines.
        QVERIFY(docs.exists(1, other));
        QCOMPARE(docs.load(1, other)->lines.size(), other == InvoiceModeCode ? 2 : 3);
        // After a delete the register returns to All and the period list shows it. A kept document
        // leaves both the filter and the list as they were.
        if (deleted) {
            // The whole list again, and the period list says so.
            QCOMPARE(reg->currentFilter(), RegisterFilter::All);
            QCOMPARE(reg->periodList()->currentIndex(), int(Item::AllItem));
            QVERIFY(!listed(reg).split(u',').contains(QStringLiteral("1")));
        } else {
            QCOMPARE(reg->currentFilter(), RegisterFilter::FirstSeason);
            QCOMPARE(listed(reg), before);
        }
        // Neither change flag is left set after the dialog, whichever answer was given.
        QVERIFY(!AppState::instance().invoicesChanged && !AppState::instance().preInvoicesChanged);
    }

    void aViewerMayNotDelete()
    {
        // A viewer who presses delete gets one notice without an Abort button. Invoice 9, the
        // newest and so the current row, remains.
        Scene scene{int(Role::Viewer)};
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        ModalAnswerer answers;
        answers.answerOk();
        click(reg->button(QStringLiteral("btnInvoiceDelete")));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, QStringLiteral("شما به عنوان کاربر بیننده حق هیچگونه تغییرات در سیستم را ندارید."));
        QVERIFY(!answers.seen[0].hadAbort);
        QVERIFY(DocumentRepository(db()).exists(9, InvoiceModeCode));
    }

    void buttonsOpenTheEditorInItsMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("editorMode");
        QTest::addColumn<QString>("number");
        for (const QString &mode : {InvoiceModeCode, PreInvoiceModeCode}) {
            // A new document takes the next number after the highest of its kind: invoices end at
            // 12, giving 13, and pre-invoices end at 4, giving 5.
            const QString newNumber = mode == InvoiceModeCode ? QStringLiteral("13") : QStringLiteral("5");
            // Edit and view act on the current first row, the newest document: invoice 9 or
            // pre-invoice 4.
            const QString current = mode == InvoiceModeCode ? QStringLiteral("9") : QStringLiteral("4");
            QTest::addRow("%s add", qPrintable(mode)) << mode << "btnInvoiceAdd" << int(EditorNew) << newNumber;
            QTest::addRow("%s edit", qPrintable(mode)) << mode << "btnInvoiceEdit" << int(EditorEdit) << current;
            QTest::addRow("%s view", qPrintable(mode)) << mode << "btnInvoiceView" << int(EditorView) << current;
            // An empty button name means the row is opened by a double click instead of a button.
            QTest::addRow("%s double click", qPrintable(mode)) << mode << "" << int(EditorView) << current;
        }
    }

    void buttonsOpenTheEditorInItsMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, button);
        QFETCH(int, editorMode);
        QFETCH(QString, number);
        Scene scene;
        DocumentRegister *reg = scene.open(mode);
        if (button.isEmpty()) {
            GridView *view = reg->grid()->view();
            const QPoint cell = view->visualRect(view->model()->index(0, 1)).center();
            // A single click first makes row 0 current; the double click on column 1 then opens
            // it.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        } else {
            click(reg->button(button));
        }
        auto *editor = qobject_cast<InvoiceEditor *>(scene.host.currentFrame());
        QVERIFY(editor);
        QCOMPARE(editor->modeCode(), mode);
        QCOMPARE(AppState::instance().invoiceEditorMode, editorMode);
        QCOMPARE(editor->numberField()->text(), number);
        // A new document has no selected index, so the selected index is checked only for edit and
        // view.
        if (editorMode != EditorNew)
            QCOMPARE(AppState::instance().selectedInvoiceIndex, number);
    }

    void printPrintsTheCurrentDocument()
    {
        Scene scene;
        DocumentRegister *reg = scene.open(PreInvoiceModeCode);
        printed.clear();
        // Under All the pre-invoices list as 4,3,1,2, so row 1 is pre-invoice 3.
        reg->grid()->setCurrentRow(1);
        click(reg->button(QStringLiteral("btnInvoicePrint")));
        QCOMPARE(printed, QStringList{QStringLiteral("3/0")});
    }

    void rowOperationsOnAnEmptyRegisterDoNothing()
    {
        // Role 0 with no seeded data gives an empty register.
        Scene scene(0, false);
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        QCOMPARE(reg->grid()->model()->rowCount(), 0);
        ModalAnswerer answers;
        printed.clear();
        for (const char *name : {"btnInvoiceEdit", "btnInvoiceView", "btnInvoiceDelete", "btnInvoicePrint"})
            click(reg->button(QLatin1StringView(name)));
        // The wait gives any queued frame change a chance to happen before the checks below.
        QTest::qWait(30);
        QCOMPARE(scene.host.currentFrame(), reg);
        QCOMPARE(answers.seen.size(), 0);
        QVERIFY(printed.isEmpty());
    }

    // A save in the editor lists every document of the kind again; the other register keeps
    // its list.
    void aSaveInTheEditorReloadsTheRegisterOfItsKind()
    {
        Scene scene;
        DocumentRegister *preInvoices = scene.open(PreInvoiceModeCode);
        showFilterPanel(preInvoices);
        choose(preInvoices->periodList(), Item::ThirdSeasonItem);
        DocumentRegister *invoices = scene.open(InvoiceModeCode);
        showFilterPanel(invoices);
        choose(invoices->periodList(), Item::ForthSeasonItem);
        // The pre-invoice register is left on ThirdSeason and the invoice register on ForthSeason.
        // A save should reset only the invoice register.
        QCOMPARE(listed(invoices), QStringLiteral("8,7,50"));

        click(invoices->button(QStringLiteral("btnInvoiceAdd")));
        auto *editor = qobject_cast<InvoiceEditor *>(scene.host.currentFrame());
        QVERIFY(editor);
        // Customer 4 and one line of article 10 with quantity 2, recalculated, make a document the
        // editor will save.
        editor->fillCustomer(QStringLiteral("4"));
        editor->lines()->view()->setCurrentIndex(editor->lines()->model()->index(0, InvoiceEditor::ColArticleCode));
        editor->fillArticleRow(QStringLiteral("10"));
        editor->lines()->model()->setCell(0, InvoiceEditor::ColQuantity, QStringLiteral("2"));
        editor->recalcAllRows();
        QPointer<InvoiceEditor> closing = editor;
        click(editor->saveButton());
        // Saving closes the editor, and deleting it returns the host to the invoice register.
        QTRY_VERIFY(closing.isNull());

        QCOMPARE(scene.host.currentFrame(), invoices);
        QCOMPARE(invoices->currentFilter(), RegisterFilter::All);
        QCOMPARE(invoices->periodList()->currentIndex(), int(Item::AllItem));
        // The new invoice 13, dated today 1403/05/10, sorts between 4 (1403/06/31) and 3
        // (1403/04/01).
        QCOMPARE(listed(invoices), QStringLiteral("9,8,7,6,5,4,13,3,2,12,1,10,50"));
        // The register clears the invoices change flag once it has reloaded.
        QVERIFY(!AppState::instance().invoicesChanged);
        QCOMPARE(preInvoices->currentFilter(), RegisterFilter::ThirdSeason);
    }

    void aNewRegisterClearsItsChangeFlag()
    {
        Scene scene;
        AppState::instance().invoicesChanged = true;
        AppState::instance().preInvoicesChanged = true;
        // Opening a pre-invoice register clears only the pre-invoice flag.
        scene.open(PreInvoiceModeCode);
        QVERIFY(AppState::instance().invoicesChanged);
        QVERIFY(!AppState::instance().preInvoicesChanged);
    }

    // One screenful is read first, the rest as the list scrolls.
    void aLongRegisterLoadsAsItScrolls()
    {
        Scene scene(0, false);
        addCustomer(1, QStringLiteral("شرکت آلفا"), {}, {}, {}, {}, {});
        // The 1000 inserts run in one transaction. The day is n % 28 + 1, so the dates cycle
        // through 1403/01/01 to 1403/01/28.
        db().transaction([] {
            for (int n = 1; n <= 1000; ++n)
                addDocument(n, QStringLiteral("1403/01/%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0')), InvoiceModeCode, 1);
        });
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        QueryGridModel *m = model(reg);
        GridView *view = reg->grid()->view();
        // Lets the view make its first fetch before the rows are counted.
        QApplication::processEvents();
        const int first = m->fetchedRows();
        // The first fetch is smaller than a full batch yet tall enough to fill the viewport.
        QVERIFY2(first < m->batchSize() && first * view->verticalHeader()->defaultSectionSize() >= view->viewport()->height(),
                 qPrintable(QStringLiteral("%1 rows for %2 pixels").arg(first).arg(view->viewport()->height())));
        // Each scroll to the bottom should pull in more rows. The loop gives up after 10 tries or
        // when nothing is left to fetch.
        for (int i = 0; i < 10 && m->canFetchMore({}); ++i) {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        QVERIFY(m->fetchedRows() > first);
        // listed fetches the rest, so all 1000 documents must be there.
        QCOMPARE(listed(reg).split(u',').size(), 1000);
    }
};

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
