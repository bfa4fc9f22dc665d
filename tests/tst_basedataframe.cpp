/*
 * Drives the base-data frame through its widgets the way a user would, then checks both what the
 * frame shows and what lands in the shared database. Each test builds a Scene, which opens the
 * database and signs a user in, and then shows the frame in a host. Rows seeded with storeCustomer
 * and storeArticle go straight through the repositories and appear in a grid only when the frame
 * loads. Message boxes are caught by a ModalAnswerer, which records each box and answers with the
 * button queued before the press that opens it. Frames are registered once, in initTestCase,
 * before any Scene opens one.
 */
#include "appstate.h"
#include "articlerepository.h"
#include "basedataframe.h"
#include "customerrepository.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "guitest.h"
#include "ksbutton.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Expected caption of the warning boxes that the frame raises on refused entries; several tests
// compare against it.
const QString warning = QStringLiteral("هشدار");
// Caption of the store button while adding; tests compare against it to tell whether the frame has
// left edit mode.
const QString addCaption = QStringLiteral("افزودن");
// Caption of the store button while a loaded row is being edited.
const QString updateCaption = QStringLiteral("بروز رسانی");

// Every repository call and raw statement in these tests goes through this one database, held by
// the AppState singleton, so the frame and the checks see the same rows.
Database &db()
{
    return AppState::instance().database;
}

// The base-data frame in a host of the main window's content size, with a signed-in user.
struct Scene
{
    // The default user is admin. The first test passes a name padded with spaces to show that the
    // stored author is trimmed. Members are built before this body runs, so the host already
    // exists when the database is opened and the user signed in.
    explicit Scene(const QString &user = QStringLiteral("admin"))
    {
        home.openDatabase();
        home.signInAs(user, 0);
    }

    // Must be called before set, text, button or selectRow, because those all search frame for
    // children and frame stays null until now. At this height the customer panel has a scroll
    // range, which the first test relies on. qobject_cast gives null if the registered frame is
    // not a BaseDataFrame, and the first test checks for that.
    BaseDataFrame *open()
    {
        host.resize(1356, 560);
        host.show();
        frame = qobject_cast<BaseDataFrame *>(host.showFrame(QStringLiteral("frmBaseData")));
        return frame;
    }

    void set(const QString &name, const QString &text) const
    {
        // Multi-line boxes take the whole text in one step.
        if (auto *memo = frame->findChild<QPlainTextEdit *>(name)) {
            memo->setPlainText(text);
            return;
        }
        // Line edits are cleared and then typed into one character at a time with press and
        // release events, so whatever the box does with typed input applies as it would for a
        // user. On failure, QVERIFY2 names the missing box, returns from this helper, and marks
        // the test failed.
        QLineEdit *edit = frame->findChild<QLineEdit *>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->clear();
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Reads a plain-text box first, or else the line edit of the same name; used to check what the
    // frame cleared or kept.
    QString text(const QString &name) const
    {
        if (auto *memo = frame->findChild<QPlainTextEdit *>(name))
            return memo->toPlainText();
        return frame->findChild<QLineEdit *>(name)->text();
    }

    // Finds a frame button by object name; press clicks it through the shared click helper, and
    // the tests read the results right after it returns.
    KsButton *button(const QString &name) const { return frame->findChild<KsButton *>(name); }
    void press(const QString &name) const { click(button(name)); }

    // Scans every row and makes each row whose first column equals code the current row, so among
    // duplicates the last match wins. The closing compare fails the test when no row matched, for
    // example when the grid was not reloaded after seeding.
    void selectRow(Grid *grid, const QString &code) const
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->cell(r, 0) == code)
                grid->setCurrentRow(r);
        QCOMPARE(grid->currentCell(0), code);
    }

    // Declared first, so it is destroyed last, after the host and its frame.
    TestHome home;
    FrameHost host;
    // Set by open; null until then.
    BaseDataFrame *frame = nullptr;
};

// Writes a customer straight through the repository, bypassing the frame, with a fixed phone, city
// and admin author. The frame shows it only after its next load, as the loadCustomers call in the
// first test shows.
void storeCustomer(double id, const QString &name)
{
    Customer c;
    c.id = id;
    c.name = name;
    c.phone1 = QStringLiteral("021-8888");
    c.city = QStringLiteral("تهران");
    c.author = QStringLiteral("admin");
    CustomerRepository(db()).add(c);
}

// Writes an article the same way, always with hasPrice set, so the frame's price handling meets a
// stored price.
void storeArticle(double code, const QString &name, double price)
{
    Article a;
    a.code = code;
    a.name = name;
    a.scale = QStringLiteral("عدد");
    a.hasPrice = true;
    a.price = price;
    ArticleRepository(db()).add(a);
}

} // namespace

class TestBaseDataFrame : public QObject
{
    Q_OBJECT

private slots:
    // Must run before any Scene::open, which looks the frame up by its registered name.
    void initTestCase() { registerFrames(); }

    // Traces one customer through add, load and a change of code. The input is padded and uses
    // Persian digits: " ۱۲ " must be stored as 12, and the name and address are trimmed at both
    // ends while inner line breaks stay. The comment is kept exactly, including its empty middle
    // line.
    void addLoadAndMoveACustomer()
    {
        Scene scene(QStringLiteral("  sara  "));
        BaseDataFrame *f = scene.open();
        QVERIFY(f);
        // The frame opens on the customers tab, and the grid is empty because nothing was seeded.
        QCOMPARE(f->tabs()->currentIndex(), int(BaseDataFrame::CustomersTab));
        QCOMPARE(f->customerGrid()->model()->rowCount(), 0);

        scene.set(QStringLiteral("edtCUST_ID"), QStringLiteral(" ۱۲ "));
        scene.set(QStringLiteral("edtCUST_Name"), QStringLiteral("  شرکت آوا  "));
        scene.set(QStringLiteral("edtCUST_ECO_Code"), QStringLiteral("411"));
        scene.set(QStringLiteral("mmoCUST_Address"), QStringLiteral("\n  خیابان اول\nپلاک ۲  \n"));
        scene.set(QStringLiteral("mmoCUST_Comment"), QStringLiteral("خط یک\n\nخط سه"));
        // The add button is below the fields: on a small screen the panel is scrolled to it.
        QScrollBar *panelScroll = f->findChild<QAbstractScrollArea *>(QStringLiteral("scrlbxCustomer"))->verticalScrollBar();
        // Scrolling to the end before pressing lets the test see the store reset the scroll value
        // to 0.
        QVERIFY(panelScroll->maximum() > 0);
        panelScroll->setValue(panelScroll->maximum());
        scene.press(QStringLiteral("btnCustomerAdd"));
        // Then the panel returns to its first box, for the next customer.
        QCOMPARE(panelScroll->value(), 0);
        // After a store, keyboard focus goes back to the ID box, ready for the next code.
        QCOMPARE(f->window()->focusWidget(), f->findChild<QLineEdit *>(QStringLiteral("edtCUST_ID")));

        std::optional<Customer> stored = CustomerRepository(db()).find(12);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("شرکت آوا"));
        QCOMPARE(stored->ecoCode, QStringLiteral("411"));
        QCOMPARE(stored->address, QStringLiteral("خیابان اول\nپلاک ۲"));
        QCOMPARE(stored->comment, QStringLiteral("خط یک\n\nخط سه"));
        // The author is the trimmed sign-in name, and grid column 15 shows it.
        QCOMPARE(stored->author, QStringLiteral("sara"));
        QCOMPARE(f->customerGrid()->model()->rowCount(), 1);
        QCOMPARE(f->customerGrid()->cell(0, 0), QStringLiteral("12"));
        QCOMPARE(f->customerGrid()->cell(0, 15), QStringLiteral("sara"));
        // A successful add empties both line edits and memos.
        QCOMPARE(scene.text(QStringLiteral("edtCUST_ID")), QString());
        QCOMPARE(scene.text(QStringLiteral("mmoCUST_Address")), QString());

        // Load for editing, then store under a new code; another user makes the change.
        storeCustomer(5, QStringLiteral("پنجم"));
        // The customer seeded directly is not in the grid until this reload.
        f->loadCustomers();
        scene.selectRow(f->customerGrid(), QStringLiteral("12"));
        scene.press(QStringLiteral("btnCustomerEdit"));
        // Edit sets AppState::editMode to 1 and renames the store button. The fields show the
        // stored, trimmed values, not what was typed earlier.
        QCOMPARE(AppState::instance().editMode, 1);
        QCOMPARE(scene.button(QStringLiteral("btnCustomerAdd"))->caption(), updateCaption);
        QCOMPARE(scene.text(QStringLiteral("edtCUST_ID")), QStringLiteral("12"));
        QCOMPARE(scene.text(QStringLiteral("mmoCUST_Address")), QStringLiteral("خیابان اول\nپلاک ۲"));
        QCOMPARE(f->customerGrid()->model()->rowCount(), 2);
        // Changing the current user between load and store shows that the author is taken at store
        // time.
        AppState::instance().currentUserId = QStringLiteral("reza");
        scene.set(QStringLiteral("edtCUST_ID"), QStringLiteral("40"));
        scene.set(QStringLiteral("edtCUST_City"), QStringLiteral("اصفهان"));
        scene.press(QStringLiteral("btnCustomerAdd"));

        // Storing the loaded row under code 40 moves it: code 12 is gone, unchanged fields carry
        // over, the city takes its new value, and the unrelated row 5 stays as it was.
        QVERIFY(!CustomerRepository(db()).exists(12));
        stored = CustomerRepository(db()).find(40);
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("شرکت آوا"));
        QCOMPARE(stored->city, QStringLiteral("اصفهان"));
        QCOMPARE(stored->comment, QStringLiteral("خط یک\n\nخط سه"));
        QCOMPARE(stored->author, QStringLiteral("reza"));
        QCOMPARE(CustomerRepository(db()).find(5)->name, QStringLiteral("پنجم"));
        QCOMPARE(f->customerGrid()->model()->rowCount(), 2);
        // Row 1 holds 40 while 5 is the other row, so the order is not by code as text, where "40"
        // would sort before "5".
        QCOMPARE(f->customerGrid()->cell(1, 0), QStringLiteral("40"));
        // The store leaves edit mode and restores the add caption.
        QCOMPARE(AppState::instance().editMode, 0);
        QCOMPARE(scene.button(QStringLiteral("btnCustomerAdd"))->caption(), addCaption);
        QCOMPARE(scene.text(QStringLiteral("edtCUST_ID")), QString());
    }

    // Adds two articles, the second without a price, then edits the first to change its price.
    void addAndUpdateAProduct()
    {
        Scene scene;
        BaseDataFrame *f = scene.open();
        f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
        scene.set(QStringLiteral("edtARTC_Code"), QStringLiteral("7"));
        scene.set(QStringLiteral("edtARTC_Name"), QStringLiteral(" پیچ ۱۰ "));
        scene.set(QStringLiteral("mmoARTC_Specifications"), QStringLiteral("فولادی\nگالوانیزه "));
        scene.set(QStringLiteral("edtARTC_Scale"), QStringLiteral("بسته"));
        scene.set(QStringLiteral("edtARTC_AgentPrice"), QStringLiteral("1234567.5"));
        scene.press(QStringLiteral("btnProductAdd"));
        scene.set(QStringLiteral("edtARTC_Code"), QStringLiteral("3"));
        scene.set(QStringLiteral("edtARTC_Name"), QStringLiteral("خدمات نصب"));
        scene.press(QStringLiteral("btnProductAdd"));

        Grid *list = f->productGrid();
        QCOMPARE(list->model()->rowCount(), 2);
        // Code 3, added second, is listed first.
        QCOMPARE(list->cell(0, 0), QStringLiteral("3"));
        // An article stored without a price shows an empty price cell and is stored with hasPrice
        // false rather than as a zero price.
        QCOMPARE(list->model()->displayText(0, 5), QString());
        QCOMPARE(list->cell(1, 1), QStringLiteral("پیچ ۱۰"));
        // 1234567.5 is displayed with group separators and three decimals.
        QCOMPARE(list->model()->displayText(1, 5), QStringLiteral("1,234,567.500"));
        // The trailing space is trimmed and the inner line break is kept.
        QCOMPARE(ArticleRepository(db()).find(7)->specifications, QStringLiteral("فولادی\nگالوانیزه"));
        QVERIFY(!ArticleRepository(db()).find(3)->hasPrice);

        scene.selectRow(list, QStringLiteral("7"));
        scene.press(QStringLiteral("btnProductEdit"));
        // The edit box shows the price as stored, without grouping.
        QCOMPARE(scene.text(QStringLiteral("edtARTC_AgentPrice")), QStringLiteral("1234567.5"));
        QCOMPARE(scene.text(QStringLiteral("mmoARTC_Specifications")), QStringLiteral("فولادی\nگالوانیزه"));
        QCOMPARE(scene.button(QStringLiteral("btnProductAdd"))->caption(), updateCaption);
        // Persian digits are accepted and stored as the number 2500.
        scene.set(QStringLiteral("edtARTC_AgentPrice"), QStringLiteral("۲۵۰۰"));
        scene.press(QStringLiteral("btnProductAdd"));
        QCOMPARE(ArticleRepository(db()).find(7)->price, 2500.0);
        // The update replaced the row rather than adding a third one.
        QCOMPARE(ArticleRepository(db()).all().size(), 2);
        QCOMPARE(scene.button(QStringLiteral("btnProductAdd"))->caption(), addCaption);
    }

    // Each row picks the tab, whether a row is loaded first, the typed code and price, and the
    // exact warning expected. A code made only of spaces counts as empty and gets the empty-field
    // message. Any other text that is not a number, including "1 OR 1=1" in update mode, gets the
    // not-a-number message. A price with letters is refused even when the code is valid.
    void entriesThatAreNotNumbersAreRefused_data()
    {
        QTest::addColumn<bool>("product");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("text");
        const QString customerCode = QStringLiteral("کد مشتری");
        const QString productCode = QStringLiteral("کد کالا");
        QTest::newRow("customer, empty code") << false << false << QStringLiteral("  ") << QString()
                                              << QStringLiteral("«%1» را وارد کنید.").arg(customerCode);
        QTest::newRow("customer, code is a word") << false << false << QStringLiteral("12a") << QString()
                                                  << QStringLiteral("«%1» باید عدد باشد.").arg(customerCode);
        QTest::newRow("customer update, code is a word") << false << true << QStringLiteral("1 OR 1=1") << QString()
                                                         << QStringLiteral("«%1» باید عدد باشد.").arg(customerCode);
        QTest::newRow("product, empty code") << true << false << QString() << QStringLiteral("10")
                                             << QStringLiteral("«%1» را وارد کنید.").arg(productCode);
        QTest::newRow("product, code is a word") << true << false << QStringLiteral("یک") << QStringLiteral("10")
                                                 << QStringLiteral("«%1» باید عدد باشد.").arg(productCode);
        QTest::newRow("product, price is a word") << true << false << QStringLiteral("9") << QStringLiteral("ده هزار")
                                                  << QStringLiteral("«قیمت محصول» باید عدد باشد.");
        QTest::newRow("product update, price is a word") << true << true << QStringLiteral("1") << QStringLiteral("12,5x")
                                                         << QStringLiteral("«قیمت محصول» باید عدد باشد.");
    }

    // One customer and one article with code 1 are seeded, so that edit has a row to load and the
    // checks can show that nothing changed. After the single warning, the typed entries stay in
    // their boxes, editMode and the editing flag are as they were before the press, and each table
    // still holds only its seeded row with its old name and price.
    void entriesThatAreNotNumbersAreRefused()
    {
        QFETCH(bool, product);
        QFETCH(bool, editing);
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, text);
        Scene scene;
        storeCustomer(1, QStringLiteral("یکم"));
        storeArticle(1, QStringLiteral("یکم"), 100);
        BaseDataFrame *f = scene.open();
        if (product)
            f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
        const QString prefix = product ? QStringLiteral("ARTC_") : QStringLiteral("CUST_");
        const QString codeField = product ? QStringLiteral("edtARTC_Code") : QStringLiteral("edtCUST_ID");
        const QString nameField = QStringLiteral("edt") + prefix + QStringLiteral("Name");
        // With a single row in the grid, edit loads that row without a selectRow call.
        if (editing)
            scene.press(product ? QStringLiteral("btnProductEdit") : QStringLiteral("btnCustomerEdit"));
        scene.set(codeField, code);
        scene.set(nameField, QStringLiteral("نام تازه"));
        if (product)
            scene.set(QStringLiteral("edtARTC_AgentPrice"), price);
        // Taken before the refused press, so the check can show that the press left edit mode
        // alone.
        const int editMode = AppState::instance().editMode;

        // Answers OK to the warning; exactly one box must appear.
        ModalAnswerer answers;
        answers.answerOk();
        scene.press(product ? QStringLiteral("btnProductAdd") : QStringLiteral("btnCustomerAdd"));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, warning);
        QCOMPARE(answers.seen[0].text, text);

        QCOMPARE(scene.text(codeField), code);
        QCOMPARE(scene.text(nameField), QStringLiteral("نام تازه"));
        QCOMPARE(AppState::instance().editMode, editMode);
        QCOMPARE(editing, product ? f->isEditingArticle() : f->isEditingCustomer());
        QCOMPARE(CustomerRepository(db()).all().size(), 1);
        QCOMPARE(CustomerRepository(db()).find(1)->name, QStringLiteral("یکم"));
        QCOMPARE(ArticleRepository(db()).all().size(), 1);
        QCOMPARE(ArticleRepository(db()).find(1)->price, 100.0);
    }

    // The boxes are limited to their columns; should a limit ever be wider than its column,
    // the store still stops before any statement.
    void aTextLongerThanItsColumnIsRefused()
    {
        Scene scene;
        BaseDataFrame *f = scene.open();
        auto *name = f->findChild<QLineEdit *>(QStringLiteral("edtCUST_Name"));
        // The boxes' own limits match their columns: 255 for the name, 20 for the ZIP and 60 for
        // the scale.
        QCOMPARE(name->maxLength(), 255);
        QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("edtCUST_ZIP"))->maxLength(), 20);
        QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("edtARTC_Scale"))->maxLength(), 60);
        // QLineEdit itself cuts text set past maxLength, so 300 characters become 255.
        name->setText(QString(300, u'س'));
        QCOMPARE(name->text().size(), 255);

        // Raising the box limit lets all 300 characters in, so only the frame's own length check
        // can stop the store.
        name->setMaxLength(1000);
        name->setText(QString(300, u'س'));
        scene.set(QStringLiteral("edtCUST_ID"), QStringLiteral("1"));
        ModalAnswerer answers;
        answers.answerOk();
        scene.press(QStringLiteral("btnCustomerAdd"));
        QCOMPARE(answers.seen.size(), 1);
        // The message names the column limit of 255, and the text is left as entered, not cut.
        QCOMPARE(answers.seen[0].text, QStringLiteral("«نام مشتری» حداکثر 255 حرف می پذیرد."));
        QCOMPARE(name->text().size(), 300);
        QVERIFY(CustomerRepository(db()).all().isEmpty());
    }

    void duplicateCodes_data()
    {
        QTest::addColumn<bool>("product");
        QTest::addColumn<QString>("text");
        // The customer and product duplicate messages differ, so each kind gets its own row.
        QTest::newRow("customer") << false << QStringLiteral("کد کاربری تکراری می باشد.");
        QTest::newRow("product") << true << QStringLiteral("کد کالا تکراری می باشد");
    }

    // Adding a taken code warns and empties the panel; moving a row onto a taken code warns
    // and keeps the entries for another try.
    void duplicateCodes()
    {
        // Codes 1 and 2 are seeded in both tables, so either tab has a taken code.
        QFETCH(bool, product);
        QFETCH(QString, text);
        Scene scene;
        for (double code : {1.0, 2.0}) {
            storeCustomer(code, QStringLiteral("اصلی"));
            storeArticle(code, QStringLiteral("اصلی"), 100);
        }
        BaseDataFrame *f = scene.open();
        if (product)
            f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
        const QString codeField = product ? QStringLiteral("edtARTC_Code") : QStringLiteral("edtCUST_ID");
        const QString nameField = product ? QStringLiteral("edtARTC_Name") : QStringLiteral("edtCUST_Name");
        const QString add = product ? QStringLiteral("btnProductAdd") : QStringLiteral("btnCustomerAdd");
        Grid *list = product ? f->productGrid() : f->customerGrid();

        scene.set(codeField, QStringLiteral("2"));
        scene.set(nameField, QStringLiteral("تکراری"));
        ModalAnswerer answers;
        answers.answerOk();
        scene.press(add);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, warning);
        QCOMPARE(answers.seen[0].text, text);
        // The duplicate warning offers only OK, with no abort button.
        QVERIFY(answers.seen[0].hadOk && !answers.seen[0].hadAbort);
        // After a refused add the code box is emptied, and the grid still holds only the two
        // seeded rows.
        QCOMPARE(scene.text(codeField), QString());
        QCOMPARE(list->model()->rowCount(), 2);

        // Loading row 1 and moving it to the taken code 2 is refused as well, but the typed name
        // and the edit state are kept.
        scene.selectRow(list, QStringLiteral("1"));
        scene.press(product ? QStringLiteral("btnProductEdit") : QStringLiteral("btnCustomerEdit"));
        scene.set(codeField, QStringLiteral("2"));
        scene.set(nameField, QStringLiteral("جابجا"));
        // A fresh OK answer is queued before the second press.
        answers.answerOk();
        scene.press(add);
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text, text);
        QCOMPARE(scene.text(nameField), QStringLiteral("جابجا"));
        QVERIFY(product ? f->isEditingArticle() : f->isEditingCustomer());
        QCOMPARE(scene.button(add)->caption(), updateCaption);
        if (product) {
            QCOMPARE(ArticleRepository(db()).find(1)->name, QStringLiteral("اصلی"));
            QCOMPARE(ArticleRepository(db()).find(2)->name, QStringLiteral("اصلی"));
        } else {
            QCOMPARE(CustomerRepository(db()).find(1)->name, QStringLiteral("اصلی"));
            QCOMPARE(CustomerRepository(db()).find(2)->name, QStringLiteral("اصلی"));
        }
        // No box appeared beyond the two that were answered.
        QCOMPARE(answers.unexpectedCount(), 0);
    }

    void deleteAsksFirst()
    {
        Scene scene;
        storeCustomer(1, QStringLiteral("یکم"));
        storeCustomer(2, QStringLiteral("دوم"));
        storeArticle(8, QStringLiteral("هشتم"), 1);
        BaseDataFrame *f = scene.open();
        // Row 2 is made current so that the delete targets it rather than row 1.
        scene.selectRow(f->customerGrid(), QStringLiteral("2"));

        ModalAnswerer answers;
        // Abort at the confirmation must leave customer 2 in place; OK on the next press removes
        // it and the grid drops to one row.
        answers.answerAbort();
        scene.press(QStringLiteral("btnCustomerDelete"));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text,
                 QStringLiteral("در صورت حذف مشتری، کلیه اطلاعات آن از بین خواهد رفت. آیا مطمئن هستید؟"));
        QVERIFY(CustomerRepository(db()).exists(2));

        answers.answerOk();
        scene.press(QStringLiteral("btnCustomerDelete"));
        QVERIFY(!CustomerRepository(db()).exists(2));
        QCOMPARE(f->customerGrid()->model()->rowCount(), 1);

        // On the products tab the only article, 8, is current without a selection; one OK deletes
        // it, and the third recorded box is the article confirmation.
        f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
        answers.answerOk();
        scene.press(QStringLiteral("btnProductDelete"));
        QCOMPARE(answers.seen.size(), 3);
        QCOMPARE(answers.seen[2].text,
                 QStringLiteral("در صورت حذف کالا/خدمات، کلیه اطلاعات آن از بین خواهد رفت. آیا مطمئن هستید؟"));
        QVERIFY(ArticleRepository(db()).all().isEmpty());
        QCOMPARE(f->productGrid()->model()->rowCount(), 0);

        // With an empty list, edit and delete do nothing.
        scene.press(QStringLiteral("btnProductDelete"));
        scene.press(QStringLiteral("btnProductEdit"));
        QCOMPARE(answers.seen.size(), 3);
        QVERIFY(!f->isEditingArticle());
    }

    // A customer counts as used when an invoice-list row names it, and a product when an invoice
    // line names it, under either mode code. The refusal text is the same for both modes.
    void rowsThatDocumentsNameAreKept_data()
    {
        QTest::addColumn<bool>("product");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        const QString customerUsed = QStringLiteral("مشتری انتخاب شده دارای گردش مالی می باشد و قابل پاک شدن نیست.");
        const QString articleUsed = QStringLiteral("کالای انتخاب شده دارای گردش می باشد. لذا قابل حذف نیست.");
        QTest::newRow("customer on a pre-invoice") << false << PreInvoiceModeCode << customerUsed;
        QTest::newRow("customer on an invoice") << false << InvoiceModeCode << customerUsed;
        QTest::newRow("product on an invoice line") << true << InvoiceModeCode << articleUsed;
        QTest::newRow("product on a pre-invoice line") << true << PreInvoiceModeCode << articleUsed;
    }

    void rowsThatDocumentsNameAreKept()
    {
        QFETCH(bool, product);
        QFETCH(QString, mode);
        QFETCH(QString, text);
        Scene scene;
        storeCustomer(4, QStringLiteral("خریدار"));
        storeArticle(4, QStringLiteral("کالا"), 10);
        // Only one table gets a row in each case: an invoice line naming article 4, or an
        // invoice-list row naming customer 4. Either way the row is stamped with the data row's
        // mode, bound as a parameter.
        if (product)
            db().exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, "
                                     "Inv_ILST_Mode) VALUES (1, 1, 4, 2, 10, ?)"),
                      {mode});
        else
            db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_Mode, ILST_CUST_Code) "
                                     "VALUES (1, '1403/01/05', ?, 4)"),
                      {mode});
        BaseDataFrame *f = scene.open();
        if (product)
            f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);

        ModalAnswerer answers;
        // The refusal box is expected to offer only abort, with no OK.
        answers.answer(QStringLiteral("FAbort"));
        scene.press(product ? QStringLiteral("btnProductDelete") : QStringLiteral("btnCustomerDelete"));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, text);
        QVERIFY(!answers.seen[0].hadOk && answers.seen[0].hadAbort);

        // Its other fields may change, its code may not: the documents would lose it.
        scene.press(product ? QStringLiteral("btnProductEdit") : QStringLiteral("btnCustomerEdit"));
        scene.set(product ? QStringLiteral("edtARTC_Code") : QStringLiteral("edtCUST_ID"), QStringLiteral("44"));
        answers.answer(QStringLiteral("FAbort"));
        scene.press(product ? QStringLiteral("btnProductAdd") : QStringLiteral("btnCustomerAdd"));
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text,
                 product ? QStringLiteral("کالای انتخاب شده دارای گردش می باشد. لذا کد آن قابل تغییر نیست.")
                         : QStringLiteral("مشتری انتخاب شده دارای گردش مالی می باشد و کد آن قابل تغییر نیست."));
        // Putting code 4 back and changing only the name stores without any box, so the count
        // stays 2.
        scene.set(product ? QStringLiteral("edtARTC_Code") : QStringLiteral("edtCUST_ID"), QStringLiteral("4"));
        scene.set(product ? QStringLiteral("edtARTC_Name") : QStringLiteral("edtCUST_Name"), QStringLiteral("نام نو"));
        scene.press(product ? QStringLiteral("btnProductAdd") : QStringLiteral("btnCustomerAdd"));
        QCOMPARE(answers.seen.size(), 2);

        if (product)
            QCOMPARE(ArticleRepository(db()).find(4)->name, QStringLiteral("نام نو"));
        else
            QCOMPARE(CustomerRepository(db()).find(4)->name, QStringLiteral("نام نو"));
        // The grid still lists the single row under its old code.
        QCOMPARE((product ? f->productGrid() : f->customerGrid())->model()->rowCount(), 1);
    }

    void anUpdateThatCannotBeWrittenKeepsTheOldRow()
    {
        Scene scene;
        storeCustomer(3, QStringLiteral("پیشین"));
        BaseDataFrame *f = scene.open();
        // The single seeded row is loaded without a selectRow call.
        scene.press(QStringLiteral("btnCustomerEdit"));
        scene.set(QStringLiteral("edtCUST_ID"), QStringLiteral("30"));
        scene.set(QStringLiteral("edtCUST_Name"), QStringLiteral("پسین"));
        // The temporary trigger aborts every insert into Customers with the message "disk full".
        // It is created after the load, so loading is unaffected. The store must report the
        // engine's message, the table must still hold only code 3 under its old name, and the
        // typed entries and edit mode must remain for another try.
        db().exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Customers "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

        ModalAnswerer answers;
        answers.answerOk();
        scene.press(QStringLiteral("btnCustomerAdd"));
        QCOMPARE(answers.seen.size(), 1);
        // describe dumps the recorded boxes into the failure message.
        QVERIFY2(answers.seen[0].text.contains(QStringLiteral("disk full")), qPrintable(answers.describe()));

        const QVector<Customer> all = CustomerRepository(db()).all();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].idText(), QStringLiteral("3"));
        QCOMPARE(all[0].name, QStringLiteral("پیشین"));
        QCOMPARE(scene.text(QStringLiteral("edtCUST_Name")), QStringLiteral("پسین"));
        QVERIFY(f->isEditingCustomer());
        QCOMPARE(AppState::instance().editMode, 1);
    }

    // Pages of the file overwritten after it opened (a failing disk): the list says the file
    // is damaged and what to do, not only the engine's words.
    void aDamagedFileIsSaidSo()
    {
        Scene scene;
        // Seeds 300 rows with long names in one transaction.
        db().transaction([] {
            for (int i = 1; i <= 300; ++i)
                storeCustomer(i, QStringLiteral("مشتری با نامی بلند برای پر کردن صفحه ها %1").arg(i));
        });
        const QString path = db().path();
        // SQLite numbers pages from 1, so the root page starts at byte (root - 1) * page; for
        // example, root 2 with 4096-byte pages starts at byte 4096.
        const qint64 page = db().scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 root = db().scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Customers'")).toLongLong();
        // The connection is closed before the file is written and is reopened at the same path
        // afterwards.
        db().close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((root - 1) * page));
        // Overwrites the whole root page with one repeated byte; the write must report the full
        // page size.
        QCOMPARE(file.write(QByteArray(page, char(0xA5))), page);
        file.close();
        db().open(path);

        ModalAnswerer answers;
        answers.answerOk();
        // Opening the frame loads the customers and meets the damaged page. Exactly one box is
        // expected, captioned with the application title.
        BaseDataFrame *f = scene.open();
        QVERIFY2(answers.seen.size() == 1, qPrintable(answers.describe()));
        QCOMPARE(answers.seen[0].caption, applicationTitle());
        QVERIFY2(answers.seen[0].text.startsWith(QStringLiteral("فایل پایگاه داده آسیب دیده است و کار انجام نشد.")),
                 qPrintable(answers.describe()));
        // The text ends with U+2069, the Unicode mark that closes a directional isolate.
        QVERIFY(answers.seen[0].text.endsWith(QChar(0x2069)));
        // Nothing is listed from the damaged table.
        QCOMPARE(f->customerGrid()->model()->rowCount(), 0);
        saveShot(answers.seen[0], QStringLiteral("damaged-database-found-later"));
    }

    // Switching tabs returns to adding: the loaded row is not replaced by the next store.
    void aTabSwitchEndsEditing()
    {
        Scene scene;
        storeCustomer(6, QStringLiteral("ششم"));
        BaseDataFrame *f = scene.open();
        // The only row is loaded without a selection.
        scene.press(QStringLiteral("btnCustomerEdit"));
        QCOMPARE(AppState::instance().editMode, 1);
        // Leaving the tab resets editMode, and on return the store button reads add again.
        f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
        QCOMPARE(AppState::instance().editMode, 0);
        f->tabs()->setCurrentIndex(BaseDataFrame::CustomersTab);
        QCOMPARE(scene.button(QStringLiteral("btnCustomerAdd"))->caption(), addCaption);
        QVERIFY(!f->isEditingCustomer());

        // Typing the loaded code 6 is now a fresh add, so it is refused as a duplicate and row 6
        // keeps its name.
        scene.set(QStringLiteral("edtCUST_ID"), QStringLiteral("6"));
        ModalAnswerer answers;
        answers.answerOk();
        scene.press(QStringLiteral("btnCustomerAdd"));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, QStringLiteral("کد کاربری تکراری می باشد."));
        QCOMPARE(CustomerRepository(db()).find(6)->name, QStringLiteral("ششم"));
    }

    void searchButtonsToggleTheFootersAndScreens()
    {
        Scene scene;
        // Fourteen customers, coded 101 to 114, and fourteen articles priced from 1500000.25 up to
        // 21000000.25 fill both grids for the screenshots.
        for (int i = 1; i <= 14; ++i) {
            storeCustomer(100 + i, QStringLiteral("مشتری شماره %1").arg(i));
            storeArticle(i, QStringLiteral("کالای %1").arg(i), 1500000 * i + 0.25);
        }
        BaseDataFrame *f = scene.open();
        // Right-to-left layout is set on the host's window before any shot is taken.
        scene.host.window()->setLayoutDirection(Qt::RightToLeft);
        // Both buttons must exist before their visibility is checked.
        for (const char *name : {"btnCustomerInvoices", "btnProductSales"})
            QVERIFY(scene.button(QLatin1StringView(name)));
        QVERIFY(scene.button(QStringLiteral("btnCustomerInvoices"))->isVisible());

        // The first press shows the search footer; edit then loads the current row for the
        // screenshot.
        scene.press(QStringLiteral("btnCustomerSearch"));
        QVERIFY(f->customerGrid()->isSearchFooterVisible());
        scene.press(QStringLiteral("btnCustomerEdit"));
        // Processes pending events for 20 ms so the shot shows a laid-out, painted frame.
        QTest::qWait(20);
        saveShot(&scene.host, QStringLiteral("basedata-customers"));
        auto *panel = f->findChild<QScrollArea *>(QStringLiteral("scrlbxCustomer"));
        // A second shot is taken with the customer panel scrolled to its end.
        panel->verticalScrollBar()->setValue(panel->verticalScrollBar()->maximum());
        saveShot(&scene.host, QStringLiteral("basedata-customers-panel-end"));
        // A second press on the same button hides the footer again.
        scene.press(QStringLiteral("btnCustomerSearch"));
        QVERIFY(!f->customerGrid()->isSearchFooterVisible());

        f->tabs()->setCurrentIndex(BaseDataFrame::ProductsTab);
        QVERIFY(scene.button(QStringLiteral("btnProductSales"))->isVisible());
        // The product search button toggles the product footer the same way.
        scene.press(QStringLiteral("btnProductSearch"));
        QVERIFY(f->productGrid()->isSearchFooterVisible());
        scene.press(QStringLiteral("btnProductSearch"));
        QVERIFY(!f->productGrid()->isSearchFooterVisible());
        QTest::qWait(20);
        saveShot(&scene.host, QStringLiteral("basedata-products"));
    }
};

// QTEST_MAIN builds the application object and runs each private slot in declaration order. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBaseDataFrame)
#include "tst_basedataframe.moc"
