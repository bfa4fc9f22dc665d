/*
 * Fills a GridModel from a PagedQuery in batches. load() resets the model and reads a first batch.
 * Qt's canFetchMore/fetchMore pair then appends one batch per call while the query has rows.
 * reload() rereads as many rows as are already shown. mStopped halts fetching after a failed batch
 * until load() or a successful reload().
 */
#include "querygridmodel.h"

#include "database.h"

namespace sarvek::ui {

QueryGridModel::QueryGridModel(QObject *parent)
    : GridModel(parent)
{}

void QueryGridModel::reset()
{
    mDb = nullptr;
    mQuery = PagedQuery();
    mStopped = false;
    setRows({});
}

void QueryGridModel::load(const Database &db, PagedQuery query, RowBuilder builder)
{
    reset();
    mDb = &db;
    mQuery = std::move(query);
    mBuilder = std::move(builder);
    appendRows(readRows(firstBatchSize()));
}

void QueryGridModel::reload()
{
    PagedQuery again = mQuery;
    again.restart();
    reload(std::move(again));
}

void QueryGridModel::reload(PagedQuery query)
{
    if (!mDb)
        return;
    // Kept so that a failed reload leaves mQuery matching the rows still shown.
    const PagedQuery before = mQuery;
    mQuery = std::move(query);
    try {
        // Rereads at least as many rows as were loaded: 450 fetched with a first batch of 50 reads
        // 450, so the view keeps its length.
        setRows(readRows(qMax(firstBatchSize(), fetchedRows())));
    } catch (const DbError &) {
        mQuery = before;
        throw;
    }
    // Cleared only after the rows were read, so a failed reload leaves a stopped list stopped.
    mStopped = false;
}

QVector<QStringList> QueryGridModel::readRows(int count)
{
    QVector<QStringList> rows;
    rows.reserve(count);
    mQuery.fetch(*mDb, count, [&](const QSqlQuery &q) {
        QStringList cells = mBuilder(q);
        // Pads short rows to the column count so every row has a cell per column; longer rows stay
        // as built.
        while (cells.size() < mColumns.size())
            cells << QString();
        rows << cells;
    });
    return rows;
}

bool QueryGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && mDb && !mStopped && !mQuery.atEnd();
}

void QueryGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        appendRows(readRows(mBatch));
    } catch (const DbError &e) {
        // Scrolling would ask again at once; the list ends here until it is loaded anew.
        mStopped = true;
        emit fetchFailed(e);
    }
}

void QueryGridModel::fetchAll()
{
    // Ends because each call either moves the query toward atEnd() or, on failure, sets mStopped.
    while (canFetchMore({}))
        fetchMore({});
}

} // namespace sarvek::ui
