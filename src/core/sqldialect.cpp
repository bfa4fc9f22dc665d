#include "sqldialect.h"

#include <QSqlError>
#include <QStringList>

namespace sarvek {

namespace {

// The embedded file, in write-ahead-log mode: readers never wait for the writer, and one
// writer at a time holds the file's write lock from BEGIN IMMEDIATE to its commit.
class SqliteDialect final : public SqlDialect
{
public:
    QString driver() const override { return QStringLiteral("QSQLITE"); }
    QString connectOptions(int busyTimeoutMs) const override
    {
        return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    }
    QStringList sessionSetup() const override { return {QStringLiteral("PRAGMA journal_mode = WAL")}; }

    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString commit() const override { return QStringLiteral("COMMIT"); }
    QString rollback() const override { return QStringLiteral("ROLLBACK"); }

    QString dataVersion() const override { return QStringLiteral("PRAGMA data_version"); }

    QString rowKey(const QString &table) const override { return table + QStringLiteral(".rowid"); }

    bool isBusy(const QSqlError &error) const override
    {
        // SQLITE_BUSY and SQLITE_LOCKED, as the driver reports the engine's result code.
        const QString code = error.nativeErrorCode();
        return code == u"5" || code == u"6" || error.databaseText().contains(QStringLiteral("database is locked"));
    }

    bool isDamaged(const QSqlError &error) const override
    {
        // SQLITE_CORRUPT and SQLITE_NOTADB, with or without an extended code.
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
        return ok && (code == 11 || code == 26);
    }
};

} // namespace

const SqlDialect &SqlDialect::sqlite()
{
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace sarvek
