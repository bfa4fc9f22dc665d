#include "querygridmodel.h"

#include "database.h"

#include <QSqlError>

namespace sarvek::ui {

QueryGridModel::QueryGridModel(QObject *parent)
    : GridModel(parent)
{}

void QueryGridModel::reset()
{
    mQuery = QSqlQuery();
    mExhausted = true;
    setRows({});
}

void QueryGridModel::load(const Database &db, const QString &sql, const QVariantList &values, RowBuilder builder)
{
    reset();
    mBuilder = std::move(builder);
    mQuery = db.exec(sql, values);
    mExhausted = false;
    fetchMore({});
}

bool QueryGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !mExhausted;
}

void QueryGridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || mExhausted)
        return;
    QVector<QStringList> batch;
    batch.reserve(mBatch);
    while (batch.size() < mBatch && mQuery.next()) {
        QStringList cells = mBuilder(mQuery);
        while (cells.size() < mColumns.size())
            cells << QString();
        batch << cells;
    }
    if (batch.size() < mBatch) {
        mExhausted = true;
        if (mQuery.lastError().isValid())
            emit fetchFailed(engineMessage(mQuery.lastError()));
        mQuery.finish();
    }
    appendRows(std::move(batch));
}

void QueryGridModel::fetchAll()
{
    while (canFetchMore({}))
        fetchMore({});
}

} // namespace sarvek::ui
