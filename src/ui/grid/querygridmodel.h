#pragma once

#include "gridmodel.h"

#include <QSqlQuery>
#include <QVariantList>

#include <functional>

namespace sarvek {
class Database;
}

namespace sarvek::ui {

// Grid cells filled from a query a batch at a time, as the view scrolls: a list of a hundred
// thousand rows opens at once and only the rows shown are read. Each record becomes a row of
// texts through the caller's row builder.
class QueryGridModel : public GridModel
{
    Q_OBJECT

public:
    using RowBuilder = std::function<QStringList(const QSqlQuery &)>;

    explicit QueryGridModel(QObject *parent = nullptr);

    // Runs the query and reads its first batch; throws DbError when it fails.
    void load(const Database &db, const QString &sql, const QVariantList &values, RowBuilder builder);
    // Forgets the rows and the open query.
    void reset();

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads every remaining row (for export and search).
    void fetchAll();

    int batchSize() const { return mBatch; }
    void setBatchSize(int rows) { mBatch = rows; }
    // How many records have been read from the query so far.
    int fetchedRows() const { return int(mRows.size()); }

signals:
    // A batch could not be read; the rows read so far stay.
    void fetchFailed(const QString &message);

private:
    QSqlQuery mQuery;
    RowBuilder mBuilder;
    bool mExhausted = true;
    int mBatch = 200;
};

} // namespace sarvek::ui
