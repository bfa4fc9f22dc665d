/*
 * Drives the invoice and pre-invoice editor through a real frame host. It checks numbering,
 * customer lookup, line arithmetic, edit and view modes, refused saves, conversion of pre-invoices
 * and scripted agreement runs. EditorFixture opens a test database, seeds customers and products,
 * and shows the editor. Its helpers type into grid cells and pick rows in the selection list that
 * the editor brings to the front. A fake printer replaces real printing: it records each request
 * in `printed` and, when `pdfFolder` is set, exports a PDF into `lastPdf`. checkAgreement reads
 * that PDF back as text and compares it with the grid, the totals boxes and the rows stored in
 * SQL.
 */
#include "appstate.h"
#include "clock.h"
#include "documentrepository.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "guitest.h"
#include "invoiceprint.h"
#include "invoiceeditor.h"
#include "jalalidateedit.h"
#include "numberformat.h"
#include "pdftext.h"
#include "reportexport.h"
#include "ksbutton.h"
#include "selectionlist.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;
using C = InvoiceEditor::Column;
using sarvek::test::foldedLetters;

namespace {

// Each print request, as "number/mode"; tests clear it before the prints they count.
QStringList printed;
// Where the printer writes each printout as a PDF, when set.
QString pdfFolder;
// Path of the PDF of the latest print, or empty if none was exported or the export failed;
// checkAgreement clears it before printing and requires it afterwards.
QString lastPdf;

// Stands in for the editor's printer (installed in initTestCase), so prints are observed instead
// of sent to a device.
void fakePrinter(QWidget *, const QString &number, const QString &mode)
{
    // Recorded before any export, so prints are counted even when no PDF folder is set.
    printed << number + u'/' + mode;
    if (pdfFolder.isEmpty())
        return;
    // Builds the printout from the stored document, so it shows what was saved, not what is on
    // screen.
    report::InvoicePrint print(AppState::instance().database, AppState::instance().folders.appDir);
    const std::optional<report::PreparedReport> r = print.prepare(number, mode);
    // Files are named after the running count of prints (1.pdf, 2.pdf, ...), so each print in a
    // script gets a new file.
    lastPdf = pdfFolder + QStringLiteral("/%1.pdf").arg(printed.size());
    // A report that can't be prepared or exported leaves lastPdf empty, and checkAgreement then
    // fails with "no printout".
    if (!r || !report::exportPdf(*r, lastPdf).ok)
        lastPdf.clear();
}

// Customer 7 has every field, so its lookup fills all the boxes. Customer 8 has only a name.
// Products 10, 11 and 12 cost 1,500,000, 250,000 and 1,000, and the worked totals in the tests
// come from these prices.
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

// Owns one signed-in test home and one frame host, and tracks which editor frame is open. Tests
// reopen frames through open(), which updates `editor`.
class EditorFixture
{
public:
    // Order matters: the database must be open and the user signed in before data is seeded and
    // the frame is shown.
    explicit EditorFixture(int mode = EditorNew, const QString &number = {}, const QString &kind = InvoiceModeCode)
    {
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        seedBaseData();
        host.resize(1356, 560);
        host.show();
        open(mode, number, kind);
    }

    // Mode and document number are handed over through AppState before showFrame, so the frame it
    // shows can find them there. The kind picks the frame name: the invoice code maps to
    // "frmInvoice", and anything else maps to "frmPreInvoice".
    InvoiceEditor *open(int mode, const QString &number, const QString &kind)
    {
        AppState::instance().invoiceEditorMode = mode;
        AppState::instance().selectedInvoiceIndex = number;
        editor = qobject_cast<InvoiceEditor *>(
            host.showFrame(kind == InvoiceModeCode ? QStringLiteral("frmInvoice") : QStringLiteral("frmPreInvoice")));
        return editor;
    }

    // Null unless the frame in front is a selection list; tests poll it with QTRY_VERIFY after an
    // action that opens one.
    SelectionList *list() const { return qobject_cast<SelectionList *>(host.currentFrame()); }

    // Picks the row of `code` in the selection list now in front.
    void pickInList(const QString &code)
    {
        SelectionList *l = list();
        QVERIFY(l);
        // Scans every row and selects the last one whose first cell equals the code; if none
        // match, the current row stays where it was.
        for (int r = 0; r < l->grid()->model()->rowCount(); ++r)
            if (l->grid()->cell(r, 0) == code)
                l->grid()->setCurrentRow(r);
        click(l->selectButton());
        // Selecting closes the list asynchronously, so the test waits until the editor is back in
        // front before touching it.
        QTRY_COMPARE(host.currentFrame(), editor);
    }

    // Types a product code into the line's code cell and picks it in the list.
    void enterLine(int row, const QString &code, const QString &quantity, const QString &discount = {})
    {
        // The code cell opens the product list when a code is typed into it. The quantity, and the
        // discount only when one is given, are typed after the product is picked.
        GridView *view = editor->lines()->view();
        view->goToCell(row, C::ColArticleCode);
        typeInCell(code);
        QTRY_VERIFY(list());
        pickInList(code);
        // Picking a product must leave the cursor on the quantity cell, or the quantity would be
        // typed into the wrong column.
        QCOMPARE(view->currentIndex().column(), int(C::ColQuantity));
        typeInCell(quantity);
        if (!discount.isEmpty()) {
            view->goToCell(row, C::ColDiscount);
            typeInCell(discount);
        }
    }

    // Replaces the open cell editor's text with `text` and commits it with Return, as a user
    // would.
    void typeInCell(const QString &text)
    {
        // A closed cell editor stays a child of the viewport until its deferred delete runs.
        // Flushing it first makes findChild return the editor that is open now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GridView *view = editor->lines()->view();
        auto *cellEditor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(cellEditor);
        cellEditor->selectAll();
        // With the text selected, a single Backspace empties the cell, which scripts write as
        // "<empty>".
        if (text.isEmpty())
            QTest::keyClick(cellEditor, Qt::Key_Backspace);
        // Each character is sent as text with an unknown key, so Persian letters and separators
        // arrive regardless of the keyboard layout.
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, cellEditor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(cellEditor, Qt::Key_Return);
        QCoreApplication::processEvents(); // what the event loop does after a key press
    }

    // One step of a script of the agreement test (see agreement_data).
    void step(const QString &line, ModalAnswerer &answers);
    // The grid, the totals boxes, the words, the stored rows and the printout agree.
    void checkAgreement(ModalAnswerer &answers);
    // Runs `action` and expects exactly one new message, with the expected caption, answered with
    // OK. A non-empty `shot` takes a screenshot of that message under that name.
    void expectRefusal(ModalAnswerer &answers, const std::function<void()> &action, const QString &shot = {});

    // Raw stored text of a cell, such as "3161000", as opposed to `shown`, which gives the
    // formatted display text, such as "3,161,000".
    QString cell(int row, int col) const { return editor->lines()->cell(row, col); }
    QString shown(int row, int col) const { return editor->lines()->model()->displayText(row, col); }

    TestHome home;
    FrameHost host;
    InvoiceEditor *editor = nullptr;
};

// Maps the column words used in scripts to grid columns; an unknown word gives -1.
int columnNamed(const QString &name)
{
    static const QHash<QString, int> columns{{QStringLiteral("code"), C::ColArticleCode},
                                             {QStringLiteral("name"), C::ColArticleName},
                                             {QStringLiteral("qty"), C::ColQuantity},
                                             {QStringLiteral("unit"), C::ColScale},
                                             {QStringLiteral("price"), C::ColUnitPrice},
                                             {QStringLiteral("disc"), C::ColDiscount}};
    return columns.value(name, -1);
}

// Looks the name up in the database rather than on screen, so tests compare the boxes with stored
// data.
QString customerName(const QString &code)
{
    return AppState::instance().database.scalar(QStringLiteral("SELECT CUST_Name FROM Customers WHERE CUST_ID = ?"), {code})
        .toString();
}

// Words of a script step: blanks separate them, "<empty>" stands for an empty text.
QStringList wordsOf(const QString &line)
{
    // Runs of blanks count as one separator, so missing trailing words read as empty through
    // QStringList::value.
    QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    for (QString &w : words)
        if (w == u"<empty>")
            w.clear();
    return words;
}

void EditorFixture::expectRefusal(ModalAnswerer &answers, const std::function<void()> &action, const QString &shot)
{
    // The count is taken before the action, so the comparison below counts only the message the
    // action raised.
    const qsizetype before = answers.seen.size();
    // Queues OK as the answer to the next message; without it the modal box would block the
    // action.
    answers.answerOk();
    if (!shot.isEmpty())
        answers.shootNext(&host, shot);
    action();
    QTRY_COMPARE(answers.seen.size(), before + 1);
    QCOMPARE(answers.seen.last().caption, QStringLiteral("هشدار"));
}

void EditorFixture::step(const QString &line, ModalAnswerer &answers)
{
    // The first word picks the action, and the later words are its arguments. arg returns an empty
    // text past the end, so optional arguments such as a discount or a shot name may be left off.
    const QStringList w = wordsOf(line);
    const QString verb = w.value(0);
    auto arg = [&](int i) { return w.value(i); };
    // Goes through the search button and the list, as a user picking a customer would.
    if (verb == u"pick-customer") {
        editor->customerCodeField()->setText(arg(1));
        click(editor->customerSearchButton());
        QTRY_VERIFY(list());
        pickInList(arg(1));
    } else if (verb == u"type-customer") {
        QLineEdit *box = editor->customerCodeField();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, arg(1));
    } else if (verb == u"leave-customer") {
        editor->customerCodeField()->setFocus();
        QTest::keyClick(editor->customerCodeField(), Qt::Key_Tab);
        QVERIFY(!editor->customerCodeField()->hasFocus());
    } else if (verb == u"boxes") {
        // An empty argument means the name box must be empty; otherwise it must show that
        // customer's stored name.
        QCOMPARE(editor->customerField(QStringLiteral("edtILST_CoName")), arg(1).isEmpty() ? QString() : customerName(arg(1)));
    } else if (verb == u"line") {
        // Appends at most one row, so a script may name the next row after the last one but can't
        // skip ahead.
        if (editor->lines()->model()->rowCount() <= arg(1).toInt())
            editor->lines()->model()->appendRow();
        enterLine(arg(1).toInt(), arg(2), arg(3), arg(4));
    } else if (verb == u"set") {
        editor->lines()->view()->goToCell(arg(1).toInt(), columnNamed(arg(2)));
        typeInCell(arg(3));
        QCOMPARE(cell(arg(1).toInt(), columnNamed(arg(2))), arg(3));
    } else if (verb == u"product") {
        editor->lines()->view()->goToCell(arg(1).toInt(), C::ColArticleCode);
        typeInCell(arg(2));
        QTRY_VERIFY(list());
        pickInList(arg(2));
    } else if (verb == u"refused") {
        // The cell must keep its old value and the cursor must stay on it. For example, "refused 0
        // disc 3270" on three units of product 12 (amount 3,000) leaves the discount unchanged.
        const int row = arg(1).toInt();
        const int column = columnNamed(arg(2));
        const QString before = cell(row, column);
        expectRefusal(answers, [&] {
            editor->lines()->view()->goToCell(row, column);
            typeInCell(arg(3));
        }, arg(4));
        QCOMPARE(cell(row, column), before);
        QCOMPARE(editor->lines()->view()->currentIndex(), editor->lines()->model()->index(row, column));
    } else if (verb == u"note") {
        // A row that is set aside carries a note; the step needs only that some note is present,
        // not its wording.
        QVERIFY2(!editor->lines()->model()->rowNote(arg(1).toInt()).isEmpty(), qPrintable(line));
    } else if (verb == u"total") {
        QCOMPARE(editor->summaryField(4)->text(), arg(1));
    } else if (verb == u"number") {
        editor->numberField()->setText(arg(1));
    } else if (verb == u"print-refused") {
        // Checks that nothing was printed and nothing was stored. A non-empty argument also
        // requires focus to move to the widget of that object name.
        printed.clear();
        const int stored = DocumentRepository(AppState::instance().database).count();
        expectRefusal(answers, [&] { click(editor->printButton()); });
        QVERIFY(printed.isEmpty());
        QCOMPARE(DocumentRepository(AppState::instance().database).count(), stored);
        if (!arg(1).isEmpty())
            QCOMPARE(editor->window()->focusWidget()->objectName(), arg(1));
    } else if (verb == u"convert-refused") {
        const int stored = DocumentRepository(AppState::instance().database).count();
        expectRefusal(answers, [&] { click(editor->convertButton()); });
        QVERIFY(!editor->isReleased());
        QCOMPARE(DocumentRepository(AppState::instance().database).count(), stored);
    } else if (verb == u"convert") {
        // The number is read before converting, because conversion stores the new invoice under
        // it. The new invoice is then opened in view mode so later steps check it.
        const double next = DocumentRepository(AppState::instance().database).nextNumber(InvoiceModeCode);
        click(editor->convertButton());
        QVERIFY(editor->isReleased());
        QTRY_VERIFY(!host.frame(QStringLiteral("frmPreInvoice")));
        open(EditorView, plainText(next), InvoiceModeCode);
    } else if (verb == u"stored-preinvoice") {
        // Another pre-invoice of that number with one line, kept whole through the script.
        Document other;
        other.number = arg(1).toDouble();
        other.mode = PreInvoiceModeCode;
        other.customerCode = 8;
        other.taxPercent = 9;
        // One line of product 12 at 1,000 for quantity 5 with 9% tax, a total of 5,450, which
        // "other-intact" expects unchanged.
        other.lines = {{"1", "12", "", "5", "", "1000", "0"}};
        DocumentRepository(AppState::instance().database).save(other);
    } else if (verb == u"other-intact") {
        const std::optional<Document> other = DocumentRepository(AppState::instance().database).load(arg(1).toDouble(),
                                                                                                       PreInvoiceModeCode);
        QVERIFY(other);
        QCOMPARE(other->lines.size(), 1);
        QCOMPARE(other->totalPrice, 5450.0);
    } else if (verb == u"old-document") {
        // As an older version stored it after its first line was dropped: rows 2 and 3.
        Database &db = AppState::instance().database;
        // Writes header and line rows directly with row numbers 2 and 3, leaving a gap at 1 for
        // "rows" to test.
        db.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                               "ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (1, '1405/01/01', 9, '0', 0, '1', 7)"));
        for (int row : {2, 3})
            db.exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, "
                                   "Inv_Discount, Inv_ILST_Mode) VALUES (1, ?, 12, ?, 1000, 0, '1')"),
                    {row, row});
    } else if (verb == u"open") {
        // Any mode word other than "edit" or "view" opens a new document.
        const int mode = arg(1) == u"edit" ? EditorEdit : arg(1) == u"view" ? EditorView : EditorNew;
        // The open frame is released and the test waits for it to close, so showFrame builds a
        // fresh frame rather than reusing the old one.
        if (editor && !editor->isReleased())
            editor->releaseFrame();
        QTRY_VERIFY(!host.frame(arg(2) == u"pre" ? QStringLiteral("frmPreInvoice") : QStringLiteral("frmInvoice")));
        open(mode, arg(3), arg(2) == u"pre" ? PreInvoiceModeCode : InvoiceModeCode);
    } else if (verb == u"rows") {
        for (int r = 0; r < editor->lines()->model()->rowCount(); ++r)
            QCOMPARE(cell(r, C::ColRow), QString::number(r + 1));
    } else if (verb == u"check") {
        checkAgreement(answers);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + line));
    }
}

// Saves unless in view mode, prints, and then cross-checks four sources: grid rows, SQL rows, the
// totals boxes and the PDF text.
void EditorFixture::checkAgreement(ModalAnswerer &answers)
{
    const qsizetype warnings = answers.seen.size();
    // A hidden save button marks view mode, where the stored document is printed as it stands.
    const bool viewing = editor->saveButton()->isHidden();
    if (!viewing)
        QVERIFY(editor->saveInvoice());
    lastPdf.clear();
    click(editor->printButton());
    // Printing must raise no message here; a refusal would mean the grid and the stored data
    // disagree.
    QCOMPARE(answers.seen.size(), warnings);
    QVERIFY2(!lastPdf.isEmpty(), "no printout");
    const QString printedText = foldedLetters(pdfText(lastPdf));
    QVERIFY(!printedText.isEmpty());
    // pdftotext sometimes sets blanks between the letters of a Persian word: texts are
    // compared without blanks, figures as they stand.
    auto compact = [](const QString &text) { return foldedLetters(text).remove(u' '); };
    const QString printedLetters = compact(printedText);

    // The lines the grid counts: no note, a total.
    const GridModel *m = editor->lines()->model();
    // A row counts only if it has no note and its total parses to a non-zero number. Rows that are
    // set aside but name a product must not appear in the printout.
    QList<int> counted;
    QStringList setAsideNames;
    for (int r = 0; r < m->rowCount(); ++r) {
        double total = 0;
        if (m->rowNote(r).isEmpty() && parseNumber(m->cell(r, C::ColTotal), &total) && total != 0)
            counted << r;
        else if (!m->cell(r, C::ColArticleName).isEmpty())
            setAsideNames << m->cell(r, C::ColArticleName);
    }

    // The stored rows, read back with SQL.
    const QString number = editor->numberField()->text().trimmed();
    QSqlQuery stored = AppState::instance().database.exec(
        QStringLiteral("SELECT Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount FROM Invoice "
                       "WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ? ORDER BY Inv_Row"),
        {number, editor->modeCode()});
    double gridTotal = 0;
    // Counted rows must be stored in grid order with row numbers 1, 2, 3..., with no gaps where
    // rows were set aside.
    for (int i = 0; i < counted.size(); ++i) {
        const int r = counted[i];
        QVERIFY2(stored.next(), qPrintable(QStringLiteral("grid row %1 is not stored").arg(r + 1)));
        QCOMPARE(stored.value(0).toDouble(), double(i + 1));
        for (const auto &[column, field] : {std::pair{int(C::ColArticleCode), 1}, {int(C::ColQuantity), 2},
                                            {int(C::ColUnitPrice), 3}, {int(C::ColDiscount), 4}}) {
            double shown = 0;
            // An empty discount cell is compared as 0, the value the store holds for it.
            parseNumber(m->cell(r, column).isEmpty() ? QStringLiteral("0") : m->cell(r, column), &shown);
            QCOMPARE(stored.value(field).toDouble(), shown);
        }
        gridTotal += m->cell(r, C::ColTotal).toDouble();
        // The printout shows the line with the grid's figures.
        QVERIFY2(printedLetters.contains(compact(m->cell(r, C::ColArticleName))), qPrintable(m->cell(r, C::ColArticleName)));
        for (int column : {int(C::ColAmount), int(C::ColAfterDiscount), int(C::ColTax), int(C::ColTotal)})
            QVERIFY2(printedText.contains(m->displayText(r, column)), qPrintable(m->displayText(r, column)));
    }
    // Any stored row left over means the store holds a line the grid sets aside.
    QVERIFY2(!stored.next(), "a row is stored that the grid does not count");
    for (const QString &name : setAsideNames)
        QVERIFY2(!printedLetters.contains(compact(name)), qPrintable(name));

    // The totals boxes sum the counted lines; the stored total and the printout agree with them.
    QCOMPARE(editor->summaryField(4)->text(), formatNumber(gridTotal, QStringLiteral("%.0n")));
    const double storedTotal = AppState::instance().database.scalar(
        QStringLiteral("SELECT ILST_TotalPrice FROM InvoiceList WHERE ILST_Index = ? AND ILST_Mode = ?"),
        {number, editor->modeCode()}).toDouble();
    QCOMPARE(formatNumber(storedTotal, QStringLiteral("%.0n")), editor->summaryField(4)->text());
    // Fields 0 to 4 are figures and must appear verbatim in the PDF text. Field 5 holds the total
    // in words and is compared without blanks.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(printedText.contains(editor->summaryField(i)->text()), qPrintable(editor->summaryField(i)->text()));
    QVERIFY2(printedLetters.contains(compact(editor->summaryField(5)->text())), qPrintable(editor->summaryField(5)->text()));

    // The customer on screen is the stored and printed one.
    const QString customer = AppState::instance().database.scalar(
        QStringLiteral("SELECT ILST_CUST_Code FROM InvoiceList WHERE ILST_Index = ? AND ILST_Mode = ?"),
        {number, editor->modeCode()}).toString();
    // The stored customer code is read as text and shown through plainText, so a stored "7.0" and
    // the box's "7" compare equal.
    QCOMPARE(plainText(customer.toDouble()), editor->customerCodeField()->text());
    QCOMPARE(editor->customerField(QStringLiteral("edtILST_CoName")), customerName(customer));
    QVERIFY(printedLetters.contains(compact(customerName(customer))));
}

} // namespace

class TestInvoiceEditor : public QObject
{
    Q_OBJECT

private slots:
    // Frames must be registered before any fixture can show them; the fake printer stays installed
    // for every test.
    void initTestCase()
    {
        registerFrames();
        InvoiceEditor::setPrinter(&fakePrinter);
    }

    // A cell editor closed twice or opened over an open one makes the views warn.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("editor|editing failed"))); }

    // Undoes any date pinned by a test, so later tests see the real clock.
    void cleanup() { pinCurrentDate(std::nullopt); }

    // The date is pinned so the proposed Jalali date can be compared exactly.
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
        // Phone 1, fax and phone 2 of customer 7, joined with dashes in that order.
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

        // Adds the second row only if entering the first one did not already add it.
        if (e->lines()->model()->rowCount() < 2)
            e->lines()->model()->appendRow();
        QCOMPARE(f.cell(1, C::ColRow), QStringLiteral("2"));
        // 4 × 250,000 = 1,000,000 with no discount; 9% tax = 90,000; total 1,090,000. The summary
        // adds both lines.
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
        // A complete document saves without any message and releases the frame.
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

    // Stores document 4 directly, then reopens it in edit mode and in view mode to check which
    // controls are locked.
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
        // 3 × 1,000 = 3,000 plus 9% tax (270) gives 3,270, recomputed on load from the stored
        // line.
        QCOMPARE(f.cell(0, C::ColTotal), QStringLiteral("3270"));
        // In edit mode the number, date and customer are locked but the lines stay editable.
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

    // Expects the next invoice number to be one past the highest stored, 6 after 1, 2 and 5. The
    // new invoice gets a tax of 10 although document 5 has 9. Pre-invoices are numbered and
    // defaulted on their own: with none stored, the number is 1 and the tax is 9.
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

    // The first print also checks the exact wording of the refusal and that the message offers no
    // Abort button.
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
        // Abort declines the free number (4) the message offers, so the save fails and the number
        // box keeps 3.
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
        // After the failed write, document 9 is still stored and the frame stays open.
        QVERIFY(DocumentRepository(AppState::instance().database).exists(9, InvoiceModeCode));
        QVERIFY(!e->isReleased());
    }

    // Invoice 1 and pre-invoice 1 share a number; each kind keeps its own lines, and converting
    // the pre-invoice must not touch the invoice.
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
        // Two stored lines plus one more row in the grid.
        QCOMPARE(e->lines()->model()->rowCount(), 3);
        QCOMPARE(f.cell(0, C::ColArticleCode), QStringLiteral("11"));
        QCOMPARE(e->creditField()->text(), QStringLiteral("ده روز"));
        QVERIFY(e->creditField()->isReadOnly());
        QVERIFY(e->convertButton()->isVisible());
        QCOMPARE(e->customerField(QStringLiteral("edtILST_Unite")), QStringLiteral("تهران"));

        // Conversion deletes pre-invoice 1 and stores invoice 2, the next invoice number. The new
        // invoice takes today's pinned date and both lines, but not the comment.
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

    // The editor proposed number 1 before another pre-invoice took it. Converting must then warn
    // and move focus to the number box, leaving the other document and the invoice table
    // unchanged.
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

    // Each script drives the real editor; after every "check" the grid, the totals boxes, the
    // words, the stored rows and the printed text agree.
    void agreement_data()
    {
        // Each row names the kind of document to open and a script of steps for
        // EditorFixture::step.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("script");
        const QString invoice = QStringLiteral("invoice");
        const QString pre = QStringLiteral("pre");
        QTest::newRow("the worked example") << invoice << QStringList{
            "pick-customer 7", "line 0 10 2 100000", "total 3,161,000", "check"};
        // Product 12 with quantity 1, then changed to product 10: 1,500,000 × 1.09 = 1,635,000.
        QTest::newRow("a product changed after its quantity is computed anew") << invoice << QStringList{
            "pick-customer 7", "line 0 12 1", "check", "product 0 10", "total 1,635,000", "check"};
        QTest::newRow("an emptied quantity is set aside") << invoice << QStringList{
            "pick-customer 7", "line 0 10 2", "line 1 11 4", "check", "set 1 qty <empty>", "note 1",
            "total 3,270,000", "check", "set 1 qty 0", "note 1", "check", "set 1 qty 1", "total 3,542,500", "check"};
        // A discount of 3,270 on an amount of 3,000 is refused. A discount of 100 gives 2,900 ×
        // 1.09 = 3,161. A quantity of 0.05 is refused because its amount of 50 would fall below
        // that discount.
        QTest::newRow("a discount above the amount is refused") << invoice << QStringList{
            "pick-customer 7", "line 0 12 3", "refused 0 disc 3270 refused-discount", "total 3,270", "check",
            "set 0 disc 100", "total 3,161", "check", "refused 0 qty 0.05", "check"};
        QTest::newRow("negative entries are refused") << invoice << QStringList{
            "pick-customer 7", "line 0 12 3", "refused 0 qty -2", "refused 0 price -5", "refused 0 disc -1",
            "total 3,270", "check"};
        // A 200,000 discount fits product 10, but after switching to product 12 (amount 1,000) the
        // line is set aside and the total drops to 0.
        QTest::newRow("a product whose price makes the discount too large is set aside") << invoice << QStringList{
            "pick-customer 7", "line 0 10 1 200000", "check", "product 0 12", "note 0", "total 0", "check"};
        QTest::newRow("an unknown customer is refused") << invoice << QStringList{
            "type-customer 99", "leave-customer", "boxes <empty>", "line 0 10 1", "print-refused edtSTRD_CUST_Code",
            "pick-customer 8", "boxes 8", "check"};
        QTest::newRow("the boxes follow the code box") << invoice << QStringList{
            "pick-customer 7", "boxes 7", "line 0 11 1", "check", "type-customer 8", "boxes <empty>",
            "leave-customer", "boxes 8", "check", "type-customer 7", "boxes <empty>", "check"};
        // A comma separating groups is accepted ("1,500" gives 1,500 × 1,000 × 1.09 = 1,635,000),
        // while "2,5" is refused. Fractional, zero or negative document numbers block printing and
        // move focus to the number box.
        QTest::newRow("numbers and codes") << invoice << QStringList{
            "pick-customer 7", "line 0 12 1", "refused 0 qty 2,5", "refused 0 qty -5", "refused 0 code 0",
            "refused 0 code 2.5", "refused 0 code -3", "refused 0 price 10000000000000000",
            "refused 0 qty 1000000000000", "set 0 qty 1,500", "total 1,635,000", "check",
            "number 2.5", "print-refused edtILST_Index", "number 0", "print-refused edtILST_Index",
            "number -3", "print-refused edtILST_Index", "number 4", "check"};
        QTest::newRow("rows are numbered 1..n") << invoice << QStringList{
            "old-document", "open edit invoice 1", "rows", "line 2 11 1", "rows", "check"};
        QTest::newRow("a new pre-invoice does not convert over another") << pre << QStringList{
            "stored-preinvoice 1", "open new pre", "pick-customer 7", "line 0 10 1", "number 2", "check",
            "number 1", "convert-refused", "other-intact 1", "number 2", "convert", "other-intact 1", "check"};
    }

    // QVERIFY and QCOMPARE inside step return only from step, so the loop checks for failure after
    // each line and stops there, naming the step that failed.
    void agreement()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, script);
        // Reading the printout needs the external pdftotext tool, so the test is skipped without
        // it.
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is needed to read the printout");
        EditorFixture f(EditorNew, {}, kind == u"pre" ? PreInvoiceModeCode : InvoiceModeCode);
        // Focus steps such as Tab out of the code box need the window to be active.
        f.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.host));
        // Setting the folder turns on PDF export in fakePrinter; it is cleared at the end so other
        // tests only record prints.
        pdfFolder = f.home.path();
        ModalAnswerer answers;
        for (const QString &line : script) {
            f.step(line, answers);
            if (QTest::currentTestFailed())
                qWarning("failed at step: %s", qPrintable(line));
            QVERIFY2(!QTest::currentTestFailed(), qPrintable(line));
        }
        // Every message during the script must have been expected by a step.
        QCOMPARE(answers.unexpectedCount(), 0);
        pdfFolder.clear();
    }

    // Return on each cell moves to the next editable cell, so unit, price and discount follow the
    // quantity. The discount is the last editable cell, and Return there moves to the code cell of
    // the next row.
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

    // Rows are filled through the model and fillArticleRow instead of by typing. recalcAllRows
    // then recomputes the totals before the screenshot.
    void screenshots()
    {
        EditorFixture f;
        InvoiceEditor *e = f.editor;
        e->fillCustomer(QStringLiteral("7"));
        GridModel *m = e->lines()->model();
        const QStringList codes{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
        for (int r = 0; r < 3; ++r) {
            // Appends a row with its row number only when entering earlier rows did not already
            // add it.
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
        // The pre-invoice is stored directly and opened in view mode for the second screenshot.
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
