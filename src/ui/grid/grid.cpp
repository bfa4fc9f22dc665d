/*
 * Puts a GridView above a search footer that starts hidden, and routes the footer's buttons and
 * its Enter key into a text search over the rows. The grid makes a GridModel of its own at
 * construction. Its current-row calls pass through to the view, and its cell calls pass through to
 * the model. A search folds the typed text and each shown column's display text with
 * foldForSearch, then makes the first matching row current. A forward search asks the model for
 * more rows when it runs past the last loaded one.
 */
#include "grid.h"

#include "gridmodel.h"
#include "gridview.h"
#include "textfold.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace sarvek::ui {

namespace {

// Builds one flat footer button; an empty caption leaves only the 14-pixel icon showing, as the
// close button does.
QToolButton *footerButton(const QString &name, const QString &caption, Icon icon, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(sarvek::ui::icon(icon, colors::text, 14));
    b->setToolTip(hint);
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

GridSearchFooter::GridSearchFooter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchFooter"));
    // Without auto-fill the palette's Window colour is not painted, so the footer would not show
    // the header colour set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::header);
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    closeButton = footerButton(QStringLiteral("btnSearchClose"), QString(), Icon::Close, QStringLiteral("بستن"), this);
    text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("edtSearchFooter"));
    text->setFixedWidth(200);
    text->setClearButtonEnabled(true);
    nextButton = footerButton(QStringLiteral("btnFindNext"), QStringLiteral("بعدی"), Icon::Next,
                              QStringLiteral("یافتن موقعیت بعدی"), this);
    previousButton = footerButton(QStringLiteral("btnFindPrevious"), QStringLiteral("قبلی"), Icon::Previous,
                                  QStringLiteral("یافتن موقعیت قبلی"), this);
    row->addWidget(closeButton);
    row->addWidget(text);
    row->addWidget(nextButton);
    row->addWidget(previousButton);
    // The stretch keeps the controls packed at the start of the row instead of spread across the
    // footer's width.
    row->addStretch(1);
}

Grid::Grid(QWidget *parent)
    : QWidget(parent)
    , mView(new GridView(this))
    , mFooter(new GridSearchFooter(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch factor 1 gives the view all spare height, and the footer keeps its own height below
    // it.
    layout->addWidget(mView, 1);
    layout->addWidget(mFooter);
    // The footer stays hidden until it is toggled; isSearchFooterVisible reads this flag.
    mFooter->hide();
    connect(mFooter->closeButton, &QToolButton::clicked, this, [this] { setSearchFooterVisible(false); });
    connect(mFooter->nextButton, &QToolButton::clicked, this, [this] { findNext(mFooter->text->text()); });
    connect(mFooter->previousButton, &QToolButton::clicked, this, [this] { findPrevious(mFooter->text->text()); });
    // Enter in the text box searches forward, like the next button.
    connect(mFooter->text, &QLineEdit::returnPressed, this, [this] { findNext(mFooter->text->text()); });
    // The default model is parented to the grid, so it lives as long as the grid does.
    setModel(new GridModel(this));
}

void Grid::setModel(GridModel *model)
{
    mModel = model;
    mView->setGridModel(model);
}

void Grid::setColumns(const QVector<GridColumn> &columns)
{
    mModel->setColumns(columns);
    // Widths and hidden columns are applied to the view again after the model takes the new
    // columns.
    mView->applyColumns();
}

int Grid::currentRow() const
{
    return mView->currentRow();
}

void Grid::setCurrentRow(int row)
{
    mView->setCurrentRow(row);
}

QString Grid::cell(int row, int col) const
{
    return mModel->cell(row, col);
}

QString Grid::currentCell(int col) const
{
    const int row = currentRow();
    return row < 0 ? QString() : mModel->cell(row, col);
}

void Grid::setCurrentRowMatching(const QList<int> &columns, const QStringList &values, int fallback)
{
    const int rows = mModel->rowCount();
    if (rows == 0)
        return;
    // Cells are compared with values in the same order as columns. A missing value counts as an
    // empty text, and an empty columns list makes row 0 match at once.
    for (int r = 0; r < rows; ++r) {
        bool same = true;
        for (qsizetype i = 0; i < columns.size() && same; ++i)
            same = mModel->cell(r, columns[i]) == values.value(i);
        if (same) {
            setCurrentRow(r);
            return;
        }
    }
    // The fallback is clamped because the view ignores rows outside the model. With 5 rows,
    // fallback 9 selects row 4 and fallback -3 selects row 0.
    setCurrentRow(qBound(0, fallback, rows - 1));
}

bool Grid::isSearchFooterVisible() const
{
    // isHidden reads the footer's own flag, so the answer does not depend on whether the grid
    // itself is on screen yet.
    return !mFooter->isHidden();
}

void Grid::setSearchFooterVisible(bool visible)
{
    mFooter->setVisible(visible);
    // Focus goes to the text box so the user can type at once.
    if (visible)
        mFooter->text->setFocus();
}

void Grid::toggleSearchFooter()
{
    setSearchFooterVisible(!isSearchFooterVisible());
}

bool Grid::rowMatches(int row, const QString &foldedText) const
{
    // Only columns the view shows are searched, through their formatted display text, so a hidden
    // column's value never produces a hit.
    for (int c = 0; c < mModel->columnCount(); ++c)
        if (!mView->isColumnHidden(c) && foldForSearch(mModel->displayText(row, c)).contains(foldedText))
            return true;
    return false;
}

bool Grid::findNext(const QString &typed)
{
    const QString text = foldForSearch(typed);
    if (text.isEmpty())
        return false;
    // With no current row the search starts at row 0; otherwise it starts at the row after the
    // current one.
    for (int row = currentRow() + 1;; ++row) {
        if (row >= mModel->rowCount()) {
            // Past the last loaded row the model is asked for another batch. The search ends when
            // the model has none, or when fetching added no row.
            if (!mModel->canFetchMore({}))
                return false;
            mModel->fetchMore({});
            if (row >= mModel->rowCount())
                return false;
        }
        if (rowMatches(row, text)) {
            setCurrentRow(row);
            return true;
        }
    }
}

bool Grid::findPrevious(const QString &typed)
{
    const QString text = foldForSearch(typed);
    if (text.isEmpty())
        return false;
    // qMin keeps the start inside the loaded rows. With no current row the start is -2, so the
    // loop does not run and false is returned.
    for (int row = qMin(currentRow(), mModel->rowCount()) - 1; row >= 0; --row) {
        if (rowMatches(row, text)) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace sarvek::ui
