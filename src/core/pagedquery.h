#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlQuery;

namespace sarvek {

class Database;

// A list read a page at a time. Each page is one short statement that starts after the last
// row of the page before (keyset paging), so no statement or transaction stays open between
// pages and other programs write meanwhile; a row they add shows up in its place when it
// comes after the rows read so far, and no row is read twice.
//
// Rows come in descending (or ascending) order of the sort keys and then of the row keys of
// the tables named; the row keys tell apart rows whose sort keys are equal. Rows where a sort
// key is NULL come after all others, by their row keys alone.
class PagedQuery
{
public:
    struct Parts
    {
        QString columns;      // the select list
        QString from;         // tables and joins
        QString where;        // a condition over them, or empty
        QVariantList values;  // bound to the condition's '?'
        QStringList sortKeys; // column expressions
        QStringList rowTables; // the tables whose rows each listed row joins
        bool ascending = false;
    };

    PagedQuery() = default;
    explicit PagedQuery(Parts parts);

    // Reads up to `count` rows after those read so far, calling `read` for each while its
    // statement is open, and returns how many there were; fewer than `count` means the end.
    // Throws DbError when the statement fails; the position stays where it was.
    int fetch(const Database &db, int count, const std::function<void(const QSqlQuery &)> &read);
    bool atEnd() const { return mAtEnd; }
    // Starts again from the first row.
    void restart();

    const Parts &parts() const { return mParts; }

private:
    // The rows with every sort key present, then those with one missing.
    enum Part { Sorted, Unsorted };

    QString statement(const Database &db, bool after) const;
    QString partCondition() const;
    QString afterCondition(const QStringList &keys) const;
    QStringList keys(const Database &db) const;

    Parts mParts;
    Part mPart = Sorted;
    QVariantList mLast; // the keys of the last row read in the current part
    bool mAtEnd = true;
};

} // namespace sarvek
