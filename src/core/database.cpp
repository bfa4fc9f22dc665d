#include "database.h"

#include "customerrepository.h"
#include "databasefile.h"
#include "schema.h"
#include "sqldialect.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <QThread>

#include <optional>

namespace sarvek {

namespace {

// One step of the schema: statements that only add to tables already present. A statement
// whose table is missing from the file is skipped, so no table is ever added by migrating.
// `prepare` readies the rows of an existing file for the statements (a new file has none).
struct Migration
{
    int version;
    std::vector<std::pair<const char *, const char *>> statements; // table, statement
    std::function<QVector<RenumberedDocument>(const Database &)> prepare = {};
    // Completes the rows of an existing file after the statements.
    std::function<void(Database &)> finish = {};
};

// How long a statement that the engine refused at once as busy is tried again.
constexpr int BusyRetryMs = 20;

const std::vector<Migration> &migrations()
{
    static const std::vector<Migration> list{
        {1, {}}, // the six tables themselves, written only when a file is created
        {2,
         {
             // Lookups by code, numbering per kind, the registers' order and filters, the
             // lines of a document and the in-use guards.
             {"Articles", "CREATE INDEX IF NOT EXISTS ixArticlesCode ON Articles (ARTC_Code)"},
             {"Customers", "CREATE INDEX IF NOT EXISTS ixCustomersId ON Customers (CUST_ID)"},
             {"InvoiceList", "CREATE INDEX IF NOT EXISTS ixInvoiceListModeIndex ON InvoiceList (ILST_Mode, ILST_Index)"},
             {"InvoiceList", "CREATE INDEX IF NOT EXISTS ixInvoiceListModeDate ON InvoiceList (ILST_Mode, ILST_Date, ILST_Index)"},
             {"InvoiceList", "CREATE INDEX IF NOT EXISTS ixInvoiceListDate ON InvoiceList (ILST_Date, ILST_Index)"},
             {"InvoiceList", "CREATE INDEX IF NOT EXISTS ixInvoiceListCustomer ON InvoiceList (ILST_CUST_Code)"},
             {"Invoice", "CREATE INDEX IF NOT EXISTS ixInvoiceDocument ON Invoice (Inv_ILST_Index, Inv_ILST_Mode, Inv_Row)"},
             {"Invoice", "CREATE INDEX IF NOT EXISTS ixInvoiceArticle ON Invoice (Inv_ArticleCode)"},
             {"Users", "CREATE INDEX IF NOT EXISTS ixUsersId ON Users (USER_ID COLLATE NOCASE)"},
         }},
        {3,
         {
             // The tax a new document proposes: the highest stored on its kind.
             {"InvoiceList", "CREATE INDEX IF NOT EXISTS ixInvoiceListModeTax ON InvoiceList (ILST_Mode, ILST_TaxPrecent)"},
         }},
        {4,
         {
             // One document per number and kind, whoever writes: two programs that took the
             // same next number cannot both store it.
             {"InvoiceList", "CREATE UNIQUE INDEX IF NOT EXISTS uxInvoiceListIndexMode ON InvoiceList (ILST_Index, ILST_Mode)"},
         },
         &separateDuplicateDocuments},
        {5,
         {
             // Each customer's name folded for searching, kept by the program beside the
             // name as typed, so a search compares letters as a reader does at the speed of a
             // plain scan of the customers. (A file may have it already: a version stamp
             // that was set back.)
             {"Customers", "ALTER TABLE Customers ADD COLUMN CUST_NameKey TEXT"},
         },
         {},
         [](Database &db) {
             if (db.tableExists(QStringLiteral("Customers")))
                 CustomerRepository::fillMissingNameKeys(db);
         }},
    };
    return list;
}

// Whether `statement` adds a column that the table has already.
bool addsPresentColumn(const Database &db, const char *table, const char *statement)
{
    const QString text = QString::fromLatin1(statement);
    static const QString add = QStringLiteral(" ADD COLUMN ");
    const qsizetype at = text.indexOf(add);
    if (at < 0)
        return false;
    const QString column = text.mid(at + add.size()).section(u' ', 0, 0);
    return db.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                     {QString::fromLatin1(table), column})
               .toInt()
           > 0;
}

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("sarvek-%1").arg(counter.fetchAndAddRelaxed(1));
}

DbError failure(const QSqlError &error, const SqlDialect &dialect)
{
    const DbError::Kind kind = dialect.isBusy(error)      ? DbError::Busy
                               : dialect.isDamaged(error) ? DbError::Damaged
                                                          : DbError::Failed;
    return DbError(engineMessage(error), kind);
}

QSqlQuery run(QSqlDatabase db, const QString &sql, const QVariantList &values,
              const SqlDialect &dialect = SqlDialect::sqlite())
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError(), dialect);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw failure(q.lastError(), dialect);
    return q;
}

// A connection that closes and unregisters itself; used while creating a file.
class ScratchConnection
{
public:
    explicit ScratchConnection(const QString &path)
        : mName(uniqueConnectionName())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
        db.setDatabaseName(path);
        if (!db.open())
            throw DbError(engineMessage(db.lastError()));
    }
    ~ScratchConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(mName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(mName);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(mName, false); }

private:
    QString mName;
};

} // namespace

QString engineMessage(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

int Database::latestSchemaVersion()
{
    return migrations().back().version;
}

Database::Database()
    : mDialect(&SqlDialect::sqlite())
{}

Database::~Database()
{
    close();
}

bool Database::createFile(const QString &path, QString *error)
{
    // Built under a name of its own, readable by the owner only (the engine gives its
    // companion files the same rights), and put in place whole.
    QTemporaryFile building(path + QStringLiteral(".creating-XXXXXX"));
    try {
        if (!building.open())
            throw DbError(building.errorString());
        building.close();
        {
            ScratchConnection scratch(building.fileName());
            QSqlDatabase db = scratch.db();
            run(db, QStringLiteral("BEGIN"), {});
            for (const Table &t : schema::tables())
                run(db, schema::createStatement(t), {});
            for (const Migration &m : migrations())
                for (const auto &[table, statement] : m.statements)
                    run(db, QString::fromLatin1(statement), {});
            run(db, QStringLiteral("PRAGMA user_version = %1").arg(latestSchemaVersion()), {});
            run(db, QStringLiteral("PRAGMA application_id = %1").arg(SarvekApplicationId), {});
            run(db, QStringLiteral("COMMIT"), {});
        }
        QFile::setPermissions(building.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        // A file of zero bytes holds nothing and gives way; any other file stays.
        if (DatabaseFileCheck::of(path).kind == DatabaseFileCheck::Empty)
            QFile::remove(path);
        if (!building.rename(path))
            throw DbError(QStringLiteral("cannot move %1 into place: %2").arg(building.fileName(), building.errorString()));
        building.setAutoRemove(false);
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void Database::open(const QString &path)
{
    close();
    mPath = path;
    mCreated = false;
    mCreationError.clear();
    mRenumbered.clear();
    // Nothing writes to the file before it is known to be ours.
    const DatabaseFileCheck file = DatabaseFileCheck::of(path);
    switch (file.kind) {
    case DatabaseFileCheck::Absent:
    case DatabaseFileCheck::Empty:
        mCreated = createFile(path, &mCreationError);
        if (!mCreated)
            throw DbError(mCreationError);
        break;
    case DatabaseFileCheck::Foreign:
        throw DbError(QStringLiteral("%1 is not a database of this program: %2").arg(path, file.reason),
                      DbError::ForeignFile);
    case DatabaseFileCheck::StrayLog:
        throw DbError(QStringLiteral("no database is made at %1: %2").arg(path, file.reason), DbError::StrayLog,
                      file.log);
    case DatabaseFileCheck::Ours:
    case DatabaseFileCheck::OursBeforeStamp:
        break;
    }
    mConnectionName = uniqueConnectionName();
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(mDialect->driver(), mConnectionName);
            db.setDatabaseName(path);
            db.setConnectOptions(mDialect->connectOptions(mBusyTimeoutMs));
            if (!db.open())
                throw failure(db.lastError(), *mDialect);
        }
        // Reading the schema is the first access to the file: a file that is not a
        // database fails here rather than at the first screen that uses it.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        for (const QString &statement : mDialect->sessionSetup())
            exec(statement);
        migrate();
        if (file.kind == DatabaseFileCheck::OursBeforeStamp)
            exec(QStringLiteral("PRAGMA application_id = %1").arg(SarvekApplicationId));
    } catch (const DbError &) {
        close();
        throw;
    }
}

void Database::close()
{
    if (mConnectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(mConnectionName);
    mConnectionName.clear();
    mTransactionDepth = 0;
}

bool Database::isOpen() const
{
    return !mConnectionName.isEmpty() && handle().isOpen();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(mConnectionName, false);
}

int Database::schemaVersion() const
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::retryWhileBusy(const std::function<void()> &attempt) const
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            attempt();
            return;
        } catch (const DbError &e) {
            // The engine waits for a lock by itself; what it refuses at once (a log being
            // recovered by another program, say) is tried again until the same time is up.
            // A statement outside a transaction changed nothing when it failed; inside one,
            // the whole transaction is what fails.
            if (!e.isBusy() || mTransactionDepth > 0 || waited.elapsed() >= mBusyTimeoutMs)
                throw;
            QThread::msleep(BusyRetryMs);
        }
    }
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &values) const
{
    if (!isOpen())
        throw DbError(QStringLiteral("the database is not open"));
    std::optional<QSqlQuery> q;
    retryWhileBusy([&] { q.emplace(run(handle(), sql, values, *mDialect)); });
    return std::move(*q);
}

PreparedStatement Database::prepare(const QString &sql) const
{
    if (!isOpen())
        throw DbError(QStringLiteral("the database is not open"));
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw failure(q.lastError(), *mDialect);
    return PreparedStatement(*this, std::move(q));
}

void PreparedStatement::exec(const QVariantList &values)
{
    mDb->retryWhileBusy([&] {
        for (int i = 0; i < values.size(); ++i)
            mQuery.bindValue(i, values.at(i));
        if (!mQuery.exec())
            throw failure(mQuery.lastError(), mDb->dialect());
    });
}

QVariant Database::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = exec(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

void Database::transaction(const std::function<void()> &work)
{
    if (mTransactionDepth > 0) {
        work();
        return;
    }
    exec(mDialect->beginWrite());
    ++mTransactionDepth;
    try {
        work();
        exec(mDialect->commit());
        mTransactionDepth = 0;
    } catch (...) {
        mTransactionDepth = 0;
        try {
            exec(mDialect->rollback());
        } catch (const DbError &) {
            // The engine may have rolled back already; the original failure is what counts.
        }
        throw;
    }
}

bool Database::tableExists(const QString &table) const
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {table})
               .toInt()
           > 0;
}

qint64 Database::dataVersion() const
{
    return scalar(mDialect->dataVersion()).toLongLong();
}

void Database::migrate()
{
    if (schemaVersion() >= latestSchemaVersion())
        return;
    transaction([&] {
        // Another program may have migrated the file while this one waited for the lock.
        const int from = schemaVersion();
        if (from >= latestSchemaVersion())
            return;
        for (const Migration &m : migrations()) {
            if (m.version <= from)
                continue;
            if (m.prepare)
                mRenumbered += m.prepare(*this);
            for (const auto &[table, statement] : m.statements)
                if (tableExists(QString::fromLatin1(table)) && !addsPresentColumn(*this, table, statement))
                    exec(QString::fromLatin1(statement));
            if (m.finish)
                m.finish(*this);
        }
        exec(QStringLiteral("PRAGMA user_version = %1").arg(latestSchemaVersion()));
    });
}

} // namespace sarvek
