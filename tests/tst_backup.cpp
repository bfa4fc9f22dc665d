/*
 * Tests the database backup and restore. A backup writes one file with a fixed name into a folder,
 * replacing the one before, and restore puts that copy in place of the live file. Helpers fill the
 * live database, build bad backup files of several kinds, and check that a refused or failed
 * restore leaves the live data open, unchanged and with no leftover files. Two hooks on
 * DatabaseBackup, cleared by HookReset, let a test spoil the placed file or send the restore's
 * copy to an always-full device. The backup's progress callback also serves to write between the
 * steps of the copy.
 */
#include "appstate.h"
#include "backup/databasebackup.h"
#include "database.h"
#include "guitest.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;
using sarvek::test::TestHome;

namespace {

Database &live()
{
    return AppState::instance().database;
}

int count(const Database &db, const char *table)
{
    // The table name is spliced into the SQL, so only the fixed names the tests pass belong here.
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(table))).toInt();
}

void addCustomers(const Database &db, int firstId, int n)
{
    // Ids run from firstId to firstId + n - 1; for example addCustomers(live(), 4, 1) adds id 4
    // alone.
    for (int id = firstId; id < firstId + n; ++id)
        db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (?, ?)"),
                {id, QStringLiteral("مشتری %1").arg(id)});
}

// Users with photos: enough pages that a backup takes several steps.
void addUsersWithPhotos(const Database &db, int n)
{
    // Each photo is 100 KiB of one repeated letter, so 48 users carry about 4.7 MiB; USER_No runs
    // from 1 to n.
    for (int i = 0; i < n; ++i)
        db.exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Photo) VALUES (?, ?, ?)"),
                {i + 1, QStringLiteral("user%1").arg(i), QByteArray(100 * 1024, char('a' + i % 26))});
}

int countInFile(const QString &path, const char *table)
{
    // A Database of its own reads the file, leaving the live connection as it is.
    Database copy;
    copy.open(path);
    return count(copy, table);
}

// Files left by an unfinished backup or restore.
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.restoring*"), QStringLiteral("*.replaced*"),
                                   QStringLiteral("*.bak.*")},
                                  QDir::Files);
}

void writeFile(const QString &path, const QByteArray &bytes, qint64 at = 0)
{
    QFile f(path);
    // At offset 0 the file is truncated by WriteOnly. Any other offset opens it read-write, so the
    // bytes overwrite in place and the rest of the file stays.
    QVERIFY(f.open(at == 0 ? QIODevice::WriteOnly : QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), bytes.size());
}

void makeDatabase(const QString &path, const QStringList &statements)
{
    // A named connection keeps this one apart from the program's. The inner scope ends every
    // QSqlDatabase handle before removeDatabase, as Qt requires.
    const QString name = QStringLiteral("maker");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList ourTables()
{
    QStringList statements;
    for (const Table &t : schema::tables())
        statements << schema::createStatement(t);
    return statements;
}

// Puts a backup file of the given kind into `folder`.
void prepareBackupFile(const QString &kind, const QString &folder)
{
    const QString path = DatabaseBackup::backupFilePath(folder);
    // Any kind not listed here, such as "missing", leaves the folder without a backup file.
    if (kind == QLatin1StringView("empty"))
        writeFile(path, {});
    else if (kind == QLatin1StringView("not a database"))
        writeFile(path, QByteArray("these are not the pages of a database\n").repeated(200));
    else if (kind == QLatin1StringView("another program"))
        makeDatabase(path, {QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)")});
    else if (kind == QLatin1StringView("missing column"))
        makeDatabase(path, ourTables() << QStringLiteral("ALTER TABLE Users DROP COLUMN USER_Photo"));
    else if (kind == QLatin1StringView("damaged")) {
        // A real backup comes first, so that only the pages overwritten below are bad.
        DatabaseBackup::backup(live(), folder);
        // The second page, the root of the first table, becomes noise; the header stays sound.
        writeFile(path, QByteArray(4096, char(0xA5)), 4096);
    }
}

// Three customers backed up into `folder`, then a fourth added to the live data only.
void backUpThenChange(const QString &folder)
{
    // Three customers go into the backup; the fourth makes the live count 4, which tells the live
    // data from the backup's 3.
    addCustomers(live(), 1, 3);
    DatabaseBackup::backup(live(), folder);
    addCustomers(live(), 4, 1);
}

// After a refused restore: the live data as backUpThenChange() left them, open and sound, and
// nothing left over beside them.
void liveDataAreAsTheyWere()
{
    QVERIFY(live().isOpen());
    QCOMPARE(count(live(), "Customers"), 4);
    QCOMPARE(live().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const QString dataBaseDir = AppState::instance().folders.dataBaseDir;
    QVERIFY2(leftovers(dataBaseDir).isEmpty(), qPrintable(leftovers(dataBaseDir).join(u' ')));
}

// Makes sure a test hook does not outlive its test.
struct HookReset
{
    ~HookReset()
    {
        // Empty functions clear both hooks, even when the test leaves early through a failed
        // check.
        DatabaseBackup::setRestoredFileHook({});
        DatabaseBackup::setStagingTargetHook({});
    }
};

// Sends a restore's copy to a device that is always full.
void fillTheDisk()
{
    // Every staging path becomes /dev/full, where each write fails for lack of space.
    DatabaseBackup::setStagingTargetHook([](const QString &) { return QStringLiteral("/dev/full"); });
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupTwiceKeepsOnlyTheNewerCopy()
    {
        TestHome home;
        home.openDatabase();
        const QString folder = home.path() + QStringLiteral("/backups");
        QVERIFY(QDir().mkpath(folder));
        addCustomers(live(), 1, 3);

        QList<std::pair<qint64, qint64>> reports;
        DatabaseBackup::backup(live(), folder, [&](qint64 done, qint64 total) { reports.append({done, total}); });
        QVERIFY(!reports.isEmpty());
        QVERIFY(reports.last().second > 0);
        // The last report is complete: done equals total.
        QCOMPARE(reports.last().first, reports.last().second);

        addCustomers(live(), 4, 2);
        DatabaseBackup::backup(live(), folder);
        // Only the fixed-name file remains, with nothing left of the first copy beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("SarvekTaxInvoice.bak")});

        // The copy stands alone: rollback journal, not a write-ahead log it would need beside it.
        QFile bak(DatabaseBackup::backupFilePath(folder));
        QVERIFY(bak.open(QIODevice::ReadOnly));
        // Byte 18 of an SQLite header is the write version: 1 for rollback journal, 2 for
        // write-ahead log.
        QCOMPARE(int(bak.read(20).at(18)), 1);
        bak.close();
        QCOMPARE(countInFile(bak.fileName(), "Customers"), 5);
        QVERIFY(live().isOpen());
        QCOMPARE(count(live(), "Customers"), 5);
    }

    void backupNeedsAnOpenDatabaseAndAnExistingFolder()
    {
        TestHome home;
        home.openDatabase();
        const QString missing = home.path() + QStringLiteral("/no-such-folder");
        // A missing folder is refused, and the backup does not create it.
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::backup(live(), missing));
        QVERIFY(!QFileInfo::exists(missing));

        live().close();
        // A closed database is refused before any file is written.
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::backup(live(), home.path()));
        QVERIFY(!QFileInfo::exists(DatabaseBackup::backupFilePath(home.path())));
    }

    // Another connection and the program's own one write between the steps of the copy; the
    // copy is the database as it was when the backup began, and restores as such.
    void backupWhileOthersWrite()
    {
        TestHome home;
        home.openDatabase();
        const QString folder = home.path();
        addUsersWithPhotos(live(), 48);
        addCustomers(live(), 1, 10);

        Database writer;
        writer.open(live().path());
        int steps = 0;
        int writes = 0;
        DatabaseBackup::backup(live(), folder, [&](qint64 done, qint64 total) {
            // A copy that starts over on every change would never end: writing stops after a few steps.
            if (++steps > 5 || done == total)
                return;
            ++writes;
            writer.transaction([&] {
                // Each step gets its own block of ids (step 2 uses 1020 to 1029), so the inserts
                // never collide.
                addCustomers(writer, 1000 + steps * 10, 10);
                writer.exec(QStringLiteral("DELETE FROM Users WHERE rowid = (SELECT min(rowid) FROM Users)"));
            });
            addCustomers(live(), 2000 + steps * 10, 10);
        });
        writer.close();
        // With writes stopping after step 5, between 3 and 5 write steps took place.
        QVERIFY2(writes >= 3, qPrintable(QString::number(writes)));
        // Each write step adds 10 customers through writer and 10 through live: with 4 writes, 10
        // + 80 = 90.
        QCOMPARE(count(live(), "Customers"), 10 + writes * 20);
        QCOMPARE(count(live(), "Users"), 48 - writes);

        // The restored copy holds the first 10 customers and all 48 users, so none of the writes
        // made during the copy reached it.
        DatabaseBackup::restore(live(), folder);
        QCOMPARE(live().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(count(live(), "Customers"), 10);
        QCOMPARE(count(live(), "Users"), 48);
        QCOMPARE(live().scalar(QStringLiteral("SELECT length(USER_Photo) FROM Users WHERE USER_No = 48")).toInt(),
                 100 * 1024);
    }

    // The backup lies beside the live file, in the program's own database folder.
    void restoreBringsBackTheCopiedRows()
    {
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        const QString folder = AppState::instance().folders.dataBaseDir;
        addCustomers(live(), 1, 2);
        live().exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID) VALUES (?, ?)"), {1, QStringLiteral("admin")});
        DatabaseBackup::backup(live(), folder);

        // The live data now differ from the backup in both tables.
        live().exec(QStringLiteral("DELETE FROM Customers"));
        live().exec(QStringLiteral("DELETE FROM Users"));
        addCustomers(live(), 7, 1);

        qint64 lastDone = -1;
        qint64 lastTotal = -1;
        DatabaseBackup::restore(live(), folder, [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        });
        QVERIFY(live().isOpen());
        // The total is the backup file's size, so progress counts bytes.
        QCOMPARE(lastTotal, QFileInfo(DatabaseBackup::backupFilePath(folder)).size());
        QCOMPARE(lastDone, lastTotal);

        QList<int> ids;
        QSqlQuery q = live().exec(QStringLiteral("SELECT CUST_ID FROM Customers ORDER BY CUST_ID"));
        while (q.next())
            ids << q.value(0).toInt();
        QCOMPARE(ids, (QList<int>{1, 2}));
        QCOMPARE(count(live(), "Users"), 1);
        // The live file is back in write-ahead mode, although the copy it came from uses a
        // rollback journal.
        QCOMPARE(live().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        // The signed-in user survives the restore.
        QCOMPARE(AppState::instance().currentUserId, QStringLiteral("admin"));
        QVERIFY2(leftovers(folder).isEmpty(), qPrintable(leftovers(folder).join(u' ')));
        // Restoring leaves the backup file in place.
        QVERIFY(QFileInfo::exists(DatabaseBackup::backupFilePath(folder)));
    }

    void refusedRestoreLeavesTheLiveDataAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The reason is text the error message must contain.
        QTest::newRow("no backup file") << "missing" << "SarvekTaxInvoice.bak";
        QTest::newRow("empty file") << "empty" << "Articles";
        QTest::newRow("not a database") << "not a database" << "not a database";
        QTest::newRow("another program's database") << "another program" << "Articles";
        QTest::newRow("a table without its column") << "missing column" << "USER_Photo";
        // An empty reason matches any message, so damaged pages only have to be refused.
        QTest::newRow("damaged pages") << "damaged" << "";
    }

    void refusedRestoreLeavesTheLiveDataAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestHome home;
        home.openDatabase();
        const QString folder = home.path();
        addCustomers(live(), 1, 3);
        prepareBackupFile(kind, folder);
        addCustomers(live(), 4, 1);

        try {
            DatabaseBackup::restore(live(), folder);
            QFAIL("the file was restored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QVERIFY(live().isOpen());
        QCOMPARE(count(live(), "Customers"), 4);
        // Leftovers are looked for in the program's database folder, where the live file lies, not
        // in the backup folder.
        const QString dataBaseDir = AppState::instance().folders.dataBaseDir;
        QVERIFY2(leftovers(dataBaseDir).isEmpty(), qPrintable(leftovers(dataBaseDir).join(u' ')));
    }

    void restoredFileThatDoesNotOpenIsPutBack()
    {
        TestHome home;
        home.openDatabase();
        const QString folder = home.path();
        backUpThenChange(folder);

        const HookReset reset;
        bool placed = false;
        // The hook overwrites the placed file with 8 KiB of letters, which is no database. The
        // restore must then fail and put the former file back.
        DatabaseBackup::setRestoredFileHook([&](const QString &livePath) {
            placed = true;
            writeFile(livePath, QByteArray(8192, 'x'));
        });
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::restore(live(), folder));
        QVERIFY(placed);
        liveDataAreAsTheyWere();
    }

    // A disk without room for the restore's copy: the failure is of the kind a screen words as
    // "the disk is full", and nothing changed.
    void restoreOnAFullDiskChangesNothing()
    {
        // Without /dev/full the hook would have no full device to point at.
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no always-full device");
        TestHome home;
        home.openDatabase();
        const QString folder = home.path();
        backUpThenChange(folder);

        const HookReset reset;
        fillTheDisk();
        try {
            DatabaseBackup::restore(live(), folder);
            QFAIL("the copy went onto a full disk");
        } catch (const DbError &e) {
            // The error kind, not its wording, tells the disk is full.
            QCOMPARE(e.kind(), DbError::DiskFull);
        }
        liveDataAreAsTheyWere();
    }

    // A restore and a backup on a real full disk, when SARVEK_SMALL_DISK names a folder on a
    // small file system (a tmpfs of a megabyte, say) that the test may fill.
    void aRealFullDiskChangesNothing()
    {
        const QString small = qEnvironmentVariable("SARVEK_SMALL_DISK");
        if (small.isEmpty())
            QSKIP("SARVEK_SMALL_DISK names no small file system");
        TestHome home;
        home.openDatabase();
        // About 4 MB of photos, more than the small disk can hold.
        addUsersWithPhotos(live(), 40); // some four megabytes
        DatabaseBackup::backup(live(), home.path());
        live().close();
        // The XXXXXX template makes a fresh folder on the small file system.
        QTemporaryDir liveDir(small + QStringLiteral("/liveXXXXXX"));
        QVERIFY(liveDir.isValid());
        Database smallLive;
        smallLive.open(liveDir.filePath(QStringLiteral("SarvekTaxInvoice.db")));
        addCustomers(smallLive, 1, 2);
        try {
            DatabaseBackup::restore(smallLive, home.path());
            QFAIL("four megabytes went onto the small disk");
        } catch (const DbError &e) {
            QVERIFY2(e.kind() == DbError::DiskFull, qPrintable(e.message()));
        }
        QVERIFY(smallLive.isOpen());
        QCOMPARE(count(smallLive, "Customers"), 2);
        // The failed copy left nothing behind on the small disk.
        QVERIFY(leftovers(liveDir.path()).isEmpty());

        smallLive.close();
        // The live file is reopened from home and backed up onto the small disk; a partial backup
        // file must not remain there.
        home.openDatabase();
        try {
            DatabaseBackup::backup(live(), liveDir.path());
            QFAIL("four megabytes went onto the small disk");
        } catch (const DbError &e) {
            QVERIFY2(e.kind() == DbError::DiskFull, qPrintable(e.message()));
        }
        QVERIFY(!QFileInfo::exists(DatabaseBackup::backupFilePath(liveDir.path())));
        QVERIFY2(leftovers(liveDir.path()).isEmpty(), qPrintable(leftovers(liveDir.path()).join(u' ')));
    }

#ifdef Q_OS_UNIX
    void copiesAreTheOwnersAlone()
    {
        TestHome home;
        home.openDatabase();
        addCustomers(live(), 1, 2);
        DatabaseBackup::backup(live(), home.path());
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        // The user bits follow the current user rather than the file's mode, so they are masked
        // out. What remains must be owner read and write alone: a mode of 0644 would fail on
        // ReadGroup.
        const auto others = ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFileInfo(DatabaseBackup::backupFilePath(home.path())).permissions() & others, ownerOnly);
        DatabaseBackup::restore(live(), home.path());
        QCOMPARE(QFileInfo(live().path()).permissions() & others, ownerOnly);
    }
#endif
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
