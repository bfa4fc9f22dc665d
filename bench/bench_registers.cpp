// The registers and the search on a large firm's database: a million documents with ten
// million lines (SARVEK_BENCH_DOCUMENTS sets another number). Each benchmark times what the
// user waits for (the register's first screen for a filter, a search's first screen, a scroll
// step, the spreadsheet export) and reports beside it a bare Qt table or the sqlite3 shell
// running the equivalent statement. The databases are generated once and kept in the build
// folder (see documentgenerator.h).

#include "appstate.h"
#include "clock.h"
#include "customerrepository.h"
#include "database.h"
#include "documentregister.h"
#include "documentgenerator.h"
#include "documentsearch.h"
#include "grid.h"
#include "gridview.h"
#include "querygridmodel.h"
#include "registerquery.h"
#include "searchresultframe.h"
#include "theme.h"
#include "workingfolders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace sarvek;
using namespace sarvek::ui;

namespace {

// The number of documents of the large database: SARVEK_BENCH_DOCUMENTS, else a million.
qint64 largeVolume()
{
    bool ok = false;
    const qint64 n = qEnvironmentVariableIntValue("SARVEK_BENCH_DOCUMENTS", &ok);
    return ok && n > 0 ? n : 1000000;
}

// The large database, and a small one of 10,000 documents for the first screen's flatness.
QString largePath;
QString smallPath;

QString cachePath()
{
    return AppState::instance().database.path();
}

void useDatabase(const QString &path)
{
    Database &db = AppState::instance().database;
    if (db.path() != path || !db.isOpen())
        db.open(path);
}

// "?" placeholders numbered for the shell, which binds them with .parameter set.
QByteArray shellScript(const QString &sql, const QVariantList &values)
{
    QString numbered;
    int n = 0;
    for (QChar c : sql)
        numbered += c == u'?' ? QStringLiteral("?%1").arg(++n) : QString(c);
    QByteArray script;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        const QString literal = v.typeId() == QMetaType::QString
                                    ? u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\''
                                    : v.toString();
        script += QStringLiteral(".parameter set ?%1 %2\n").arg(i + 1).arg(literal).toUtf8();
    }
    script += ".output /dev/null\n" + numbered.toUtf8() + ";\n";
    return script;
}

double shellMilliseconds(const QByteArray &script)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), cachePath()});
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(120000);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (shell.exitCode() != 0)
        qFatal("sqlite3 failed: %s", shell.readAllStandardError().constData());
    return ms;
}

// The best of a few shell runs of the statement, and of the shell doing nothing (its start).
void reportShell(benchmark::State &state, const QString &sql, const QVariantList &values)
{
    double best = 1e12;
    double start = 1e12;
    for (int i = 0; i < 5; ++i) {
        best = std::min(best, shellMilliseconds(shellScript(sql, values)));
        start = std::min(start, shellMilliseconds(shellScript(QStringLiteral("SELECT 1"), {})));
    }
    state.counters["sqlite3_shell_ms"] = best;
    state.counters["sqlite3_start_ms"] = start;
}

qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void reportMemory(benchmark::State &state)
{
    state.counters["rss_MB"] = statusKilobytes("VmRSS") / 1024.0;
    state.counters["peak_rss_MB"] = statusKilobytes("VmHWM") / 1024.0;
}

std::unique_ptr<DocumentRegister> openRegister()
{
    auto reg = std::make_unique<DocumentRegister>(InvoiceModeCode);
    reg->resize(1356, 560);
    reg->show();
    return reg;
}

// The frame painted as the user first sees it.
void paint(QWidget *frame)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(frame->grab());
}

// Opening the invoice register: every invoice, newest first.
void BM_RegisterOpenAll(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<DocumentRegister> reg = openRegister();
        paint(reg.get());
        state.PauseTiming();
        state.counters["rows_read"] = static_cast<QueryGridModel *>(reg->grid()->model())->fetchedRows();
        reg.reset();
        state.ResumeTiming();
    }
    const RegisterQuery q = RegisterQuery::all(InvoiceModeCode);
    reportShell(state, q.statement(), q.values());
    std::unique_ptr<DocumentRegister> reg = openRegister();
    reportMemory(state);
}

// The least a list can do for its first screen: a bare QTableView over a plain item model,
// filled from one prepared statement with the same first rows, in a window of the same size.
class BareTable
{
public:
    BareTable()
    {
        mView.setModel(&mModel);
        mView.resize(1356, 560);
        mView.show();
    }

    // The statement the register's first page runs, less the keyset's row keys.
    void show(const RegisterQuery &q, int rows)
    {
        const PagedQuery::Parts parts = q.pages(AppState::instance().database).parts();
        QSqlQuery query(AppState::instance().database.handle());
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT ") + parts.columns + QStringLiteral(" FROM ") + parts.from
                      + QStringLiteral(" WHERE ") + parts.where + QStringLiteral(" ORDER BY ")
                      + parts.sortKeys.join(QStringLiteral(" DESC, ")) + QStringLiteral(" DESC LIMIT ?"));
        for (int i = 0; i < parts.values.size(); ++i)
            query.bindValue(i, parts.values.at(i));
        query.bindValue(int(parts.values.size()), rows);
        if (!query.exec())
            qFatal("bare statement failed");
        mModel.clear();
        while (query.next()) {
            QList<QStandardItem *> items;
            for (int c = 0; c < 9; ++c)
                items << new QStandardItem(query.value(c).toString());
            mModel.appendRow(items);
        }
        paint(&mView);
    }

private:
    QStandardItemModel mModel;
    QTableView mView;
};

struct FirstScreenCase
{
    RegisterFilter filter;
    QString first;
    RegisterQuery query;
};

FirstScreenCase firstScreenCase(int which)
{
    switch (which) {
    case 1:
        return {RegisterFilter::FirstSeason, {}, RegisterQuery::period(InvoiceModeCode, RegisterFilter::FirstSeason, 1405)};
    case 2:
        return {RegisterFilter::CustomerSelected, QString::number(bench::SampleCustomer),
                RegisterQuery::customer(InvoiceModeCode, bench::SampleCustomer)};
    default:
        return {RegisterFilter::All, {}, RegisterQuery::all(InvoiceModeCode)};
    }
}

// Milliseconds of the register's first screen for a filter, on the open register: the
// statement, its rows and the painting.
double registerFirstScreen(DocumentRegister &reg, const FirstScreenCase &c)
{
    QElapsedTimer timer;
    timer.start();
    reg.loadRegister(c.filter, c.first);
    paint(reg.grid());
    return timer.nsecsElapsed() / 1e6;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// The first screen of the invoice register for a filter (0 All, 1 a quarter, 2 a customer),
// against a bare QTableView showing the same rows, and on the large database against the
// small one; each side timed in turn in every iteration, the ratios of the medians reported.
void BM_FirstScreen(benchmark::State &state)
{
    const FirstScreenCase c = firstScreenCase(int(state.range(0)));
    QVector<double> large, bare, small;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        useDatabase(largePath);
        std::unique_ptr<DocumentRegister> reg = openRegister();
        BareTable table;
        paint(reg.get());
        state.ResumeTiming();
        large << registerFirstScreen(*reg, c);
        rows = static_cast<QueryGridModel *>(reg->grid()->model())->fetchedRows();
        state.PauseTiming();
        QElapsedTimer timer;
        timer.start();
        table.show(c.query, rows);
        bare << timer.nsecsElapsed() / 1e6;
        reg.reset();
        useDatabase(smallPath);
        reg = openRegister();
        paint(reg.get());
        small << registerFirstScreen(*reg, c);
        state.ResumeTiming();
    }
    state.counters["rows_read"] = rows;
    state.counters["large_ms"] = median(large);
    state.counters["large_min_ms"] = *std::min_element(large.begin(), large.end());
    state.counters["bare_ms"] = median(bare);
    state.counters["small_ms"] = median(small);
    state.counters["vs_bare"] = median(large) / median(bare);
    state.counters["large_vs_small"] = median(large) / median(small);
    useDatabase(largePath);
}

void filterBenchmark(benchmark::State &state, RegisterFilter filter, const QString &first, const RegisterQuery &q)
{
    std::unique_ptr<DocumentRegister> reg = openRegister();
    paint(reg.get());
    QElapsedTimer timer;
    qint64 loading = 0;
    for (auto _ : state) {
        timer.start();
        reg->loadRegister(filter, first);
        loading += timer.nsecsElapsed();
        paint(reg->grid());
    }
    // The statement and its first batch of rows, without the painting.
    state.counters["load_ms"] = loading / 1e6 / state.iterations();
    state.counters["rows"] = double(q.count(AppState::instance().database));
    reportShell(state, q.statement(), q.values());
}

void BM_RegisterQuarter(benchmark::State &state)
{
    filterBenchmark(state, RegisterFilter::FirstSeason, {},
                    RegisterQuery::period(InvoiceModeCode, RegisterFilter::FirstSeason, 1405));
}

void BM_RegisterCustomer(benchmark::State &state)
{
    filterBenchmark(state, RegisterFilter::CustomerSelected, QString::number(bench::SampleCustomer),
                    RegisterQuery::customer(InvoiceModeCode, bench::SampleCustomer));
}

// The search's statement before it looked at the customers first: every document joined with
// its customer, the name tested with LIKE on each.
const QString documentByDocumentSearch = QStringLiteral(
    "SELECT InvoiceList.*, Customers.* FROM InvoiceList "
    "INNER JOIN Customers ON InvoiceList.ILST_CUST_Code = Customers.CUST_ID "
    "WHERE Customers.CUST_Name LIKE ? ESCAPE '\\' "
    "ORDER BY InvoiceList.ILST_Date DESC, InvoiceList.ILST_Index DESC");

void searchBenchmark(benchmark::State &state, const QString &text)
{
    // The generated customers are written without their search keys; the program adds them
    // once, on its first search.
    CustomerRepository::fillMissingNameKeys(AppState::instance().database);
    AppState::instance().searchText = text;
    SearchResultFrame results;
    results.resize(1356, 560);
    results.show();
    for (auto _ : state) {
        results.searchFor(text);
        paint(results.grid());
    }
    state.counters["rows"] = double(
        AppState::instance()
            .database.scalar(QStringLiteral("SELECT count(*) FROM (") + DocumentSearch::statement() + u')',
                             DocumentSearch::values(text))
            .toLongLong());
    reportShell(state, documentByDocumentSearch, {DocumentSearch::containsPattern(text)});
}

void BM_SearchFrequentName(benchmark::State &state)
{
    searchBenchmark(state, bench::FrequentSearch);
}

void BM_SearchRareName(benchmark::State &state)
{
    searchBenchmark(state, AppState::instance()
                               .database.scalar(QStringLiteral("SELECT CUST_Name FROM Customers WHERE CUST_ID = ?"),
                                                {bench::RareSearchCustomer})
                               .toString());
}

// One scroll step deep in the register: the next batch of rows read and painted.
void BM_RegisterScrollStep(benchmark::State &state)
{
    std::unique_ptr<DocumentRegister> reg = openRegister();
    auto *model = static_cast<QueryGridModel *>(reg->grid()->model());
    GridView *view = reg->grid()->view();
    for (auto _ : state) {
        if (!model->canFetchMore({})) {
            state.PauseTiming();
            reg->loadRegister(RegisterFilter::All);
            state.ResumeTiming();
        }
        model->fetchMore({});
        view->scrollToBottom();
        paint(view->viewport());
    }
    state.counters["batch_rows"] = model->batchSize();
}

// Every row of the register read (the user scrolled to the very end): the worst memory case.
void BM_RegisterFetchAll(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<DocumentRegister> reg = openRegister();
        auto *model = static_cast<QueryGridModel *>(reg->grid()->model());
        model->fetchAll();
        paint(reg->grid());
        state.PauseTiming();
        state.counters["rows"] = model->fetchedRows();
        reportMemory(state);
        reg.reset();
        state.ResumeTiming();
    }
}

// The spreadsheet of the whole invoice register.
void BM_ExportAll(benchmark::State &state)
{
    QTemporaryDir dir;
    const RegisterQuery q = RegisterQuery::all(InvoiceModeCode);
    const QList<XlsColumn> columns = {
        {QStringLiteral("شماره فاکتور"), 125}, {QStringLiteral("تاریخ"), 125}, {QStringLiteral("نام مشتری"), 125},
        {QStringLiteral("کد اقتصادی"), 150},   {QStringLiteral("شناسه ملی"), 125}, {QStringLiteral("تلفن/فاکس"), 125},
        {QStringLiteral("مبلغ کل"), 125}};
    const QString path = dir.filePath(QStringLiteral("ksxlsReport.xls"));
    for (auto _ : state) {
        XlsWriter book = registerWorkbook(AppState::instance().database, q, columns, [](qint64, qint64) {});
        book.save(path, [](qint64, qint64) {});
    }
    state.counters["rows"] = double(q.count(AppState::instance().database));
    state.counters["file_MB"] = QFileInfo(path).size() / 1048576.0;
    reportMemory(state);
}

BENCHMARK(BM_FirstScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_RegisterOpenAll)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegisterQuarter)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegisterCustomer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchFrequentName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchRareName)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegisterScrollStep)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->Iterations(2);
// Last: it raises the peak memory the others report.
BENCHMARK(BM_RegisterFetchAll)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    }
    QApplication app(argc, argv);
    installApplicationLook(app);
    QTemporaryDir home;
    AppState::instance().folders = WorkingFolders::setup(home.path());
    pinCurrentDate(bench::today);
    largePath = bench::generatedDatabase(bench::DocumentVolume::of(largeVolume()), QStringLiteral(SARVEK_BENCH_CACHE));
    smallPath = bench::generatedDatabase(bench::DocumentVolume::of(10000), QStringLiteral(SARVEK_BENCH_CACHE));
    useDatabase(largePath);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AppState::instance().database.close();
    return 0;
}
