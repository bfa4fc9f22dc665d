/*
 * Lists the invoices or pre-invoices of one mode code in a grid fed by a QueryGridModel, with a
 * tool bar, a hidden filter panel and an export menu. The constructor builds the view and loads
 * every row. The period list, the date apply button and the customer picker each go through
 * loadRegister, which builds a RegisterQuery, stores it in mQuery, resets the change tracker and
 * reloads the model. Refreshing and exporting reuse mQuery, so both follow the filter last
 * applied. Viewing, adding and editing pass the editor mode and row number through AppState.
 * Deleting emits documentsChanged, which reloads every register of that mode.
 */
#include "documentregister.h"

#include "appstate.h"
#include "customerrepository.h"
#include "dberror.h"
#include "documentrepository.h"
#include "entrywidgets.h"
#include "framehost.h"
#include "grid.h"
#include "gridview.h"
#include "hijridate.h"
#include "jalalidateedit.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "numberformat.h"
#include "picker.h"
#include "printdocument.h"
#include "querygridmodel.h"
#include "uitexts.h"
#include "xlsx/xlsxwriter.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

// The printer used by printDocument. setPrinter swaps it, and passing null restores this default.
DocumentRegister::Printer thePrinter = &printDocument;

// The result says whether the desktop could open the file. When it is false, writeExport warns
// that the file was made but not opened.
bool openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The opener writeExport calls on a saved export. setFileOpener swaps it, and passing null
// restores openWithDesktop.
DocumentRegister::FileOpener theOpener = &openWithDesktop;

const QString invoicesTitle = QStringLiteral("فاکتورها");
const QString preInvoicesTitle = QStringLiteral("پیش فاکتورها");
const QString deleteInvoiceQuestion = QStringLiteral("آیا مطمئن به حذف فاکتور فروش هستید؟");
const QString deletePreInvoiceQuestion = QStringLiteral("آیا مطمئن به حذف پیش فاکتور هستید؟");
const QString periodHeading = QStringLiteral("بازه زمانی فیلتر کردن");
const QString periodLabel = QStringLiteral("انتخاب بازه :");
const QString dateHeading = QStringLiteral("انتخاب تاریخ");
const QString fromDateLabel = QStringLiteral("از تاریخ : ");
const QString toDateLabel = QStringLiteral("تا تاریخ : ");
const QString applyFilterCaption = QStringLiteral("فیلتر کن");
const QString customerHeading = QStringLiteral("نمایش فاکتورهای مشتری");
const QString customerCodeLabel = QStringLiteral("کد مشتری :");
const QString customerCodeHint = QStringLiteral("انتخاب مشتری...");
const QString customerNameLabel = QStringLiteral("نام مشتری :");
const QString customerPhoneLabel = QStringLiteral("تلفن ثابت :");
const QString customerCodeNotNumber = QStringLiteral("کد مشتری باید عدد باشد.");
// In this message and the next, %1 takes the export path, written with native separators.
const QString exportFileNotWritten = QStringLiteral(
    "فایل اکسل «%1» نوشته نشد. اگر این فایل در برنامه دیگری باز است آن را ببندید، یا اجازه نوشتن در این پوشه را "
    "بررسی کنید و دوباره تلاش کنید.");
const QString exportFileNotOpened =
    QStringLiteral("فایل اکسل «%1» ساخته شد، ولی برنامه ای برای باز کردن آن پیدا نشد.");
const QString exportProgressText = QStringLiteral("در حال ساخت فایل اکسل ...");
const QString exportBaseName = QStringLiteral("ksxlsReport");
const QString exportXlsCaption = QStringLiteral("فایل اکسل xls (برای همه نسخه های اکسل)");
const QString exportXlsxCaption = QStringLiteral("فایل اکسل xlsx (برای اکسل 2007 و پس از آن)");

// The combo box hands the chosen index to periodChosen, which compares it with AllItem through
// CustomerItem, so this order must match those values.
const QStringList periodItems = {
    QStringLiteral("(همه فاکتورها)"),
    QStringLiteral("فاکتورهای سال جاری"),
    QStringLiteral("فاکتورهای سه ماهه اول"),
    QStringLiteral("فاکتورهای سه ماهه دوم"),
    QStringLiteral("فاکتورهای سه ماهه سوم"),
    QStringLiteral("فاکتورهای سه ماهه چهارم"),
    QStringLiteral("انتخاب بر اساس تاریخ"),
    QStringLiteral("فاکتورهای مشتری"),
};

// Colours of the export and print buttons, which have no entry in colors.
const QColor teal(0x00, 0x80, 0x80);
const QColor grey(0x80, 0x80, 0x80);

// One tool bar button. The name is its object name, which button() looks up to connect it. The
// width is a minimum that a longer caption can widen.
struct ToolButton
{
    const char *name;
    QString caption;
    Icon icon;
    QColor color;
    int width;
};

// Right to left, as the tool bar shows them.
const QVector<ToolButton> &toolButtons()
{
    // Built once on first use and shared by every register.
    static const QVector<ToolButton> buttons{
        {"btnInvoiceView", QStringLiteral("مشاهده"), Icon::View, colors::view, 100},
        {"btnInvoiceAdd", QStringLiteral("ثبت فاکتور"), Icon::Add, colors::add, 110},
        {"btnInvoiceEdit", QStringLiteral("ویرایش"), Icon::Edit, colors::edit, 90},
        {"btnExportExcel", QStringLiteral("خروجی اکسل"), Icon::Spreadsheet, teal, 110},
        {"btnFilter", QStringLiteral("فیلتر کردن"), Icon::Filter, colors::filter, 110},
        {"btnInvoicePrint", QStringLiteral("چاپ فاکتور"), Icon::Print, grey, 110},
        {"btnInvoiceDelete", QStringLiteral("پاک کردن"), Icon::Delete, colors::remove, 100},
    };
    return buttons;
}

// The order must match registerCells, which fills the same eight cells in turn. The total column
// is shown with the "%.0n" format.
QVector<GridColumn> registerColumns()
{
    return {{QStringLiteral("شماره فاکتور"), 125}, {QStringLiteral("تاریخ"), 125},
            {QStringLiteral("نام مشتری"), 180},    {QStringLiteral("کد اقتصادی"), 150},
            {QStringLiteral("شناسه ملی"), 125},    {QStringLiteral("تلفن/فاکس"), 200},
            {QStringLiteral("مبلغ کل"), 125, QStringLiteral("%.0n")}, {QStringLiteral("شماره مشتری"), 0}};
}

// The total cell uses totalText, not a raw number.
QStringList registerCells(const RegisterRow &row)
{
    return {row.number, row.date,    row.customerName, row.ecoCode,
            row.meliCode, row.contact, row.totalText(),  row.customerCode};
}

// A section title in the filter panel: a bold label underlined in red.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(interfaceFont(14, true));
    l->setStyleSheet(QStringLiteral("color: %1; border-bottom: 2px solid %2; padding-bottom: 3px;")
                         .arg(css(colors::text), css(colors::red)));
    return l;
}

// Shows a value of the picked customer. ClickFocus keeps it out of the Tab order, and read-only
// means only loadPickedCustomer fills it.
QLineEdit *readOnlyField(const QString &name, const QString &column, QWidget *parent)
{
    QLineEdit *e = entry::edit(name, column, {}, parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: #F7F7F7; border: 1px solid #CFCFCF; padding: 0 6px; }")
                         .arg(css(colors::text)));
    return e;
}

// A part of the filter panel: a heading over a form of labelled fields.
QWidget *panelPart(const QString &name, const QString &title, QGridLayout **form, QWidget *parent)
{
    auto *part = new QWidget(parent);
    part->setObjectName(name);
    part->setAutoFillBackground(true);
    QPalette pal = part->palette();
    pal.setColor(QPalette::Window, colors::window);
    part->setPalette(pal);
    auto *column = new QVBoxLayout(part);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(8);
    column->addWidget(heading(title, part));
    *form = new QGridLayout;
    (*form)->setHorizontalSpacing(6);
    (*form)->setVerticalSpacing(6);
    (*form)->setColumnMinimumWidth(0, 70);
    (*form)->setColumnStretch(1, 1);
    // The form goes back through the out pointer, so the caller adds its rows. Column 0 holds
    // labels at least 70 wide, and column 1 takes the spare width.
    column->addLayout(*form);
    return part;
}

// Shows how far an export has come; one that ends quickly ends before it appears.
class ExportProgress
{
public:
    // The bar runs from 0 to Steps. With no cancel button the export can't be stopped. The
    // window-modal dialog blocks the frame's window, and it appears only once the work has run
    // past the 400 ms minimum duration.
    explicit ExportProgress(QWidget *parent)
        : mDialog(exportProgressText, QString(), 0, Steps, parent)
    {
        mDialog.setObjectName(QStringLiteral("dlgExportProgress"));
        mDialog.setWindowTitle(applicationTitle());
        mDialog.setCancelButton(nullptr);
        mDialog.setWindowModality(Qt::WindowModal);
        mDialog.setMinimumDuration(400);
        mDialog.setMinimumWidth(360);
        mDialog.setValue(0);
    }
    // Resetting hides the dialog. writeExport resets its optional before any message box, so the
    // bar is gone before a warning shows.
    ~ExportProgress() { mDialog.reset(); }

    // Reading the rows takes the first part of the bar, writing the file the rest.
    std::function<void(qint64, qint64)> rows()
    {
        // Reading fills steps 0 to 800: reading 50 of 200 rows sets 0 + 50*800/200 = 200.
        return [this](qint64 done, qint64 total) { show(done, total, 0, ReadingSteps); };
    }
    XlsWriter::Progress file()
    {
        // Writing fills steps 800 to 1000: half the file written sets 800 + 100 = 900.
        return [this](qint64 done, qint64 total) { show(done, total, ReadingSteps, Steps - ReadingSteps); };
    }

private:
    // done*width is worked out in qint64 before dividing, so large counts don't overflow int. When
    // total is 0, the part jumps to its end.
    void show(qint64 done, qint64 total, int from, int width)
    {
        mDialog.setValue(from + (total > 0 ? int(done * width / total) : width));
    }

    // Together with ReadingSteps, this splits the bar 80 to 20 between reading rows and writing
    // the file.
    static constexpr int Steps = 1000;
    static constexpr int ReadingSteps = 800;
    QProgressDialog mDialog;
};

} // namespace

// mQuery starts as the unfiltered list of this mode. mChanges watches the application's database
// and tells refreshIfChanged whether a reload is needed.
DocumentRegister::DocumentRegister(const QString &modeCode, QWidget *parent)
    : Frame(parent)
    , mMode(modeCode)
    , mQuery(RegisterQuery::all(modeCode))
    , mChanges(AppState::instance().database)
{
    // The object name and title depend on the mode, so one class serves both the invoice and the
    // pre-invoice frames.
    setObjectName(isPreInvoice() ? QStringLiteral("frmPreInvoices") : QStringLiteral("frmInvoices"));
    FrameTitleBar *bar = nullptr;
    QVBoxLayout *body = setUpFrame(isPreInvoice() ? Icon::PreInvoices : Icon::Invoices,
                                   isPreInvoice() ? preInvoicesTitle : invoicesTitle, &bar);
    // Leaving through the back button clears the customer code picked for this register.
    connect(bar->backButton(), &KsButton::clicked, this, [] { AppState::instance().pickedCustomerCode.clear(); });
    body->addWidget(makeToolBar());

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    mFilterPanel = makeFilterPanel();
    row->addWidget(mFilterPanel); // the right side
    // The grid, its model and its columns are set before the first load, which asks the grid how
    // many rows fit on screen.
    mGrid = new Grid(this);
    mGrid->setObjectName(QStringLiteral("sgInvoices"));
    mModel = new QueryGridModel(mGrid);
    mGrid->setModel(mModel);
    mGrid->setColumns(registerColumns());
    mGrid->view()->verticalHeader()->setDefaultSectionSize(28);
    row->addWidget(mGrid, 1);
    body->addLayout(row, 1);

    // Built once and popped up again by each press of the export button.
    mExportMenu = makeExportMenu();

    // Activating a row opens it for viewing, as the view button does.
    connect(mGrid->view(), &GridView::rowActivated, this, &DocumentRegister::viewDocument);
    // The model reports failed fetches through this signal, so they get the same failure message
    // as a failed load.
    connect(mModel, &QueryGridModel::fetchFailed, this, &DocumentRegister::showFailure);
    // Any part of the program that changes documents raises this signal. documentsChanged ignores
    // other modes.
    connect(&AppState::instance(), &AppState::documentsChanged, this, &DocumentRegister::documentsChanged);

    // This load is fresh, so the application-wide changed flag of this mode is cleared first.
    setChangedFlag(false);
    loadRegister(RegisterFilter::All);
}

// Any mode code other than PreInvoiceModeCode is treated as invoices.
bool DocumentRegister::isPreInvoice() const
{
    return mMode == PreInvoiceModeCode;
}

// The frame that openEditor asks the host to show.
QString DocumentRegister::editorName() const
{
    return isPreInvoice() ? QStringLiteral("frmPreInvoice") : QStringLiteral("frmInvoice");
}

// Finds the first descendant with that object name, or null. The tool bar connections depend on
// the names in toolButtons.
KsButton *DocumentRegister::button(const QString &objectName) const
{
    return findChild<KsButton *>(objectName);
}

// Buttons are added in toolButtons order, which the right-to-left layout shows from the right. A
// button is as wide as its table width or its caption plus 12, whichever is larger: a width of 90
// with a caption hint of 110 gives 122. The connections follow the loop because button() can only
// find buttons that already exist.
QWidget *DocumentRegister::makeToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlToolBar"));
    bar->setFixedHeight(40);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    for (const ToolButton &t : toolButtons()) {
        KsButton *b = entry::button(QLatin1StringView(t.name), t.caption, t.icon, t.color, bar);
        b->setCaptionFont(interfaceFont(15));
        b->setAnimate(false);
        b->setFixedSize(qMax(t.width, b->sizeHint().width() + 12), 32);
        row->addWidget(b);
    }
    row->addStretch(1);
    connect(button(QStringLiteral("btnInvoiceView")), &KsButton::clicked, this, &DocumentRegister::viewDocument);
    connect(button(QStringLiteral("btnInvoiceAdd")), &KsButton::clicked, this, &DocumentRegister::addDocument);
    connect(button(QStringLiteral("btnInvoiceEdit")), &KsButton::clicked, this, &DocumentRegister::editDocument);
    connect(button(QStringLiteral("btnExportExcel")), &KsButton::clicked, this, &DocumentRegister::chooseExportFormat);
    // The filter button toggles the panel, which starts hidden.
    connect(button(QStringLiteral("btnFilter")), &KsButton::clicked, this,
            [this] { mFilterPanel->setVisible(mFilterPanel->isHidden()); });
    connect(button(QStringLiteral("btnInvoicePrint")), &KsButton::clicked, this, &DocumentRegister::printDocument);
    connect(button(QStringLiteral("btnInvoiceDelete")), &KsButton::clicked, this, &DocumentRegister::deleteDocument);
    return bar;
}

// The scroll area is a fixed 300 wide with no horizontal scrolling, so the parts scroll only
// vertically. The date and customer parts stay hidden until periodChosen shows one of them.
QScrollArea *DocumentRegister::makeFilterPanel()
{
    auto *panel = new QScrollArea(this);
    panel->setObjectName(QStringLiteral("scrlbxFilter"));
    panel->setFocusPolicy(Qt::NoFocus); // Tab goes to the boxes inside
    panel->setFixedWidth(300);
    panel->setWidgetResizable(true);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(panel);
    content->setObjectName(QStringLiteral("scrlbxFilterContent"));
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, colors::window);
    content->setPalette(pal);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(makePeriodPart(content));
    mDatePart = makeDatePart(content);
    mCustomerPart = makeCustomerPart(content);
    column->addWidget(mDatePart);
    column->addWidget(mCustomerPart);
    column->addStretch(1);
    mDatePart->hide();
    mCustomerPart->hide();
    panel->setWidget(content);
    panel->hide();
    return panel;
}

// Index -1 leaves the box blank at start, although the list loads every row. Showing every item at
// once avoids a scrolling drop-down.
QWidget *DocumentRegister::makePeriodPart(QWidget *parent)
{
    QGridLayout *form = nullptr;
    QWidget *part = panelPart(QStringLiteral("pnlSelectionFilter"), periodHeading, &form, parent);
    mPeriod = new QComboBox(part);
    mPeriod->setObjectName(QStringLiteral("cbbDateSelect"));
    mPeriod->addItems(periodItems);
    mPeriod->setCurrentIndex(-1);
    mPeriod->setFixedHeight(28);
    mPeriod->setFont(interfaceFont(13));
    mPeriod->setMaxVisibleItems(periodItems.size());
    form->addWidget(entry::label(periodLabel, part), 0, 0);
    form->addWidget(mPeriod, 0, 1);
    // activated fires only on a user's choice. The setCurrentIndex calls in this class therefore
    // never start a second load.
    connect(mPeriod, &QComboBox::activated, this, &DocumentRegister::periodChosen);
    return part;
}

// The picked range is used only when the apply button is pressed. loadRegister trims both texts
// before building the query.
QWidget *DocumentRegister::makeDatePart(QWidget *parent)
{
    QGridLayout *form = nullptr;
    QWidget *part = panelPart(QStringLiteral("pnlSelectionDate"), dateHeading, &form, parent);
    mFromDate = new JalaliDateEdit(part);
    mFromDate->setObjectName(QStringLiteral("dtpckrFromDate"));
    mToDate = new JalaliDateEdit(part);
    mToDate->setObjectName(QStringLiteral("dtpckrToDate"));
    for (JalaliDateEdit *picker : {mFromDate, mToDate})
        picker->setFixedHeight(28);
    form->addWidget(entry::label(fromDateLabel, part), 0, 0);
    form->addWidget(mFromDate, 0, 1);
    form->addWidget(entry::label(toDateLabel, part), 1, 0);
    form->addWidget(mToDate, 1, 1);
    KsButton *apply = entry::button(QStringLiteral("btnApplyFilter"), applyFilterCaption, Icon::Filter, colors::filter, part);
    form->addWidget(apply, 2, 1, Qt::AlignLeading);
    connect(apply, &KsButton::clicked, this, [this] {
        loadRegister(RegisterFilter::SelectedDate, mFromDate->jalaliText(), mToDate->jalaliText());
    });
    return part;
}

// Nothing reacts to typing in the code box. Rows load only from the picker's callback, and the
// typed text is handed to requestPick.
QWidget *DocumentRegister::makeCustomerPart(QWidget *parent)
{
    QGridLayout *form = nullptr;
    QWidget *part = panelPart(QStringLiteral("pnlCustomerSelect"), customerHeading, &form, parent);
    mCustomerCode = entry::edit(QStringLiteral("edtCUST_Code"), QString(), customerCodeHint, part);
    mCustomerCode->setMaxLength(15);
    auto *select = new KsButton(QString(), part);
    select->setObjectName(QStringLiteral("btnCUST_Code_Select"));
    select->setFixedSize(28, 28);
    select->setFlat(true);
    select->setColor(colors::red);
    select->setHotColor(colors::red.darker(115));
    select->setDownColor(colors::paleRed);
    select->setAnimate(false);
    select->setLeftLabel({QString(), Icon::Search, Qt::white, Qt::white, Qt::white, true, 28});
    select->setRightLabel({});
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(4);
    codeRow->addWidget(mCustomerCode, 1);
    codeRow->addWidget(select);
    mCustomerName = readOnlyField(QStringLiteral("edtCUST_Name"), QStringLiteral("CUST_Name"), part);
    mCustomerPhone = readOnlyField(QStringLiteral("edtCUST_Tel1"), QStringLiteral("CUST_Phone1"), part);
    form->addWidget(entry::label(customerCodeLabel, part), 0, 0);
    form->addLayout(codeRow, 0, 1);
    form->addWidget(entry::label(customerNameLabel, part), 1, 0);
    form->addWidget(mCustomerName, 1, 1);
    form->addWidget(entry::label(customerPhoneLabel, part), 2, 0);
    form->addWidget(mCustomerPhone, 2, 1);
    connect(select, &KsButton::clicked, this, &DocumentRegister::pickCustomer);
    return part;
}

// The list is reloaded only if documents changed while the frame was hidden. The grid then takes
// the focus for the keyboard.
void DocumentRegister::frameShown()
{
    refreshIfChanged();
    mGrid->view()->setFocus();
}

// Coming back to this window while the frame shows also reloads a changed list.
bool DocumentRegister::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && isVisible())
        refreshIfChanged();
    return Frame::event(e);
}

// The current row's number and date are taken before the reload, together with its index, and then
// used to select the matching row again. A failed reload keeps the old rows and shows the error.
// The query stays the same, so the filter is kept.
void DocumentRegister::refreshIfChanged()
{
    if (!mChanges.changed())
        return;
    const QStringList current{mGrid->currentCell(ColNumber), mGrid->currentCell(ColDate)};
    const int row = mGrid->currentRow();
    try {
        mModel->reload(mQuery.pages(AppState::instance().database));
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    mGrid->setCurrentRowMatching({ColNumber, ColDate}, current, row);
}

// Both parts are hidden first, so at most the one chosen shows. The date and customer items only
// show their part and wait for its button. An index outside the list loads nothing.
void DocumentRegister::periodChosen(int index)
{
    mDatePart->hide();
    mCustomerPart->hide();
    switch (index) {
    case AllItem: loadRegister(RegisterFilter::All); break;
    case ThisYearItem: loadRegister(RegisterFilter::ThisYear); break;
    case FirstSeasonItem: loadRegister(RegisterFilter::FirstSeason); break;
    case SecondSeasonItem: loadRegister(RegisterFilter::SecondSeason); break;
    case ThirdSeasonItem: loadRegister(RegisterFilter::ThirdSeason); break;
    case ForthSeasonItem: loadRegister(RegisterFilter::ForthSeason); break;
    case DateItem: mDatePart->show(); break;
    case CustomerItem: mCustomerPart->show(); break;
    default: break;
    }
}

// A customer code that doesn't parse warns and returns before mQuery changes, so the shown list
// and its query stay. Otherwise mQuery is replaced and the tracker reset, so a change noted before
// this load doesn't cause another reload. The first batch is as many rows as fit on screen. If the
// load fails, the grid is emptied, but mQuery already holds the new filter.
void DocumentRegister::loadRegister(RegisterFilter filter, const QString &first, const QString &second)
{
    std::optional<RegisterQuery> query;
    switch (filter) {
    case RegisterFilter::All:
        query = RegisterQuery::all(mMode);
        break;
    case RegisterFilter::SelectedDate:
        query = RegisterQuery::dates(mMode, first.trimmed(), second.trimmed());
        break;
    case RegisterFilter::CustomerSelected: {
        double code = 0;
        if (!parseNumber(first, &code)) {
            msgBox()->warn(customerCodeNotNumber, window());
            return;
        }
        query = RegisterQuery::customer(mMode, code);
        break;
    }
    default:
        // The year is today's, read at each load.
        query = RegisterQuery::period(mMode, filter, HijriDate().hijriYear());
        break;
    }
    mQuery = *query;
    mChanges.reset();
    try {
        mModel->setFirstBatchSize(mGrid->view()->rowsOnScreen());
        mModel->load(AppState::instance().database, mQuery.pages(AppState::instance().database),
                     [reader = RegisterRowReader()](const QSqlQuery &q) mutable { return registerCells(reader.read(q)); });
    } catch (const DbError &e) {
        mModel->reset();
        showFailure(e);
        return;
    }
    // Selects the first row when there is one, so edit, view, print and delete have a target.
    if (mModel->rowCount() > 0)
        mGrid->setCurrentRow(0);
}

// A code that doesn't parse, or that names no customer, returns quietly and leaves the three boxes
// as they were. For example, "12" finds customer 12 and fills the boxes with its id text and its
// trimmed name and phone.
void DocumentRegister::loadPickedCustomer(const QString &code)
{
    double id = 0;
    if (!parseNumber(code, &id))
        return;
    std::optional<Customer> customer;
    try {
        customer = CustomerRepository(AppState::instance().database).find(id);
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    if (!customer)
        return;
    mCustomerCode->setText(customer->idText());
    mCustomerName->setText(customer->name.trimmed());
    mCustomerPhone->setText(customer->phone1.trimmed());
}

// The callback runs after a pick. It fills the boxes first and then loads rows with the code now
// in the code box, which is the old text if the pick's code found no customer.
void DocumentRegister::pickCustomer()
{
    requestPick(this, PickCustomerForRegister, mCustomerCode->text().trimmed(), [this](const QString &code) {
        loadPickedCustomer(code);
        loadRegister(RegisterFilter::CustomerSelected, mCustomerCode->text());
    });
}

// The changed flag is cleared because this reload shows the change. Setting the index does not
// emit activated, so only the one explicit load runs.
void DocumentRegister::documentsChanged(const QString &modeCode)
{
    if (modeCode != mMode)
        return;
    setChangedFlag(false);
    // The whole list comes back, and the period list says so.
    mPeriod->setCurrentIndex(AllItem);
    mDatePart->hide();
    mCustomerPart->hide();
    loadRegister(RegisterFilter::All);
}

// Writes this mode's flag in AppState: preInvoicesChanged or invoicesChanged.
void DocumentRegister::setChangedFlag(bool changed)
{
    AppState &state = AppState::instance();
    (isPreInvoice() ? state.preInvoicesChanged : state.invoicesChanged) = changed;
}

// The editor frame reads the mode and the row number from AppState. A new document leaves
// selectedInvoiceIndex as it was. Without a host, only AppState is set.
void DocumentRegister::openEditor(int editorMode)
{
    AppState &state = AppState::instance();
    state.invoiceEditorMode = editorMode;
    if (editorMode != EditorNew)
        state.selectedInvoiceIndex = mGrid->currentCell(ColNumber).trimmed();
    if (host())
        host()->showFrame(editorName());
}

// Adding needs no current row, only the role gate.
void DocumentRegister::addDocument()
{
    if (passGate(Gate::ManagersAndMembers, msgBox(), window()))
        openEditor(EditorNew);
}

// The empty-row check runs before the gate, so no role message appears when no row is selected.
void DocumentRegister::editDocument()
{
    if (!mGrid->currentCell(ColNumber).trimmed().isEmpty() && passGate(Gate::ManagersAndMembers, msgBox(), window()))
        openEditor(EditorEdit);
}

// Viewing changes nothing, so it skips the role gate.
void DocumentRegister::viewDocument()
{
    if (!mGrid->currentCell(ColNumber).trimmed().isEmpty())
        openEditor(EditorView);
}

// The number must parse before the role gate and the yes/no question are reached. A failed removal
// shows the error and leaves the flag and the list alone. On success the flag is raised before the
// signal; this frame's documentsChanged handler, reached through the constructor's connection,
// clears it again as it reloads.
void DocumentRegister::deleteDocument()
{
    const QString number = mGrid->currentCell(ColNumber).trimmed();
    double value = 0;
    if (number.isEmpty() || !parseNumber(number, &value))
        return;
    if (!passGate(Gate::ManagersAndMembers, msgBox(), window()))
        return;
    msgBox()->setCaption(texts::warning);
    msgBox()->setMessageMode(MessageMode::Warning);
    msgBox()->setMessageText(isPreInvoice() ? deletePreInvoiceQuestion : deleteInvoiceQuestion);
    msgBox()->setOkText(texts::yes);
    msgBox()->setAbortText(texts::no);
    if (!msgBox()->execute(window()))
        return;
    try {
        DocumentRepository(AppState::instance().database).remove(value, mMode);
    } catch (const DbError &e) {
        showFailure(e);
        return;
    }
    setChangedFlag(true);
    emit AppState::instance().documentsChanged(mMode);
}

// With no current row, nothing prints. Otherwise the number and mode go to the printer set by
// setPrinter.
void DocumentRegister::printDocument()
{
    const QString number = mGrid->currentCell(ColNumber).trimmed();
    if (!number.isEmpty())
        thePrinter(window(), number, mMode);
}

// Only visible columns are exported, in model order, each with the width it has on screen.
QList<XlsColumn> DocumentRegister::exportColumns() const
{
    QList<XlsColumn> columns;
    const GridView *view = mGrid->view();
    for (int c = 0; c < mModel->columnCount(); ++c)
        if (!view->isColumnHidden(c))
            columns << XlsColumn{mModel->column(c).title, view->columnWidth(c)};
    return columns;
}

// The xls action is the default, which chooseExportFormat makes active so Enter picks it.
QMenu *DocumentRegister::makeExportMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuExportFormat"));
    menu->setFont(interfaceFont(14));
    QAction *xls = menu->addAction(icon(Icon::Spreadsheet, teal), exportXlsCaption,
                                   this, [this] { exportToExcel(ExportFormat::Xls); });
    xls->setObjectName(QStringLiteral("actExportXls"));
    QAction *xlsx = menu->addAction(icon(Icon::Spreadsheet, teal), exportXlsxCaption,
                                    this, [this] { exportToExcel(ExportFormat::Xlsx); });
    xlsx->setObjectName(QStringLiteral("actExportXlsx"));
    menu->setDefaultAction(xls);
    return menu;
}

void DocumentRegister::chooseExportFormat()
{
    const KsButton *b = button(QStringLiteral("btnExportExcel"));
    // Under the button and aligned with its leading edge (a right-to-left menu hangs from
    // its top right corner), the default format ready for Enter.
    const QPoint corner = b->mapToGlobal(QPoint(isRightToLeft() ? b->width() : 0, b->height()));
    mExportMenu->popup(corner);
    mExportMenu->setActiveAction(mExportMenu->defaultAction());
}

// The format only chooses the writer type. The path follows from the format through exportPath.
void DocumentRegister::exportToExcel(ExportFormat format)
{
    if (format == ExportFormat::Xlsx)
        writeExport<XlsxWriter>(exportPath(format));
    else
        writeExport<XlsWriter>(exportPath(format));
}

// Rows are read again with mQuery, so the file holds what the current filter matches. Reading and
// saving fail separately: a failed read shows the database error, and a failed save is logged and
// warns with the path. Both the book and the progress bar sit in optionals so the book can be
// built inside try and the bar closed before any message.
template <typename Book>
void DocumentRegister::writeExport(const QString &path)
{
    std::optional<ExportProgress> progress(std::in_place, window());
    std::optional<Book> book;
    try {
        book.emplace(registerWorkbook<Book>(AppState::instance().database, mQuery, exportColumns(), progress->rows()));
    } catch (const DbError &e) {
        progress.reset();
        showFailure(e);
        return;
    }
    try {
        book->save(path, progress->file());
    } catch (const DbError &e) {
        progress.reset();
        msgBox()->logFailure(e.message());
        msgBox()->warn(exportFileNotWritten.arg(QDir::toNativeSeparators(path)), window());
        return;
    }
    progress.reset();
    if (!theOpener(path))
        msgBox()->warn(exportFileNotOpened.arg(QDir::toNativeSeparators(path)), window());
}

// Each export of a format writes the same name. For xlsx the path is appDir followed by
// ksxlsReport.xlsx.
QString DocumentRegister::exportPath(ExportFormat format)
{
    return AppState::instance().folders.appDir + exportBaseName
           + (format == ExportFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
}

// Plain printDocument here would name this class's member, hence the qualified name of the free
// function.
void DocumentRegister::setPrinter(Printer printer)
{
    thePrinter = printer ? printer : &sarvek::ui::printDocument;
}

// Like setPrinter, null brings back the desktop opener.
void DocumentRegister::setFileOpener(FileOpener opener)
{
    theOpener = opener ? opener : &openWithDesktop;
}

// Every database failure of this frame reaches the user through this one message box call.
void DocumentRegister::showFailure(const DbError &error)
{
    msgBox()->reportFailure(error, window());
}

} // namespace sarvek::ui
