/*
 * Tests for XlsxWriter, which takes the same XlsColumn list and QVariant rows as XlsWriter and
 * writes an .xlsx workbook. initTestCase writes one shared sample: a caption, one row per Case,
 * and a full register row. test::readWithPython then runs tests/xlsxread.py so that openpyxl
 * reports the sample as JSON, which the slots read through small lookup helpers. The checks mirror
 * the .xls ones so both exports look alike. On top of that come the xlsx rules: control characters
 * escaped, infinity written as a formula, texts cut at MaxTextLength without splitting a surrogate
 * pair, progress counted in rows, and column limits enforced by the constructor and addRow.
 */
#include "dberror.h"
#include "pythonreader.h"
#include "xls/xlswriter.h"
#include "xlsx/xlsxwriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace sarvek;

namespace {

// The register's columns; the last one, the customer number, is hidden in the grid.
const QList<XlsColumn> registerColumns = {
    {QStringLiteral("شماره فاکتور"), 125}, {QStringLiteral("تاریخ"), 125}, {QStringLiteral("نام مشتری"), 180},
    {QStringLiteral("مبلغ کل"), 125},      {QStringLiteral("شماره مشتری"), 0},
};

// int and qlonglong take the integer pattern, and any double takes the two-decimal one even when
// it is whole.
const QString integerFormat = QStringLiteral("#,###,##0");
const QString decimalFormat = QStringLiteral("#,###,##0.00");
const QString general = QStringLiteral("General");

// A text longer than a cell holds, whose cut falls inside a surrogate pair.
QString overlongText()
{
    // MaxTextLength - 1 letters put the emoji's first UTF-16 unit last within the limit and its
    // second just past it. The cut must therefore drop back to MaxTextLength - 1 units, losing the
    // emoji and the tail.
    return QString(XlsxWriter::MaxTextLength - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600tail");
}

// One value written into column 0 of its own row, and what the reader must find there.
struct Case
{
    const char *name;
    QVariant value;
    // Values as openpyxl reports them; blank cells come back as JSON null, not as an empty string.
    QString type; // s text, n number, f formula, _ blank
    QJsonValue shown;
    QString format;
};

const QList<Case> &sampleCases()
{
    // Built once, so initTestCase and sampleCells_data share one order: case i sits in row i + 1,
    // under the caption. openpyxl does not evaluate formulas, so the infinity cell reads back as
    // its formula text.
    static const QList<Case> cases = {
        {"persian text", QStringLiteral("فاکتور فروش شماره ۱۲"), "s", QStringLiteral("فاکتور فروش شماره ۱۲"), general},
        {"emoji beside persian", QStringLiteral("خوش \U0001F600"), "s", QStringLiteral("خوش \U0001F600"), general},
        {"quotes, markup and line break", QStringLiteral("a 'b' \"c\" <d> & e\nf"), "s",
         QStringLiteral("a 'b' \"c\" <d> & e\nf"), general},
        // Written as Excel's escape of a control character, which openpyxl shows unread.
        {"control character", QStringLiteral("a\x01" "b\tc"), "s", QStringLiteral("a_x0001_b\tc"), general},
        {"number in text stays text", QStringLiteral("1,250,000"), "s", QStringLiteral("1,250,000"), general},
        {"bool", true, "s", QStringLiteral("true"), general},
        {"int", 42, "n", 42, integerFormat},
        {"whole number past 32 bits", qlonglong(98765432101), "n", 98765432101.0, integerFormat},
        {"whole double", 1234567.0, "n", 1234567.0, decimalFormat},
        {"negative double", -1234.75, "n", -1234.75, decimalFormat},
        {"infinity", std::numeric_limits<double>::infinity(), "f", QStringLiteral("=SQRT(-1)"), decimalFormat},
        {"null", QVariant(), "_", QJsonValue::Null, general},
        {"empty text", QString(), "_", QJsonValue::Null, general},
        {"overlong text is cut before the pair", overlongText(), "s",
         QString(XlsxWriter::MaxTextLength - 1, QLatin1Char('x')), general},
    };
    return cases;
}

// The workbook as openpyxl (tests/xlsxread.py) sees it.
QJsonObject readBack(const QString &path)
{
    // QFINDTESTDATA resolves the script beside the tests, and test::readWithPython runs it on the
    // workbook.
    return test::readWithPython(QFINDTESTDATA("xlsxread.py"), {path});
}

QJsonObject sheet(const QJsonObject &book, int index)
{
    return book.value(QStringLiteral("sheets")).toArray().at(index).toObject();
}

QJsonValue cellValue(const QJsonObject &sheet, int row, int column)
{
    return sheet.value(QStringLiteral("values")).toArray().at(row).toArray().at(column);
}

QString rowTypes(const QJsonObject &sheet, int row)
{
    return sheet.value(QStringLiteral("types")).toArray().at(row).toString();
}

QJsonObject cellStyle(const QJsonObject &sheet, int row, int column)
{
    return sheet.value(QStringLiteral("styles")).toArray().at(row).toArray().at(column).toObject();
}

} // namespace

class TestXlsx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleCells_data();
    void sampleCells();
    void sheetLooksLikeTheXlsSheet();
    void shortRowsArePaddedWithBlanks();
    void progressCountsRows();
    void unwritableTargetKeepsEarlierFile();
    void columnLimits();

private:
    QTemporaryDir mDir;
    QJsonObject mSample;
    // Row of the full register row, one after the last case; set by initTestCase.
    int mCustomerRow = 0;
};

void TestXlsx::initTestCase()
{
    QVERIFY(mDir.isValid());
    XlsxWriter writer(QStringLiteral("Sheet 1"), registerColumns);
    for (const Case &c : sampleCases())
        writer.addRow({c.value});
    writer.addRow({QStringLiteral("12"), QStringLiteral("1402/05/09"), QStringLiteral("شرکت آلفا"), qlonglong(25068000),
                   QStringLiteral("7")});
    mCustomerRow = int(sampleCases().size()) + 1;
    // rowCount counts data rows but not the caption: fourteen cases plus the register row make 15.
    QCOMPARE(writer.rowCount(), mCustomerRow);
    const QString path = mDir.filePath(QStringLiteral("ksxlsReport.xlsx"));
    writer.save(path);
    mSample = readBack(path);
    QVERIFY2(!mSample.isEmpty(), "the reader could not read the sample");
}

void TestXlsx::sampleCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("shown");
    QTest::addColumn<QString>("format");
    int row = 1;
    for (const Case &c : sampleCases())
        QTest::newRow(c.name) << row++ << c.type << c.shown << c.format;
}

void TestXlsx::sampleCells()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QFETCH(QJsonValue, shown);
    QFETCH(QString, format);
    const QJsonObject first = sheet(mSample, 0);
    // Only the first type letter belongs to the case; the other columns are padding.
    QCOMPARE(rowTypes(first, row).left(1), type);
    QCOMPARE(cellValue(first, row, 0), shown);
    const QJsonObject look = cellStyle(first, row, 0);
    QCOMPARE(look.value(QStringLiteral("format")).toString(), format);
    // Every data cell, whatever its value, uses the data font at 11 points, not bold and
    // vertically centred.
    QCOMPARE(look.value(QStringLiteral("font")).toString(), QStringLiteral("B Mitra"));
    QCOMPARE(look.value(QStringLiteral("points")).toDouble(), 11.0);
    QVERIFY(!look.value(QStringLiteral("bold")).toBool());
    QCOMPARE(look.value(QStringLiteral("valign")).toString(), QStringLiteral("center"));
}

void TestXlsx::sheetLooksLikeTheXlsSheet()
{
    const QJsonArray sheets = mSample.value(QStringLiteral("sheets")).toArray();
    QCOMPARE(sheets.size(), 1);
    const QJsonObject first = sheet(mSample, 0);
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("Sheet 1"));
    QVERIFY(first.value(QStringLiteral("rightToLeft")).toBool());
    QVERIFY(first.value(QStringLiteral("active")).toBool());
    QCOMPARE(first.value(QStringLiteral("defaultRowHeight")).toDouble(), 18.0);
    // The centre part shows the page number and page count through the &P and &N codes; the left
    // and right parts are empty and report as null.
    QCOMPARE(first.value(QStringLiteral("footer")).toObject(),
             (QJsonObject{{"left", QJsonValue::Null}, {"center", "Page &P of &N"}, {"right", QJsonValue::Null}}));

    // Captions: bold and centred in the caption font; the customer number column hidden.
    for (int c = 0; c < registerColumns.size(); ++c) {
        QCOMPARE(cellValue(first, 0, c).toString(), registerColumns[c].caption);
        const QJsonObject caption = cellStyle(first, 0, c);
        QVERIFY(caption.value(QStringLiteral("bold")).toBool());
        QCOMPARE(caption.value(QStringLiteral("points")).toDouble(), 12.0);
        QCOMPARE(caption.value(QStringLiteral("halign")).toString(), QStringLiteral("center"));
        QCOMPARE(caption.value(QStringLiteral("valign")).toString(), QStringLiteral("center"));
        const bool hidden = registerColumns[c].widthPixels == 0;
        QCOMPARE(first.value(QStringLiteral("hidden")).toArray().at(c).toBool(), hidden);
        // The width the .xls file gives the column, but for rounding.
        if (!hidden)
            QVERIFY(std::abs(first.value(QStringLiteral("widths")).toArray().at(c).toDouble()
                             - XlsWriter::widthUnits(registerColumns[c].widthPixels) / 256.0) <= 1 / 256.0);
    }

    // A register row: texts stay texts, the total a number in the whole-number format.
    QCOMPARE(rowTypes(first, mCustomerRow), QStringLiteral("sssns"));
    QCOMPARE(cellValue(first, mCustomerRow, 2).toString(), QStringLiteral("شرکت آلفا"));
    QCOMPARE(cellValue(first, mCustomerRow, 3).toDouble(), 25068000.0);
    QCOMPARE(cellStyle(first, mCustomerRow, 3).value(QStringLiteral("format")).toString(), integerFormat);
}

void TestXlsx::shortRowsArePaddedWithBlanks()
{
    const QJsonObject first = sheet(mSample, 0);
    // A one-value row is padded to all five columns, so ncols matches the caption width.
    QCOMPARE(rowTypes(first, 1), QStringLiteral("s____"));
    QCOMPARE(first.value(QStringLiteral("ncols")).toInt(), registerColumns.size());
}

void TestXlsx::progressCountsRows()
{
    XlsxWriter writer(QStringLiteral("Sheet 1"), {{QStringLiteral("a"), 64}});
    for (int i = 0; i < 2500; ++i)
        writer.addRow({i});
    QList<qint64> done;
    // Progress counts rows, not bytes: total is the row count, and the callback fires after each
    // 1000 rows and once at the end.
    writer.save(mDir.filePath(QStringLiteral("progress.xlsx")), [&](qint64 rows, qint64 total) {
        QCOMPARE(total, 2500);
        done << rows;
    });
    QCOMPARE(done, (QList<qint64>{1000, 2000, 2500}));
}

void TestXlsx::unwritableTargetKeepsEarlierFile()
{
    XlsxWriter writer(QStringLiteral("Sheet 1"), registerColumns);
    writer.addRow({QStringLiteral("1")});
    const QString folder = mDir.filePath(QStringLiteral("a folder"));
    QVERIFY(QDir().mkpath(folder));
    // A folder at the target path is refused and stays a folder.
    QVERIFY_THROWS_EXCEPTION(DbError, writer.save(folder));
    QVERIFY(QFileInfo(folder).isDir());
    // A missing parent folder and an empty path both fail with DbError too.
    QVERIFY_THROWS_EXCEPTION(DbError, writer.save(mDir.filePath(QStringLiteral("no such folder/book.xlsx"))));
    QVERIFY_THROWS_EXCEPTION(DbError, writer.save(QString()));

    const QString earlier = mDir.filePath(QStringLiteral("earlier.xlsx"));
    writer.save(earlier);
    // Bytes of a good save, to compare against after the failed one.
    const QByteArray before = [&] { QFile f(earlier); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
    XlsxWriter failing(QStringLiteral("Sheet 1"), registerColumns);
    // 1500 rows reach the callback at 1000 rows, which throws partway through the save.
    for (int i = 0; i < 1500; ++i)
        failing.addRow({i});
    QVERIFY_THROWS_EXCEPTION(DbError, failing.save(earlier, [](qint64, qint64) { throw DbError(QStringLiteral("stop")); }));
    QFile after(earlier);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The earlier file is unchanged byte for byte after the abandoned save.
    QCOMPARE(after.readAll(), before);
}

void TestXlsx::columnLimits()
{
    // The constructor itself refuses zero columns and more than MaxColumns columns.
    QVERIFY_THROWS_EXCEPTION(DbError, XlsxWriter(QStringLiteral("Sheet 1"), {}));
    QVERIFY_THROWS_EXCEPTION(DbError, XlsxWriter(QStringLiteral("Sheet 1"),
                                                 QList<XlsColumn>(XlsxWriter::MaxColumns + 1, {QStringLiteral("c"), 64})));
    XlsxWriter writer(QStringLiteral("Sheet 1"), {{QStringLiteral("a"), 64}});
    // addRow refuses a row wider than MaxColumns even in a one-column sheet, and after the refusal
    // the writer still has its single sheet name.
    QVERIFY_THROWS_EXCEPTION(DbError, writer.addRow(QVariantList(XlsxWriter::MaxColumns + 1, 1)));
    QCOMPARE(writer.sheetNames(), QStringList{QStringLiteral("Sheet 1")});
}

QTEST_GUILESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"
