/*
 * Builds and runs keyset-paged SELECT statements from the pieces in Parts. Each statement's WHERE
 * joins the caller's condition, a condition choosing the rows with every sort key present or those
 * missing one, and after the first page a row-value comparison with the keys of the last row read.
 * The key columns are put after the select list so the last row's keys can be read back from the
 * end of each record. When a part runs out, fetch moves from the sorted part to the unsorted one
 * and then marks the end.
 */
#include "pagedquery.h"

#include "database.h"
#include "sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sarvek {

// restart puts a query built from parts at its first row, while a default-constructed one stays at
// its end.
PagedQuery::PagedQuery(Parts parts)
    : mParts(std::move(parts))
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
    // The unsorted part leaves out the sort keys, since its rows may hold NULL in them; only the
    // row keys order it.
    QStringList keys = mPart == Sorted ? mParts.sortKeys : QStringList();
    for (const QString &table : mParts.rowTables)
        keys << db.dialect().rowKey(table);
    return keys;
}

QString PagedQuery::partCondition() const
{
    QStringList present;
    for (const QString &key : mParts.sortKeys)
        present << key + QStringLiteral(" IS NOT NULL");
    if (present.isEmpty())
        return {};
    const QString all = present.join(QStringLiteral(" AND "));
    // IS NOT NULL never yields NULL, so the NOT of the conjunction matches exactly the rows where
    // some sort key is NULL. Without sort keys there is no condition and one part holds every row.
    return mPart == Sorted ? all : QStringLiteral("NOT (") + all + u')';
}

QString PagedQuery::afterCondition(const QStringList &keys) const
{
    const QStringList marks(keys.size(), QStringLiteral("?"));
    // A row-value comparison resumes strictly after the last row, e.g. "(date, id) < (?, ?)" for a
    // descending list, so rows with equal sort keys are told apart by their row keys.
    return u'(' + keys.join(QStringLiteral(", ")) + (mParts.ascending ? QStringLiteral(") > (") : QStringLiteral(") < ("))
           + marks.join(QStringLiteral(", ")) + u')';
}

QString PagedQuery::statement(const Database &db, bool after) const
{
    const QStringList k = keys(db);
    QStringList conditions;
    if (!mParts.where.isEmpty())
        conditions << u'(' + mParts.where + u')';
    if (const QString part = partCondition(); !part.isEmpty())
        conditions << part;
    if (after)
        conditions << afterCondition(k);
    const QString direction = mParts.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // Each key is ordered in the same direction, as "k1 DESC, k2 DESC"; the LIMIT takes the last
    // bound value.
    return QStringLiteral("SELECT ") + mParts.columns + QStringLiteral(", ") + k.join(QStringLiteral(", "))
           + QStringLiteral(" FROM ") + mParts.from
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
        // The bound values follow the order of '?' in the statement: the caller's values, then the
        // last row's keys, then the limit.
        QVariantList values = mParts.values;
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
            // The keys are the last keyCount columns of each record, where statement puts them;
            // only the final row's are kept.
            const int first = q.record().count() - keyCount;
            for (int i = 0; i < keyCount; ++i)
                last << q.value(first + i);
        }
        // Thrown before mLast and the part change, so a failed statement leaves the position where
        // it was.
        if (q.lastError().isValid())
            throw DbError(engineMessage(q.lastError()), db.dialect().isBusy(q.lastError()) ? DbError::Busy : DbError::Failed);
        q.finish();
        done += rows;
        if (rows > 0)
            mLast = last;
        // A short page ends the current part: asking 50 and getting 20 with sort keys in use
        // switches to the unsorted part, and the loop asks it for the other 30.
        if (rows < wanted) {
            // This part is read to its end.
            if (mPart == Sorted && !mParts.sortKeys.isEmpty()) {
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
