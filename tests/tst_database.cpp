/*
 * Tests for Database opening and its schema, WorkingFolders, RememberedUser, UserRepository
 * sign-in and the role gates. Many cases first build a file by hand through a separate
 * QSqlDatabase connection, then close and remove that connection. Database::open must then either
 * create or stamp the file, or throw a DbError of the expected kind. On a throw, the file's bytes
 * and the folder's listing must stay exactly as they were. Each case works in its own
 * QTemporaryDir, so no state carries between tests, except the SARVEK_HOME variable, which its
 * test unsets.
 */
#include "appstate.h"
#include "database.h"
#include "databasefile.h"
#include "passwords.h"
#include "remembereduser.h"
#include "schema.h"
#include "userrepository.h"
#include "workingfolders.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;

namespace {

// Column names and declared types of a table as the engine reports them.
QStringList describe(Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        out << q.value(0).toString() + u' ' + q.value(1).toString();
    return out;
}

// The write-ahead log of a database whose rows are all still in it, as another program leaves
// it while it runs.
QByteArray logOfAnotherDatabase()
{
    // WAL mode with automatic checkpoints off keeps the inserted row in the -wal file instead of
    // copying it into the main file. The log is read while the connection is still open, because
    // SQLite normally checkpoints and deletes it when the last connection closes. If opening
    // fails, the result is empty.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.db"));
    QByteArray log;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        if (other.open()) {
            for (const char *statement : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                                          "CREATE TABLE Notes (body TEXT)", "INSERT INTO Notes VALUES ('x')"})
                QSqlQuery(other).exec(QString::fromLatin1(statement));
            QFile file(path + QStringLiteral("-wal"));
            if (file.open(QIODevice::ReadOnly))
                log = file.readAll();
        }
        // The QSqlDatabase handle must go out of scope before removeDatabase, hence the inner
        // block; Qt warns about a connection still in use otherwise.
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return log;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Every path ends in a slash, and a second setup keeps the contents already in the folders.
    void workingFoldersAreMadeOnce()
    {
        QTemporaryDir root;
        const WorkingFolders f = WorkingFolders::setup(root.path());
        QCOMPARE(f.appDir, root.path() + u'/');
        QCOMPARE(f.dataBaseDir, root.path() + QStringLiteral("/DataBase/"));
        QCOMPARE(f.downloadDir, root.path() + QStringLiteral("/DWN/"));
        for (const QString &name : WorkingFolders::folderNames())
            QVERIFY2(QFileInfo(root.path() + u'/' + name).isDir(), qPrintable(name));
        // The root ends up with exactly seven folders, so setup makes nothing beyond folderNames.
        QCOMPARE(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 7);
        QFile marker(f.tempDir + QStringLiteral("keep.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // The marker in tempDir must survive, so setup does not clear existing folders.
        WorkingFolders::setup(root.path());
        QVERIFY(marker.exists());
    }

    // With no root given, setup takes it from SARVEK_HOME. The variable is unset afterwards so
    // later tests get the default.
    void sarvekHomeNamesTheRoot()
    {
        QTemporaryDir root;
        qputenv("SARVEK_HOME", root.path().toUtf8());
        QCOMPARE(WorkingFolders::setup().appDir, root.path() + u'/');
        qunsetenv("SARVEK_HOME");
    }

    void firstOpenCreatesTheSixTables()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
        Database db;
        db.open(path);
        QVERIFY(db.wasCreated());
        QCOMPARE(db.schemaVersion(), Database::latestSchemaVersion());
        // SQLite reports the mode in lowercase, so "wal" means the file was switched to
        // write-ahead logging on creation.
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));

        QStringList tables;
        // sqlite_master rows are in creation order by rowid, so the comparison also fixes the
        // order in which the six tables are made.
        QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (q.next())
            tables << q.value(0).toString();
        QCOMPARE(tables, (QStringList{"Articles", "Customers", "Invoice", "InvoiceList", "Settings", "Users"}));

        // Each list fixes the name, position and declared type of every column. Customers is the
        // only table with a column beyond the older layout checked by olderFileOfOursIsStamped,
        // namely CUST_NameKey.
        QCOMPARE(describe(db, "Articles"),
                 (QStringList{"ARTC_Code REAL", "ARTC_Name TEXT(100)", "ARTC_Consumable TEXT",
                              "ARTC_Specifications TEXT", "ARTC_Scale TEXT(60)", "ARTC_Price REAL"}));
        QCOMPARE(describe(db, "Customers"),
                 (QStringList{"CUST_ID REAL", "CUST_Name TEXT(255)", "CUST_Reg_Code TEXT(25)",
                              "CUST_ECO_Code TEXT(25)", "CUST_MeliCode TEXT(25)", "CUST_Phone1 TEXT(150)",
                              "CUST_Phone2 TEXT(150)", "CUST_FAX TEXT(100)", "CUST_Mail TEXT(150)",
                              "CUST_State TEXT(100)", "CUST_City TEXT(100)", "CUST_ZIP TEXT(20)",
                              "CUST_Address TEXT", "CUST_URL TEXT(150)", "CUST_Comment TEXT",
                              "CUST_Author TEXT(50)", "CUST_NameKey TEXT"}));
        QCOMPARE(describe(db, "Invoice"),
                 (QStringList{"Inv_ILST_Index REAL", "Inv_Row REAL", "Inv_ArticleCode REAL", "Inv_QTY REAL",
                              "Inv_Fee REAL", "Inv_Discount REAL", "Inv_ILST_Mode TEXT(2)"}));
        QCOMPARE(describe(db, "InvoiceList"),
                 (QStringList{"ILST_Index REAL", "ILST_Date TEXT(10)", "ILST_TaxPrecent REAL",
                              "ILST_SellMode TEXT(1)", "ILST_Credit TEXT(255)", "ILST_Comment TEXT(255)",
                              "ILST_TotalPrice REAL", "ILST_Mode TEXT(2)", "ILST_CUST_Code REAL"}));
        QCOMPARE(describe(db, "Settings"),
                 (QStringList{"COMP_Name TEXT(100)", "COMP_EcoNo TEXT(25)", "COMP_MeliCode TEXT(20)",
                              "COMP_State TEXT(50)", "COMP_City TEXT(50)", "COMP_Post TEXT(10)",
                              "COMP_TEL TEXT(50)", "COMP_FAX TEXT(20)", "COMP_Address TEXT(255)",
                              "COMP_EMAIL TEXT(255)", "COMP_URL TEXT(255)", "COMP_Description TEXT(150)",
                              "COMP_Logo BLOB", "COMP_Logo_FileName TEXT(255)", "COMP_ProductListComment TEXT"}));
        QCOMPARE(describe(db, "Users"),
                 (QStringList{"USER_No REAL", "USER_ID TEXT(50)", "USER_Email TEXT(255)", "USER_Name TEXT(255)",
                              "USER_Family TEXT(255)", "USER_Password TEXT(255)", "USER_Roll TEXT(1)",
                              "USER_Photo_FileName TEXT(255)", "USER_Photo BLOB"}));
        // A new file holds no rows at all, not even in Settings or Users.
        for (const char *t : {"Articles", "Customers", "Invoice", "InvoiceList", "Settings", "Users"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1StringView(t))).toInt(), 0);

        // After a close and reopen, wasCreated is false and the inserted row is still there.
        db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (?)"), {7});
        db.close();
        db.open(path);
        QVERIFY(!db.wasCreated());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Articles")).toInt(), 1);
    }

    // A file of zero bytes holds nothing: it becomes a new database, as an absent one would.
    void zeroLengthFileIsCreatedAsNew()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Database db;
        db.open(path);
        QVERIFY(db.wasCreated());
        // A new file is marked with the program's application id; foreignFilesAreLeftUntouched
        // relies on this mark to tell files apart.
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA application_id")).toUInt(), SarvekApplicationId);
        UserRepository users(db);
        QCOMPARE(users.count(), 0);
        users.createFirstAdministrator(QStringLiteral("admin"), QStringLiteral("pw"));
        QVERIFY(users.findForSignIn(QStringLiteral("admin"), QStringLiteral("pw")));
        db.close();
        // After close, only the database file is left: no -wal or -shm remains beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SarvekTaxInvoice.db")});
    }

    // The engine would play a log found beside a new file into it (another database's pages in
    // place of the six tables): no file is made beside one, and the log is left as it is.
    void aNewFileDoesNotStartBesideAStrayLog_data()
    {
        // log is the suffix of the stray file, emptyFile says whether a zero-byte main file exists
        // too, and bytes is what the stray file holds.
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray wal = logOfAnotherDatabase();
        // A real log of more than 1000 bytes makes sure the stray file has pages that SQLite would
        // replay.
        QVERIFY(wal.size() > 1000);
        QTest::newRow("a write-ahead log beside no file") << "-wal" << false << wal;
        QTest::newRow("a write-ahead log beside an empty file") << "-wal" << true << wal;
        // A rollback journal counts as a stray log too; its 512 filler bytes only need to be
        // non-empty.
        QTest::newRow("a rollback journal beside no file") << "-journal" << false << QByteArray(512, 'j');
        QTest::newRow("an empty log is no obstacle") << "-wal" << true << QByteArray();
    }

    void aNewFileDoesNotStartBesideAStrayLog()
    {
        QFETCH(QString, log);
        QFETCH(bool, emptyFile);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
        // The QFile closes at the end of the block and leaves a zero-length main file.
        if (emptyFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile stray(path + log);
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write(bytes);
        stray.close();
        // The listing is taken before the open so it can be compared afterwards.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);

        Database db;
        // An empty log holds nothing to replay, so the open goes ahead and creates the tables.
        if (bytes.isEmpty()) {
            db.open(path);
            QVERIFY(db.wasCreated());
            QVERIFY(db.tableExists(QStringLiteral("Users")));
            return;
        }
        try {
            db.open(path);
            QFAIL("a new file was made beside a log");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::StrayLog);
            // The error names the full path of the stray file, not of the database.
            QCOMPARE(e.file(), stray.fileName());
        }
        QVERIFY(!db.isOpen());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        // QFileInfo reports 0 for a missing file as well, so this holds whether the main file was
        // absent or empty.
        QCOMPARE(QFileInfo(path).size(), 0);
        QVERIFY(stray.open(QIODevice::ReadOnly));
        QCOMPARE(stray.readAll(), bytes);
    }

    // Anything but a database of this program is refused before anything is written to it:
    // the file keeps every byte and gets no companion file.
    void foreignFilesAreLeftUntouched_data()
    {
        QTest::addColumn<QStringList>("statements"); // run on a new SQLite file; empty: not SQLite
        QTest::newRow("not a database") << QStringList();
        QTest::newRow("another program's database")
            << QStringList{QStringLiteral("CREATE TABLE Notes (id INTEGER, body TEXT)"),
                           QStringLiteral("INSERT INTO Notes VALUES (1, 'x')")};
        QTest::newRow("another program's database in WAL mode")
            << QStringList{QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("CREATE TABLE Notes (id INTEGER)")};
        QTest::newRow("a database with no table") << QStringList{QStringLiteral("PRAGMA user_version = 3")};
        QStringList ourTables;
        for (const Table &t : schema::tables())
            ourTables << schema::createStatement(t);
        QTest::newRow("our tables under another application id")
            << (ourTables + QStringList{QStringLiteral("PRAGMA application_id = 4660")});
        ourTables.removeLast();
        QTest::newRow("five of our six tables") << ourTables;
    }

    void foreignFilesAreLeftUntouched()
    {
        QFETCH(QStringList, statements);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
        // 4096 bytes of 'x' are not an SQLite file at all.
        if (statements.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(path);
                QVERIFY(other.open());
                for (const QString &statement : statements)
                    QVERIFY2(QSqlQuery(other).exec(statement), qPrintable(statement));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The whole file is kept in memory to check afterwards that not one byte changed.
        const QByteArray bytes = original.readAll();
        original.close();
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);

        Database db;
        try {
            db.open(path);
            QFAIL("a foreign file opened");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::ForeignFile);
            // The message must contain the path, so the reader can tell which file was refused.
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QVERIFY(!db.isOpen());
        QVERIFY(!db.wasCreated());
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
    }

    // A file of this program that was cut short or partly overwritten (a copy broken off, a
    // failing disk) is neither made anew nor written to: its rows may still be saved by hand.
    void damagedFileIsLeftAsItIs_data()
    {
        QTest::addColumn<qint64>("keep");    // bytes kept from the start; -1: all
        QTest::addColumn<qint64>("garbleAt"); // where 4096 bytes are overwritten; -1: nowhere
        QTest::newRow("cut to its header") << qint64(100) << qint64(-1);
        QTest::newRow("cut to its first page") << qint64(4096) << qint64(-1);
        QTest::newRow("cut in half") << qint64(-2) << qint64(-1);
        QTest::newRow("first page overwritten after the header") << qint64(-1) << qint64(100);
        QTest::newRow("a page in the middle overwritten") << qint64(-1) << qint64(-2);
        QTest::newRow("the last page overwritten") << qint64(-1) << qint64(-3);
    }

    void damagedFileIsLeftAsItIs()
    {
        QFETCH(qint64, keep);
        QFETCH(qint64, garbleAt);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
        {
            // 300 customers with 200-character addresses, written in one transaction, spread the
            // rows over many pages. This makes sure that cutting or overwriting any part of the
            // file hits real data.
            Database db;
            db.open(path);
            db.transaction([&] {
                for (int i = 1; i <= 300; ++i)
                    db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_Address) VALUES (?, ?, ?)"),
                            {i, QStringLiteral("مشتری %1").arg(i), QString(200, QChar(u'آ'))});
            });
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // More than eight pages make the first, middle and last pages distinct ones.
        QVERIFY(bytes.size() > 8 * 4096);
        // -2 becomes half the actual size: for a 45056-byte file, 22528 bytes are kept.
        if (keep == -2)
            keep = bytes.size() / 2;
        if (keep >= 0)
            bytes.truncate(keep);
        if (garbleAt == -2)
            garbleAt = bytes.size() / 2 / 4096 * 4096;
        if (garbleAt == -3)
            garbleAt = bytes.size() - 4096;
        if (garbleAt >= 0)
            for (qint64 i = garbleAt; i < garbleAt + 4096 - (garbleAt % 4096); ++i)
                bytes[i] = char(0xA5 ^ (i * 7));
        // Emptying the file first makes it end up exactly as bytes, shorter when it was cut.
        file.resize(0);
        file.write(bytes);
        file.close();

        // The damage is found when the file opens, or at the latest when its rows are read.
        Database db;
        // Depending on where the damage is, open may throw, or only the full read of every address
        // does. Either way the kind must be Damaged, and the file must never be made anew.
        try {
            db.open(path);
            QVERIFY(!db.wasCreated());
            db.exec(QStringLiteral("SELECT count(*), sum(length(CUST_Address)) FROM Customers"));
            QFAIL("the damage went unnoticed");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Damaged);
        }
        db.close();
        // The file keeps every byte, and no -wal or -shm file was left beside it.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SarvekTaxInvoice.db")});
    }

    // A file of an earlier version, known by its tables, opens with its rows and is stamped.
    void olderFileOfOursIsStamped()
    {
        // The file gets the six tables but no application id, as an earlier version would have
        // left it, plus one article, one customer and WAL mode.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
        {
            QSqlDatabase older = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
            older.setDatabaseName(path);
            QVERIFY(older.open());
            for (const Table &t : schema::tables())
                QVERIFY(QSqlQuery(older).exec(schema::createStatement(t)));
            QVERIFY(QSqlQuery(older).exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (5)")));
            QVERIFY(QSqlQuery(older).exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (7, 'شركت علي')")));
            QVERIFY(QSqlQuery(older).exec(QStringLiteral("PRAGMA journal_mode = WAL")));
            older.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
        Database db;
        db.open(path);
        QVERIFY(!db.wasCreated());
        QCOMPARE(db.scalar(QStringLiteral("SELECT ARTC_Code FROM Articles")).toInt(), 5);
        // The name stays as typed; its folded copy for searching is added beside it.
        QCOMPARE(db.scalar(QStringLiteral("SELECT CUST_Name FROM Customers")).toString(), QStringLiteral("شركت علي"));
        // The key is the name with its Arabic kaf and yeh replaced by their Persian forms and its
        // space dropped.
        QCOMPARE(db.scalar(QStringLiteral("SELECT CUST_NameKey FROM Customers")).toString(), QStringLiteral("شرکتعلی"));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA application_id")).toUInt(), SarvekApplicationId);
        // Opening stamped the file with the program's application id and raised it to the latest
        // schema version.
        QCOMPARE(db.schemaVersion(), Database::latestSchemaVersion());
    }

#ifdef Q_OS_UNIX
    // What the program makes for its data is open to its owner only.
    void dataIsTheOwnersAlone()
    {
        // The bits for the user running this, who is the owner, are left aside.
        auto permissionsOf = [](const QString &path) {
            return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        QTemporaryDir dir;
        const WorkingFolders folders = WorkingFolders::setup(dir.path());
        // Each of the three folders must have exactly owner read, write and execute, with no group
        // or other bits.
        for (const QString &folder : {folders.dataBaseDir, folders.userInfoDir, folders.tempDir})
            QCOMPARE(permissionsOf(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
        Database db;
        db.open(folders.dataBaseDir + QStringLiteral("SarvekTaxInvoice.db"));
        // The insert makes sure a -wal file exists, so its permissions can be checked too.
        db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (1)"));
        QCOMPARE(permissionsOf(db.path()), ownerOnlyFile);
        QCOMPARE(permissionsOf(db.path() + QStringLiteral("-wal")), ownerOnlyFile);
        // The remembered-user file is made owner read and write only, like the database files.
        RememberedUser{QStringLiteral("ali"), {}, {}, {}}.save(folders.userInfoDir);
        QCOMPARE(permissionsOf(RememberedUser::filePath(folders.userInfoDir)), ownerOnlyFile);
    }
#endif

    // Names read from the remembered-user file stay inside its folder.
    void rememberedPhotoIsABareName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        // Only the last path component is kept, with backslashes also taken as separators. ".."
        // and the file's own name give an empty name.
        QTest::newRow("plain") << "ali.png" << "ali.png";
        QTest::newRow("up and across") << "../DataBase/SarvekTaxInvoice.db" << "SarvekTaxInvoice.db";
        QTest::newRow("backslashes") << "..\\DataBase\\SarvekTaxInvoice.db" << "SarvekTaxInvoice.db";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        QTest::newRow("parent") << "../.." << "";
        QTest::newRow("the file itself") << "userinfo.INI" << "";
    }

    void rememberedPhotoIsABareName()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // The fields are, in order, user id, user name, email and photo, as in
        // rememberedUserRoundTrip.
        RememberedUser{QStringLiteral("ali"), {}, {}, stored}.save(folder);
        QCOMPARE(RememberedUser::load(folder).photo, name);
    }

    // A password kept as typed, as files of the older format have it, is taken once, exactly,
    // and turned into its hash in the same sign-in.
    void plainTextPasswordBecomesAHash()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("SarvekTaxInvoice.db")));
        db.exec(QStringLiteral("INSERT INTO Users (USER_No, USER_ID, USER_Password, USER_Roll) VALUES (1, 'ali', 'Pa55 word', '1')"));
        UserRepository users(db);
        // The plain-text comparison is exact: a different case or a trailing space fails.
        QVERIFY(!users.findForSignIn(QStringLiteral("ali"), QStringLiteral("pa55 word")));
        QVERIFY(!users.findForSignIn(QStringLiteral("ali"), QStringLiteral("Pa55 word ")));
        // Failed attempts leave the stored plain text untouched.
        QCOMPARE(db.scalar(QStringLiteral("SELECT USER_Password FROM Users")).toString(), QStringLiteral("Pa55 word"));

        // The user id "ALI" still matches "ali", and this successful sign-in replaces the stored
        // plain text with a hash.
        const std::optional<UserRecord> user = users.findForSignIn(QStringLiteral("ALI"), QStringLiteral("Pa55 word"));
        QVERIFY(user);
        QCOMPARE(user->id, QStringLiteral("ali"));
        const QString stored = db.scalar(QStringLiteral("SELECT USER_Password FROM Users")).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(QStringLiteral("Pa55 word"), stored));
        QVERIFY(users.findForSignIn(QStringLiteral("ali"), QStringLiteral("Pa55 word")));
        // The hash itself typed as a password is no way in.
        QVERIFY(!users.findForSignIn(QStringLiteral("ali"), stored));
    }

    void unwritableFolderCreatesNothing()
    {
        QTemporaryDir dir;
        // A plain file where the folder should be: nothing can be created below it.
        QFile blocker(dir.filePath(QStringLiteral("DataBase")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Database db;
        // A plain file named DataBase blocks creating the folder, so open throws.
        QVERIFY_THROWS_EXCEPTION(DbError, db.open(dir.filePath(QStringLiteral("DataBase/SarvekTaxInvoice.db"))));
        QVERIFY(!db.wasCreated());
        QVERIFY(!db.creationError().isEmpty());
        // The one entry is the blocker itself: nothing else was made.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }

    void valuesAreBoundNeverPasted()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("t.db")));
        // Quotes, a statement separator and a comment marker come back unchanged, and the table
        // still exists, so the value was bound rather than spliced into the SQL.
        const QString nasty = QStringLiteral("O'Brien\"; DROP TABLE Customers; --");
        db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (?, ?)"), {1, nasty});
        QCOMPARE(db.scalar(QStringLiteral("SELECT CUST_Name FROM Customers WHERE CUST_ID = ?"), {1}).toString(), nasty);
        QVERIFY(db.tableExists(QStringLiteral("Customers")));
    }

    void transactionRollsBackEveryStatement()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("t.db")));
        db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name) VALUES (1, 'old')"));
        try {
            // A transaction opened inside another one does not commit on its own. When the outer
            // one fails, the delete is undone and the inner insert of 2 is discarded too.
            db.transaction([&] {
                db.exec(QStringLiteral("DELETE FROM Articles WHERE ARTC_Code = 1"));
                db.transaction([&] { db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (2)")); });
                db.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
            });
            QFAIL("the failing statement did not throw");
        } catch (const DbError &e) {
            // The engine's own error text is carried in the DbError message.
            QVERIFY(e.message().contains(QStringLiteral("no such table")));
        }
        // Only "old" is left, so the delete was undone.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(ARTC_Name) FROM Articles")).toString(), QStringLiteral("old"));
        db.transaction([&] { db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (3)")); });
        // Two rows, 1 and 3, show that row 2 was discarded and that the connection still takes new
        // transactions after the failure.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Articles")).toInt(), 2);
    }

    void yearFilterComparesDatesAsText()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("t.db")));
        for (const char *date : {"1402/12/29", "1403/01/01", "1403/12/30", "1404/01/01"})
            db.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Date) VALUES (?)"), {QString::fromLatin1(date)});
        // Zero-padded "yyyy/mm/dd" text sorts like the dates it holds, so 1402/12/29 and
        // 1404/01/01 fall outside the range and the count is 2.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM InvoiceList WHERE ILST_Date >= ? AND ILST_Date <= ?"),
                           {QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30")})
                     .toInt(),
                 2);
    }

    void signInMatchesNamesWithoutCase()
    {
        QTemporaryDir dir;
        Database db;
        db.open(dir.filePath(QStringLiteral("t.db")));
        UserRepository users(db);
        QCOMPARE(users.count(), 0);
        // The id is stored as typed, spaces included; the first administrator gets number 1, a
        // fixed display name, role "0" and an argon2id hash.
        users.createFirstAdministrator(QStringLiteral(" Admin "), QStringLiteral("Secret1"));
        QCOMPARE(users.count(), 1);
        QSqlQuery q = db.exec(QStringLiteral("SELECT USER_No, USER_ID, USER_Name, USER_Roll, USER_Password FROM Users"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral(" Admin "));
        QCOMPARE(q.value(2).toString(), QStringLiteral("مدیریت"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("0"));
        QVERIFY(q.value(4).toString().startsWith(QStringLiteral("$argon2id$")));

        // " Admin " matches "admin" and "ADMIN", so sign-in ignores the spaces around the id and
        // its case. The password stays case-sensitive.
        QVERIFY(users.findForSignIn(QStringLiteral("admin"), QStringLiteral("Secret1")));
        QVERIFY(users.findForSignIn(QStringLiteral("ADMIN"), QStringLiteral("Secret1")));
        QVERIFY(!users.findForSignIn(QStringLiteral("admin"), QStringLiteral("secret1")));
        QVERIFY(!users.findForSignIn(QStringLiteral("admin"), QStringLiteral("' OR '1'='1")));
        QVERIFY(!users.findForSignIn(QStringLiteral("other"), QStringLiteral("Secret1")));
    }

    void rememberedUserRoundTrip()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        // With no file saved yet, load returns an empty user id.
        QVERIFY(RememberedUser::load(folder).userId.isEmpty());
        RememberedUser u{QStringLiteral("ali"), QStringLiteral("علی رضایی"), QStringLiteral("ali@example.com"),
                         QStringLiteral("ali.png")};
        u.save(folder);
        const RememberedUser back = RememberedUser::load(folder);
        QCOMPARE(back.userId, u.userId);
        QCOMPARE(back.userName, u.userName);
        QCOMPARE(back.userEmail, u.userEmail);
        QCOMPARE(back.photo, u.photo);
        QFile ini(RememberedUser::filePath(folder));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // The values are stored under the group [ksUserInfo].
        QVERIFY(ini.readAll().contains("[ksUserInfo]"));
    }

    void roleGates_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("membersGate");
        QTest::addColumn<bool>("managersGate");
        // Role 0 passes both gates and role 1 only ManagersAndMembers; role 2 and the negative -1
        // pass neither.
        QTest::newRow("manager") << 0 << true << true;
        QTest::newRow("member") << 1 << true << false;
        QTest::newRow("viewer") << 2 << false << false;
        QTest::newRow("negative") << -1 << false << false;
    }

    void roleGates()
    {
        QFETCH(int, role);
        QFETCH(bool, membersGate);
        QFETCH(bool, managersGate);
        QCOMPARE(roleAllows(Gate::ManagersAndMembers, role), membersGate);
        QCOMPARE(roleAllows(Gate::ManagersOnly, role), managersGate);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
