#include "databasebackup.h"

#include "appstate.h"
#include "database.h"
#include "databasefile.h"
#include "dberror.h"
#include "sqlitehandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sarvek {

namespace {

// 256 pages of 4 KiB: a megabyte between two progress reports.
constexpr int PagesPerStep = 256;
constexpr int BusyRetries = 100;
constexpr int BusyWaitMs = 50;
constexpr qint64 CopyChunk = 1 << 20;

// The files the engine may keep beside a database file.
const QStringList &companionSuffixes()
{
    static const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};
    return suffixes;
}

std::function<void(const QString &)> &restoredFileHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

std::function<QString(const QString &)> &stagingTargetHook()
{
    static std::function<QString(const QString &)> hook;
    return hook;
}

// The file a restore's copy meant for `path` is written to: `path` itself, unless a test says
// otherwise.
QString stagingTarget(const QString &path)
{
    return stagingTargetHook() ? stagingTargetHook()(path) : path;
}

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Renames `from` to `to`, replacing a file of that name in one step.
void moveFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        throw DbError(QStringLiteral("cannot move %1 to %2: %3").arg(from, to, QString::fromStdString(error.message())));
}

void removeDatabaseFiles(const QString &path)
{
    for (const QString &suffix : companionSuffixes())
        QFile::remove(path + suffix);
}

// `base` + ".replaced", numbered when an earlier one is still there: a file left by an
// interrupted restore may be the only copy of someone's data and is never overwritten.
QString unusedAsideName(const QString &base)
{
    QString name = base + QStringLiteral(".replaced");
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral(".replaced.%1").arg(n);
    return name;
}

// Removes a database file and its companions when the scope ends, unless it is to be kept.
struct RemoveOnExit
{
    QString path;
    bool keep = false;
    ~RemoveOnExit()
    {
        if (!keep)
            removeDatabaseFiles(path);
    }
};

QString livePath(const Database &db)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("the database is not open"));
    return db.path();
}

void report(const DatabaseBackup::Progress &progress, qint64 done, qint64 total)
{
    if (progress)
        progress(done, total);
}

// One run of the engine's online backup, finished however the scope ends.
class BackupRun
{
public:
    BackupRun(SqliteHandle &source, SqliteHandle &target)
        : mTarget(target)
        , mRun(sqlite3_backup_init(target.get(), "main", source.get(), "main"))
    {
        if (!mRun)
            throw target.failure();
    }
    ~BackupRun() { sqlite3_backup_finish(mRun); }
    BackupRun(const BackupRun &) = delete;
    BackupRun &operator=(const BackupRun &) = delete;

    // Copies every page, reporting after each step; a busy source is waited for a while.
    void copy(const DatabaseBackup::Progress &progress)
    {
        int rc;
        int retries = 0;
        do {
            rc = sqlite3_backup_step(mRun, PagesPerStep);
            if (rc == SQLITE_OK || rc == SQLITE_DONE) {
                const int total = sqlite3_backup_pagecount(mRun);
                report(progress, total - sqlite3_backup_remaining(mRun), total);
            } else if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++retries < BusyRetries) {
                sqlite3_sleep(BusyWaitMs);
                rc = SQLITE_OK;
            }
        } while (rc == SQLITE_OK);
        // Finishing puts the failure, if any, into the target's error message.
        sqlite3_backup_finish(mRun);
        mRun = nullptr;
        if (rc != SQLITE_DONE) {
            const DbError e = mTarget.failure();
            throw DbError(e.message(), (rc & 0xFF) == SQLITE_FULL ? DbError::DiskFull : e.kind());
        }
    }

private:
    SqliteHandle &mTarget;
    sqlite3_backup *mRun;
};

void copyDatabase(const QString &sourcePath, const QString &targetPath, const DatabaseBackup::Progress &progress)
{
    SqliteHandle source(sourcePath, SQLITE_OPEN_READONLY);
    // One read transaction around every step: all of them see the database as it was at the
    // start, so writers on other connections neither restart the copy nor leak into it.
    source.exec("BEGIN");
    source.exec("SELECT count(*) FROM sqlite_master");
    SqliteHandle target(targetPath, SQLITE_OPEN_READWRITE);
    BackupRun(source, target).copy(progress);
    source.exec("COMMIT");
    // The copy stands alone: it does not expect a write-ahead log beside it.
    target.exec("PRAGMA journal_mode = DELETE");
}

// The failure of a write into `file` that was to hold `total` bytes: of kind DiskFull when the
// disk has no room for what is missing. A write that stops short on a full disk may leave no
// error of its own, so the room left is asked as well.
DbError writeFailure(QFile &file, qint64 total)
{
    const qint64 missing = total - file.size();
    const qint64 room = QStorageInfo(QFileInfo(file.fileName()).absolutePath()).bytesAvailable();
    const bool full = file.error() == QFileDevice::ResourceError || (room >= 0 && missing > 0 && room < missing);
    const QString why = full ? QString::fromLocal8Bit(std::strerror(ENOSPC)) : file.errorString();
    return DbError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), why), full ? DbError::DiskFull : DbError::Failed);
}

// A plain copy into a file readable by the owner only, on the disk before it returns.
void copyFile(const QString &from, const QString &to, const DatabaseBackup::Progress &progress)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
    const qint64 total = in.size();
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly))
        throw writeFailure(out, total);
    qint64 done = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw DbError(QStringLiteral("cannot read %1: %2").arg(from, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throw writeFailure(out, total);
        done += chunk.size();
        report(progress, done, total);
    }
    if (!out.flush())
        throw writeFailure(out, total);
#ifdef Q_OS_UNIX
    if (::fsync(out.handle()) != 0 && errno != EINVAL)
        throw DbError(QStringLiteral("cannot write %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))),
                      errno == ENOSPC ? DbError::DiskFull : DbError::Failed);
#endif
    out.close();
    if (total == 0)
        report(progress, 0, 0);
}

// Refuses a file that is not a sound database with the six tables and their columns.
void verifyDatabase(const QString &path)
{
    SqliteHandle file(path, SQLITE_OPEN_READWRITE);
    const QStringList check = file.column("PRAGMA integrity_check");
    if (check != QStringList{QStringLiteral("ok")})
        throw DbError(check.join(u'\n'));
    if (const QString missing = missingSchemaPart(file); !missing.isEmpty())
        throw DbError(missing);
}

// How long a restore waits for a program that is just opening or closing the file.
constexpr int AloneWaitMs = 1000;

// Takes the live file for this handle alone: no other connection may have it open, and none
// can open it until the handle closes. Another program that has it open makes this fail as
// DbError::OpenElsewhere, changing nothing.
void takeAlone(SqliteHandle &file)
{
    file.setBusyTimeout(AloneWaitMs);
    try {
        file.exec("PRAGMA locking_mode = EXCLUSIVE");
        // Leaving the write-ahead log needs every other connection gone; the exclusive lock
        // taken for it is kept until the handle closes.
        const QStringList mode = file.column("PRAGMA journal_mode = DELETE");
        if (mode != QStringList{QStringLiteral("delete")})
            throw DbError(QStringLiteral("the journal stays %1").arg(mode.join(u' ')), DbError::Busy);
    } catch (const DbError &e) {
        if (!e.isBusy())
            throw;
        throw DbError(QStringLiteral("another program has the database open (%1)").arg(e.message()),
                      DbError::OpenElsewhere);
    }
}

// Writes the bytes of `from` over the file `to` in place, for a live file that does not open.
void overwriteInPlace(const QString &from, const QString &to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::ReadWrite | QIODevice::Truncate))
        throw DbError(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    for (const QString &suffix : companionSuffixes())
        if (!suffix.isEmpty())
            QFile::remove(to + suffix);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunk);
        if (out.write(chunk) != chunk.size())
            throw DbError(QStringLiteral("cannot write %1: %2").arg(to, out.errorString()));
    }
    if (!out.flush())
        throw DbError(QStringLiteral("cannot write %1: %2").arg(to, out.errorString()));
}

// Brings the replaced data back and reopens the file, then reports why the restore failed.
[[noreturn]] void putBack(Database &db, RemoveOnExit &aside, const QString &live, const QString &why)
{
    try {
        overwriteInPlace(aside.path, live);
        db.open(live);
    } catch (const DbError &e) {
        aside.keep = true;
        throw DbError(QStringLiteral("%1; the replaced database did not open again (%2) and is kept as %3")
                          .arg(why, e.message(), aside.path));
    }
    throw DbError(why);
}

// Copies the staged file into the live one through the engine, in place: the live file keeps
// its identity, so a program that opens it afterwards reads the restored data, and none can
// have it open meanwhile. The data replaced are kept aside until the restored file opened.
void replaceInPlace(Database &db, const QString &staged, const QString &live)
{
    RemoveOnExit aside{unusedAsideName(live)};
    db.close();
    try {
        SqliteHandle file(live, SQLITE_OPEN_READWRITE);
        takeAlone(file);
        {
            SqliteHandle copy(aside.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            BackupRun(file, copy).copy({});
        }
        SqliteHandle restored(staged, SQLITE_OPEN_READONLY);
        BackupRun(restored, file).copy({});
    } catch (const DbError &) {
        db.open(live);
        throw;
    }
    try {
        if (restoredFileHook())
            restoredFileHook()(live);
        db.open(live);
    } catch (const DbError &e) {
        putBack(db, aside, live, e.message());
    }
}

} // namespace

QString DatabaseBackup::backupFilePath(const QString &folder)
{
    return QDir(folder).filePath(DatabaseBaseName + QStringLiteral(".bak"));
}

void DatabaseBackup::backup(const Database &db, const QString &folder, const Progress &progress)
{
    const QString source = livePath(db);
    if (!QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("the folder %1 does not exist").arg(folder));
    const QString target = backupFilePath(folder);
    // The partial copy is readable by the owner only from its start; the engine keeps that.
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw DbError(QStringLiteral("cannot write into %1: %2").arg(folder, part.errorString()));
    part.close();
    try {
        copyDatabase(source, part.fileName(), progress);
    } catch (const DbError &) {
        removeDatabaseFiles(part.fileName()); // the engine's journal beside it too
        throw;
    }
    QFile::setPermissions(part.fileName(), OwnerOnly);
    moveFile(part.fileName(), target);
    part.setAutoRemove(false);
}

void DatabaseBackup::restore(Database &db, const QString &folder, const Progress &progress)
{
    const QString live = livePath(db);
    const QString source = backupFilePath(folder);
    if (!QFileInfo(source).isFile())
        throw DbError(QStringLiteral("there is no backup file %1").arg(source));
    const RemoveOnExit staged{live + QStringLiteral(".restoring")};
    removeDatabaseFiles(staged.path);
    copyFile(source, stagingTarget(staged.path), progress);
    verifyDatabase(staged.path);
    replaceInPlace(db, staged.path, live);
}

void DatabaseBackup::setRestoredFileHook(std::function<void(const QString &)> hook)
{
    restoredFileHook() = std::move(hook);
}

void DatabaseBackup::setStagingTargetHook(std::function<QString(const QString &path)> hook)
{
    stagingTargetHook() = std::move(hook);
}

} // namespace sarvek
