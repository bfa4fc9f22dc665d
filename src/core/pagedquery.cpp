#include "pagedquery.h"

#include "database.h"
#include "sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sarvek {

PagedQuery::PagedQuery(Spec spec)
    : mSpec(std::move(spec))
{
    restart();
}

void PagedQuery::restart()
{
    mPart = Sorted;
    mLast.clear();
    mAtEnd = false;
}

QStringList PagedQuery::keys(const Database &db) const
{
    QStringList keys = mPart == Sorted ? mSpec.sortKeys : QStringList();
    for (const QString &table : mSpec.rowTables)
        keys << db.dialect().rowKey(table);
    return keys;
}

QString PagedQuery::partCondition() const
{
    QStringList present;
    for (const QString &key : mSpec.sortKeys)
        present << key + QStringLiteral(" IS NOT NULL");
    if (present.isEmpty())
        return {};
    const QString all = present.join(QStringLiteral(" AND "));
    return mPart == Sorted ? all : QStringLiteral("NOT (") + all + u')';
}

QString PagedQuery::afterCondition(const QStringList &keys) const
{
    const QStringList marks(keys.size(), QStringLiteral("?"));
    return u'(' + keys.join(QStringLiteral(", ")) + (mSpec.ascending ? QStringLiteral(") > (") : QStringLiteral(") < ("))
           + marks.join(QStringLiteral(", ")) + u')';
}

QString PagedQuery::statement(const Database &db, bool after) const
{
    const QStringList k = keys(db);
    QStringList conditions;
    if (!mSpec.where.isEmpty())
        conditions << u'(' + mSpec.where + u')';
    if (const QString part = partCondition(); !part.isEmpty())
        conditions << part;
    if (after)
        conditions << afterCondition(k);
    const QString direction = mSpec.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return QStringLiteral("SELECT ") + mSpec.columns + QStringLiteral(", ") + k.join(QStringLiteral(", "))
           + QStringLiteral(" FROM ") + mSpec.from
           + (conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")))
           + QStringLiteral(" ORDER BY ") + k.join(direction + QStringLiteral(", ")) + direction + QStringLiteral(" LIMIT ?");
}

int PagedQuery::fetch(const Database &db, int count, const std::function<void(const QSqlQuery &)> &read)
{
    int done = 0;
    while (!mAtEnd && done < count) {
        const int wanted = count - done;
        const bool after = !mLast.isEmpty();
        const int keyCount = int(keys(db).size());
        QVariantList values = mSpec.values;
        if (after)
            values += mLast;
        values << wanted;
        QSqlQuery q = db.exec(statement(db, after), values);
        int rows = 0;
        QVariantList last;
        while (q.next()) {
            read(q);
            ++rows;
            last.clear();
            const int first = q.record().count() - keyCount;
            for (int i = 0; i < keyCount; ++i)
                last << q.value(first + i);
        }
        if (q.lastError().isValid())
            throw DbError(engineMessage(q.lastError()), db.dialect().isBusy(q.lastError()) ? DbError::Busy : DbError::Failed);
        q.finish();
        done += rows;
        if (rows > 0)
            mLast = last;
        if (rows < wanted) {
            // This part is read to its end.
            if (mPart == Sorted && !mSpec.sortKeys.isEmpty()) {
                mPart = Unsorted;
                mLast.clear();
            } else {
                mAtEnd = true;
            }
        }
    }
    return done;
}

} // namespace sarvek
