#pragma once

#include <QString>

class QSqlError;

namespace sarvek {

// What differs between the database engines the program can use. The rest of the core
// writes plain SQL with bound values and asks this for the few statements and error
// meanings that are the engine's own; the embedded SQLite file is the one engine so far.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect &sqlite();

    // The Qt SQL driver and its connection options; `busyTimeoutMs` is how long a statement
    // waits for another program's lock before it fails as busy.
    virtual QString driver() const = 0;
    virtual QString connectOptions(int busyTimeoutMs) const = 0;
    // Statements run once on every new connection.
    virtual QStringList sessionSetup() const = 0;

    // Starts a transaction that holds the right to write from its first statement, so that
    // what it reads (is this number free?) stays true until it commits.
    virtual QString beginWrite() const = 0;
    virtual QString commit() const = 0;
    virtual QString rollback() const = 0;

    // A statement with one value that changes whenever another connection has committed
    // a change; the connection's own changes leave it as it is.
    virtual QString dataVersion() const = 0;

    // A column of `table` that tells apart two rows holding the same values, in the
    // order rows were added; used to page through lists and to pick among duplicates.
    virtual QString rowKey(const QString &table) const = 0;

    // The engine gave up waiting for a lock that another connection holds.
    virtual bool isBusy(const QSqlError &error) const = 0;

    // The engine found the file broken: cut short, overwritten in part, or not a database.
    virtual bool isDamaged(const QSqlError &error) const = 0;
};

} // namespace sarvek
