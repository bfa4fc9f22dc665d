// Printing a large document: preparing the pages of a 1,000-line invoice from the database
// and writing them as a PDF.

#include "appstate.h"
#include "database.h"
#include "invoiceprint.h"
#include "reportexport.h"
#include "reportrenderer.h"
#include "workingfolders.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace sarvek;

namespace {

// A program folder with one invoice of `lines` lines over a catalogue of 200 products, with
// quantities, prices and discounts as a shop would have them.
class InvoiceFolder
{
public:
    // The members are built in declaration order, so mDir exists before WorkingFolders::setup runs
    // on its path in this initializer list; declaring mFolders above mDir would hand setup a
    // folder that is not made yet.
    explicit InvoiceFolder(int lines)
        : mFolders(WorkingFolders::setup(mDir.path()))
    {
        mDatabase.open(mFolders.dataBaseDir + DatabaseBaseName + QStringLiteral(".db"));
        // Every row that fill writes goes through one transaction call, so a 1,000-line invoice is
        // stored in one go rather than row by row.
        mDatabase.transaction([&] { fill(lines); });
    }

    const Database &database() const { return mDatabase; }
    const QString &appDir() const { return mFolders.appDir; }
    QString file(const QString &name) const { return mDir.filePath(name); }

private:
    void fill(int lines)
    {
        // A fixed seed gives the same catalogue and invoice on every run and in every benchmark,
        // so their timings compare.
        QRandomGenerator random(7);
        mDatabase.exec(QStringLiteral("INSERT INTO Settings (COMP_Name, COMP_EcoNo, COMP_City, COMP_Address) "
                                      "VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("شرکت بازرگانی سروک"), QStringLiteral("411111111111"),
                        QStringLiteral("تهران"), QStringLiteral("خیابان ولیعصر، پلاک ۱۲")});
        mDatabase.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_City) VALUES (1, ?, ?)"),
                       {QStringLiteral("فروشگاه زنجیره ای آفتاب"), QStringLiteral("اصفهان")});
        // Article codes 1 to 200, priced from 10,000 to 4,990,000 in steps of 10,000, since
        // bounded(1, 500) yields 1 to 499.
        for (int code = 1; code <= 200; ++code)
            mDatabase.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) "
                                          "VALUES (?, ?, ?, ?)"),
                           {code, QStringLiteral("کالای شماره %1 با شرح کامل").arg(code), QStringLiteral("عدد"),
                            double(random.bounded(1, 500) * 10000)});
        // One header, number 1 and mode '1'; prepare below asks for number "1" with
        // InvoiceModeCode.
        mDatabase.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, "
                                      "ILST_SellMode, ILST_Comment, ILST_Mode, ILST_CUST_Code) "
                                      "VALUES (1, '1403/05/12', 9, '1', ?, '1', 1)"),
                       {QStringLiteral("تحویل در انبار خریدار")});
        // bounded(1, 201) yields codes 1 to 200, so every line names an article of the catalogue;
        // quantities run 1 to 39, discounts 0 to 20,000 in steps of 5,000.
        for (int row = 1; row <= lines; ++row)
            mDatabase.exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, "
                                          "Inv_Fee, Inv_Discount, Inv_ILST_Mode) VALUES (1, ?, ?, ?, ?, ?, '1')"),
                           {row, random.bounded(1, 201), double(random.bounded(1, 40)),
                            double(random.bounded(1, 500) * 10000), double(random.bounded(0, 5) * 5000)});
    }

    QTemporaryDir mDir;
    WorkingFolders mFolders;
    Database mDatabase;
};

// Builds the printout of invoice "1" from the folder's database; if nothing is prepared the
// program ends through qFatal, so no benchmark times an empty report.
report::PreparedReport prepare(const InvoiceFolder &folder)
{
    report::InvoicePrint print(folder.database(), folder.appDir());
    std::optional<report::PreparedReport> prepared = print.prepare(QStringLiteral("1"), InvoiceModeCode);
    if (!prepared)
        qFatal("the invoice could not be prepared");
    return *prepared;
}

// The folder is filled before the loop, so only the preparation is timed; one more preparation
// after the loop supplies the page count.
void prepareThousandLines(benchmark::State &state)
{
    InvoiceFolder folder(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(prepare(folder).pageCount());
    state.counters["pages"] = prepare(folder).pageCount();
}

// Prepared once outside the loop, so each iteration times only writing the PDF, over the same file
// each time.
void writePdfOfThousandLines(benchmark::State &state)
{
    InvoiceFolder folder(1000);
    const report::PreparedReport prepared = prepare(folder);
    const QString path = folder.file(QStringLiteral("invoice.pdf"));
    for (auto _ : state)
        if (!report::exportPdf(prepared, path).ok)
            state.SkipWithError("the PDF could not be written");
    state.counters["pages"] = prepared.pageCount();
}

// Both steps in every iteration, to set against the two benchmarks above.
void prepareAndWritePdfOfThousandLines(benchmark::State &state)
{
    InvoiceFolder folder(1000);
    const QString path = folder.file(QStringLiteral("invoice.pdf"));
    for (auto _ : state)
        if (!report::exportPdf(prepare(folder), path).ok)
            state.SkipWithError("the PDF could not be written");
}

// A 30-line invoice; each iteration renders page 0 with the argument 150.
void pagePicture(benchmark::State &state)
{
    InvoiceFolder folder(30);
    const report::PreparedReport prepared = prepare(folder);
    const report::ReportRenderer renderer(prepared);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.pageImage(0, 150));
}

} // namespace

// No iteration counts are set, so the benchmark library chooses them.
BENCHMARK(prepareThousandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(writePdfOfThousandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(prepareAndWritePdfOfThousandLines)->Unit(benchmark::kMillisecond);
BENCHMARK(pagePicture)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Without a display the offscreen platform is used; a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts and painting need it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
