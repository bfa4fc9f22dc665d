// Saving a large document: the editor's save of a 1,000-line invoice (header and lines
// replaced in one transaction) beside the sqlite3 shell writing the same rows in one
// transaction, into an empty database and into the large generated one (a million documents,
// SARVEK_BENCH_DOCUMENTS sets another number), where the invoice takes the next free number
// and is removed again at the end. The ratio is the number to watch; both sides run on the
// same machine at once.

#include "appstate.h"
#include "database.h"
#include "documentgenerator.h"
#include "documentrepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace sarvek;

namespace {

Document largeInvoice(int lines, double number)
{
    QRandomGenerator random(11);
    Document doc;
    doc.number = number;
    doc.mode = QStringLiteral("1");
    doc.date = QStringLiteral("1405/09/21");
    doc.taxPercent = 9;
    doc.sellMode = QStringLiteral("0");
    doc.customerCode = 1;
    for (int i = 1; i <= lines; ++i)
        doc.lines << DocumentLine{QString::number(i), QString::number(random.bounded(1, 200)), QString(),
                                  QString::number(random.bounded(1, 50)), QString(),
                                  QString::number(random.bounded(1, 500) * 1000), QString::number(random.bounded(0, 5) * 100)};
    return doc;
}

// The same header and lines as plain statements in one transaction, for the shell.
QByteArray shellScript(const Document &doc)
{
    const QByteArray number = QByteArray::number(doc.number, 'f', 0);
    QByteArray sql = "BEGIN;\nDELETE FROM InvoiceList WHERE ILST_Index = " + number + " AND ILST_Mode = '1';\n"
                     "DELETE FROM Invoice WHERE Inv_ILST_Index = " + number + " AND Inv_ILST_Mode = '1';\n"
                     "INSERT INTO InvoiceList VALUES (" + number + ", '1405/09/21', 9, '0', NULL, '', 0, '1', 1);\n";
    for (const DocumentLine &l : doc.lines)
        sql += QStringLiteral("INSERT INTO Invoice VALUES (%1, %2, %3, %4, %5, %6, '1');\n")
                   .arg(QString::fromLatin1(number), l.row, l.articleCode, l.quantity, l.unitPrice, l.discount)
                   .toUtf8();
    return sql + "COMMIT;\n";
}

double shellMilliseconds(const QString &file, const QByteArray &script)
{
    QProcess shell;
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {file});
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return clock.nsecsElapsed() / 1e6;
}

qint64 largeVolume()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariableIntValue("SARVEK_BENCH_DOCUMENTS", &ok);
    return ok && n > 0 ? n : 1000000;
}

// range(0): the lines of the invoice; range(1): 0 an empty database, 1 the large one.
void BM_SaveThousandLines(benchmark::State &state)
{
    QTemporaryDir dir;
    const bool large = state.range(1) != 0;
    const QString file = large ? bench::generatedDatabase(bench::DocumentVolume::of(largeVolume()),
                                                          QStringLiteral(SARVEK_BENCH_CACHE))
                               : dir.filePath(QStringLiteral("bench.db"));
    Database db;
    db.open(file);
    DocumentRepository documents(db);
    Document doc = largeInvoice(int(state.range(0)), documents.nextNumber(InvoiceModeCode));
    QVector<double> ours;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Each save replaces the one before, as saving an opened document again does.
        doc.revision = documents.save(doc).revision;
        ours << clock.nsecsElapsed() / 1e6;
    }
    const QByteArray script = shellScript(doc);
    QString shellFile = file;
    if (!large) {
        shellFile = dir.filePath(QStringLiteral("shell.db"));
        Database schemaOnly;
        schemaOnly.open(shellFile);
    }
    db.close();
    QVector<double> shell;
    for (int i = 0; i < 5; ++i)
        shell << shellMilliseconds(shellFile, script);
    db.open(file);
    DocumentRepository(db).remove(doc.number, InvoiceModeCode);
    std::sort(ours.begin(), ours.end());
    std::sort(shell.begin(), shell.end());
    state.counters["ours_ms"] = ours.at(ours.size() / 2);
    state.counters["ours_min_ms"] = ours.front();
    state.counters["sqlite3_shell_ms"] = shell.at(shell.size() / 2);
    state.counters["sqlite3_shell_min_ms"] = shell.front();
    state.counters["ratio"] = ours.at(ours.size() / 2) / shell.at(shell.size() / 2);
}

} // namespace

BENCHMARK(BM_SaveThousandLines)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
