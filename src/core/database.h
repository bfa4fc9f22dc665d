#pragma once

#include "dberror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>

namespace sarvek {

// The one database file of the program and its connection. Every statement goes through
// exec() with bound values; every failure arrives as a DbError with the engine's message.
// A missing file is created with its six tables (once, atomically); an existing file is
// never re-created and never gets a missing table, only the indexes of newer versions.
class Database
{
public:
    // The schema version written into new files and reached by migrating older ones.
    static int latestSchemaVersion();

    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Creates the file at `path` with its tables when it does not exist, then opens it.
    // Throws DbError when the file cannot be opened or is not a database.
    void open(const QString &path);
    void close();
    bool isOpen() const;

    // True when open() created the file.
    bool wasCreated() const { return mCreated; }
    // Why the file could not be created, when open() tried and failed; empty otherwise.
    const QString &creationError() const { return mCreationError; }

    const QString &path() const { return mPath; }
    QSqlDatabase handle() const;
    int schemaVersion() const;

    // Runs one statement with its values bound in order to the '?' placeholders. A SELECT
    // comes back positioned before its first row.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    // Runs `work` in one transaction: committed when it returns, rolled back when it throws
    // (the exception passes on). A transaction inside another joins the outer one.
    void transaction(const std::function<void()> &work);

    bool tableExists(const QString &table) const;

    // Creates a new database file with the six tables; false with `error` when that fails,
    // in which case no file is left at `path`.
    static bool createFile(const QString &path, QString *error = nullptr);

private:
    void migrate();

    QString mConnectionName;
    QString mPath;
    bool mCreated = false;
    QString mCreationError;
    int mTransactionDepth = 0;
};

// The text of a failed statement's error: the engine's message when it gave one.
QString engineMessage(const class QSqlError &error);

} // namespace sarvek
