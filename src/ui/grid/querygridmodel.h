#pragma once

#include "dberror.h"
#include "gridmodel.h"
#include "pagedquery.h"

#include <functional>

namespace sarvek {
class Database;
}

namespace sarvek::ui {

// Grid cells filled from a paged query a batch at a time, as the view scrolls: a list of a
// hundred thousand rows opens at once and only the rows shown are read. Each batch is its own
// short statement, so nothing stays open between batches. Each record becomes a row of texts
// through the caller's row builder.
class QueryGridModel : public GridModel
{
    Q_OBJECT

public:
    using RowBuilder = std::function<QStringList(const QSqlQuery &)>;

    explicit QueryGridModel(QObject *parent = nullptr);

    // Starts the query and reads its first batch; throws DbError when it fails.
    void load(const Database &db, PagedQuery query, RowBuilder builder);
    // Reads the query again from its start, as many rows as were read before (at least a
    // batch), and replaces the rows; throws DbError when it fails, keeping the old rows.
    void reload();
    // The same with `query` in place of the one loaded: the same list, its statement as the
    // database now calls for.
    void reload(PagedQuery query);
    // Forgets the rows and the query.
    void reset();

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads every remaining row (for export and search).
    void fetchAll();

    int batchSize() const { return mBatch; }
    void setBatchSize(int rows) { mBatch = rows; }
    // How many rows load() reads: a screenful, so the list shows at once and the rest comes
    // as the user scrolls; a batch when not set.
    int firstBatchSize() const { return mFirstBatch > 0 ? mFirstBatch : mBatch; }
    void setFirstBatchSize(int rows) { mFirstBatch = rows; }
    // How many records have been read from the query so far.
    int fetchedRows() const { return int(mRows.size()); }

signals:
    // A batch could not be read; the rows read so far stay.
    void fetchFailed(const sarvek::DbError &error);

private:
    QVector<QStringList> readRows(int count);

    const Database *mDb = nullptr;
    PagedQuery mQuery;
    RowBuilder mBuilder;
    bool mStopped = false;
    int mBatch = 200;
    int mFirstBatch = 0;
};

} // namespace sarvek::ui
