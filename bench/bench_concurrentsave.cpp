// Saves per second on one database file with one writer and with two writers at once, each a
// separate program (the test suite's document writer) saving new invoices through the core's
// save routine as fast as it can, and adding lines to one shared invoice now and then. With
// two writers every save waits for the other's write lock; the figure to watch is how much of
// the one-writer rate two writers keep together.

#include "database.h"
#include "documentrepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace sarvek;

namespace {

constexpr int Seconds = 2;

void seed(const QString &path)
{
    Database db;
    db.open(path);
    db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (7, 'c')"));
    db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Price) VALUES (10, 'a', 1000)"));
    Document shared;
    shared.number = 1;
    shared.mode = QStringLiteral("1");
    shared.customerCode = 7;
    DocumentRepository(db).save(shared);
}

void BM_Writers(benchmark::State &state)
{
    const int writers = int(state.range(0));
    qint64 saves = 0;
    qint64 conflicts = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        seed(path);
        std::vector<std::unique_ptr<QProcess>> running;
        QElapsedTimer clock;
        clock.start();
        for (int w = 1; w <= writers; ++w) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(QStringLiteral(SARVEK_DOCUMENT_WRITER),
                                  {path, QStringLiteral("core"), QString::number(w), QString::number(Seconds), QStringLiteral("0")});
        }
        for (auto &p : running) {
            p->waitForFinished(60000);
            for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
                if (line.startsWith("new ") || line.startsWith("line "))
                    ++saves;
                else if (line.startsWith("conflict"))
                    ++conflicts;
                else if (line.startsWith("error"))
                    state.SkipWithError(line.constData());
            }
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["saves_per_second"] = benchmark::Counter(double(saves), benchmark::Counter::kIsRate);
    state.counters["conflicts_refused"] = double(conflicts);
}

} // namespace

BENCHMARK(BM_Writers)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
