/*
 * Shows the whole customer or article table so that another frame can get a code back through
 * PickRequests. The table that appears, and the code preselected in it, come from AppState's
 * pickerPurpose and picked codes. mLoadedFor records the PickRequests serial the rows were loaded
 * for. A list shown again for a new request therefore reloads, while one shown for the same
 * request keeps its rows and current row. pick releases the frame before answering and is guarded
 * by isReleased, so several pick signals answer only once. closeList cancels the request and then
 * releases the frame.
 */
#include "selectionlist.h"

#include "appstate.h"
#include "articlerepository.h"
#include "basedataframe.h"
#include "customerrepository.h"
#include "dberror.h"
#include "entrywidgets.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "numberformat.h"
#include "picker.h"
#include "uitexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

const QString articlesTitle = QStringLiteral("لیست محصولات");
const QString customersTitle = QStringLiteral("لیست مشتری ها");
const QString selectCaption = QStringLiteral("انتخاب");
const QString searchCaption = QStringLiteral("جستجو");

} // namespace

SelectionList::SelectionList(QWidget *parent)
    : Frame(parent)
{
    QVBoxLayout *body = setUpFrame(Icon::Select, customersTitle, &mBar);
    connect(mBar->backButton(), &KsButton::clicked, this, &SelectionList::closeList);

    mGrid = new Grid(this);
    mGrid->setObjectName(QStringLiteral("sgList"));
    mGrid->view()->verticalHeader()->setDefaultSectionSize(28);
    mGrid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    body->addWidget(mGrid, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlButtons"));
    bar->setFixedHeight(45);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    mSelect = entry::button(QStringLiteral("btnSelect"), selectCaption, Icon::Select, colors::view, bar);
    mSearch = entry::button(QStringLiteral("btnSearch"), searchCaption, Icon::Search, colors::edit, bar);
    for (KsButton *b : {mSelect, mSearch}) {
        b->setMinimumWidth(120);
        row->addWidget(b);
    }
    row->addStretch(1);
    body->addWidget(bar);

    connect(mSelect, &KsButton::clicked, this, &SelectionList::pick);
    // The search button only toggles the grid's search footer and reads nothing from the database.
    connect(mSearch, &KsButton::clicked, mGrid, &Grid::toggleSearchFooter);
    connect(mGrid->view(), &GridView::rowActivated, this, &SelectionList::pick);
    connect(mGrid->view(), &GridView::enterPressed, this, &SelectionList::pick);
    connect(&AppState::instance(), &AppState::databaseReplaced, this, [this] {
        // After a restore, the table is read again only when it was loaded before.
        if (mLoadedFor != 0)
            load();
    });

    AppState::instance().editMode = 3;
    load();
}

QString SelectionList::title() const
{
    return mBar->titleLabel()->text();
}

void SelectionList::frameShown()
{
    // A new pick request changes the serial, so the table and its seed are read again. The same
    // request keeps the user's current row.
    if (mLoadedFor != PickRequests::instance().serial())
        load();
    // The grid takes the keyboard once the frame is on screen, with the current row in view.
    QTimer::singleShot(10, mGrid, [this] {
        mGrid->view()->setFocus();
        if (mGrid->view()->currentIndex().isValid())
            mGrid->view()->scrollTo(mGrid->view()->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void SelectionList::load()
{
    const AppState &state = AppState::instance();
    // The serial is recorded before the read, so a read that failed is not repeated on a later
    // showing for the same request.
    mLoadedFor = PickRequests::instance().serial();
    // Each load starts with the search footer hidden, whatever the search button left open.
    mGrid->searchFooter()->hide();
    try {
        switch (state.pickerPurpose) {
        case PickArticleForEditor:
            loadArticles(state.pickedArticleCode);
            break;
        case PickCustomerForEditor:
        case PickCustomerForRegister:
            loadCustomers(state.pickedCustomerCode);
            break;
        // Any other purpose shows an empty customer table under the customers title.
        default:
            mBar->titleLabel()->setText(customersTitle);
            mGrid->setColumns(BaseDataFrame::customerColumns());
            mGrid->model()->clear();
            break;
        }
    } catch (const DbError &e) {
        // Columns and rows are cleared before the repository is read, so a failed read leaves an
        // empty table.
        msgBox()->reportFailure(e, window());
    }
}

void SelectionList::loadArticles(const QString &seed)
{
    mBar->titleLabel()->setText(articlesTitle);
    mGrid->setColumns(BaseDataFrame::articleColumns(QStringLiteral("%.0n")));
    mGrid->model()->clear();
    // Rows are built in full before setRows, so the model receives the whole table in one step.
    QVector<QStringList> rows;
    for (const Article &a : ArticleRepository(AppState::instance().database).all())
        rows << BaseDataFrame::articleCells(a);
    mGrid->model()->setRows(std::move(rows));
    selectSeed(seed);
}

void SelectionList::loadCustomers(const QString &seed)
{
    mBar->titleLabel()->setText(customersTitle);
    mGrid->setColumns(BaseDataFrame::customerColumns());
    mGrid->model()->clear();
    QVector<QStringList> rows;
    for (const Customer &c : CustomerRepository(AppState::instance().database).all())
        rows << BaseDataFrame::customerCells(c);
    mGrid->model()->setRows(std::move(rows));
    selectSeed(seed);
}

// The row whose code equals the seed becomes current (as a number, so "۱۲" finds 12);
// without a match the first row is.
void SelectionList::selectSeed(const QString &seed)
{
    const GridModel *model = mGrid->model();
    double wanted = 0;
    // The seed is parsed once; a seed that is not a number can only match a code written the same
    // way.
    const bool numeric = parseNumber(seed, &wanted);
    int row = 0;
    // A blank seed never enters the loop, so the first row becomes current.
    for (int r = 0; r < model->rowCount() && !seed.trimmed().isEmpty(); ++r) {
        const QString code = model->cell(r, 0);
        double value = 0;
        // Equal text is tried first, and equal numbers only when the seed parsed. The first
        // matching row wins.
        if (code == seed || (numeric && parseNumber(code, &value) && value == wanted)) {
            row = r;
            break;
        }
    }
    mGrid->setCurrentRow(row);
}

void SelectionList::pick()
{
    if (isReleased())
        return;
    // The code is read before the frame is released, and an empty current cell hands back an empty
    // code.
    const QString code = mGrid->currentCell(0).trimmed();
    releaseFrame();
    PickRequests::instance().pick(code);
}

void SelectionList::closeList()
{
    AppState::instance().searchText.clear();
    // The request is answered with a cancel before the frame goes, so the asker is not left
    // waiting.
    PickRequests::instance().cancel();
    releaseFrame();
}

} // namespace sarvek::ui
