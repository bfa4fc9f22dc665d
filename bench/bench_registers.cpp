// The registers and the search on a large firm's database: 100,000 documents with 1,000,000
// lines and 2,000 customers. Each benchmark times what the user waits for (the register's
// first screen for a filter, a search's first screen, a scroll step, the spreadsheet export)
// and reports beside it the sqlite3 shell running the equivalent statement to completion.
// The database is generated once and kept in the build folder.

#include "appstate.h"
#include "clock.h"
#include "database.h"
#include "documentregister.h"
#include "documentsearch.h"
#include "grid.h"
#include "gridview.h"
#include "querygridmodel.h"
#include "registerquery.h"
#include "searchresultframe.h"
#include "theme.h"
#include "workingfolders.h"

#include <QApplication>
#include <QCalendar>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace sarvek;
using namespace sarvek::ui;

namespace {

constexpr int Documents = 100000;
constexpr int Lines = 1000000;
constexpr int Customers = 2000;
constexpr int Articles = 800;
// "Today" of every run: 1405/09/21. The documents span 1398/01/01 to this day.
const QDate today(2026, 12, 12);
constexpr int FirstYear = 1398;
// A customer and a search text of the generated data (see Generator).
constexpr double SampleCustomer = 1234;
const QString FrequentSearch = QStringLiteral("پارس");
// The whole name of one customer.
constexpr double RareSearchCustomer = 1500;

const QCalendar &jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

QString jalaliText(const QDate &date)
{
    const QCalendar::YearMonthDay d = jalali().partsFromDate(date);
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.day, 2, 10, QLatin1Char('0'));
}

// Realistic data of a trading firm: customer names made of a kind of business, one or two
// names and a city, Tehran phone numbers (some customers without a second phone or a fax),
// documents spread evenly over the years, 70% invoices, 1 to 19 lines each.
class Generator
{
public:
    explicit Generator(Database &db)
        : mDb(db)
    {}

    void run()
    {
        mDb.transaction([&] {
            customers();
            articles();
            documents();
        });
    }

private:
    QSqlQuery prepared(const QString &sql)
    {
        QSqlQuery q(mDb.handle());
        if (!q.prepare(sql))
            qFatal("cannot prepare %s", qPrintable(sql));
        return q;
    }

    static void run(QSqlQuery &q, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            qFatal("insert failed");
    }

    QString pick(const QStringList &words) { return words.at(mRandom.bounded(int(words.size()))); }
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + mRandom.bounded(10));
        return s;
    }

    void customers()
    {
        const QStringList kinds = {QStringLiteral("شرکت"),    QStringLiteral("فروشگاه"), QStringLiteral("بازرگانی"),
                                   QStringLiteral("صنایع"),   QStringLiteral("گروه"),    QStringLiteral("تعاونی"),
                                   QStringLiteral("کارگاه"),  QStringLiteral("پخش")};
        const QStringList names = {QStringLiteral("آلفا"),   QStringLiteral("سپهر"),  QStringLiteral("نگین"),
                                   QStringLiteral("آفتاب"),  QStringLiteral("البرز"), QStringLiteral("کوثر"),
                                   QStringLiteral("مهر"),    QStringLiteral("ستاره"), QStringLiteral("آریا"),
                                   QStringLiteral("دماوند"), QStringLiteral("زاگرس"), QStringLiteral("نوین"),
                                   QStringLiteral("پویا"),   QStringLiteral("رویال"), QStringLiteral("سامان"),
                                   QStringLiteral("کیان"),   QStringLiteral("ایده"),  QStringLiteral("پارس"),
                                   QStringLiteral("امید"),   QStringLiteral("فجر")};
        const QStringList cities = {QStringLiteral("تهران"), QStringLiteral("اصفهان"), QStringLiteral("شیراز"),
                                    QStringLiteral("تبریز"), QStringLiteral("مشهد"),   QStringLiteral("کرج"),
                                    QStringLiteral("رشت"),   QStringLiteral("یزد")};
        QSqlQuery q = prepared(QStringLiteral(
            "INSERT INTO Customers (CUST_ID, CUST_Name, CUST_Reg_Code, CUST_ECO_Code, CUST_MeliCode, CUST_Phone1, "
            "CUST_Phone2, CUST_FAX, CUST_State, CUST_City, CUST_ZIP, CUST_Address, CUST_Author) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int id = 1; id <= Customers; ++id) {
            const QString city = pick(cities);
            QString name = pick(kinds) + u' ' + pick(names);
            if (mRandom.bounded(3) == 0)
                name += u' ' + pick(names);
            name += u' ' + city;
            const bool second = mRandom.bounded(2) == 0;
            const bool fax = mRandom.bounded(3) == 0;
            run(q, {id, name, digits(6), digits(12), digits(11), QStringLiteral("021-") + digits(8),
                    second ? QStringLiteral("0912") + digits(7) : QString(), fax ? QStringLiteral("021-") + digits(8) : QString(),
                    city, city, digits(10), QStringLiteral("خیابان %1، پلاک %2").arg(pick(names)).arg(mRandom.bounded(1, 300)),
                    QStringLiteral("admin")});
        }
    }

    void articles()
    {
        QSqlQuery q = prepared(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) "
                                              "VALUES (?, ?, ?, ?)"));
        const QStringList scales = {QStringLiteral("عدد"), QStringLiteral("کیلو"), QStringLiteral("متر"),
                                    QStringLiteral("بسته")};
        for (int code = 1; code <= Articles; ++code) {
            mPrices << double(mRandom.bounded(1, 2000) * 5000);
            run(q, {code, QStringLiteral("کالای شماره %1").arg(code), pick(scales), mPrices.back()});
        }
    }

    void documents()
    {
        QSqlQuery header = prepared(QStringLiteral(
            "INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, ILST_Credit, ILST_Comment, "
            "ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery line = prepared(QStringLiteral(
            "INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount, "
            "Inv_ILST_Mode) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const QDate first = jalali().dateFromParts(FirstYear, 1, 1);
        const qint64 days = first.daysTo(today) + 1;
        double numbers[2] = {0, 0};
        int linesLeft = Lines;
        for (int d = 0; d < Documents; ++d) {
            // Evenly over the days, so numbers grow with dates as a firm's do.
            const QString date = jalaliText(first.addDays(d * days / Documents));
            const bool invoice = mRandom.bounded(10) < 7;
            const QString mode = invoice ? InvoiceModeCode : PreInvoiceModeCode;
            const double number = ++numbers[invoice ? 1 : 0];
            const int left = Documents - d - 1;
            int count = left == 0 ? linesLeft : qBound(1, 1 + mRandom.bounded(19), linesLeft - left);
            linesLeft -= count;
            double total = 0;
            for (int row = 1; row <= count; ++row) {
                const int article = mRandom.bounded(1, Articles + 1);
                const double qty = mRandom.bounded(1, 50);
                const double fee = mPrices.at(article - 1);
                const double discount = mRandom.bounded(4) == 0 ? double(mRandom.bounded(1, 10) * 10000) : 0.0;
                total += (qty * fee - discount) * 1.09;
                run(line, {number, row, article, qty, fee, discount, mode});
            }
            run(header, {number, date, 9.0, mRandom.bounded(2) ? QStringLiteral("1") : QStringLiteral("0"),
                         invoice ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("یک هفته")),
                         QString(), std::round(total), mode,
                         // One customer in ten buys far more often than the others.
                         double(mRandom.bounded(10) == 0 ? mRandom.bounded(1, 201) : mRandom.bounded(1, Customers + 1))});
        }
    }

    Database &mDb;
    QRandomGenerator mRandom{1405};
    QVector<double> mPrices;
};

QString cachePath()
{
    return QStringLiteral(SARVEK_BENCH_CACHE) + QStringLiteral("/registers-100k.db");
}

// Opens the cached database, generating it first when it is missing or incomplete.
void openDatabase()
{
    Database &db = AppState::instance().database;
    const QString path = cachePath();
    if (QFileInfo::exists(path)) {
        db.open(path);
        if (db.scalar(QStringLiteral("SELECT count(*) FROM InvoiceList")).toInt() == Documents
            && db.scalar(QStringLiteral("SELECT count(*) FROM Invoice")).toInt() == Lines)
            return;
        db.close();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
    }
    QElapsedTimer timer;
    timer.start();
    db.open(path);
    Generator(db).run();
    fprintf(stderr, "generated %s in %.1f s\n", qPrintable(path), timer.elapsed() / 1000.0);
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
    filterBenchmark(state, RegisterFilter::CustomerSelected, QString::number(SampleCustomer),
                    RegisterQuery::customer(InvoiceModeCode, SampleCustomer));
}

void searchBenchmark(benchmark::State &state, const QString &text)
{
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
    reportShell(state, DocumentSearch::statement(), DocumentSearch::values(text));
}

void BM_SearchFrequentName(benchmark::State &state)
{
    searchBenchmark(state, FrequentSearch);
}

void BM_SearchRareName(benchmark::State &state)
{
    searchBenchmark(state, AppState::instance()
                               .database.scalar(QStringLiteral("SELECT CUST_Name FROM Customers WHERE CUST_ID = ?"),
                                                {RareSearchCustomer})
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
    pinCurrentDate(today);
    openDatabase();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AppState::instance().database.close();
    return 0;
}
