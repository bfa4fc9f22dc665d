/*
 * Lists the documents that match the shared search text in a grid. The grid is backed by a
 * QueryGridModel that reads DocumentSearch pages as they are needed, and the current row opens in
 * an invoice or pre-invoice editor in view mode. The search text lives in AppState, so the field,
 * searchFor and the first showing all search the same text. A ChangeWatch is reset at each search
 * and checked on showing and on window activation, so the matches are read again only when the
 * database changed since. A restore forces a reload once a search has run, and reload keeps the
 * current match by its number and mode.
 */
#include "searchresultframe.h"

#include "appstate.h"
#include "customerrepository.h"
#include "dberror.h"
#include "documentsearch.h"
#include "entrywidgets.h"
#include "framehost.h"
#include "grid.h"
#include "gridview.h"
#include "homeframe.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "querygridmodel.h"
#include "registerquery.h"
#include "uitexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString title = QStringLiteral("نتایج جستجو");
const QString viewCaption = QStringLiteral("مشاهده");
const QString searchHint = QStringLiteral("جستجوی سریع ...");
const QString salesInvoice = QStringLiteral("فاکتور فروش");
const QString preInvoice = QStringLiteral("پیش فاکتور");

const QColor searchBlue{0x42, 0x8B, 0xCA};
const QColor searchBluePressed{0x97, 0xBE, 0xE1};
const QColor viewPressed{0xA8, 0xDE, 0xEE};

QVector<GridColumn> resultColumns()
{
    // The first column shows the kind's name, while the last holds the raw mode code at width 0 so
    // viewDocument can tell the kinds apart. The total column carries its own format string.
    return {{QStringLiteral("نوع"), 125},          {QStringLiteral("شماره فاکتور"), 125},
            {QStringLiteral("تاریخ"), 125},        {QStringLiteral("نام مشتری"), 180},
            {QStringLiteral("کد اقتصادی"), 150},   {QStringLiteral("شناسه ملی"), 125},
            {QStringLiteral("تلفن/فاکس"), 200},    {QStringLiteral("مبلغ کل"), 125, QStringLiteral("%.0n")},
            {QStringLiteral("نوع"), 0}};
}

QStringList resultCells(const RegisterRow &row)
{
    // Cells follow the column order of resultColumns. Any mode other than the invoice code shows
    // as a pre-invoice, and the raw mode is repeated in the last cell.
    return {row.mode == InvoiceModeCode ? salesInvoice : preInvoice,
            row.number, row.date, row.customerName, row.ecoCode, row.meliCode, row.contact, row.totalText(), row.mode};
}

} // namespace

SearchResultFrame::SearchResultFrame(QWidget *parent)
    : Frame(parent)
    , mChanges(AppState::instance().database)
{
    QVBoxLayout *body = setUpFrame(Icon::Search, title);
    body->addWidget(makeBar());
    mGrid = new Grid(this);
    mGrid->setObjectName(QStringLiteral("sgInvoiceList"));
    mModel = new QueryGridModel(mGrid);
    mGrid->setModel(mModel);
    mGrid->setColumns(resultColumns());
    mGrid->view()->verticalHeader()->setDefaultSectionSize(25);
    mGrid->view()->horizontalHeader()->setFixedHeight(28);
    mGrid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    body->addWidget(mGrid, 1);

    connect(mGrid->view(), &GridView::rowActivated, this, &SearchResultFrame::viewDocument);
    // Pages fetched later, while the list scrolls, fail outside any try block here, so their
    // errors arrive as this signal.
    connect(mModel, &QueryGridModel::fetchFailed, this,
            [this](const DbError &error) { msgBox()->reportFailure(error, window()); });
    connect(&AppState::instance(), &AppState::databaseReplaced, this, [this] {
        // Before the first search there is nothing to read again. After it, the watch is reset and
        // the matches are read again from the first.
        if (mSearched) {
            mChanges.reset();
            reload();
        }
    });
    // The field starts with the shared search text, but nothing is read before the first
    // frameShown.
    mSearch->setText(AppState::instance().searchText);
}

QWidget *SearchResultFrame::makeBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlBar"));
    bar->setFixedHeight(41);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(4);

    auto *panel = new QWidget(bar);
    panel->setObjectName(QStringLiteral("pnlSearch"));
    panel->setFixedSize(300, 28);
    auto *searchRow = new QHBoxLayout(panel);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(4);
    mSearch = entry::edit(QStringLiteral("edtSearch"), QString(), searchHint, panel);
    mSearch->setFixedHeight(27);
    mSearch->setMaxLength(255);
    mSearchButton = new KsButton(QString(), panel);
    mSearchButton->setObjectName(QStringLiteral("btnSearch"));
    mSearchButton->setAccessibleName(QStringLiteral("جستجو")); // shows only its glyph
    mSearchButton->setFixedSize(30, 27);
    mSearchButton->setFlat(true);
    mSearchButton->setColor(searchBlue);
    mSearchButton->setHotColor(searchBlue.darker(115));
    mSearchButton->setDownColor(searchBluePressed);
    mSearchButton->setAnimate(false);
    mSearchButton->setLeftLabel({QString(), Icon::Search, Qt::white, Qt::white, Qt::white, true, 30});
    mSearchButton->setRightLabel({});
    searchRow->addWidget(mSearch, 1);
    searchRow->addWidget(mSearchButton);

    mView = entry::button(QStringLiteral("btnEditLetter"), viewCaption, Icon::View, colors::edit, bar);
    mView->setCaptionFont(interfaceFont(15));
    mView->setDownColor(viewPressed);
    mView->setAnimate(false);
    mView->setFixedSize(120, 35);

    row->addWidget(panel); // the right end in right-to-left
    row->addStretch(1);
    row->addWidget(mView);

    // The button searches for what the field shows; Enter only for a text that is not empty.
    connect(mSearchButton, &KsButton::clicked, this, [this] { searchFor(mSearch->text()); });
    connect(mSearch, &QLineEdit::returnPressed, this, [this] {
        if (!mSearch->text().isEmpty())
            searchFor(mSearch->text());
    });
    connect(mView, &KsButton::clicked, this, &SearchResultFrame::viewDocument);
    return bar;
}

void SearchResultFrame::frameShown()
{
    mGrid->setSearchFooterVisible(false);
    if (!mSearched)
        search();
    else
        refreshIfChanged();
}

bool SearchResultFrame::event(QEvent *e)
{
    // Each activation of the window reads changed matches again, but only while this frame is
    // visible and has searched.
    if (e->type() == QEvent::WindowActivate && isVisible() && mSearched)
        refreshIfChanged();
    return Frame::event(e);
}

void SearchResultFrame::refreshIfChanged()
{
    if (mChanges.changed())
        reload();
}

void SearchResultFrame::reload()
{
    // The current row's number and mode are taken before the model reloads, because together they
    // pick out a match across both kinds. The old row index is passed along with them.
    const QStringList current{mGrid->currentCell(ColNumber), mGrid->currentCell(ColMode)};
    const int row = mGrid->currentRow();
    try {
        // Customers written meanwhile by another program (or restored) get their search key.
        CustomerRepository::fillMissingNameKeys(AppState::instance().database);
        mModel->reload();
    } catch (const DbError &e) {
        msgBox()->reportFailure(e, window());
        return;
    }
    mGrid->setCurrentRowMatching({ColNumber, ColMode}, current, row);
}

void SearchResultFrame::searchFor(const QString &text)
{
    // The text is stored in AppState first, so later showings of this frame search it too.
    AppState::instance().searchText = text;
    mSearch->setText(text);
    search();
}

void SearchResultFrame::search()
{
    // The flag is set before loading, so even a failed or empty search counts and later showings
    // only refresh.
    mSearched = true;
    const QString text = AppState::instance().searchText;
    // Resetting before the read marks the database as seen at the moment the matches are taken.
    mChanges.reset();
    Database &db = AppState::instance().database;
    try {
        // The reader is captured by value and made mutable, so one RegisterRowReader serves every
        // row the model fetches for this search.
        mModel->load(db, DocumentSearch(db).pages(text),
                     [reader = RegisterRowReader()](const QSqlQuery &q) mutable { return resultCells(reader.read(q)); });
    } catch (const DbError &e) {
        // A failed load leaves an empty model rather than the previous matches.
        mModel->reset();
        msgBox()->reportFailure(e, window());
        return;
    }
    if (mModel->rowCount() == 0) {
        showNoDocumentFound(msgBox(), window());
        return;
    }
    // Only a search with matches gets a current row.
    mGrid->setCurrentRow(0);
}

void SearchResultFrame::viewDocument()
{
    // An empty grid yields an empty number, and then nothing opens.
    const QString number = mGrid->currentCell(ColNumber).trimmed();
    if (number.isEmpty())
        return;
    AppState &state = AppState::instance();
    // The editor takes its mode and document number from AppState, so both are set before its
    // frame is shown.
    state.invoiceEditorMode = EditorView;
    state.selectedInvoiceIndex = number;
    const QString mode = mGrid->currentCell(ColMode).trimmed();
    if (!host())
        return;
    // A mode code of neither kind opens nothing, though the shared state has already been changed.
    if (mode == InvoiceModeCode)
        host()->showFrame(QStringLiteral("frmInvoice"));
    else if (mode == PreInvoiceModeCode)
        host()->showFrame(QStringLiteral("frmPreInvoice"));
}

} // namespace sarvek::ui
