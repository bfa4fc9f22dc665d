#include "appstate.h"
#include "clock.h"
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
#include "selectionlist.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;
using C = InvoiceEditor::Column;

namespace {

QStringList printed;

void fakePrinter(QWidget *, const QString &number, const QString &mode)
{
    printed << number + u'/' + mode;
}

void seedBaseData()
{
    Database &db = AppState::instance().database;
    db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_Phone1, "
                           "CUST_Phone2, CUST_FAX, CUST_State, CUST_City, CUST_ZIP, CUST_Address) "
                           "VALUES (7, 'شرکت آلفا', '411', '1010', '021-1', '021-2', '021-3', 'تهران', 'ری', '12345', 'خیابان یک')"));
    db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (8, 'شرکت بتا')"));
    db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) VALUES "
                           "(10, 'کالای یک', 'عدد', 1500000), (11, 'کالای دو', 'کیلو', 250000), (12, 'کالای سه', 'متر', 1000)"));
}

class EditorFixture
{
public:
    explicit EditorFixture(int mode = EditorNew, const QString &number = {}, const QString &kind = InvoiceModeCode)
    {
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        seedBaseData();
        host.resize(1356, 560);
        host.show();
        open(mode, number, kind);
    }

    InvoiceEditor *open(int mode, const QString &number, const QString &kind)
    {
        AppState::instance().invoiceEditorMode = mode;
        AppState::instance().selectedInvoiceIndex = number;
        editor = qobject_cast<InvoiceEditor *>(
            host.showFrame(kind == InvoiceModeCode ? QStringLiteral("frmInvoice") : QStringLiteral("frmPreInvoice")));
        return editor;
    }

    SelectionList *list() const { return qobject_cast<SelectionList *>(host.currentFrame()); }

    // Picks the row of `code` in the selection list now in front.
    void pickInList(const QString &code)
    {
        SelectionList *l = list();
        QVERIFY(l);
        for (int r = 0; r < l->grid()->model()->rowCount(); ++r)
            if (l->grid()->cell(r, 0) == code)
                l->grid()->setCurrentRow(r);
        click(l->selectButton());
        QTRY_COMPARE(host.currentFrame(), editor);
    }

    // Types a product code into the line's code cell and picks it in the list.
    void enterLine(int row, const QString &code, const QString &quantity, const QString &discount = {})
    {
        GridView *view = editor->lines()->view();
        view->goToCell(row, C::ColArticleCode);
        typeInCell(code);
        QTRY_VERIFY(list());
        pickInList(code);
        QCOMPARE(view->currentIndex().column(), int(C::ColQuantity));
        typeInCell(quantity);
        if (!discount.isEmpty()) {
            view->goToCell(row, C::ColDiscount);
            typeInCell(discount);
        }
    }

    void typeInCell(const QString &text)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GridView *view = editor->lines()->view();
        auto *cellEditor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(cellEditor);
        cellEditor->selectAll();
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, cellEditor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(cellEditor, Qt::Key_Return);
        QCoreApplication::processEvents(); // what the event loop does after a key press
    }

    QString cell(int row, int col) const { return editor->lines()->cell(row, col); }
    QString shown(int row, int col) const { return editor->lines()->model()->displayText(row, col); }

    TestHome home;
    FrameHost host;
    InvoiceEditor *editor = nullptr;
};

} // namespace

class TestInvoiceEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerFrames();
        InvoiceEditor::setPrinter(&fakePrinter);
    }

    // A cell editor closed twice or opened over an open one makes the views warn.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("editor|editing failed"))); }

    void cleanup() { pinCurrentDate(std::nullopt); }

    void writeAnInvoiceWithTwoPickedLines()
    {
        pinCurrentDate(QDate(2026, 12, 12));
        EditorFixture f;
        InvoiceEditor *e = f.editor;
        QCOMPARE(e->numberField()->text(), QStringLiteral("1"));
        QCOMPARE(e->dateField()->jalaliText(), QStringLiteral("1405/09/21"));
        QCOMPARE(e->dateField()->findChild<QLineEdit *>()->text(), QStringLiteral("1405/09/21")); // as stored, not mirrored
        QCOMPARE(e->taxField()->value(), 9.0);
        QCOMPARE(f.cell(0, C::ColRow), QStringLiteral("1"));
        QCOMPARE(f.cell(0, C::ColTotal), QStringLiteral("0"));

        // The customer through the list.
        e->customerCodeField()->setText(QStringLiteral("7"));
        click(e->customerSearchButton());
        QTRY_VERIFY(f.list());
        f.pickInList(QStringLiteral("7"));
        QCOMPARE(e->customerField(QStringLiteral("edtILST_CoName")), QStringLiteral("شرکت آلفا"));
        QCOMPARE(e->customerField(QStringLiteral("edtILST_CoEcoNo")), QStringLiteral("411"));
        QCOMPARE(e->customerField(QStringLiteral("edtILST_Unite")), QStringLiteral("ری"));
        QCOMPARE(e->customerField(QStringLiteral("edtILST_TelFax")), QStringLiteral("021-1-021-3-021-2"));

        // Two lines: the worked example and a second product.
        f.enterLine(0, QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("100000"));
        QCOMPARE(f.cell(0, C::ColArticleName), QStringLiteral("کالای یک"));
        QCOMPARE(f.cell(0, C::ColScale), QStringLiteral("عدد"));
        QCOMPARE(f.shown(0, C::ColUnitPrice), QStringLiteral("1,500,000"));
        QCOMPARE(f.shown(0, C::ColQuantity), QStringLiteral("2.000"));
        QCOMPARE(f.shown(0, C::ColAmount), QStringLiteral("3,000,000"));
        QCOMPARE(f.shown(0, C::ColAfterDiscount), QStringLiteral("2,900,000"));
        QCOMPARE(f.shown(0, C::ColTax), QStringLiteral("261,000"));
        QCOMPARE(f.shown(0, C::ColTotal), QStringLiteral("3,161,000"));
        QCOMPARE(f.cell(0, C::ColTotal), QStringLiteral("3161000"));
        QCOMPARE(e->summaryField(4)->text(), QStringLiteral("3,161,000"));
        QCOMPARE(e->summaryField(5)->text(), QStringLiteral("سه ميليون و يکصد و شصت و يک هزار ریال"));

        if (e->lines()->model()->rowCount() < 2)
            e->lines()->model()->appendRow();
        QCOMPARE(f.cell(1, C::ColRow), QStringLiteral("2"));
        f.enterLine(1, QStringLiteral("11"), QStringLiteral("4"));
        QCOMPARE(f.cell(1, C::ColTotal), QStringLiteral("1090000"));
        QCOMPARE(e->summaryField(0)->text(), QStringLiteral("4,000,000"));
        QCOMPARE(e->summaryField(1)->text(), QStringLiteral("100,000"));
        QCOMPARE(e->summaryField(2)->text(), QStringLiteral("3,900,000"));
        QCOMPARE(e->summaryField(3)->text(), QStringLiteral("351,000"));
        QCOMPARE(e->summaryField(4)->text(), QStringLiteral("4,251,000"));

        // The tax percentage recomputes every line at once.
        e->taxField()->setValue(10);
        QCOMPARE(f.cell(0, C::ColTotal), QStringLiteral("3190000"));
        QCOMPARE(e->summaryField(4)->text(), QStringLiteral("4,290,000"));

        e->sellModeList()->setCurrentIndex(1);
        ModalAnswerer answers;
        click(e->saveButton());
        QCOMPARE(answers.seen.size(), 0);
        QVERIFY(e->isReleased());
        QVERIFY(AppState::instance().invoicesChanged);

        const std::optional<Document> stored = DocumentRepository(AppState::instance().database).load(1, InvoiceModeCode);
        QVERIFY(stored);
        QCOMPARE(stored->lines.size(), 2);
        QCOMPARE(stored->sellMode, QStringLiteral("1"));
        QCOMPARE(stored->totalPrice, 4290000.0);
        QCOMPARE(stored->date, QStringLiteral("1405/09/21"));
        QCOMPARE(*stored->customerCode, 7.0);
    }

    void editAndViewModes()
    {
        EditorFixture f;
        Document d;
        d.number = 4;
        d.mode = InvoiceModeCode;
        d.date = QStringLiteral("1405/01/15");
        d.taxPercent = 9;
        d.sellMode = QStringLiteral("1");
        d.customerCode = 8;
        d.comment = QStringLiteral("قدیمی");
        d.lines = {{"1", "12", "", "3", "", "1000", "0"}};
        DocumentRepository(AppState::instance().database).save(d);
        f.editor->releaseFrame();
        QTRY_VERIFY(!f.host.frame(QStringLiteral("frmInvoice")));

        InvoiceEditor *e = f.open(EditorEdit, QStringLiteral("4"), InvoiceModeCode);
        QVERIFY(e->isSaved());
        QCOMPARE(e->dateField()->jalaliText(), QStringLiteral("1405/01/15"));
        QCOMPARE(e->sellModeList()->currentText(), QStringLiteral("غیرنقدی"));
        QCOMPARE(e->customerField(QStringLiteral("edtILST_CoName")), QStringLiteral("شرکت بتا"));
        QCOMPARE(f.cell(0, C::ColArticleName), QStringLiteral("کالای سه"));
        QCOMPARE(f.cell(0, C::ColTotal), QStringLiteral("3270"));
        QVERIFY(e->numberField()->isReadOnly());
        QVERIFY(!e->dateField()->isEnabled());
        QVERIFY(e->customerCodeField()->isReadOnly());
        QVERIFY(!e->customerSearchButton()->isEnabled());
        QVERIFY(e->lines()->view()->editableCells());
        e->commentField()->setPlainText(QStringLiteral("تازه"));
        click(e->saveButton());
        QCOMPARE(DocumentRepository(AppState::instance().database).load(4, InvoiceModeCode)->comment, QStringLiteral("تازه"));
        QCOMPARE(DocumentRepository(AppState::instance().database).load(4, InvoiceModeCode)->sellMode, QStringLiteral("1"));

        e = f.open(EditorView, QStringLiteral("4"), InvoiceModeCode);
        QVERIFY(e->saveButton()->isHidden());
        QVERIFY(!e->sellModeList()->isEnabled());
        QVERIFY(e->taxField()->isReadOnly());
        QVERIFY(e->commentField()->isReadOnly());
        QVERIFY(!e->lines()->view()->editableCells());
        QVERIFY(!(e->lines()->model()->flags(e->lines()->model()->index(0, C::ColQuantity)) & Qt::ItemIsEditable));
        printed.clear();
        click(e->printButton()); // view mode prints the stored document without saving
        QCOMPARE(printed, QStringList{QStringLiteral("4/1")});
    }

    void numberingAndDefaultTax()
    {
        EditorFixture f;
        DocumentRepository docs(AppState::instance().database);
        for (int n : {1, 2, 5}) {
            Document d;
            d.number = n;
            d.mode = InvoiceModeCode;
            d.taxPercent = n == 5 ? 9 : 10;
            d.customerCode = 7;
            docs.save(d);
        }
        f.editor->releaseFrame();
        QTRY_VERIFY(!f.host.frame(QStringLiteral("frmInvoice")));
        InvoiceEditor *e = f.open(EditorNew, {}, InvoiceModeCode);
        QCOMPARE(e->numberField()->text(), QStringLiteral("6"));
        QCOMPARE(e->taxField()->value(), 10.0);
        InvoiceEditor *pre = f.open(EditorNew, {}, PreInvoiceModeCode);
        QCOMPARE(pre->numberField()->text(), QStringLiteral("1"));
        QCOMPARE(pre->taxField()->value(), 9.0);
    }

    void refusedSaves()
    {
        EditorFixture f;
        InvoiceEditor *e = f.editor;
        ModalAnswerer answers;
        answers.answerOk();
        printed.clear();
        click(e->printButton()); // printing a new document saves it first: refused without customer
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[0].text, QStringLiteral("متاسفانه مشتری برای این فاکتور مشخص نشده است. لطفا آن را انتخاب نمایید."));
        QVERIFY(!answers.seen[0].hadAbort);
        QVERIFY(printed.isEmpty());
        QVERIFY(!e->isReleased());
        QCOMPARE(DocumentRepository(AppState::instance().database).count(), 0);

        // A number already used by another document of the kind is not saved over it.
        Document other;
        other.number = 3;
        other.mode = InvoiceModeCode;
        other.customerCode = 8;
        other.comment = QStringLiteral("دیگری");
        DocumentRepository(AppState::instance().database).save(other);
        e->numberField()->setText(QStringLiteral("3"));
        e->customerCodeField()->setText(QStringLiteral("7"));
        answers.answerAbort(); // declines the free number offered instead
        QVERIFY(!e->saveInvoice());
        QCOMPARE(answers.seen.size(), 2);
        QVERIFY(answers.seen[1].text.contains(QStringLiteral("3")));
        QVERIFY(answers.seen[1].text.contains(QStringLiteral("4")));
        QCOMPARE(e->numberField()->text(), QStringLiteral("3"));
        QCOMPARE(DocumentRepository(AppState::instance().database).load(3, InvoiceModeCode)->comment, QStringLiteral("دیگری"));

        // Print of a new document saves it; printing again saves again under its own number.
        e->numberField()->setText(QStringLiteral("9"));
        click(e->printButton());
        click(e->printButton());
        QCOMPARE(printed, (QStringList{QStringLiteral("9/1"), QStringLiteral("9/1")}));
        QCOMPARE(answers.seen.size(), 2);

        // A save that cannot be written leaves the stored document as it was.
        AppState::instance().database.exec(
            QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON InvoiceList BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        e->commentField()->setPlainText(QStringLiteral("نو"));
        answers.answerOk();
        QVERIFY(!e->saveInvoice());
        QCOMPARE(answers.seen.size(), 3);
        QVERIFY(answers.seen[2].text.contains(QStringLiteral("locked")));
        QVERIFY(DocumentRepository(AppState::instance().database).exists(9, InvoiceModeCode));
        QVERIFY(!e->isReleased());
    }

    void sameNumberInBothKindsAndConversion()
    {
        pinCurrentDate(QDate(2026, 12, 12));
        EditorFixture f;
        DocumentRepository docs(AppState::instance().database);
        Document invoice;
        invoice.number = 1;
        invoice.mode = InvoiceModeCode;
        invoice.customerCode = 7;
        invoice.taxPercent = 9;
        invoice.lines = {{"1", "10", "", "1", "", "100", "0"}};
        docs.save(invoice);
        Document pre = invoice;
        pre.mode = PreInvoiceModeCode;
        pre.credit = QStringLiteral("ده روز");
        pre.comment = QStringLiteral("یادداشت");
        pre.lines = {{"1", "11", "", "2", "", "50", "0"}, {"2", "12", "", "1", "", "10", "0"}};
        docs.save(pre);

        InvoiceEditor *e = f.open(EditorView, QStringLiteral("1"), PreInvoiceModeCode);
        QCOMPARE(e->lines()->model()->rowCount(), 3);
        QCOMPARE(f.cell(0, C::ColArticleCode), QStringLiteral("11"));
        QCOMPARE(e->creditField()->text(), QStringLiteral("ده روز"));
        QVERIFY(e->creditField()->isReadOnly());
        QVERIFY(e->convertButton()->isVisible());
        QCOMPARE(e->customerField(QStringLiteral("edtILST_Unite")), QStringLiteral("تهران"));

        click(e->convertButton());
        QVERIFY(e->isReleased());
        QVERIFY(!docs.exists(1, PreInvoiceModeCode));
        const std::optional<Document> converted = docs.load(2, InvoiceModeCode);
        QVERIFY(converted);
        QCOMPARE(converted->date, QStringLiteral("1405/09/21"));
        QCOMPARE(converted->lines.size(), 2);
        QVERIFY(converted->comment.isEmpty());
        QCOMPARE(docs.load(1, InvoiceModeCode)->lines.size(), 1);
        QVERIFY(AppState::instance().preInvoicesChanged);
    }

    void convertingANewPreInvoiceUnderATakenNumberDeletesNothing()
    {
        EditorFixture f(EditorNew, {}, PreInvoiceModeCode);
        DocumentRepository docs(AppState::instance().database);
        Document other;
        other.number = 1;
        other.mode = PreInvoiceModeCode;
        other.customerCode = 8;
        other.taxPercent = 9;
        other.lines = {{"1", "12", "", "3", "", "1000", "0"}};
        docs.save(other);
        InvoiceEditor *e = f.editor;
        QCOMPARE(e->numberField()->text(), QStringLiteral("1")); // proposed before the other was stored
        e->fillCustomer(QStringLiteral("7"));
        ModalAnswerer answers;
        answers.answerOk();
        click(e->convertButton());
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QCOMPARE(answers.seen[0].text,
                 QStringLiteral("شماره 1 پیش از این برای پیش فاکتور دیگری ثبت شده است. لطفا شماره دیگری وارد نمایید."));
        QVERIFY(!e->isReleased());
        QCOMPARE(e->window()->focusWidget(), e->numberField());
        QCOMPARE(docs.load(1, PreInvoiceModeCode)->lines.size(), 1);
        QVERIFY(!docs.exists(1, InvoiceModeCode));
    }

    void enterMovesOneEditableCell()
    {
        EditorFixture f;
        GridView *view = f.editor->lines()->view();
        f.enterLine(0, QStringLiteral("10"), QStringLiteral("2"));
        QCOMPARE(view->currentIndex().column(), int(C::ColScale));
        f.typeInCell(QStringLiteral("جعبه"));
        QCOMPARE(view->currentIndex().column(), int(C::ColUnitPrice));
        f.typeInCell(QStringLiteral("1000"));
        QCOMPARE(view->currentIndex().column(), int(C::ColDiscount));
        f.typeInCell(QStringLiteral("100"));
        QCOMPARE(view->currentIndex(), view->model()->index(1, C::ColArticleCode));
        QCOMPARE(f.cell(0, C::ColUnitPrice), QStringLiteral("1000"));
        QCOMPARE(f.cell(0, C::ColDiscount), QStringLiteral("100"));
    }

    void screenshots()
    {
        EditorFixture f;
        InvoiceEditor *e = f.editor;
        e->fillCustomer(QStringLiteral("7"));
        GridModel *m = e->lines()->model();
        const QStringList codes{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
        for (int r = 0; r < 3; ++r) {
            if (r >= m->rowCount())
                m->appendRow({QString::number(r + 1)});
            e->lines()->view()->setCurrentIndex(m->index(r, C::ColArticleCode));
            e->fillArticleRow(codes[r]);
            m->setCell(r, C::ColQuantity, QString::number(r + 2));
        }
        e->recalcAllRows();
        saveShot(&f.host, QStringLiteral("invoice-new"));
        click(e->saveButton());
        InvoiceEditor *view = f.open(EditorView, QStringLiteral("1"), InvoiceModeCode);
        QVERIFY(view);
        DocumentRepository(AppState::instance().database).save([] {
            Document d;
            d.number = 1;
            d.mode = PreInvoiceModeCode;
            d.customerCode = 7;
            d.taxPercent = 9;
            d.credit = QStringLiteral("یک ماه");
            d.lines = {{"1", "10", "", "1", "", "1500000", "0"}};
            return d;
        }());
        f.open(EditorView, QStringLiteral("1"), PreInvoiceModeCode);
        saveShot(&f.host, QStringLiteral("preinvoice-view"));
    }
};

QTEST_MAIN(TestInvoiceEditor)
#include "tst_invoiceeditor.moc"
