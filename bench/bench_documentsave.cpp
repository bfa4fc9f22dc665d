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

#include <sys/resource.h>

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

// Processor time used so far by this program, or by its children that have ended, in ms.
// Beside the time on the clock, which on a busy machine is mostly waiting for the disk.
double cpuMilliseconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Timing
{
    double clockMs;
    double cpuMs;
};

Timing shellTiming(const QString &file, const QByteArray &script)
{
    QProcess shell;
    const double cpu = cpuMilliseconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), {file});
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return {clock.nsecsElapsed() / 1e6, cpuMilliseconds(RUSAGE_CHILDREN) - cpu};
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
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
    QVector<double> ours, oursCpu;
    for (auto _ : state) {
        const double cpu = cpuMilliseconds(RUSAGE_SELF);
        QElapsedTimer clock;
        clock.start();
        // Each save replaces the one before, as saving an opened document again does.
        doc.revision = documents.save(doc).revision;
        ours << clock.nsecsElapsed() / 1e6;
        oursCpu << cpuMilliseconds(RUSAGE_SELF) - cpu;
    }
    const QByteArray script = shellScript(doc);
    QString shellFile = file;
    if (!large) {
        shellFile = dir.filePath(QStringLiteral("shell.db"));
        Database schemaOnly;
        schemaOnly.open(shellFile);
    }
    db.close();
    QVector<double> shell, shellCpu;
    for (int i = 0; i < 9; ++i) {
        const Timing t = shellTiming(shellFile, script);
        shell << t.clockMs;
        shellCpu << t.cpuMs;
    }
    db.open(file);
    DocumentRepository(db).remove(doc.number, InvoiceModeCode);
    state.counters["ours_ms"] = median(ours);
    state.counters["ours_min_ms"] = *std::min_element(ours.begin(), ours.end());
    state.counters["sqlite3_shell_ms"] = median(shell);
    state.counters["sqlite3_shell_min_ms"] = *std::min_element(shell.begin(), shell.end());
    state.counters["ratio"] = median(ours) / median(shell);
    state.counters["ours_cpu_ms"] = median(oursCpu);
    state.counters["sqlite3_shell_cpu_ms"] = median(shellCpu);
    state.counters["cpu_ratio"] = median(oursCpu) / median(shellCpu);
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
