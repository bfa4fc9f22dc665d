// Saving a large document: the editor's save of a 1,000-line invoice (header and lines
// replaced in one transaction) beside the sqlite3 shell writing the same rows in one
// transaction. The ratio is the number to watch; both sides run on the same machine at once.

#include "database.h"
#include "documentrepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sarvek;

namespace {

Document largeInvoice(int lines)
{
    QRandomGenerator random(11);
    Document doc;
    doc.number = 1;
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
    QByteArray sql = "BEGIN;\nDELETE FROM InvoiceList WHERE ILST_Index = 1 AND ILST_Mode = '1';\n"
                     "DELETE FROM Invoice WHERE Inv_ILST_Index = 1 AND Inv_ILST_Mode = '1';\n"
                     "INSERT INTO InvoiceList VALUES (1, '1405/09/21', 9, '0', NULL, '', 0, '1', 1);\n";
    for (const DocumentLine &l : doc.lines)
        sql += QStringLiteral("INSERT INTO Invoice VALUES (1, %1, %2, %3, %4, %5, '1');\n")
                   .arg(l.row, l.articleCode, l.quantity, l.unitPrice, l.discount)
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

void BM_SaveThousandLines(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    Database db;
    db.open(file);
    Document doc = largeInvoice(int(state.range(0)));
    DocumentRepository documents(db);
    double ours = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Each save replaces the one before, as saving an opened document again does.
        doc.revision = documents.save(doc).revision;
        ours += clock.nsecsElapsed() / 1e6;
        ++runs;
    }
    const QByteArray script = shellScript(doc);
    const QString shellFile = dir.filePath(QStringLiteral("shell.db"));
    {
        Database schemaOnly;
        schemaOnly.open(shellFile);
    }
    double shell = 0;
    constexpr int shellRuns = 5;
    for (int i = 0; i < shellRuns; ++i)
        shell += shellMilliseconds(shellFile, script);
    state.counters["ours_ms"] = ours / runs;
    state.counters["sqlite3_shell_ms"] = shell / shellRuns;
    state.counters["ratio"] = (ours / runs) / (shell / shellRuns);
}

} // namespace

BENCHMARK(BM_SaveThousandLines)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
