#include "databasefile.h"

#include "dberror.h"
#include "schema.h"
#include "sqlitehandle.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace sarvek {

namespace {

// The parts of the 100-byte header this check reads.
constexpr int HeaderSize = 100;
constexpr int WriteVersionOffset = 18;
constexpr int ApplicationIdOffset = 68;
constexpr char Magic[] = "SQLite format 3";

quint32 bigEndian32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Opens the file for reading only. A file in write-ahead-log mode without a log beside it is
// read as immutable, so the engine makes no log or shared-memory file next to it.
SqliteHandle openForReading(const QString &path, bool walWithoutLog)
{
    QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
    uri += walWithoutLog ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro");
    return SqliteHandle(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

} // namespace

QString missingSchemaPart(SqliteHandle &file)
{
    for (const Table &table : schema::tables()) {
        const QString name = QString::fromLatin1(table.name);
        const QStringList present = file.column("SELECT name FROM pragma_table_info(?)", name);
        if (present.isEmpty())
            return QStringLiteral("the file has no table %1").arg(name);
        for (const QString &column : schema::columnNames(table))
            if (!present.contains(column, Qt::CaseInsensitive))
                return QStringLiteral("the table %1 has no column %2").arg(name, column);
    }
    return {};
}

// The engine plays a write-ahead log or a rollback journal into the file beside it when it opens
// it, whatever file the log was written for: a new file must not start beside one.
DatabaseFileCheck newFileOrStrayLog(const QString &path, DatabaseFileCheck::Kind kind)
{
    for (const QLatin1StringView suffix : {QLatin1StringView("-wal"), QLatin1StringView("-journal")}) {
        const QFileInfo log(path + suffix);
        if (log.exists() && log.size() > 0)
            return {DatabaseFileCheck::StrayLog, QStringLiteral("%1 holds the log of another file").arg(log.filePath()),
                    log.filePath()};
    }
    return {kind, {}};
}

DatabaseFileCheck DatabaseFileCheck::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return newFileOrStrayLog(path, Absent);
    if (!info.isFile())
        return {Foreign, QStringLiteral("not a file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Foreign, file.errorString()};
    const QByteArray header = file.read(HeaderSize);
    file.close();
    if (header.isEmpty() && info.size() == 0)
        return newFileOrStrayLog(path, Empty);
    if (header.size() < HeaderSize || !header.startsWith(QByteArray(Magic, sizeof Magic)))
        return {Foreign, QStringLiteral("not an SQLite database")};
    const quint32 applicationId = bigEndian32(header, ApplicationIdOffset);
    if (applicationId == SarvekApplicationId)
        return {Ours, {}};
    if (applicationId != 0)
        return {Foreign, QStringLiteral("application id %1").arg(applicationId, 8, 16, QLatin1Char('0'))};
    const bool wal = quint8(header.at(WriteVersionOffset)) == 2;
    try {
        SqliteHandle db = openForReading(path, wal && !QFileInfo::exists(path + QStringLiteral("-wal")));
        const QString missing = missingSchemaPart(db);
        if (!missing.isEmpty())
            return {Foreign, missing};
    } catch (const DbError &e) {
        return {Foreign, e.message()};
    }
    return {OursBeforeStamp, {}};
}

} // namespace sarvek
