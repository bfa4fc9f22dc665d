// A worker process saves, edits, converts and deletes documents through the core without
// pause and is killed at random moments. After every kill the file must be sound and hold
// no partial document: no header without lines, no lines without a header, no stored total
// that differs from its lines, no number used twice.
//
// SARVEK_CRASH_KILLS sets the number of kills (300 by default) and SARVEK_CRASH_SECONDS a
// time limit (120 by default) that ends the run earlier on a slow machine.

#include "appstate.h"
#include "database.h"
#include "documentrepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace sarvek;

namespace {

const char *const WorkerFlag = "--crash-worker";

// Documents of whole rials so that the stored total is exact; every line is kept.
Document randomDocument(std::mt19937 &random, double number, const QString &mode)
{
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    Document doc;
    doc.number = number;
    doc.mode = mode;
    doc.date = QStringLiteral("1403/%1/%2").arg(1 + below(12), 2, 10, QLatin1Char('0')).arg(1 + below(29), 2, 10, QLatin1Char('0'));
    doc.taxPercent = below(3) * 9;
    doc.sellMode = QString::number(below(2));
    doc.comment = QStringLiteral("سند %1").arg(number);
    const int lines = 1 + below(25);
    for (int i = 1; i <= lines; ++i)
        doc.lines << DocumentLine{QString::number(i), QString::number(1 + below(50)), {}, QString::number(1 + below(20)),
                                  {}, QString::number(1000 * (1 + below(5000))), QString::number(below(3) * 100)};
    return doc;
}

// Stored numbers of one kind.
QList<double> numbers(const Database &db, const QString &mode)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT ILST_Index FROM InvoiceList WHERE ILST_Mode = ?"), {mode});
    QList<double> out;
    while (q.next())
        out << q.value(0).toDouble();
    return out;
}

// A save that the only program writing the file must never see refused.
void require(const SaveResult &result)
{
    if (!result.saved()) {
        std::fprintf(stderr, "worker: a save was refused (outcome %d)\n", int(result.outcome));
        std::exit(2);
    }
}

// The worker: changes documents in a loop until it is killed.
int runWorker(const QString &path, unsigned seed)
{
    Database db;
    db.open(path);
    DocumentRepository documents(db);
    std::mt19937 random(seed);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        const QString mode = random() % 2 ? InvoiceModeCode : PreInvoiceModeCode;
        const QList<double> stored = numbers(db, mode);
        const int action = int(random() % 10);
        if (stored.isEmpty() || action < 4 || (action < 6 && stored.size() < 40)) {
            require(documents.save(randomDocument(random, documents.nextNumber(mode), mode)));
            continue;
        }
        const std::optional<Document> old = documents.load(stored.at(int(random() % unsigned(stored.size()))), mode);
        if (!old)
            continue;
        if (action < 7) {
            Document edited = randomDocument(random, old->number, mode);
            edited.revision = old->revision;
            require(documents.save(edited));
        } else if (action < 9 && mode == PreInvoiceModeCode) {
            require(documents.convertToInvoice(*old, QStringLiteral("1403/06/15")));
        } else {
            documents.remove(old->number, mode);
        }
    }
}

// Every way the file can hold a partial document, each as the rows that show it.
QStringList partialDocuments(const Database &db)
{
    QStringList faults;
    auto collect = [&](const char *what, const QString &sql) {
        QSqlQuery q = db.exec(sql);
        while (q.next())
            faults << QStringLiteral("%1: number %2 kind %3").arg(QLatin1StringView(what), q.value(0).toString(), q.value(1).toString());
    };
    collect("header without lines",
            QStringLiteral("SELECT ILST_Index, ILST_Mode FROM InvoiceList h WHERE NOT EXISTS (SELECT 1 FROM Invoice l "
                           "WHERE l.Inv_ILST_Index = h.ILST_Index AND l.Inv_ILST_Mode = h.ILST_Mode)"));
    collect("lines without header",
            QStringLiteral("SELECT DISTINCT Inv_ILST_Index, Inv_ILST_Mode FROM Invoice l WHERE NOT EXISTS (SELECT 1 FROM "
                           "InvoiceList h WHERE l.Inv_ILST_Index = h.ILST_Index AND l.Inv_ILST_Mode = h.ILST_Mode)"));
    collect("number used twice",
            QStringLiteral("SELECT ILST_Index, ILST_Mode FROM InvoiceList GROUP BY ILST_Index, ILST_Mode HAVING count(*) > 1"));
    collect("line row used twice",
            QStringLiteral("SELECT Inv_ILST_Index, Inv_ILST_Mode FROM Invoice GROUP BY Inv_ILST_Index, Inv_ILST_Mode, Inv_Row "
                           "HAVING count(*) > 1"));
    DocumentRepository documents(const_cast<Database &>(db));
    for (const QString &mode : {InvoiceModeCode, PreInvoiceModeCode}) {
        for (double number : numbers(db, mode)) {
            const std::optional<Document> doc = documents.load(number, mode);
            if (doc && doc->totalPrice != DocumentRepository::payableTotal(*doc))
                faults << QStringLiteral("stored total %1 differs from the lines' %2: number %3 kind %4")
                              .arg(doc->totalPrice, 0, 'f', 0)
                              .arg(DocumentRepository::payableTotal(*doc), 0, 'f', 0)
                              .arg(number)
                              .arg(mode);
        }
    }
    return faults;
}

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

class TestCrashConsistency : public QObject
{
    Q_OBJECT

private slots:
    void killedWorkerLeavesWholeDocuments();
};

void TestCrashConsistency::killedWorkerLeavesWholeDocuments()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("SarvekTaxInvoice.db"));
    const int kills = envNumber("SARVEK_CRASH_KILLS", 300);
    const int seconds = envNumber("SARVEK_CRASH_SECONDS", 120);
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    std::mt19937 random(seed);
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    int documentsSeen = 0;
    for (; done < kills && clock.elapsed() < seconds * 1000; ++done) {
        QProcess worker;
        worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(WorkerFlag), path, QString::number(random())});
        QVERIFY2(worker.waitForReadyRead(60000), "the worker did not start");
        QVERIFY2(worker.readAll().startsWith("ready"), "the worker did not open the file");
        // Sometimes at once, mostly while it is well into its work.
        QThread::usleep(random() % 4 == 0 ? random() % 2000 : 2000 + random() % 60000);
        QVERIFY2(worker.state() == QProcess::Running, "the worker stopped by itself");
        worker.kill();
        QVERIFY(worker.waitForFinished(60000));

        Database db;
        db.open(path);
        const QString integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        QVERIFY2(integrity == u"ok", qPrintable(QStringLiteral("after kill %1: %2").arg(done + 1).arg(integrity)));
        const QStringList faults = partialDocuments(db);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after kill %1:\n%2").arg(done + 1).arg(faults.join(u'\n'))));
        documentsSeen = DocumentRepository(db).count();
    }
    qInfo("%d kills in %lld ms; %d documents at the end", done, clock.elapsed(), documentsSeen);
    QVERIFY2(done >= 20, "too few kills to mean anything");
    QVERIFY2(documentsSeen > 0, "the worker never got a document stored");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], WorkerFlag) == 0)
        return runWorker(QString::fromLocal8Bit(argv[2]), unsigned(std::strtoul(argv[3], nullptr, 10)));
    TestCrashConsistency test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashconsistency.moc"
