/*
 * Edits one invoice or pre-invoice, chosen by the mode code: a header with the number, date,
 * customer and terms, a grid of lines and a summary of totals. The constructor reads the shared
 * editor mode and opens a new, editable or read-only document. Any change to a line's input cells
 * or to the tax percent recomputes every row and total through computeDocument. Cell entries are
 * checked before the grid accepts them, and article and customer codes are confirmed through a
 * picker. Save and conversion retry after the user answers a number clash or another program's
 * change, then flag the changed kinds in the shared state and emit documentsChanged.
 */
#include "invoiceeditor.h"

#include "appstate.h"
#include "articlerepository.h"
#include "customerrepository.h"
#include "dberror.h"
#include "documentrepository.h"
#include "entrywidgets.h"
#include "framehost.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "hijridate.h"
#include "invoicemath.h"
#include "jalalidateedit.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "numberformat.h"
#include "picker.h"
#include "printdocument.h"
#include "schema.h"
#include "uitexts.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

// The function printing calls; setPrinter replaces it, and passing null restores printDocument.
InvoiceEditor::Printer thePrinter = &printDocument;

const QString noCustomerText =
    QStringLiteral("متاسفانه مشتری برای این فاکتور مشخص نشده است. لطفا آن را انتخاب نمایید.");
const QString understoodBang = QStringLiteral("متوجه شدم!");
const QString numberInUseText = QStringLiteral("شماره %1 پیش از این برای %2 دیگری ثبت شده است. لطفا شماره دیگری وارد نمایید.");
const QString numberInUseOfferText =
    QStringLiteral("شماره %1 پیش از این برای %2 دیگری ثبت شده است. آیا با شماره %3 که آزاد است ذخیره شود؟");
const QString changedMeanwhileText = QStringLiteral(
    "این %1 پس از آنکه آن را باز کردید در برنامه دیگری تغییر کرده است. آیا آنچه اینجا می بینید به جای آن ذخیره شود؟\n"
    "اگر «خیر» را بزنید چیزی ذخیره نمی شود؛ برای دیدن تغییرات، این صفحه را ببندید و دوباره باز کنید.");
const QString deletedMeanwhileText = QStringLiteral(
    "این %1 پس از آنکه آن را باز کردید در برنامه دیگری پاک شده است. آیا دوباره ذخیره شود؟");
const QString changedBeforeConversionText = QStringLiteral(
    "این پیش فاکتور پس از آنکه آن را باز کردید در برنامه دیگری تغییر کرده است. آیا آنچه اینجا می بینید به فاکتور "
    "تبدیل شود؟");
const QString deletedBeforeConversionText = QStringLiteral(
    "این پیش فاکتور پس از آنکه آن را باز کردید در برنامه دیگری پاک یا به فاکتور تبدیل شده است. آیا باز هم به فاکتور "
    "تبدیل شود؟");
const QString wholeNumberText = QStringLiteral("«%1» باید عددی صحیح و بزرگتر از صفر باشد.");
const QString unknownCustomerText =
    QStringLiteral("مشتری با کد %1 در اطلاعات پایه ثبت نشده است. لطفا مشتری را از فهرست انتخاب نمایید.");
const QString customerCodeName = QStringLiteral("کد مشتری");

// Why a cell's entry is refused.
const QString productCodeText = QStringLiteral("«%1» کد کالای درستی نیست. کد کالا عددی صحیح و بزرگتر از صفر است.");
const QString cellNotANumberText = QStringLiteral("«%1» عدد نیست. در ستون «%2» عددی مانند 1250 یا 1,250 وارد نمایید.");
const QString cellNegativeText = QStringLiteral("مقدار منفی در ستون «%1» پذیرفته نیست.");
const QString discountAboveText = QStringLiteral("مبلغ تخفیف (%1 ریال) از مبلغ کل این ردیف (%2 ریال) بیشتر است.");
const QString tooLargeText =
    QStringLiteral("با این مقدار مبلغ ها از پانزده رقم بیشتر می شوند و قابل ثبت و نوشتن به حروف نیستند.");

// Why a line is set aside: shown as the tooltip of its grey row.
QString noteFor(LineState state)
{
    // Counted and Blank lines get no note, so their rows carry no tooltip; each other state adds
    // the same closing sentence to its reason.
    const QString notKept = QStringLiteral("؛ این ردیف ذخیره نمی شود و در جمع ها حساب نمی شود.");
    switch (state) {
    case LineState::Counted:
    case LineState::Blank: return {};
    case LineState::NoQuantity: return QStringLiteral("مقدار این ردیف صفر یا خالی است") + notKept;
    case LineState::NoPrice: return QStringLiteral("فی این ردیف صفر یا خالی است") + notKept;
    case LineState::NotANumber: return QStringLiteral("یکی از مقدارهای این ردیف عدد نیست") + notKept;
    case LineState::Negative: return QStringLiteral("این ردیف مقدار منفی دارد") + notKept;
    case LineState::DiscountTooLarge: return QStringLiteral("تخفیف این ردیف به اندازه مبلغ کل آن یا بیشتر است") + notKept;
    case LineState::TooLarge: return QStringLiteral("مبلغ این ردیف بیش از پانزده رقم است") + notKept;
    }
    // Reached only for a value outside the listed states.
    return {};
}

// Shows the tax percentage with as few decimals as it needs.
class TaxSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double value) const override { return plainText(value); }
};

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::text)));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Boxes are read-only unless told otherwise. Read-only boxes take focus only by a click and get a
// grey background, so Tab moves past them.
QLineEdit *field(const QString &name, int width, const QString &hint, QWidget *parent, bool readOnly = true)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setMinimumWidth(width);
    e->setPlaceholderText(hint);
    e->setReadOnly(readOnly);
    e->setFixedHeight(25);
    if (readOnly) {
        e->setFocusPolicy(Qt::ClickFocus);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #F7F7F7; color: %1; }").arg(css(colors::text)));
    }
    return e;
}

KsButton *barButton(const QString &name, const QString &caption, Icon icon, const QColor &color, int width,
                    QWidget *parent)
{
    // Reuses the entry panels' button, then fixes the size to the given width and uses a smaller
    // caption font.
    KsButton *b = entry::button(name, caption, icon, color, parent);
    b->setFixedSize(width, 28);
    b->setCaptionFont(interfaceFont(13));
    return b;
}

// Adds label + field pairs to a row, right to left.
void addPair(QHBoxLayout *row, QLabel *l, QWidget *w, int stretch = 0)
{
    // Every pair ends with 12 pixels of space, which separates it from the next pair in the row.
    row->addWidget(l);
    row->addWidget(w, stretch);
    row->addSpacing(12);
}

// Text that parseNumber refuses gives 0, so an empty or malformed selected number is looked up as
// document 0.
double numberOf(const QString &text)
{
    double v = 0;
    return parseNumber(text, &v) ? v : 0;
}

// The format of the whole-rial amounts in the summary and in the discount refusal message.
const QString grouped = QStringLiteral("%.0n");

} // namespace

InvoiceEditor::InvoiceEditor(const QString &modeCode, QWidget *parent)
    : Frame(parent)
    , mMode(modeCode)
{
    setObjectName(isPreInvoice() ? QStringLiteral("frmPreInvoice") : QStringLiteral("frmInvoice"));
    QVBoxLayout *body = setUpFrame(isPreInvoice() ? Icon::PreInvoices : Icon::Invoices,
                                   isPreInvoice() ? QStringLiteral("پیش فاکتور فروش") : QStringLiteral("فاکتور فروش"));
    body->setContentsMargins(6, 4, 6, 4);
    body->setSpacing(4);
    body->addWidget(makeHeader());
    mGrid = new Grid(this);
    mGrid->setObjectName(QStringLiteral("sgInvoiceData"));
    body->addWidget(mGrid, 1);
    body->addWidget(makeSummary());
    body->addWidget(makeButtons());

    // The columns must exist before appendRow and prepareRow write the first row's cells.
    prepareGrid();
    mGrid->model()->appendRow();
    prepareRow(0);
    mGrid->view()->setEditableCells(true);
    // Every cell entry passes checkCell first; a non-empty reason refuses the entry and arrives at
    // cellRefused through the connection below.
    mGrid->model()->setCellCheck([this](int row, int column, const QString &text) { return checkCell(row, column, text); });
    connect(mGrid->model(), &GridModel::cellRefused, this, &InvoiceEditor::cellRefused);
    connect(mGrid->model(), &GridModel::dataChanged, this, &InvoiceEditor::linesChanged);
    connect(mGrid->view(), &GridView::cellValidated, this, &InvoiceEditor::cellValidated);
    connect(mGrid->view(), &GridView::rowAppended, this, &InvoiceEditor::prepareRow);
    // A new tax percent changes every row's tax, so all rows are recomputed.
    connect(mTax, &QDoubleSpinBox::valueChanged, this, &InvoiceEditor::recalcAllRows);
    connect(&AppState::instance(), &AppState::databaseReplaced, this, &InvoiceEditor::reloadAfterRestore);

    AppState &state = AppState::instance();
    // The pick flags and codes are in the shared state; clearing them here keeps a pick left from
    // earlier from being taken up by this editor.
    state.articlePickedForEditor = false;
    state.customerPickedForEditor = false;
    state.pickedArticleCode.clear();
    state.pickedCustomerCode.clear();
    // The document is opened before the first recalcAllRows, so the totals shown are those of the
    // loaded document or of an empty one.
    openByMode();
    recalcAllRows();
}

bool InvoiceEditor::isPreInvoice() const
{
    // Any mode code other than the pre-invoice one is treated as an invoice.
    return mMode == PreInvoiceModeCode;
}

QWidget *InvoiceEditor::makeHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto *rows = new QVBoxLayout(header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);

    auto *row1 = new QHBoxLayout;
    mNumber = field(QStringLiteral("edtILST_Index"), 120,
                    isPreInvoice() ? QStringLiteral("شماره پیش فاکتور...") : QString(), header, false);
    mNumber->setMaximumWidth(120);
    mNumber->setMaxLength(15);
    mDate = new JalaliDateEdit(header);
    mDate->setObjectName(QStringLiteral("dpkrILST_Date"));
    mDate->setFixedSize(110, 25);
    addPair(row1, label(isPreInvoice() ? QStringLiteral("شماره پیش فاکتور :") : QStringLiteral("شماره فاکتور :"), header),
            mNumber);
    addPair(row1, label(QStringLiteral("تاریخ :"), header), mDate);
    row1->addStretch(1);
    rows->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    mCustomerCode = field(QStringLiteral("edtSTRD_CUST_Code"), 120, QStringLiteral("انتخاب مشتری..."), header, false);
    mCustomerCode->setMaximumWidth(120);
    mCustomerCode->setMaxLength(15);
    mSearchCustomer = new KsButton(QString(), header);
    mSearchCustomer->setObjectName(QStringLiteral("btnSearchCustomer"));
    mSearchCustomer->setAccessibleName(QStringLiteral("انتخاب مشتری")); // shows only its glyph
    mSearchCustomer->setFixedSize(25, 25);
    mSearchCustomer->setFlat(true);
    mSearchCustomer->setColor(colors::red);
    mSearchCustomer->setHotColor(colors::red.darker(115));
    mSearchCustomer->setDownColor(colors::paleRed);
    mSearchCustomer->setAnimate(false);
    mSearchCustomer->setLeftLabel({QString(), Icon::Search, Qt::white, Qt::white, Qt::white, true, 25});
    mSearchCustomer->setRightLabel({});
    row2->addWidget(label(QStringLiteral("کد مشتری :"), header));
    row2->addWidget(mCustomerCode);
    row2->addWidget(mSearchCustomer);
    row2->addSpacing(12);
    addPair(row2, label(QStringLiteral("نام شخص حقیقی/حقوقی :"), header),
            field(QStringLiteral("edtILST_CoName"), 200, QStringLiteral("نام شخص حقیقی/حقوقی..."), header), 3);
    addPair(row2, label(QStringLiteral("شماره اقتصادی :"), header),
            field(QStringLiteral("edtILST_CoEcoNo"), 130, QStringLiteral("شماره اقتصادی..."), header), 2);
    addPair(row2, label(QStringLiteral(" شماره ثبت/شماره ملی :"), header),
            field(QStringLiteral("edtILST_MeliCode"), 130, QStringLiteral("شماره ثبت/ملی..."), header), 2);
    rows->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    addPair(row3, label(QStringLiteral("نشانی کامل: استان :"), header),
            field(QStringLiteral("edtILST_State"), 110, QStringLiteral("استان..."), header), 1);
    addPair(row3, label(QStringLiteral("شهرستان :"), header),
            field(QStringLiteral("edtILST_Unite"), 110, QStringLiteral("شهرستان..."), header), 1);
    addPair(row3, label(QStringLiteral("شهر :"), header), field(QStringLiteral("edtILST_City"), 110, QStringLiteral("شهر..."), header),
            1);
    addPair(row3, label(QStringLiteral("کد پستی 10 رقمی :"), header),
            field(QStringLiteral("edtILST_Post"), 110, QStringLiteral("کدپستی..."), header), 1);
    addPair(row3, label(QStringLiteral("شماره تلفن/نمابر :"), header),
            field(QStringLiteral("edtILST_TelFax"), 150, QStringLiteral("شماره تلفن/نمابر..."), header), 2);
    rows->addLayout(row3);

    auto *row4 = new QHBoxLayout;
    addPair(row4, label(QStringLiteral("نشانی :"), header),
            field(QStringLiteral("edtILST_Address"), 400, QStringLiteral("نشانی..."), header), 1);
    rows->addLayout(row4);

    auto *row5 = new QHBoxLayout;
    mSellMode = new QComboBox(header);
    mSellMode->setObjectName(QStringLiteral("cbbILST_SellMode"));
    // The item data, "0" or "1", is what readHeader stores as sellMode; showDocument selects the
    // second item for "1" and the first for anything else.
    mSellMode->addItem(QStringLiteral("نقدی"), QStringLiteral("0"));
    mSellMode->addItem(QStringLiteral("غیرنقدی"), QStringLiteral("1"));
    mSellMode->setFixedSize(100, 25);
    mTax = new TaxSpinBox(header);
    mTax->setObjectName(QStringLiteral("edtILST_TaxPrecent"));
    // The tax runs from 0 to 100 with three decimals and steps of 0.5; openByMode replaces this
    // default with the repository's default tax for a new document.
    mTax->setRange(0, 100);
    mTax->setDecimals(3);
    mTax->setSingleStep(0.5);
    mTax->setValue(DocumentRepository::defaultTaxPercent);
    mTax->setFixedSize(70, 25);
    // Left to right, so the digits and the step buttons sit as they would in a left-to-right
    // layout.
    mTax->setLayoutDirection(Qt::LeftToRight);
    addPair(row5, label(QStringLiteral("شرایط پرداخت :"), header), mSellMode);
    addPair(row5, label(QStringLiteral("درصد ارزش افزوده :"), header), mTax);
    // mCredit is created only for pre-invoices and stays null otherwise, which is why each later
    // use checks it first.
    if (isPreInvoice()) {
        mCredit = field(QStringLiteral("edtILST_Credit"), 160, QString(), header, false);
        mCredit->setMaxLength(schema::maxLength(QStringLiteral("ILST_Credit")));
        addPair(row5, label(QStringLiteral("اعتبار پیش فاکتور :"), header), mCredit);
    }
    row5->addStretch(1);
    rows->addLayout(row5);

    auto *row6 = new QHBoxLayout;
    mComment = new QPlainTextEdit(header);
    mComment->setObjectName(QStringLiteral("edtILST_Comment"));
    mComment->setFixedHeight(42);
    mComment->setTabChangesFocus(true);
    connect(mComment, &QPlainTextEdit::textChanged, this, [this] {
        // The remarks column holds at most 255 characters.
        const int limit = schema::maxLength(QStringLiteral("ILST_Comment"));
        const QString text = mComment->toPlainText();
        // The same check cuts pasted text as well as typed text. setPlainText moves the cursor to
        // the start, so it is put back at the end, and the textChanged that follows finds the text
        // within the limit and changes nothing.
        if (text.size() > limit) {
            mComment->setPlainText(text.left(limit));
            mComment->moveCursor(QTextCursor::End);
        }
    });
    addPair(row6, label(QStringLiteral("توضیحات :"), header), mComment, 1);
    rows->addLayout(row6);

    connect(mSearchCustomer, &KsButton::clicked, this, &InvoiceEditor::searchCustomer);
    connect(mCustomerCode, &QLineEdit::returnPressed, this, &InvoiceEditor::searchCustomer);
    // The boxes beside the code show the customer of that code, or nothing until it is
    // confirmed (Enter, leaving the box, a pick).
    connect(mCustomerCode, &QLineEdit::textEdited, this, &InvoiceEditor::clearCustomerBoxes);
    // editingFinished fires on Enter as well as on leaving the box, so Enter both opens the picker
    // and fills the boxes. Once the code is locked for edit or view, the loaded customer is not
    // read again.
    connect(mCustomerCode, &QLineEdit::editingFinished, this, [this] {
        if (!mCustomerCode->isReadOnly())
            fillCustomer(mCustomerCode->text());
    });
    return header;
}

QWidget *InvoiceEditor::makeSummary()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlSummary"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Indices 0 to 4 are the sum, discount, after-discount, tax and payable amounts, and 5 is the
    // payable amount in words; recalcAllRows writes them in this order.
    const char *names[6] = {"edtSum", "edtDiscountSum", "edtAfterDiscountSum", "edtTaxSum", "edtTotalPrice",
                            "edtTotalSumStr"};
    const QString captions[6] = {QStringLiteral("جمع مبلغ کل (ریال) :"),       QStringLiteral("جمع مبلغ تخفیف (ریال) :"),
                                 QStringLiteral("جمع مبلغ پس از تخفیف (ریال) :"), QStringLiteral("جمع مالیات و عوارض (ریال) :"),
                                 QStringLiteral(" مبلغ قابل پرداخت (ریال) :"),  QStringLiteral("مبلغ قابل پرداخت به حروف :")};
    for (int i = 0; i < 6; ++i) {
        mSummary[i] = field(QLatin1StringView(names[i]), i < 5 ? 120 : 600, QString(), panel);
        mSummary[i]->setFocusPolicy(Qt::NoFocus);
        if (i < 5) {
            mSummary[i]->setAlignment(Qt::AlignCenter);
            mSummary[i]->setLayoutDirection(Qt::LeftToRight);
        }
        // The five amounts take two rows and the words take the third. For example, i = 4 goes to
        // row 1 with its label in column 2 and its field in column 3, and i = 5 goes to row 2,
        // with its field spanning columns 1 to 5.
        const int row = i < 3 ? 0 : (i < 5 ? 1 : 2);
        const int col = i < 3 ? i * 2 : (i < 5 ? (i - 3) * 2 : 0);
        grid->addWidget(label(captions[i], panel), row, col);
        grid->addWidget(mSummary[i], row, col + 1, 1, i < 5 ? 1 : 5);
    }
    QFont strong = interfaceFont(13, true);
    mSummary[4]->setFont(strong);
    mSummary[5]->setFont(strong);
    // Columns 1, 3 and 5 hold the fields, so they share any extra width and the labels keep their
    // own size.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);
    return panel;
}

QWidget *InvoiceEditor::makeButtons()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFixedHeight(32);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    mSave = barButton(QStringLiteral("btnSave"), QStringLiteral("ذخیره"), Icon::Save, colors::add, 90, bar);
    mPrint = barButton(QStringLiteral("btnPrint"), QStringLiteral("چاپ"), Icon::Print, QColor(0x80, 0x80, 0x80),
                       isPreInvoice() ? 90 : 80, bar);
    row->addWidget(mSave);
    row->addWidget(mPrint);
    row->addStretch(1);
    if (isPreInvoice()) {
        mConvert = barButton(QStringLiteral("btnConverToInvoice"), QStringLiteral("تبدیل به فاکتور"), Icon::Convert,
                             colors::filter, 130, bar);
        row->addWidget(mConvert);
        connect(mConvert, &KsButton::clicked, this, &InvoiceEditor::convertToInvoice);
    }
    // Save closes the frame only after saveInvoice succeeds; Print may also save, but it leaves
    // the frame open.
    connect(mSave, &KsButton::clicked, this, [this] {
        if (saveInvoice())
            releaseFrame();
    });
    connect(mPrint, &KsButton::clicked, this, &InvoiceEditor::printInvoice);
    return bar;
}

// The order of these columns is the order the Col constants use throughout this file: row, article
// code, name, quantity, scale, unit price, amount, discount, after discount, tax and total.
// Columns with no editor are filled by recalcAllRows and cannot be typed into.
void InvoiceEditor::prepareGrid()
{
    using E = GridColumn::Editor;
    // The word for rial is written with the Arabic yeh in the last three titles, as on the
    // printed forms.
    mGrid->setColumns({
        {QStringLiteral("ردیف"), 50},
        {QStringLiteral("کد کالا"), 90, {}, E::Integer},
        {QStringLiteral("شرح کالا"), 220, {}, E::Text, schema::maxLength(QStringLiteral("ARTC_Name"))},
        {QStringLiteral("تعداد / مقدار"), 90, QStringLiteral("%.3n"), E::Decimal},
        {QStringLiteral("واحد"), 70, {}, E::Text, schema::maxLength(QStringLiteral("ARTC_Scale"))},
        {QStringLiteral("فی (ریال)"), 110, QStringLiteral("%.0n"), E::Decimal},
        {QStringLiteral("مبلغ کل (ریال)"), 115, QStringLiteral("%.0n")},
        {QStringLiteral("مبلغ تخفیف"), 100, QStringLiteral("%.0n"), E::Decimal},
        {QStringLiteral("مبلغ کل پس از تخفیف (ريال)"), 125, QStringLiteral("%.0n")},
        {QStringLiteral("جمع مالیات و عوارض (ريال)"), 120, QStringLiteral("%.0n")},
        {QStringLiteral("جمع کل مبلغ، مالیات و عوارض (ريال)"), 135, QStringLiteral("%.0n")},
    });
    // A 44-pixel header with word wrap lets the long titles of the computed columns break onto two
    // lines.
    mGrid->view()->horizontalHeader()->setFixedHeight(44);
    mGrid->view()->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
}

void InvoiceEditor::prepareRow(int row)
{
    GridModel *m = mGrid->model();
    // Numbers the row from 1 and writes 0 into its numeric cells, input and computed alike.
    m->setCell(row, ColRow, QString::number(row + 1));
    for (int c : {int(ColQuantity), int(ColUnitPrice), int(ColAmount), int(ColDiscount), int(ColAfterDiscount),
                  int(ColTax), int(ColTotal)})
        m->setCell(row, c, QStringLiteral("0"));
}

QLineEdit *InvoiceEditor::summaryField(int index) const
{
    // Any index outside 0 to 5 gives null.
    return index >= 0 && index < 6 ? mSummary[index] : nullptr;
}

QString InvoiceEditor::customerField(const QString &objectName) const
{
    // An unknown object name gives an empty string rather than failing.
    const auto *e = findChild<QLineEdit *>(objectName);
    return e ? e->text() : QString();
}

void InvoiceEditor::frameShown()
{
    // Focus moves only when the cells are editable, so view mode leaves it where it is. It goes to
    // the article code of the current row, or of row 0 when currentRow is -1.
    if (mGrid->view()->editableCells()) {
        mGrid->view()->setFocus();
        const int row = qMax(0, mGrid->currentRow());
        mGrid->view()->setCurrentIndex(mGrid->model()->index(row, ColArticleCode));
    }
}

void InvoiceEditor::openByMode()
{
    const AppState &state = AppState::instance();
    try {
        // Edit and View set mSaved, which makes the shown number count as this editor's own for
        // saves and for reloads after a restore. New fills in the next free number and the default
        // tax; mSuggestedNumber keeps the number so reloadAfterRestore can tell whether it was
        // changed. Any other mode leaves the form blank.
        switch (state.invoiceEditorMode) {
        case EditorEdit:
        case EditorView:
            mSaved = true;
            mNumber->setText(state.selectedInvoiceIndex);
            loadInvoice(numberOf(state.selectedInvoiceIndex));
            // The lock follows the load, so showDocument can still write into the boxes it locks.
            state.invoiceEditorMode == EditorEdit ? lockForEdit() : lockForView();
            break;
        case EditorNew: {
            DocumentRepository documents(AppState::instance().database);
            mSuggestedNumber = plainText(documents.nextNumber(mMode));
            mNumber->setText(mSuggestedNumber);
            mTax->setValue(documents.defaultTax(mMode));
            break;
        }
        default:
            break;
        }
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
    }
}

void InvoiceEditor::loadInvoice(double number)
{
    // A number the repository does not find leaves the form as it is.
    const std::optional<Document> doc = DocumentRepository(AppState::instance().database).load(number, mMode);
    if (doc)
        showDocument(*doc);
}

void InvoiceEditor::showDocument(const Document &doc)
{
    // The open cell editor is cancelled before the rows are replaced, so no half-typed entry
    // remains over the loaded cells.
    mGrid->view()->cancelEdit();
    mRevision = doc.revision;
    mNumber->setText(plainText(doc.number));
    mDate->setJalaliText(doc.date);
    mSellMode->setCurrentIndex(doc.sellMode == u"1" ? 1 : 0);
    // With signals blocked, setting the tax does not start a recompute of half-loaded rows; a
    // single recalcAllRows runs at the end instead.
    mTax->blockSignals(true);
    mTax->setValue(doc.taxPercent);
    mTax->blockSignals(false);
    mComment->setPlainText(doc.comment);
    if (mCredit)
        mCredit->setText(doc.credit);
    mCustomerCode->setText(doc.customerCode ? plainText(*doc.customerCode) : QString());
    fillCustomer(mCustomerCode->text());
    // Rows are numbered by their place, whatever numbers an older version stored.
    QVector<QStringList> rows;
    for (const DocumentLine &l : doc.lines)
        rows << QStringList{QString::number(rows.size() + 1), l.articleCode, l.articleName, l.quantity, l.scale,
                            l.unitPrice, QString(), l.discount, QString(), QString(), QString()};
    rows << QStringList{}; // the row after the last, ready for a new line
    mGrid->model()->setRows(rows);
    // The trailing empty row gets its number and zeros like any newly appended row.
    prepareRow(int(rows.size()) - 1);
    recalcAllRows();
}

void InvoiceEditor::reloadAfterRestore()
{
    // The editor's own number is the shown one for an opened document, or else the number of its
    // last save; a new document that was never saved has none.
    const QString stored = mSaved ? mNumber->text().trimmed() : mOwnNumber;
    try {
        DocumentRepository documents(AppState::instance().database);
        if (!stored.isEmpty()) {
            // The document as the restored data have it. One they do not have stays on
            // screen as it is, and a save stores it as a new one.
            if (const std::optional<Document> doc = documents.load(numberOf(stored), mMode)) {
                showDocument(*doc);
                return;
            }
            // Once the revision and own number are cleared, the next save goes out with no
            // revision, as a new document.
            mRevision.clear();
            mOwnNumber.clear();
        } else if (mNumber->text().trimmed() == mSuggestedNumber) {
            // A new document keeps what was typed; the number offered is the restored data's next.
            mSuggestedNumber = plainText(documents.nextNumber(mMode));
            mNumber->setText(mSuggestedNumber);
        }
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    // The boxes show the customer the restored data have under the code.
    if (!mCustomerCode->text().trimmed().isEmpty())
        fillCustomer(mCustomerCode->text());
}

void InvoiceEditor::lockForEdit()
{
    // Edit mode freezes the number, date and customer, while the lines, terms, tax and remarks
    // stay editable.
    mNumber->setReadOnly(true);
    mDate->setEnabled(false);
    mCustomerCode->setReadOnly(true);
    mSearchCustomer->setEnabled(false);
}

void InvoiceEditor::lockForView()
{
    // View mode also freezes the rest and hides Save; Print stays available.
    lockForEdit();
    mSellMode->setEnabled(false);
    mTax->setReadOnly(true);
    mTax->setButtonSymbols(QAbstractSpinBox::NoButtons);
    mComment->setReadOnly(true);
    if (mCredit)
        mCredit->setReadOnly(true);
    mGrid->view()->setEditableCells(false);
    mSave->hide();
}

void InvoiceEditor::clearCustomerBoxes()
{
    for (const char *name : {"edtILST_CoName", "edtILST_CoEcoNo", "edtILST_MeliCode", "edtILST_State", "edtILST_Unite",
                             "edtILST_City", "edtILST_Post", "edtILST_TelFax", "edtILST_Address"})
        findChild<QLineEdit *>(QLatin1StringView(name))->clear();
}

void InvoiceEditor::fillCustomer(const QString &code)
{
    clearCustomerBoxes();
    double id = 0;
    // A code parseCode refuses, or one with no customer, leaves the boxes empty after the clear
    // above.
    if (!parseCode(code, &id))
        return;
    std::optional<Customer> c;
    try {
        c = CustomerRepository(AppState::instance().database).find(id);
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    if (!c)
        return;
    auto set = [this](const char *name, const QString &value) {
        findChild<QLineEdit *>(QLatin1StringView(name))->setText(value.trimmed());
    };
    // The code box is rewritten from the stored id. The other boxes get trimmed values, and the
    // phone box joins the first phone, the fax and the second phone with hyphens even when a part
    // is empty: for example, 123, empty and 456 give 123--456.
    mCustomerCode->setText(plainText(c->id));
    set("edtILST_CoName", c->name);
    set("edtILST_CoEcoNo", c->ecoCode);
    set("edtILST_MeliCode", c->meliCode);
    set("edtILST_State", c->state);
    set("edtILST_Unite", isPreInvoice() ? c->state : c->city);
    set("edtILST_City", c->city);
    set("edtILST_Post", c->zip);
    set("edtILST_TelFax", c->phone1.trimmed() + u'-' + c->fax.trimmed() + u'-' + c->phone2.trimmed());
    set("edtILST_Address", c->address);
}

void InvoiceEditor::fillArticleRow(const QString &code)
{
    double id = 0;
    if (!parseCode(code, &id))
        return;
    std::optional<Article> a;
    try {
        a = ArticleRepository(AppState::instance().database).find(id);
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    if (!a)
        return;
    // The article goes into the current row, or row 0 when there is none. The open editor is
    // cancelled first so it cannot write its text over the filled cells.
    const int row = qMax(0, mGrid->currentRow());
    mGrid->view()->cancelEdit();
    GridModel *m = mGrid->model();
    m->setCell(row, ColArticleCode, plainText(a->code));
    m->setCell(row, ColArticleName, a->name.trimmed());
    m->setCell(row, ColScale, a->scale.trimmed());
    // These writes raise dataChanged on input columns, so linesChanged recomputes the row and
    // totals; the cursor then moves to the quantity.
    m->setCell(row, ColUnitPrice, plainText(a->price));
    mGrid->view()->setFocus();
    mGrid->view()->goToCell(row, ColQuantity);
}

double InvoiceEditor::taxPercent() const
{
    return mTax->value();
}

QVector<DocumentLine> InvoiceEditor::gridLines() const
{
    const GridModel *m = mGrid->model();
    QVector<DocumentLine> lines;
    // Every row is passed on, including the trailing empty one, and computeDocument decides which
    // lines count.
    lines.reserve(m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r)
        lines << DocumentLine{m->cell(r, ColRow).trimmed(),      m->cell(r, ColArticleCode).trimmed(),
                              m->cell(r, ColArticleName).trimmed(), m->cell(r, ColQuantity).trimmed(),
                              m->cell(r, ColScale).trimmed(),    m->cell(r, ColUnitPrice).trimmed(),
                              m->cell(r, ColDiscount).trimmed()};
    return lines;
}

void InvoiceEditor::recalcAllRows()
{
    const DocumentSums sums = computeDocument(gridLines(), taxPercent());
    GridModel *m = mGrid->model();
    // The flag makes linesChanged ignore the writes below, which would otherwise start another
    // recompute for each computed cell.
    mRecalculating = true;
    for (int r = 0; r < sums.lines.size(); ++r) {
        const LineResult &line = sums.lines.at(r);
        // A line that is not counted shows empty computed cells instead of zeros.
        auto show = [&](int column, double value) { m->setCell(r, column, line.computed ? plainText(value) : QString()); };
        show(ColAmount, line.amounts.amount);
        show(ColAfterDiscount, line.amounts.afterDiscount);
        show(ColTax, line.amounts.tax);
        show(ColTotal, line.amounts.total);
        // Set-aside rows get the reason from noteFor, and counted rows get an empty note.
        m->setRowNote(r, noteFor(line.state));
    }
    mRecalculating = false;
    mSummary[0]->setText(formatNumber(sums.sum.amount, grouped));
    mSummary[1]->setText(formatNumber(sums.sum.discount, grouped));
    mSummary[2]->setText(formatNumber(sums.sum.afterDiscount, grouped));
    mSummary[3]->setText(formatNumber(sums.sum.tax, grouped));
    mSummary[4]->setText(formatNumber(sums.sum.total, grouped));
    mSummary[5]->setText(sums.payableInWords());
}

void InvoiceEditor::linesChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (mRecalculating)
        return;
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
        // Only input columns trigger a recompute; writes to the row number or to computed cells do
        // not.
        if (c == ColArticleCode || c == ColArticleName || c == ColQuantity || c == ColScale || c == ColUnitPrice
            || c == ColDiscount) {
            recalcAllRows();
            return;
        }
    }
}

QString InvoiceEditor::checkCell(int row, int column, const QString &text) const
{
    const QString entry = text.trimmed();
    // An article code must be empty or pass parseCode; the picker confirms it later in
    // cellValidated.
    if (column == ColArticleCode)
        return entry.isEmpty() || parseCode(entry, nullptr) ? QString() : productCodeText.arg(entry);
    // Columns other than quantity, unit price and discount accept any text.
    if (column != ColQuantity && column != ColUnitPrice && column != ColDiscount)
        return {};
    const QString columnTitle = mGrid->model()->column(column).title;
    double value = 0;
    // An empty entry counts as 0 and passes.
    if (!entry.isEmpty() && !parseNumber(entry, &value))
        return cellNotANumberText.arg(entry, columnTitle);
    if (value < 0)
        return cellNegativeText.arg(columnTitle);
    // The entry is tried on a copy of the lines, so the check sees the row and document totals it
    // would produce without touching the grid.
    QVector<DocumentLine> lines = gridLines();
    DocumentLine &line = lines[row];
    (column == ColQuantity ? line.quantity : column == ColUnitPrice ? line.unitPrice : line.discount) = entry;
    const DocumentSums sums = computeDocument(lines, taxPercent());
    const LineResult &result = sums.lines.at(row);
    // The entry is refused when the value itself exceeds largestAmount, when its row becomes too
    // large, or when the document sums do.
    if (value > largestAmount || result.state == LineState::TooLarge || sums.tooLarge())
        return tooLargeText;
    // Only a discount strictly above the row's amount is refused. For example, with an amount of
    // 1000, a discount of 1200 is refused, while 1000 is accepted and the row is set aside with
    // the DiscountTooLarge note.
    if (result.state == LineState::DiscountTooLarge && result.amounts.discount > result.amounts.amount)
        return discountAboveText.arg(formatNumber(result.amounts.discount, grouped),
                                     formatNumber(result.amounts.amount, grouped));
    return {};
}

void InvoiceEditor::cellRefused(int row, int column, const QString &why)
{
    // Shown once the grid has closed the editor that was refused.
    QTimer::singleShot(0, this, [this, row, column, why] {
        msgBox()->warn(why, window());
        mGrid->view()->setFocus();
        mGrid->view()->goToCell(row, column);
    });
}

void InvoiceEditor::cellValidated(int row, int column)
{
    // A non-empty article code opens the picker with that code. The QPointer lets the callback do
    // nothing if the editor has been destroyed before the pick arrives.
    if (column == ColArticleCode && !mGrid->cell(row, column).trimmed().isEmpty()) {
        QPointer<InvoiceEditor> self(this);
        requestPick(this, PickArticleForEditor, mGrid->cell(row, column).trimmed(), [self, row](const QString &code) {
            if (!self)
                return;
            // The current index goes back to the validated row, so fillArticleRow fills that row
            // even if the cursor has moved since.
            self->mGrid->view()->cancelEdit();
            self->mGrid->view()->setCurrentIndex(self->mGrid->model()->index(row, ColArticleCode));
            self->fillArticleRow(code);
        });
    }
}

void InvoiceEditor::searchCustomer()
{
    // Once lockForEdit has run, the customer cannot be changed, by the button or by Enter.
    if (mCustomerCode->isReadOnly())
        return;
    QPointer<InvoiceEditor> self(this);
    requestPick(this, PickCustomerForEditor, mCustomerCode->text().trimmed(), [self](const QString &code) {
        if (!self)
            return;
        self->fillCustomer(code);
        self->mSellMode->setFocus();
    });
}

bool InvoiceEditor::checkCustomer(double *code)
{
    const QString text = mCustomerCode->text().trimmed();
    QString fault;
    // An empty code gets its own warning box, while a malformed or unknown code gets a warn
    // message; both cases clear the boxes, move focus to the code and return false.
    if (text.isEmpty()) {
        msgBox()->setAbortText({});
        msgBox()->setCaption(texts::warning);
        msgBox()->setMessageMode(MessageMode::Warning);
        msgBox()->setMessageText(noCustomerText);
        msgBox()->setOkText(understoodBang);
        msgBox()->execute(window());
    } else if (!parseCode(text, code)) {
        fault = wholeNumberText.arg(customerCodeName);
    } else {
        try {
            if (!CustomerRepository(AppState::instance().database).find(*code))
                fault = unknownCustomerText.arg(plainText(*code));
        } catch (const DbError &e) {
            msgBox()->reportFailure(e.message(), window());
            return false;
        }
    }
    if (!fault.isEmpty())
        msgBox()->warn(fault, window());
    if (text.isEmpty() || !fault.isEmpty()) {
        clearCustomerBoxes();
        mCustomerCode->setFocus();
        return false;
    }
    // A confirmed code refreshes the boxes, so they show what the database holds now.
    fillCustomer(text);
    return true;
}

bool InvoiceEditor::readHeader(Document &doc)
{
    double customer = 0;
    // The customer is checked first, so a missing customer is reported before a bad number.
    if (!checkCustomer(&customer))
        return false;
    // The document number goes through the same parseCode check as the codes.
    if (!parseCode(mNumber->text(), &doc.number)) {
        msgBox()->warn(wholeNumberText.arg(isPreInvoice() ? QStringLiteral("شماره پیش فاکتور") : QStringLiteral("شماره فاکتور")),
                       window());
        mNumber->setFocus();
        return false;
    }
    doc.mode = mMode;
    doc.customerCode = customer;
    doc.date = mDate->jalaliText();
    doc.taxPercent = taxPercent();
    doc.sellMode = mSellMode->currentData().toString();
    doc.credit = mCredit ? mCredit->text().trimmed() : QString();
    doc.comment = mComment->toPlainText().trimmed();
    doc.lines = gridLines();
    return true;
}

QString InvoiceEditor::kindName() const
{
    return isPreInvoice() ? QStringLiteral("پیش فاکتور") : QStringLiteral("فاکتور");
}

// Returns true when doc has been adjusted and the caller should try again, and false to stop.
// Saved also returns false, which ends the caller's loop with the result in hand.
bool InvoiceEditor::resolveRefusal(const SaveResult &result, Document &doc, bool converting)
{
    switch (result.outcome) {
    case SaveOutcome::Saved:
        return false;
    case SaveOutcome::NumberTaken:
        // A conversion only warns on a taken number; a save offers the free number the store
        // reported and retries with it.
        if (converting) {
            warnNumberInUse(doc.number);
            return false;
        }
        if (msgBox()->ask(texts::warning,
                          numberInUseOfferText.arg(plainText(doc.number), kindName(), plainText(result.freeNumber)),
                          window())) {
            doc.number = result.freeNumber;
            mNumber->setText(plainText(doc.number));
            return true;
        }
        mNumber->setFocus();
        return false;
    case SaveOutcome::ChangedMeanwhile:
        if (!msgBox()->ask(texts::warning, converting ? changedBeforeConversionText : changedMeanwhileText.arg(kindName()),
                           window()))
            return false;
        // Taking the stored revision lets the retry overwrite the other program's change.
        doc.revision = result.revision;
        return true;
    case SaveOutcome::DeletedMeanwhile:
        if (!msgBox()->ask(texts::warning, converting ? deletedBeforeConversionText : deletedMeanwhileText.arg(kindName()),
                           window()))
            return false;
        // With no revision, the retry stores the document as a new one.
        doc.revision.clear();
        return true;
    }
    // Reached only for an outcome outside the listed ones.
    return false;
}

bool InvoiceEditor::saveInvoice()
{
    // passGate stops saving for users outside managers and members.
    if (!passGate(Gate::ManagersAndMembers, msgBox(), window()))
        return false;
    Document doc;
    if (!readHeader(doc))
        return false;
    // The loaded revision goes with the document only when its number is this editor's own, so a
    // document whose number was changed is sent without one.
    if (ownsNumber(doc.number))
        doc.revision = mRevision;
    AppState &state = AppState::instance();
    DocumentRepository documents(state.database);
    SaveResult result;
    // Each answer from resolveRefusal repeats the save with the adjusted document; a database
    // error ends the whole attempt.
    do {
        try {
            result = documents.save(doc);
        } catch (const DbError &e) {
            msgBox()->reportFailure(e, window());
            return false;
        }
    } while (resolveRefusal(result, doc, false));
    // A refusal the user did not retry leaves the editor unchanged.
    if (!result.saved())
        return false;
    // After a save the number counts as this editor's own, so the next save sends the new revision
    // and updates the same document.
    mOwnNumber = plainText(doc.number);
    mRevision = result.revision;
    (isPreInvoice() ? state.preInvoicesChanged : state.invoicesChanged) = true;
    emit state.documentsChanged(mMode);
    return true;
}

bool InvoiceEditor::ownsNumber(double number) const
{
    // For an opened document, any number counts as its own.
    return mSaved || mOwnNumber == plainText(number);
}

void InvoiceEditor::warnNumberInUse(double number)
{
    msgBox()->warn(numberInUseText.arg(plainText(number), kindName()), window());
    mNumber->setFocus();
}

void InvoiceEditor::printInvoice()
{
    double customer = 0;
    // An opened document is printed from its stored data after only the customer check, while a
    // new one is saved first; printing stops when that check or save fails.
    if (mSaved ? !checkCustomer(&customer) : !saveInvoice())
        return;
    thePrinter(window(), mNumber->text().trimmed(), mMode);
}

void InvoiceEditor::convertToInvoice()
{
    if (!passGate(Gate::ManagersAndMembers, msgBox(), window()))
        return;
    Document doc;
    if (!readHeader(doc))
        return;
    if (ownsNumber(doc.number))
        doc.revision = mRevision;
    AppState &state = AppState::instance();
    DocumentRepository documents(state.database);
    SaveResult result;
    do {
        try {
            // The date passed for the conversion is what HijriDate gives when constructed with no
            // arguments.
            result = documents.convertToInvoice(doc, HijriDate().hijriDate());
        } catch (const DbError &e) {
            msgBox()->reportFailure(e, window());
            return;
        }
    } while (resolveRefusal(result, doc, true));
    if (!result.saved())
        return;
    // A conversion changes both lists, so both kinds are flagged and signalled before the frame
    // closes.
    state.preInvoicesChanged = true;
    state.invoicesChanged = true;
    emit state.documentsChanged(PreInvoiceModeCode);
    emit state.documentsChanged(InvoiceModeCode);
    releaseFrame();
}

void InvoiceEditor::setPrinter(Printer printer)
{
    // A null printer restores printDocument.
    thePrinter = printer ? printer : &printDocument;
}

} // namespace sarvek::ui
