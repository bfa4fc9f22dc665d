/*
 * Runs the base-data screen, with a customers tab and a products tab. Each tab has an entry panel
 * and a grid listing every row, and switching tabs empties that tab's panel and reloads its grid.
 * Edit copies the grid's current row into the panel and turns Add into Update; Add/Update checks
 * the panel and writes through the repository; Delete checks whether the row is in use before
 * asking. AppState::editMode and mEditingCustomer/mEditingArticle record whether the panel holds a
 * new row or changes to the row with the saved code. Every change first passes the
 * managers-and-members gate, and database errors go to the frame's message box.
 */
#include "basedataframe.h"

#include "appstate.h"
#include "articlerepository.h"
#include "customerrepository.h"
#include "dberror.h"
#include "entrywidgets.h"
#include "framehost.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "numberformat.h"
#include "schema.h"
#include "uitexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString title = QStringLiteral("اطلاعات پایه");
const QString customersTabCaption = QStringLiteral("مشتری ها");
const QString productsTabCaption = QStringLiteral("محصولات");
const QString customerHeading = QStringLiteral("مشخصات مشتری ها");
const QString productHeading = QStringLiteral("مشخصات محصولات");
const QString addCaption = QStringLiteral("افزودن");
const QString updateCaption = QStringLiteral("بروز رسانی");
const QString editCaption = QStringLiteral("ویرایش");
const QString deleteCaption = QStringLiteral("پاک کردن");
const QString searchCaption = QStringLiteral("جستجو");
const QString customerInvoicesCaption = QStringLiteral("فاکتورهای مشتری");
const QString productSalesCaption = QStringLiteral("گزارش فروش محصول");
const QString rialUnit = QStringLiteral("ریال");

const QString understoodText = QStringLiteral("فهمیدم");
const QString deleteItText = QStringLiteral("حذف کن!");
const QString duplicateCustomer = QStringLiteral("کد کاربری تکراری می باشد.");
const QString duplicateArticle = QStringLiteral("کد کالا تکراری می باشد");
const QString deleteCustomerQuestion =
    QStringLiteral("در صورت حذف مشتری، کلیه اطلاعات آن از بین خواهد رفت. آیا مطمئن هستید؟");
const QString customerInUse = QStringLiteral("مشتری انتخاب شده دارای گردش مالی می باشد و قابل پاک شدن نیست.");
const QString deleteArticleQuestion =
    QStringLiteral("در صورت حذف کالا/خدمات، کلیه اطلاعات آن از بین خواهد رفت. آیا مطمئن هستید؟");
const QString articleInUse = QStringLiteral("کالای انتخاب شده دارای گردش می باشد. لذا قابل حذف نیست.");
const QString customerCodeFixed =
    QStringLiteral("مشتری انتخاب شده دارای گردش مالی می باشد و کد آن قابل تغییر نیست.");
const QString articleCodeFixed = QStringLiteral("کالای انتخاب شده دارای گردش می باشد. لذا کد آن قابل تغییر نیست.");
// %1 is the field's name as its label shows it.
const QString fieldEmpty = QStringLiteral("«%1» را وارد کنید.");
const QString fieldNotNumber = QStringLiteral("«%1» باید عدد باشد.");
// %1 is the field's name and %2 its column's maximum length, filled by two chained arg calls.
const QString fieldTooLong = QStringLiteral("«%1» حداکثر %2 حرف می پذیرد.");

// teal colours the invoices and sales buttons; tabColor fills unselected tabs, and pageColor fills
// the selected tab and the pane under it.
const QColor teal(0x00, 0x80, 0x80);
const QColor tabColor(0xFF, 0x66, 0x79);
const QColor pageColor(0xF3, 0xF3, 0xF3);

// One customer field: its box's object name, its label, the column name that the panel and
// schema::maxLength both look up, and a pointer to the Customer member that carries the value
// between the record and the panel.
struct CustomerField
{
    const char *name;
    QString label;
    const char *column;
    QString Customer::*member; // nullptr for the code
    // memo picks a multi-line QPlainTextEdit instead of a one-line box.
    bool memo = false;
};

// This single table builds, fills and reads the customer panel, so its order is the order of
// fields from top to bottom, and its first row, the code, is the field clear() focuses. The grid's
// columns are defined on their own in customerColumns and customerCells.
const CustomerField customerFields[] = {
    {"edtCUST_ID", QStringLiteral("کد مشتری :"), "CUST_ID", nullptr},
    {"edtCUST_Name", QStringLiteral("نام مشتری :"), "CUST_Name", &Customer::name},
    {"edtCUST_Reg_Code", QStringLiteral("شماره ثبت :"), "CUST_Reg_Code", &Customer::regCode},
    {"edtCUST_ECO_Code", QStringLiteral("کد اقتصادی :"), "CUST_ECO_Code", &Customer::ecoCode},
    {"edtCUST_MeliCode", QStringLiteral("کد/شناسه ملی :"), "CUST_MeliCode", &Customer::meliCode},
    {"edtCUST_Phone1", QStringLiteral("تلفن تماس :"), "CUST_Phone1", &Customer::phone1},
    {"edtCUST_Phone2", QStringLiteral("تلفن ثابت :"), "CUST_Phone2", &Customer::phone2},
    {"edtCUST_FAX", QStringLiteral("دورنگار :"), "CUST_FAX", &Customer::fax},
    {"edtCUST_Mail", QStringLiteral("آدرس ایمیل :"), "CUST_Mail", &Customer::mail},
    {"edtCUST_State", QStringLiteral("استان :"), "CUST_State", &Customer::state},
    {"edtCUST_City", QStringLiteral("شهر :"), "CUST_City", &Customer::city},
    {"edtCUST_ZIP", QStringLiteral("کد پستی :"), "CUST_ZIP", &Customer::zip},
    {"mmoCUST_Address", QStringLiteral("آدرس :"), "CUST_Address", &Customer::address, true},
    {"edtCUST_URL", QStringLiteral("آدرس سایت :"), "CUST_URL", &Customer::url},
    {"mmoCUST_Comment", QStringLiteral("توضیحات :"), "CUST_Comment", &Customer::comment, true},
};

// A memo's text on one line of a list.
QString oneLine(const QString &text)
{
    QString flat = text;
    // "\r\n" is replaced first, so a Windows line break becomes one space rather than two.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\n', u' ');
    return flat;
}

void setAddCaption(KsButton *button, bool updating)
{
    button->setCaption(updating ? updateCaption : addCaption);
    // The icon changes with the caption: Save while an edit is open, Add otherwise.
    button->setLeftLabel({QString(), updating ? Icon::Save : Icon::Add, Qt::white, Qt::white, Qt::white, true, -1});
}

Grid *makeList(const QString &name, QWidget *parent)
{
    auto *grid = new Grid(parent);
    grid->setObjectName(name);
    // Every list row gets a height of 28 pixels.
    grid->view()->verticalHeader()->setDefaultSectionSize(28);
    return grid;
}

} // namespace

// The entry panel of a tab: a heading and labelled fields, one-line boxes limited to their
// column's length or memos, in a scroll box; fields are found by their column's name.
class EntryPanel : public QScrollArea
{
public:
    EntryPanel(const QString &name, const QString &heading, QWidget *parent)
        : QScrollArea(parent)
        , mContent(new QWidget(this))
        , mForm(new QGridLayout)
    {
        setObjectName(name);
        setFixedWidth(400);
        setFocusPolicy(Qt::NoFocus); // Tab goes to the boxes inside, which scroll into view
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        mContent->setObjectName(name + QStringLiteral("Content"));
        // Selecting by object name gives the white background to the content widget alone, not to
        // the boxes inside it.
        mContent->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; }").arg(mContent->objectName()));
        auto *column = new QVBoxLayout(mContent);
        column->setContentsMargins(14, 10, 14, 12);
        column->setSpacing(10);
        auto *head = new QLabel(heading, mContent);
        head->setObjectName(QStringLiteral("lblHeading"));
        head->setFont(interfaceFont(16, true));
        head->setStyleSheet(QStringLiteral("color: %1; border-bottom: 2px solid %2; padding-bottom: 4px;")
                                .arg(css(colors::text), css(colors::red)));
        column->addWidget(head);
        mForm->setHorizontalSpacing(8);
        mForm->setVerticalSpacing(7);
        // Label column at least 105 pixels wide, so the field column starts at the same place in
        // both panels.
        mForm->setColumnMinimumWidth(0, 105);
        column->addLayout(mForm);
        mButtonRow = new QHBoxLayout;
        mButtonRow->addStretch(1);
        column->addLayout(mButtonRow);
        // The stretch at the end keeps the fields and buttons at the top when the panel is taller
        // than its content.
        column->addStretch(1);
        setWidget(mContent);
    }

    QLineEdit *addLine(const QString &name, const QString &label, const QString &column, const QString &unit = {})
    {
        QLineEdit *edit = entry::edit(name, column, {}, mContent);
        QWidget *field = edit;
        // With a unit, the box and the unit label share one row widget. The panel still stores the
        // box itself, so text() returns the number without the unit.
        if (!unit.isEmpty()) {
            field = new QWidget(mContent);
            auto *row = new QHBoxLayout(field);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            row->addWidget(edit, 1);
            row->addWidget(entry::label(unit, mContent));
        }
        place(label, field, Qt::AlignVCenter);
        // The label is stored with its colon; fieldName strips it when a message needs it.
        mFields << Field{column, label, edit, nullptr};
        return edit;
    }

    QPlainTextEdit *addMemo(const QString &name, const QString &label, const QString &column)
    {
        auto *memo = new QPlainTextEdit(mContent);
        memo->setObjectName(name);
        memo->setFixedHeight(72);
        memo->setFont(interfaceFont(13));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves to the next field instead of typing a tab character into the memo.
        memo->setTabChangesFocus(true);
        memo->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: white; border: 1px solid #CFCFCF; }"
                                           " QPlainTextEdit:focus { border-color: %2; }")
                                .arg(css(colors::text), css(colors::selection)));
        place(label, memo, Qt::AlignTop);
        mFields << Field{column, label, nullptr, memo};
        return memo;
    }

    // Buttons stand under the fields, at their end.
    void addButton(KsButton *button)
    {
        // The button is reparented to the content so it scrolls with the fields. It is added after
        // the row's leading stretch, so the buttons gather at the row's end.
        button->setParent(mContent);
        mButtonRow->addWidget(button);
    }

    QString text(const QString &column) const
    {
        const Field *f = field(column);
        if (!f)
            return {};
        // For an unknown column, text() returns an empty text, setText does nothing, and widget()
        // returns nullptr.
        return f->line ? f->line->text() : f->memo->toPlainText();
    }

    void setText(const QString &column, const QString &text)
    {
        if (const Field *f = field(column))
            f->line ? f->line->setText(text) : f->memo->setPlainText(text);
    }

    QWidget *widget(const QString &column) const
    {
        const Field *f = field(column);
        return !f ? nullptr : f->line ? static_cast<QWidget *>(f->line) : f->memo;
    }

    // The field's name as its label shows it, without the colon.
    QString fieldName(const QString &column) const
    {
        const Field *f = field(column);
        // chopped(2) removes the last two characters, the " :" every label here ends with: "X :"
        // becomes "X". An unknown column falls back to the column name itself.
        return f ? f->label.chopped(2).trimmed() : column;
    }

    // The first field whose trimmed text is longer than its column allows, if any.
    std::optional<QString> tooLong() const
    {
        for (const Field &f : mFields) {
            // A limit of 0 or less skips the check. Length is measured after trimming: with a
            // limit of 10, " abcdefghijk " trims to 11 characters and is reported.
            const int limit = schema::maxLength(f.column);
            if (limit > 0 && text(f.column).trimmed().size() > limit)
                return f.column;
        }
        return std::nullopt;
    }

    // Empties every field and returns to the first, for the next row to be typed from the top.
    void clear()
    {
        for (const Field &f : mFields)
            f.line ? f.line->clear() : f.memo->clear();
        scrollToTop();
        // Focus is only moved while the panel is visible, so a hidden tab or a panel still being
        // built does not take it.
        if (!mFields.isEmpty() && isVisible())
            mFields.first().line ? mFields.first().line->setFocus() : mFields.first().memo->setFocus();
    }

    void scrollToTop() { verticalScrollBar()->setValue(0); }

private:
    struct Field
    {
        QString column;
        QString label;
        QLineEdit *line;
        QPlainTextEdit *memo;
    };

    void place(const QString &label, QWidget *field, Qt::Alignment labelAlignment)
    {
        // Each call adds exactly one row, so rowCount() is the next free row.
        const int row = mForm->rowCount();
        QLabel *l = entry::label(label, mContent);
        // AlignLeading puts labels at the start of the row, the right side in right-to-left. A
        // memo's label is top-aligned and moved down 4 pixels to line up with the memo's first
        // line.
        l->setAlignment(labelAlignment | Qt::AlignLeading);
        if (labelAlignment == Qt::AlignTop)
            l->setContentsMargins(0, 4, 0, 0);
        mForm->addWidget(l, row, 0);
        mForm->addWidget(field, row, 1);
    }

    const Field *field(const QString &column) const
    {
        // Linear search in which the first match wins; each panel adds a given column only once.
        for (const Field &f : mFields)
            if (f.column == column)
                return &f;
        return nullptr;
    }

    QWidget *mContent;
    QGridLayout *mForm;
    QHBoxLayout *mButtonRow = nullptr;
    QVector<Field> mFields;
};

BaseDataFrame::BaseDataFrame(QWidget *parent)
    : Frame(parent)
    , mTabs(new QTabWidget(this))
{
    QVBoxLayout *body = setUpFrame(Icon::BaseData, title);
    // With zero margins, the tabs fill the body edge to edge under the title bar.
    body->setContentsMargins(0, 0, 0, 0);
    mTabs->setObjectName(QStringLiteral("pgBaseData"));
    mTabs->setDocumentMode(true);
    mTabs->setFont(interfaceFont(14, true));
    mTabs->setStyleSheet(
        QStringLiteral("QTabWidget::pane { background: %1; border: none; }"
                       "QTabBar::tab { width: 150px; height: 40px; background: %2; color: white; border: none;"
                       " margin-left: 2px; }"
                       "QTabBar::tab:selected { background: %1; color: %3; }")
            .arg(css(pageColor), css(tabColor), css(colors::text)));
    mTabs->addTab(makeCustomersTab(), customersTabCaption);
    mTabs->addTab(makeProductsTab(), productsTabCaption);
    body->addWidget(mTabs, 1);
    // The signal is connected after both tabs are added, so adding them triggers no loads; the
    // explicit tabShown call at the end loads the customers tab once.
    connect(mTabs, &QTabWidget::currentChanged, this, &BaseDataFrame::tabShown);
    // When the database is replaced, the tab on screen is reloaded by reloadAfterRestore.
    connect(&AppState::instance(), &AppState::databaseReplaced, this, &BaseDataFrame::reloadAfterRestore);
    mCustomerPanel->scrollToTop();
    mArticlePanel->scrollToTop();
    tabShown(CustomersTab);
}

BaseDataFrame::~BaseDataFrame() = default;

QVector<GridColumn> BaseDataFrame::customerColumns()
{
    // Sixteen columns, matching the sixteen texts of customerCells one by one; the last, the user
    // column, is given a width of 0.
    return {{QStringLiteral("کد مشتری"), 80},   {QStringLiteral("نام مشتری"), 180},
            {QStringLiteral("شماره ثبت"), 100}, {QStringLiteral("کد اقتصادی"), 100},
            {QStringLiteral("کد/شناسه ملی"), 100}, {QStringLiteral("تلفن تماس"), 100},
            {QStringLiteral("تلفن ثابت"), 100}, {QStringLiteral("دورنگار"), 100},
            {QStringLiteral("آدرس ایمیل"), 150}, {QStringLiteral("استان"), 100},
            {QStringLiteral("شهر"), 100},       {QStringLiteral("کد پستی"), 90},
            {QStringLiteral("آدرس"), 250},      {QStringLiteral("آدرس سایت"), 150},
            {QStringLiteral("توضیحات"), 200},   {QStringLiteral("کاربر"), 0}};
}

QStringList BaseDataFrame::customerCells(const Customer &c)
{
    // Only the address and comment are flattened to one line; the other texts are shown as stored.
    return {c.idText(), c.name,  c.regCode, c.ecoCode,          c.meliCode, c.phone1,
            c.phone2,   c.fax,   c.mail,    c.state,            c.city,     c.zip,
            oneLine(c.address),  c.url,     oneLine(c.comment), c.author};
}

QVector<GridColumn> BaseDataFrame::articleColumns(const QString &priceFormat)
{
    // Only the price column carries a display format, the one passed in; the products tab passes
    // "%.3n".
    return {{QStringLiteral("کد کالا"), 80},     {QStringLiteral("نام کالا"), 200},
            {QStringLiteral("مورد مصرف"), 200},  {QStringLiteral("مشخصات فنی"), 200},
            {QStringLiteral("مقیاس"), 80},       {QStringLiteral("قیمت محصول"), 100, priceFormat}};
}

QStringList BaseDataFrame::articleCells(const Article &a)
{
    // Every text except the code and price is trimmed, and the two memos are flattened to one
    // line.
    return {a.codeText(), a.name.trimmed(), oneLine(a.consumable.trimmed()), oneLine(a.specifications.trimmed()),
            a.scale.trimmed(), a.priceText()};
}

QWidget *BaseDataFrame::makeCustomersTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabCustomers"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    mCustomerPanel = new EntryPanel(QStringLiteral("scrlbxCustomer"), customerHeading, page);
    for (const CustomerField &f : customerFields) {
        // The table's names are plain ASCII literals, read as Latin-1.
        const QString column = QLatin1StringView(f.column);
        if (f.memo)
            mCustomerPanel->addMemo(QLatin1StringView(f.name), f.label, column);
        else
            mCustomerPanel->addLine(QLatin1StringView(f.name), f.label, column);
    }
    mCustomerAdd = entry::button(QStringLiteral("btnCustomerAdd"), addCaption, Icon::Add, colors::add, page);
    mCustomerAdd->setMinimumWidth(140);
    mCustomerPanel->addButton(mCustomerAdd);
    row->addWidget(mCustomerPanel); // the right side

    auto *listSide = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    tools->setSpacing(6);
    auto *edit = entry::button(QStringLiteral("btnCustomerEdit"), editCaption, Icon::Edit, colors::edit, page);
    auto *remove = entry::button(QStringLiteral("btnCustomerDelete"), deleteCaption, Icon::Delete, colors::remove, page);
    auto *search = entry::button(QStringLiteral("btnCustomerSearch"), searchCaption, Icon::Search, colors::view, page);
    auto *invoices = entry::button(QStringLiteral("btnCustomerInvoices"), customerInvoicesCaption, Icon::Invoices, teal, page);
    // Buttons are placed in this order: edit, delete, search, then the report button.
    for (KsButton *b : {edit, remove, search, invoices})
        tools->addWidget(b);
    tools->addStretch(1);
    mCustomers = makeList(QStringLiteral("sgCustomers"), page);
    mCustomers->setColumns(customerColumns());
    listSide->addLayout(tools);
    listSide->addWidget(mCustomers, 1);
    row->addLayout(listSide, 1);

    connect(mCustomerAdd, &KsButton::clicked, this, &BaseDataFrame::storeCustomer);
    connect(edit, &KsButton::clicked, this, &BaseDataFrame::editCustomer);
    connect(remove, &KsButton::clicked, this, &BaseDataFrame::deleteCustomer);
    // Search only shows or hides the grid's search footer and passes no gate.
    connect(search, &KsButton::clicked, mCustomers, &Grid::toggleSearchFooter);
    return page;
}

QWidget *BaseDataFrame::makeProductsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabArticles"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    mArticlePanel = new EntryPanel(QStringLiteral("scrlbxArticle"), productHeading, page);
    mArticlePanel->addLine(QStringLiteral("edtARTC_Code"), QStringLiteral("کد کالا :"), QStringLiteral("ARTC_Code"));
    mArticlePanel->addLine(QStringLiteral("edtARTC_Name"), QStringLiteral("نام کالا :"), QStringLiteral("ARTC_Name"));
    mArticlePanel->addMemo(QStringLiteral("mmoARTC_Consumable"), QStringLiteral("مورد مصرف کالا :"),
                           QStringLiteral("ARTC_Consumable"));
    mArticlePanel->addMemo(QStringLiteral("mmoARTC_Specifications"), QStringLiteral("مشخصات فنی :"),
                           QStringLiteral("ARTC_Specifications"));
    mArticlePanel->addLine(QStringLiteral("edtARTC_Scale"), QStringLiteral("مقیاس کالا :"), QStringLiteral("ARTC_Scale"));
    mArticlePanel->addLine(QStringLiteral("edtARTC_AgentPrice"), QStringLiteral("قیمت محصول :"),
                           QStringLiteral("ARTC_Price"), rialUnit);
    mProductAdd = entry::button(QStringLiteral("btnProductAdd"), addCaption, Icon::Add, colors::add, page);
    mProductAdd->setMinimumWidth(140);
    mArticlePanel->addButton(mProductAdd);
    row->addWidget(mArticlePanel);

    auto *listSide = new QVBoxLayout;
    auto *tools = new QHBoxLayout;
    tools->setSpacing(6);
    auto *edit = entry::button(QStringLiteral("btnProductEdit"), editCaption, Icon::Edit, colors::edit, page);
    auto *remove = entry::button(QStringLiteral("btnProductDelete"), deleteCaption, Icon::Delete, colors::remove, page);
    auto *search = entry::button(QStringLiteral("btnProductSearch"), searchCaption, Icon::Search, colors::view, page);
    auto *sales = entry::button(QStringLiteral("btnProductSales"), productSalesCaption, Icon::Invoices, teal, page);
    for (KsButton *b : {edit, remove, search, sales})
        tools->addWidget(b);
    tools->addStretch(1);
    mProducts = makeList(QStringLiteral("sgProducts"), page);
    mProducts->setColumns(articleColumns(QStringLiteral("%.3n")));
    listSide->addLayout(tools);
    listSide->addWidget(mProducts, 1);
    row->addLayout(listSide, 1);

    connect(mProductAdd, &KsButton::clicked, this, &BaseDataFrame::storeArticle);
    connect(edit, &KsButton::clicked, this, &BaseDataFrame::editArticle);
    connect(remove, &KsButton::clicked, this, &BaseDataFrame::deleteArticle);
    connect(search, &KsButton::clicked, mProducts, &Grid::toggleSearchFooter);
    return page;
}

void BaseDataFrame::tabShown(int index)
{
    // Every index other than CustomersTab loads the products tab.
    if (index == CustomersTab)
        loadCustomers();
    else
        loadArticles();
}

void BaseDataFrame::loadCustomers()
{
    AppState &state = AppState::instance();
    // Resetting editMode and the saved code means the next Add inserts a new row; the caption goes
    // back to Add and the panel is emptied before the list is reloaded.
    state.editMode = 0;
    mEditingCustomer.reset();
    setAddCaption(mCustomerAdd, false);
    mCustomerPanel->clear();
    listCustomers();
}

void BaseDataFrame::listCustomers()
{
    QVector<QStringList> rows;
    // If the repository throws, the error is shown and the grid still gets the rows gathered so
    // far, which is none if all() itself failed.
    try {
        for (const Customer &c : CustomerRepository(AppState::instance().database).all())
            rows << customerCells(c);
    } catch (const DbError &e) {
        showFailure(e);
    }
    mCustomers->model()->setRows(std::move(rows));
    mCustomers->setCurrentRow(0);
}

void BaseDataFrame::loadArticles()
{
    AppState &state = AppState::instance();
    state.editMode = 0;
    mEditingArticle.reset();
    setAddCaption(mProductAdd, false);
    mArticlePanel->clear();
    listArticles();
}

void BaseDataFrame::listArticles()
{
    QVector<QStringList> rows;
    try {
        for (const Article &a : ArticleRepository(AppState::instance().database).all())
            rows << articleCells(a);
    } catch (const DbError &e) {
        showFailure(e);
    }
    mProducts->model()->setRows(std::move(rows));
    mProducts->setCurrentRow(0);
}

void BaseDataFrame::reloadAfterRestore()
{
    // The row being edited may not exist any more, or be another one under its code: that
    // edit ends. Entries typed for a new row stay.
    if (mTabs->currentIndex() == CustomersTab)
        mEditingCustomer ? loadCustomers() : listCustomers();
    else
        mEditingArticle ? loadArticles() : listArticles();
}

void BaseDataFrame::editCustomer()
{
    // The gate comes first: a user without the right only sees a warning, and nothing is loaded.
    if (!mayChange())
        return;
    double id = 0;
    // The code comes from column 0 of the current row; if it is not a number, as with an empty
    // grid, the method returns silently.
    if (!parseNumber(mCustomers->currentCell(0), &id))
        return;
    std::optional<Customer> c;
    try {
        c = CustomerRepository(AppState::instance().database).find(id);
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    // A row that no longer exists under that code leaves the panel as it was.
    if (!c)
        return;
    AppState::instance().editMode = 1;
    mEditingCustomer = id;
    // The code is written separately because its table row has no member; the loop fills every
    // other field through its pointer to member.
    mCustomerPanel->setText(QStringLiteral("CUST_ID"), c->idText());
    for (const CustomerField &f : customerFields)
        if (f.member)
            mCustomerPanel->setText(QLatin1StringView(f.column), (*c).*f.member);
    setAddCaption(mCustomerAdd, true);
}

void BaseDataFrame::editArticle()
{
    if (!mayChange())
        return;
    double code = 0;
    if (!parseNumber(mProducts->currentCell(0), &code))
        return;
    std::optional<Article> a;
    try {
        a = ArticleRepository(AppState::instance().database).find(code);
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    if (!a)
        return;
    AppState::instance().editMode = 1;
    mEditingArticle = code;
    mArticlePanel->setText(QStringLiteral("ARTC_Code"), a->codeText());
    mArticlePanel->setText(QStringLiteral("ARTC_Name"), a->name);
    mArticlePanel->setText(QStringLiteral("ARTC_Consumable"), a->consumable);
    mArticlePanel->setText(QStringLiteral("ARTC_Specifications"), a->specifications);
    mArticlePanel->setText(QStringLiteral("ARTC_Scale"), a->scale);
    mArticlePanel->setText(QStringLiteral("ARTC_Price"), a->priceText());
    setAddCaption(mProductAdd, true);
}

bool BaseDataFrame::checkEntries(EntryPanel *panel, const char *codeColumn, const char *priceColumn)
{
    const QString code = QLatin1StringView(codeColumn);
    QString fault;
    // column names the field that gets focus after the warning; it starts as the code.
    QString column = code;
    // Checks run in order and only the first failure is reported: an empty code, a code that is
    // not a number, a price that is filled in but not a number, then any field that is too long.
    // An empty price passes. For example, the code "12a" gives the not-a-number warning and focus
    // goes to the code box.
    if (panel->text(code).trimmed().isEmpty()) {
        fault = fieldEmpty.arg(panel->fieldName(code));
    } else if (!parseNumber(panel->text(code), nullptr)) {
        fault = fieldNotNumber.arg(panel->fieldName(code));
    } else if (priceColumn && !panel->text(QLatin1StringView(priceColumn)).trimmed().isEmpty()
               && !parseNumber(panel->text(QLatin1StringView(priceColumn)), nullptr)) {
        column = QLatin1StringView(priceColumn);
        fault = fieldNotNumber.arg(panel->fieldName(column));
    } else if (const std::optional<QString> tooLong = panel->tooLong()) {
        column = *tooLong;
        // The first arg fills %1 with the field's name and the second fills %2 with the column's
        // limit.
        fault = fieldTooLong.arg(panel->fieldName(column)).arg(schema::maxLength(column));
    }
    if (fault.isEmpty())
        return true;
    msgBox()->warn(fault, window());
    if (QWidget *w = panel->widget(column))
        w->setFocus();
    return false;
}

std::optional<Customer> BaseDataFrame::readCustomer()
{
    if (!checkEntries(mCustomerPanel, "CUST_ID", nullptr))
        return std::nullopt;
    Customer c;
    // parseNumber's result is ignored here because checkEntries has already accepted the code as a
    // number.
    parseNumber(mCustomerPanel->text(QStringLiteral("CUST_ID")), &c.id);
    for (const CustomerField &f : customerFields)
        if (f.member)
            c.*f.member = mCustomerPanel->text(QLatin1StringView(f.column)).trimmed();
    // The row is recorded as written by the signed-in user, with the id trimmed.
    c.author = AppState::instance().currentUserId.trimmed();
    return c;
}

std::optional<Article> BaseDataFrame::readArticle()
{
    if (!checkEntries(mArticlePanel, "ARTC_Code", "ARTC_Price"))
        return std::nullopt;
    Article a;
    parseNumber(mArticlePanel->text(QStringLiteral("ARTC_Code")), &a.code);
    a.name = mArticlePanel->text(QStringLiteral("ARTC_Name")).trimmed();
    a.consumable = mArticlePanel->text(QStringLiteral("ARTC_Consumable")).trimmed();
    a.specifications = mArticlePanel->text(QStringLiteral("ARTC_Specifications")).trimmed();
    a.scale = mArticlePanel->text(QStringLiteral("ARTC_Scale")).trimmed();
    // hasPrice is false when the price box is empty, since checkEntries only lets an empty price
    // through unparsed.
    a.hasPrice = parseNumber(mArticlePanel->text(QStringLiteral("ARTC_Price")), &a.price);
    return a;
}

void BaseDataFrame::storeCustomer()
{
    if (!mayChange())
        return;
    const std::optional<Customer> c = readCustomer();
    if (!c)
        return;
    CustomerRepository::Outcome outcome;
    try {
        CustomerRepository customers(AppState::instance().database);
        // While editing, the row saved under the old code is replaced, so the code itself can
        // change; otherwise the row is added.
        outcome = mEditingCustomer ? customers.replace(*mEditingCustomer, *c) : customers.add(*c);
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    // The code of a row with transactions cannot be changed. The panel and the edit stay as they
    // are, so the user can restore the code or leave.
    if (outcome == CustomerRepository::Outcome::CodeInUse) {
        ask(customerCodeFixed, {}, texts::exit);
        return;
    }
    // A duplicate code keeps an open edit as it is; for a new row the code falls through, and the
    // panel is emptied and the list reloaded after the warning.
    if (outcome == CustomerRepository::Outcome::DuplicateCode) {
        ask(duplicateCustomer, understoodText, {});
        if (mEditingCustomer)
            return;
    }
    loadCustomers();
}

void BaseDataFrame::storeArticle()
{
    if (!mayChange())
        return;
    const std::optional<Article> a = readArticle();
    if (!a)
        return;
    ArticleRepository::Outcome outcome;
    try {
        ArticleRepository articles(AppState::instance().database);
        outcome = mEditingArticle ? articles.replace(*mEditingArticle, *a) : articles.add(*a);
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    if (outcome == ArticleRepository::Outcome::CodeInUse) {
        ask(articleCodeFixed, {}, texts::exit);
        return;
    }
    if (outcome == ArticleRepository::Outcome::DuplicateCode) {
        ask(duplicateArticle, understoodText, {});
        if (mEditingArticle)
            return;
    }
    loadArticles();
}

void BaseDataFrame::deleteCustomer()
{
    if (!mayChange())
        return;
    double id = 0;
    if (!parseNumber(mCustomers->currentCell(0), &id))
        return;
    try {
        CustomerRepository customers(AppState::instance().database);
        // Use is checked before the question, so the user is never asked to confirm a removal that
        // will be refused; if remove() returns false, the same in-use message is shown.
        if (customers.isInUse(id)) {
            ask(customerInUse, {}, texts::exit);
            return;
        }
        if (!ask(deleteCustomerQuestion, deleteItText, texts::exit))
            return;
        if (!customers.remove(id)) {
            ask(customerInUse, {}, texts::exit);
            return;
        }
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    // After a successful removal, the tab is reloaded, which also ends any open edit and empties
    // the panel.
    loadCustomers();
}

void BaseDataFrame::deleteArticle()
{
    if (!mayChange())
        return;
    double code = 0;
    if (!parseNumber(mProducts->currentCell(0), &code))
        return;
    try {
        ArticleRepository articles(AppState::instance().database);
        if (articles.isInUse(code)) {
            ask(articleInUse, {}, texts::exit);
            return;
        }
        if (!ask(deleteArticleQuestion, deleteItText, texts::exit))
            return;
        if (!articles.remove(code)) {
            ask(articleInUse, {}, texts::exit);
            return;
        }
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    loadArticles();
}

bool BaseDataFrame::ask(const QString &text, const QString &okText, const QString &abortText)
{
    // The frame's single message box is reused for every message, so each of its texts is set
    // again on every call. The result is execute()'s answer, which delete takes as consent.
    msgBox()->setAbortText(abortText);
    msgBox()->setCaption(texts::warning);
    msgBox()->setMessageMode(MessageMode::Warning);
    msgBox()->setMessageText(text);
    msgBox()->setOkText(okText);
    return msgBox()->execute(window());
}

bool BaseDataFrame::mayChange()
{
    // Both managers and members pass; any other role gets the viewer warning from passGate.
    return passGate(Gate::ManagersAndMembers, msgBox(), window());
}

void BaseDataFrame::showFailure(const DbError &error)
{
    // Every database failure on this screen goes to the frame's own message box, shown over its
    // window.
    msgBox()->reportFailure(error, window());
}

} // namespace sarvek::ui
