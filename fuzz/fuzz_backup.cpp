// Backup files chosen for a restore. Any file is either refused, and the program goes on with
// exactly the data it had, or installed as a sound database of the program that opens.

#include "backup/databasebackup.h"
#include "database.h"
#include "dberror.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace sarvek;

namespace {

struct Fixture
{
    Database db;
    QString liveFolder;
    QString fuzzFolder;   // holds the backup file under test
    QString knownFolder;  // holds a backup of the known data
};

// A fingerprint of the data: every customer's number and name, in order.
QString content(const Database &db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT CUST_ID, CUST_Name FROM Customers ORDER BY CUST_ID"));
    QString out;
    while (q.next())
        out += q.value(0).toString() + u'=' + q.value(1).toString() + u';';
    return out;
}

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *x = new Fixture;
        const QDir scratch(fuzz::scratchDir());
        x->liveFolder = scratch.filePath(QStringLiteral("DataBase"));
        x->fuzzFolder = scratch.filePath(QStringLiteral("chosen"));
        x->knownFolder = scratch.filePath(QStringLiteral("known"));
        for (const QString &d : {x->liveFolder, x->fuzzFolder, x->knownFolder})
            QDir().mkpath(d);
        x->db.open(QDir(x->liveFolder).filePath(QStringLiteral("SarvekTaxInvoice.db")));
        x->db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (?, ?)"), {7, QStringLiteral("شرکت نمونه")});
        DatabaseBackup::backup(x->db, x->knownFolder);
        return x;
    }();
    return *f;
}

QString integrity(const Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureApplication();
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    Fixture &f = fixture();
    const QString known = content(f.db);
    {
        QFile file(DatabaseBackup::backupFilePath(f.fuzzFolder));
        const QByteArray input = fuzz::bytes(data, size);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            fuzz::fail("the backup file is written", file.errorString());
    }
    try {
        DatabaseBackup::restore(f.db, f.fuzzFolder);
    } catch (const DbError &e) {
        FUZZ_CHECK(f.db.isOpen(), QStringLiteral("refused (%1) and left closed").arg(e.message()));
        FUZZ_CHECK(content(f.db) == known, QStringLiteral("refused (%1) and the data changed").arg(e.message()));
        FUZZ_CHECK(integrity(f.db) == u"ok", QStringLiteral("refused (%1) and the live file is damaged").arg(e.message()));
        return 0;
    }
    FUZZ_CHECK(f.db.isOpen(), QStringLiteral("restored and closed"));
    FUZZ_CHECK(integrity(f.db) == u"ok", QStringLiteral("restored a damaged file"));
    for (const char *table : {"Articles", "Customers", "Invoice", "InvoiceList", "Settings", "Users"})
        FUZZ_CHECK(f.db.tableExists(QString::fromLatin1(table)), QStringLiteral("restored without %1").arg(table));
    content(f.db);
    // Back to the known data for the next input.
    DatabaseBackup::restore(f.db, f.knownFolder);
    return 0;
}
