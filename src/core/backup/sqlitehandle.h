#pragma once

#include "dberror.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace sarvek {

// A connection through the engine's own interface to one file, for the work Qt's driver does
// not offer (the online backup). Closed when it goes away; every failure is a DbError with the
// engine's message.
class SqliteHandle
{
public:
    // `flags` are the engine's open flags (read-only, read-write, create).
    SqliteHandle(const QString &path, int flags);
    ~SqliteHandle();
    SqliteHandle(const SqliteHandle &) = delete;
    SqliteHandle &operator=(const SqliteHandle &) = delete;

    sqlite3 *get() const { return mDb; }
    QString errorMessage() const;
    // The last failure as a DbError, busy when another connection kept a lock,
    // disk full when the engine found no room.
    DbError failure() const;

    // How long a statement waits for another connection's lock (5 s unless set).
    void setBusyTimeout(int ms);

    // Runs statements that take no values and return nothing of interest; a lock that
    // another connection kept is a DbError::Busy.
    void exec(const char *sql);
    // The first column of every row of one statement, with `value` bound to its one '?' when
    // the statement has one.
    QStringList column(const char *sql, const QString &value = QString());

private:
    sqlite3 *mDb = nullptr;
};

} // namespace sarvek
