#pragma once

#include "dberror.h"
#include "duplicatedocuments.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace sarvek {

class SqlDialect;
class PreparedStatement;

// The one database file of the program and its connection. Every statement goes through
// exec() with bound values; every failure arrives as a DbError with the engine's message.
// A missing or zero-length file is created with its six tables (once, atomically); an existing
// file is opened only when it is one of this program's (DatabaseFileCheck), is never re-created
// and never gets a missing table, only the indexes of newer versions. Any other file is left
// byte for byte as it was.
// Several programs may use one file at once: a statement that finds the file locked by
// another program waits up to busyTimeout() and then fails as DbError::Busy.
class Database
{
public:
    // The schema version written into new files and reached by migrating older ones.
    static int latestSchemaVersion();
    static constexpr int defaultBusyTimeoutMs = 5000;

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Creates the file at `path` with its tables when it does not exist or is empty, then opens
    // it. Throws DbError when the file cannot be opened, and one of kind ForeignFile, before
    // anything is written, when it is not a database of this program; of kind StrayLog when a
    // new file would start beside the engine's log of another one.
    void open(const QString &path);
    void close();
    bool isOpen() const;

    // True when open() created the file.
    bool wasCreated() const { return mCreated; }
    // Why the file could not be created, when open() tried and failed; empty otherwise.
    const QString &creationError() const { return mCreationError; }

    const QString &path() const { return mPath; }
    QSqlDatabase handle() const;
    const SqlDialect &dialect() const { return *mDialect; }
    int schemaVersion() const;

    // How long a statement waits for another program's lock before it fails as busy; takes
    // effect at the next open().
    int busyTimeout() const { return mBusyTimeoutMs; }
    void setBusyTimeout(int ms) { mBusyTimeoutMs = ms; }

    // A number that changes whenever another connection has committed a change to the file
    // since the last call; this connection's own changes leave it as it is. Cheap enough to
    // ask each time a list comes to the front.
    qint64 dataVersion() const;

    // Documents that shared their number and kind with another one when this file was
    // brought to the schema that forbids it, with the numbers they were given; empty
    // unless this open() did that.
    const QVector<RenumberedDocument> &renumberedDocuments() const { return mRenumbered; }
    // The same, handed over once: the list is empty afterwards.
    QVector<RenumberedDocument> takeRenumberedDocuments() { return std::exchange(mRenumbered, {}); }

    // Runs one statement with its values bound in order to the '?' placeholders. A SELECT
    // comes back positioned before its first row.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;
    // One statement prepared once, to be run many times with new values (the rows of one
    // change); throws DbError when the engine refuses it.
    PreparedStatement prepare(const QString &sql) const;

    // Runs `work` in one write transaction: committed when it returns, rolled back when it
    // throws (the exception passes on). It holds the file's write lock from its start, so
    // what `work` reads is not changed by another program before the commit. A transaction
    // inside another joins the outer one.
    void transaction(const std::function<void()> &work);
    bool inTransaction() const { return mTransactionDepth > 0; }

    bool tableExists(const QString &table) const;

    // Creates a new database file with the six tables in place of nothing or of an empty file;
    // false with `error` when that fails, in which case `path` is left as it was.
    static bool createFile(const QString &path, QString *error = nullptr);

private:
    friend class PreparedStatement;
    // Runs `attempt` again while the engine refuses it at once as busy, outside a
    // transaction and until the busy timeout is up.
    void retryWhileBusy(const std::function<void()> &attempt) const;
    void migrate();

    QString mConnectionName;
    QString mPath;
    bool mCreated = false;
    QString mCreationError;
    int mTransactionDepth = 0;
    int mBusyTimeoutMs = defaultBusyTimeoutMs;
    const SqlDialect *mDialect;
    QVector<RenumberedDocument> mRenumbered;
};

// A statement of one connection, prepared once and run with one set of values after another.
// It belongs to the database it came from and must not outlive its connection.
class PreparedStatement
{
public:
    // Runs the statement with `values` bound in order to its '?' placeholders; throws DbError
    // as Database::exec() does.
    void exec(const QVariantList &values);

private:
    friend class Database;
    PreparedStatement(const Database &db, QSqlQuery query)
        : mDb(&db)
        , mQuery(std::move(query))
    {}

    const Database *mDb;
    QSqlQuery mQuery;
};

// The text of a failed statement's error: the engine's message when it gave one.
QString engineMessage(const class QSqlError &error);

} // namespace sarvek
