/*
 * Wraps one raw SQLite connection: the constructor opens it or throws DbError, the destructor
 * closes it, and later failures are thrown as failure(), which sorts the engine's last error into
 * busy, disk full or plain failure. column() keeps its compiled statement in a Statement so it is
 * finalised on every exit, the throws included.
 */
#include "sqlitehandle.h"

#include "dberror.h"

#include <sqlite3.h>

namespace sarvek {

namespace {

constexpr int BusyTimeoutMs = 5000;

// Finalises a prepared statement when it goes out of scope.
struct Statement
{
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

SqliteHandle::SqliteHandle(const QString &path, int flags)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &mDb, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The open can fail without producing a handle; then only the result code has a message.
        // Otherwise the handle's own message is more specific and must be read before the close.
        const QString message = mDb ? errorMessage() : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(mDb);
        throw DbError(message);
    }
    sqlite3_busy_timeout(mDb, BusyTimeoutMs);
}

SqliteHandle::~SqliteHandle()
{
    sqlite3_close_v2(mDb);
}

QString SqliteHandle::errorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(mDb));
}

DbError SqliteHandle::failure() const
{
    // Masking keeps the primary result code, so extended busy codes also map to Busy.
    switch (sqlite3_errcode(mDb) & 0xff) {
    case SQLITE_BUSY: return DbError(errorMessage(), DbError::Busy);
    case SQLITE_FULL: return DbError(errorMessage(), DbError::DiskFull);
    default: return DbError(errorMessage(), DbError::Failed);
    }
}

void SqliteHandle::setBusyTimeout(int ms)
{
    sqlite3_busy_timeout(mDb, ms);
}

void SqliteHandle::exec(const char *sql)
{
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw failure();
}

QStringList SqliteHandle::column(const char *sql, const QString &value)
{
    Statement s;
    if (sqlite3_prepare_v2(mDb, sql, -1, &s.stmt, nullptr) != SQLITE_OK)
        throw failure();
    const QByteArray bound = value.toUtf8();
    if (sqlite3_bind_parameter_count(s.stmt) > 0
        && sqlite3_bind_text(s.stmt, 1, bound.constData(), int(bound.size()), SQLITE_STATIC) != SQLITE_OK)
        throw failure();
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.stmt, 0)));
    if (rc != SQLITE_DONE)
        throw failure();
    return out;
}

} // namespace sarvek
