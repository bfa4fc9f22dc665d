/*
 * End-to-end tests for XlsWriter, which writes a caption row and rows of QVariants into an .xls
 * workbook inside a compound file, and for xls::CompoundFile on its own. Each test writes a file
 * into mDir and runs tests/xlsread.py with python3 and xlrd through runReader, which prints the
 * workbook as JSON. Small helpers pull values, per-row type letters and cell formats out of that
 * report. initTestCase writes one shared sample and caches its report in mSample, and several
 * slots read only that cache, so they depend on it being filled first. The other slots build their
 * own writers to push the string table, sheet splitting, container size, names, shapes and failing
 * saves to their edges.
 */
#include "dberror.h"
#include "xls/compoundfile.h"
#include "xls/xlswriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <stdexcept>

using namespace sarvek;

namespace {

// The register's columns; the last one, the customer number, is hidden in the grid.
const QList<XlsColumn> registerColumns = {
    {QStringLiteral("شماره فاکتور"), 125}, {QStringLiteral("تاریخ"), 125},
    {QStringLiteral("نام مشتری"), 125},    {QStringLiteral("کد اقتصادی"), 150},
    {QStringLiteral("شناسه ملی"), 125},    {QStringLiteral("تلفن/فاکس"), 125},
    {QStringLiteral("مبلغ کل"), 125},      {QStringLiteral("شماره مشتری"), 0},
};

// The type of the value decides the format, not whether it is whole. int and qlonglong take the
// integer pattern, any double takes the two-decimal one (1234567.0 included), and texts, bools and
// blanks stay General.
const QString integerFormat = QStringLiteral("#,###,##0");
const QString decimalFormat = QStringLiteral("#,###,##0.00");
const QString general = QStringLiteral("General");
// Error code the reader must find in a cell written from NaN or infinity.
constexpr int numError = 0x24;

// One value written into column 0 of its own row, and what a reader must find there.
struct Case
{
    // Also the data row name, so a failure message points at the case.
    const char *name;
    QVariant value;
    QString type; // xlrd's cell type: s text, n number, x error, _ blank
    // The value as the reader reports it. Numbers come back as JSON doubles, and blanks come back
    // as an empty string.
    QJsonValue shown;
    QString format;
};

const QList<Case> &sampleCases()
{
    // A function-local static, so initTestCase and sampleCells_data walk the same cases in the
    // same order. Case i lands in row i + 1, because row 0 is the caption.
    static const QList<Case> cases = {
        {"persian text", QStringLiteral("فاکتور فروش شماره ۱۲"), "s", QStringLiteral("فاکتور فروش شماره ۱۲"), general},
        {"latin text", QStringLiteral("Sarvek Co."), "s", QStringLiteral("Sarvek Co."), general},
        {"emoji beside persian", QStringLiteral("خوش \U0001F600"), "s", QStringLiteral("خوش \U0001F600"), general},
        {"quotes and line break", QStringLiteral("a 'b' \"c\"\nd"), "s", QStringLiteral("a 'b' \"c\"\nd"), general},
        {"number in text stays text", QStringLiteral("1,250,000"), "s", QStringLiteral("1,250,000"), general},
        {"bool", true, "s", QStringLiteral("true"), general},
        {"int", 42, "n", 42, integerFormat},
        {"negative int", -7, "n", -7, integerFormat},
        {"whole number past 30 bits", qlonglong(98765432101), "n", 98765432101.0, integerFormat},
        {"whole double", 1234567.0, "n", 1234567.0, decimalFormat},
        {"double with short mantissa", 2.5, "n", 2.5, decimalFormat},
        {"negative double", -1234.75, "n", -1234.75, decimalFormat},
        {"double not exact in binary", 0.1, "n", 0.1, decimalFormat},
        {"tiny double", 1e-300, "n", 1e-300, decimalFormat},
        {"not a number", qQNaN(), "x", numError, decimalFormat},
        {"infinity", -qInf(), "x", numError, decimalFormat},
        {"empty text", QStringLiteral(""), "_", QStringLiteral(""), general},
        {"null text", QString(), "_", QStringLiteral(""), general},
        {"null", QVariant(), "_", QStringLiteral(""), general},
    };
    return cases;
}

QString python()
{
    // Debian's interpreter carries python3-xlrd even where another python3 comes first.
    const QString debian = QStringLiteral("/usr/bin/python3");
    // QStandardPaths::findExecutable gives an empty string when no python3 is on PATH. The process
    // then fails to start, and runReader reports this.
    return QFile::exists(debian) ? debian : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

QJsonObject runReader(const QStringList &arguments)
{
    QProcess reader;
    reader.start(python(), QStringList{QFINDTESTDATA("xlsread.py")} + arguments);
    // A run counts as failed if it takes over two minutes, crashes or exits non-zero. The warning
    // carries stderr so the script's own message appears in the test log.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning().noquote() << "reader failed (is python3-xlrd installed? scripts/setup.sh):"
                             << reader.errorString() << reader.readAllStandardError();
        // Failure yields an empty object, not an exception, and callers catch it by isEmpty or by
        // comparisons failing on missing keys.
        return {};
    }
    // Only a top-level JSON object is kept; any other output also becomes an empty object.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// The file as the independent reader sees it (tests/xlsread.py), with the cell formats of
// the first `styledRows` rows of each sheet.
QJsonObject readBack(const QString &path, int styledRows = 1000)
{
    // styledRows limits how many rows of each sheet the script reports formats for, which keeps
    // reports of large files small: 0 means none, 1 means the caption only.
    return runReader({path, QString::number(styledRows)});
}

QJsonObject sheet(const QJsonObject &book, int index)
{
    // QJsonArray::at gives an undefined value past the end. A missing sheet, row or column
    // therefore reads as empty and fails the comparison instead of crashing, and the helpers below
    // rely on the same behaviour.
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

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a temporary or partial file left by a failed
    // save shows up in the before-and-after comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString distinctName(int n)
{
    // Each number gives a different text, so every row adds a new string to the string table
    // instead of reusing one.
    return QStringLiteral("مشتری شماره %1 - خیابان آزادی").arg(n);
}

} // namespace

class TestXls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleCells_data();
    void sampleCells();
    void shortAndEmptyRowsArePaddedWithBlanks();
    void captionRowIsBoldAndCentred();
    void sheetLayout();
    void manyAndLongStrings();
    void surrogatePairsAcrossRecordEnds();
    void largeRegisterContinuesOnNextSheet();
    void containerLayout_data();
    void containerLayout();
    void sheetsForRowCount_data();
    void sheetsForRowCount();
    void sheetNames_data();
    void sheetNames();
    void badShape_data();
    void badShape();
    void unwritableTarget_data();
    void unwritableTarget();
    void failedSaveKeepsEarlierFile();

private:
    // Holds every file these tests write; it is removed together with the test object.
    QTemporaryDir mDir;
    // The reader's report of the shared sample, filled once by initTestCase. sampleCells,
    // shortAndEmptyRowsArePaddedWithBlanks, captionRowIsBoldAndCentred and sheetLayout read it.
    QJsonObject mSample;
};

void TestXls::initTestCase()
{
    QVERIFY(mDir.isValid());
    // Row 0 is the caption made from registerColumns, and each addRow becomes the next row.
    XlsWriter writer(QStringLiteral("Sheet 1"), registerColumns);
    for (const Case &c : sampleCases())
        writer.addRow({c.value});
    // Eight values for the eight columns, with the total as a qlonglong so it is stored as a
    // number. This row follows the cases, at row sampleCases().size() + 1.
    writer.addRow({QStringLiteral("12"), QStringLiteral("1402/05/09"), QStringLiteral("شرکت آلفا"),
                   QStringLiteral("411111111111"), QStringLiteral("10101010101"),
                   QStringLiteral("021-88888888 - 09120000000 - "), qlonglong(25068000), QStringLiteral("7")});
    // A row with no values still takes up a row and must be padded with blanks across every
    // column.
    writer.addRow({}); // an empty row of the grid
    const QString path = mDir.filePath(QStringLiteral("ksxlsReport.xls"));
    writer.save(path);
    mSample = readBack(path);
    // If python3 or xlrd is missing, a failure here stops the test case before the slots that read
    // mSample run.
    QVERIFY2(!mSample.isEmpty(), "the reader could not read the sample");
}

void TestXls::sampleCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("shown");
    QTest::addColumn<QString>("format");
    int row = 1;
    for (const Case &c : sampleCases())
        QTest::newRow(c.name) << row++ << c.type << c.shown << c.format;
}

void TestXls::sampleCells()
{
    QFETCH(int, row);
    QFETCH(QString, type);
    QFETCH(QJsonValue, shown);
    QFETCH(QString, format);
    const QJsonObject first = sheet(mSample, 0);
    // Only the first type letter belongs to the case; the rest of the row is blank padding, which
    // is checked in shortAndEmptyRowsArePaddedWithBlanks.
    QCOMPARE(rowTypes(first, row).left(1), type);
    QCOMPARE(cellValue(first, row, 0), shown);
    QCOMPARE(cellStyle(first, row, 0).value(QStringLiteral("format")).toString(), format);
}

void TestXls::shortAndEmptyRowsArePaddedWithBlanks()
{
    const QJsonObject first = sheet(mSample, 0);
    // Rows are the caption, one per case, the full register row and the empty row: with nineteen
    // cases, 1 + 19 + 1 + 1 = 22.
    QCOMPARE(first.value(QStringLiteral("nrows")).toInt(), sampleCases().size() + 3);
    QCOMPARE(first.value(QStringLiteral("ncols")).toInt(), registerColumns.size());
    // A one-value row is padded with blanks, shown as underscores, out to all eight columns.
    QCOMPARE(rowTypes(first, 1), QStringLiteral("s_______"));
    const int full = int(sampleCases().size()) + 1;
    // The total in column 6 is a number. Every other column is text, including the customer number
    // even though it looks numeric.
    QCOMPARE(rowTypes(first, full), QStringLiteral("ssssssns"));
    QCOMPARE(cellValue(first, full, 2), QJsonValue(QStringLiteral("شرکت آلفا")));
    QCOMPARE(cellValue(first, full, 6), QJsonValue(25068000.0));
    QCOMPARE(cellStyle(first, full, 6).value(QStringLiteral("format")).toString(), integerFormat);
    QCOMPARE(rowTypes(first, full + 1), QStringLiteral("________"));
}

void TestXls::captionRowIsBoldAndCentred()
{
    const QJsonObject first = sheet(mSample, 0);
    QCOMPARE(rowTypes(first, 0), QStringLiteral("ssssssss"));
    for (int column = 0; column < registerColumns.size(); ++column) {
        QCOMPARE(cellValue(first, 0, column), QJsonValue(registerColumns.at(column).caption));
        const QJsonObject style = cellStyle(first, 0, column);
        QCOMPARE(style.value(QStringLiteral("font")).toString(), QStringLiteral("B Mitra"));
        // Captions are 12 points and bold at weight 700, while the data cell checked below is 11
        // points at weight 400.
        QCOMPARE(style.value(QStringLiteral("points")).toDouble(), 12.0);
        QVERIFY(style.value(QStringLiteral("bold")).toBool());
        QCOMPARE(style.value(QStringLiteral("weight")).toInt(), 700);
        QCOMPARE(style.value(QStringLiteral("halign")).toInt(), 2); // centred
        QCOMPARE(style.value(QStringLiteral("valign")).toInt(), 1); // centred
    }
    const QJsonObject data = cellStyle(first, 1, 0);
    QCOMPARE(data.value(QStringLiteral("font")).toString(), QStringLiteral("B Mitra"));
    QCOMPARE(data.value(QStringLiteral("points")).toDouble(), 11.0);
    QVERIFY(!data.value(QStringLiteral("bold")).toBool());
    QCOMPARE(data.value(QStringLiteral("weight")).toInt(), 400);
    QCOMPARE(data.value(QStringLiteral("valign")).toInt(), 1);
}

void TestXls::sheetLayout()
{
    QCOMPARE(mSample.value(QStringLiteral("warnings")).toArray(), QJsonArray());
    const QJsonObject container = mSample.value(QStringLiteral("container")).toObject();
    QCOMPARE(container.value(QStringLiteral("problems")).toArray(), QJsonArray());
    QCOMPARE(container.value(QStringLiteral("difatSectors")).toInt(), 0);
    QCOMPARE(mSample.value(QStringLiteral("streamProblems")).toArray(), QJsonArray());
    QVERIFY(container.value(QStringLiteral("streams")).toObject().contains(QStringLiteral("Workbook")));

    QCOMPARE(mSample.value(QStringLiteral("sheets")).toArray().size(), 1);
    const QJsonObject first = sheet(mSample, 0);
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("Sheet 1"));
    QVERIFY(first.value(QStringLiteral("rightToLeft")).toBool());
    // Heights are in twentieths of a point, so 18 * 20 = 360 is an 18-point row. The sample's
    // rowHeights must be exactly one entry of that value.
    QCOMPARE(first.value(QStringLiteral("defaultRowHeight")).toInt(), 18 * 20);
    QCOMPARE(first.value(QStringLiteral("rowHeights")).toArray(), QJsonArray({18 * 20}));

    const QJsonArray widths = first.value(QStringLiteral("widths")).toArray();
    const QJsonArray hidden = first.value(QStringLiteral("hidden")).toArray();
    for (int column = 0; column < registerColumns.size(); ++column) {
        const int pixels = registerColumns.at(column).widthPixels;
        // A width of 0 pixels marks a hidden column, here the customer number.
        QCOMPARE(hidden.at(column).toBool(), pixels == 0);
        if (pixels == 0)
            continue;
        // Excel shows a width of w/256 characters of 7 pixels as this many pixels.
        const int units = widths.at(column).toInt();
        // 128 / 7 is integer division and gives 18. For instance, a stored width of 4572 units
        // gives (4572 + 18) / 256 * 7 ≈ 125.5, which truncates to 125 pixels.
        QCOMPARE(int((units + 128 / 7) / 256.0 * 7), pixels);
    }
}

void TestXls::manyAndLongStrings()
{
    // Enough distinct texts of varied length and script that the string table runs over
    // many CONTINUE records and its record ends fall inside strings and between them.
    QStringList texts;
    // For i = 5, 5 % 3 is nonzero, so the Persian letter is repeated 5 times after "5". For i = 6,
    // the Latin q is repeated 6 times. Lengths after the number run from 0 to 96.
    for (int i = 0; i < 4000; ++i) {
        const QString unit = i % 3 ? QStringLiteral("ب") : QStringLiteral("q");
        texts.append(QString::number(i) + unit.repeated(i % 97));
    }
    // Each of these two texts is longer than the 8224 data bytes one record can carry, so each
    // must be split across CONTINUE records.
    texts.append(QStringLiteral("پ").repeated(5000));
    texts.append(QStringLiteral("x").repeated(9000));
    // A duplicate of an earlier text, which must still read back in its own row.
    texts.append(texts.at(10)); // a repeated text
    // 32766 letters plus ten emoji of two UTF-16 units each. Cutting at 32767 units would split
    // the first emoji, so only the 32766 letters may survive.
    const QString overlong = QStringLiteral("ت").repeated(32766) + QStringLiteral("\U0001F600").repeated(10);
    XlsWriter writer(QStringLiteral("متن ها"), {{QStringLiteral("متن"), 300}});
    for (const QString &text : std::as_const(texts))
        writer.addRow({text});
    writer.addRow({overlong});
    const QString path = mDir.filePath(QStringLiteral("strings.xls"));
    writer.save(path);

    // styledRows 1 reads formats for the caption only, keeping the report for four thousand rows
    // small.
    const QJsonObject book = readBack(path, 1);
    QCOMPARE(book.value(QStringLiteral("warnings")).toArray(), QJsonArray());
    QCOMPARE(book.value(QStringLiteral("streamProblems")).toArray(), QJsonArray());
    const QJsonObject only = sheet(book, 0);
    QCOMPARE(only.value(QStringLiteral("name")).toString(), QStringLiteral("متن ها"));
    // The caption, the 4003 texts and the overlong row.
    QCOMPARE(only.value(QStringLiteral("nrows")).toInt(), texts.size() + 2);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(cellValue(only, i + 1, 0).toString(), texts.at(i));
    // Cut to Excel's 32,767 characters without splitting the emoji at the cut.
    const QString cut = cellValue(only, texts.size() + 1, 0).toString();
    QCOMPARE(cut.size(), 32766);
    QVERIFY(overlong.startsWith(cut));
}

void TestXls::surrogatePairsAcrossRecordEnds()
{
    // Texts of letters beyond the basic plane long enough to run over several records of the
    // string table. Shifting them by one to three letters makes a record end fall between
    // the two halves of a pair in at least one of the files; a reader must still get them whole.
    const QString emoji = QStringLiteral("\U0001F600").repeated(6000);
    for (int shift = 0; shift < 4; ++shift) {
        // 6000 emoji are 12000 UTF-16 units, well over one record. The 0 to 3 prefix letters move
        // every pair by that many units, and the second row's extra Persian letter moves them by
        // one more.
        const QString text = QStringLiteral("a").repeated(shift) + emoji;
        XlsWriter writer(QStringLiteral("Sheet 1"), {{QStringLiteral("متن"), 100}});
        writer.addRow({text});
        writer.addRow({QStringLiteral("ب") + text});
        const QString path = mDir.filePath(QStringLiteral("pairs%1.xls").arg(shift));
        writer.save(path);
        // styledRows 0: only values are needed, no formats.
        const QJsonObject book = readBack(path, 0);
        QVERIFY2(!book.isEmpty(), qPrintable(QStringLiteral("the reader refused the file shifted by %1").arg(shift)));
        QCOMPARE(book.value(QStringLiteral("streamProblems")).toArray(), QJsonArray());
        QCOMPARE(cellValue(sheet(book, 0), 1, 0).toString(), text);
        QCOMPARE(cellValue(sheet(book, 0), 2, 0).toString(), QStringLiteral("ب") + text);
    }
}

void TestXls::largeRegisterContinuesOnNextSheet()
{
    // More rows than one sheet takes, so the writer must start a second sheet. With distinct
    // names, the file also grows past the size that needs a DIFAT sector.
    constexpr int rows = 70000;
    const QList<XlsColumn> columns = {{QStringLiteral("ردیف"), 60}, {QStringLiteral("نام مشتری"), 200},
                                      {QStringLiteral("مبلغ کل"), 120}, {QStringLiteral("تاریخ"), 90}};
    XlsWriter writer(QStringLiteral("Sheet 1"), columns);
    for (int n = 1; n <= rows; ++n)
        writer.addRow({n, distinctName(n), n * 1000.5, QStringLiteral("1402/05/%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'))});
    // rowCount counts all 70000 data rows added, even though they are spread over two sheets.
    QCOMPARE(writer.rowCount(), rows);

    const QString path = mDir.filePath(QStringLiteral("large.xls"));
    QList<QPair<qint64, qint64>> progress;
    // The callback receives (written, total) in bytes, and each pair is recorded for the checks
    // below.
    writer.save(path, [&](qint64 written, qint64 total) { progress.append({written, total}); });
    const qint64 size = QFileInfo(path).size();
    // 109 FAT sectors named in the header, with 128 entries each, map about 109 * 128 * 512 =
    // 7,143,424 bytes of 512-byte sectors. A file past that needs a DIFAT sector to name further
    // FAT sectors.
    QVERIFY2(size > 109 * 128 * 512, "large enough to need a DIFAT sector");
    QVERIFY(progress.size() > 2);
    QCOMPARE(progress.last(), qMakePair(size, size));
    // Progress must strictly increase between calls, and the last call reports the finished size
    // as both written and total.
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress.at(i).first > progress.at(i - 1).first);

    const QJsonObject book = readBack(path, 2);
    QCOMPARE(book.value(QStringLiteral("warnings")).toArray(), QJsonArray());
    const QJsonObject container = book.value(QStringLiteral("container")).toObject();
    QCOMPARE(container.value(QStringLiteral("problems")).toArray(), QJsonArray());
    QVERIFY(container.value(QStringLiteral("difatSectors")).toInt() >= 1);
    QCOMPARE(book.value(QStringLiteral("streamProblems")).toArray(), QJsonArray());
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray().size(), 2);

    // The first sheet's row count equals MaxRowsPerSheet including its caption. The second gets
    // the remaining data rows plus its own caption: with 65535 data rows per sheet, as
    // sheetsForRowCount expects, that is 70000 - 65535 + 1 = 4466 rows.
    const QList<int> sheetRows = {XlsWriter::MaxRowsPerSheet, rows - (XlsWriter::MaxRowsPerSheet - 1) + 1};
    // A continuation sheet takes the first name with a running number in parentheses.
    const QStringList names = {QStringLiteral("Sheet 1"), QStringLiteral("Sheet 1 (2)")};
    int n = 1;
    for (int s = 0; s < 2; ++s) {
        const QJsonObject part = sheet(book, s);
        QCOMPARE(part.value(QStringLiteral("name")).toString(), names.at(s));
        QVERIFY(part.value(QStringLiteral("rightToLeft")).toBool());
        QCOMPARE(part.value(QStringLiteral("nrows")).toInt(), sheetRows.at(s));
        // Every sheet repeats the bold caption row.
        QCOMPARE(cellValue(part, 0, 1), QJsonValue(QStringLiteral("نام مشتری")));
        QVERIFY(cellStyle(part, 0, 1).value(QStringLiteral("bold")).toBool());
        for (int row = 1; row < sheetRows.at(s); ++row, ++n) {
            QCOMPARE(rowTypes(part, row), QStringLiteral("nsns"));
            QCOMPARE(cellValue(part, row, 0).toInt(), n);
            QCOMPARE(cellValue(part, row, 1).toString(), distinctName(n));
            QCOMPARE(cellValue(part, row, 2).toDouble(), n * 1000.5);
        }
    }
    // n counts data rows across both sheets, so every row was found once and in order.
    QCOMPARE(n, rows + 1);
}

void TestXls::containerLayout_data()
{
    // Sizes of the Workbook stream around the points where the FAT outgrows the header's
    // 109 entries and the first DIFAT sector's 127.
    QTest::addColumn<qint64>("streamSize");
    QTest::addColumn<int>("difatSectors");
    // 4096 bytes is the compound-file cutoff below which a stream would go into the mini stream,
    // so this is the smallest stream kept in regular sectors.
    QTest::newRow("smallest stream") << qint64(4096) << 0;
    // At 13842 stream sectors, the 109 FAT sectors named in the header still suffice. One byte
    // more adds a sector and needs one DIFAT sector.
    QTest::newRow("109 FAT sectors") << qint64(13842) * 512 << 0;
    QTest::newRow("one byte more") << qint64(13842) * 512 + 1 << 1;
    // 109 + 127 = 236 FAT sectors is the most the header and one DIFAT sector can name, so one
    // stream sector more needs a second DIFAT sector.
    QTest::newRow("236 FAT sectors") << qint64(29970) * 512 << 1;
    QTest::newRow("second DIFAT sector") << qint64(29971) * 512 << 2;
}

void TestXls::containerLayout()
{
    QFETCH(qint64, streamSize);
    QFETCH(int, difatSectors);
    // Only the container's head and tail are built; the stream bytes between them come from the
    // file itself.
    const xls::CompoundFile container(QStringLiteral("Workbook"), streamSize);
    const QString path = mDir.filePath(QStringLiteral("container.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(container.head());
    // resize fills the stream region with zeros, so no buffer of streamSize bytes is built in
    // memory.
    QVERIFY(file.resize(file.size() + streamSize));
    // Seeking to the new end makes the tail land after the zero-filled stream.
    QVERIFY(file.seek(file.size()));
    file.write(container.tail());
    file.close();
    // Head, stream and tail together must come to exactly the size the container announces.
    QCOMPARE(file.size(), container.fileSize());

    // With --container, the report's top level carries problems, difatSectors and streams, which
    // are checked here.
    const QJsonObject report = runReader({QStringLiteral("--container"), path});
    QCOMPARE(report.value(QStringLiteral("problems")).toArray(), QJsonArray());
    QCOMPARE(report.value(QStringLiteral("difatSectors")).toInt(), difatSectors);
    QCOMPARE(report.value(QStringLiteral("streams")).toObject().value(QStringLiteral("Workbook")).toInteger(), streamSize);
    QVERIFY(file.remove());
}

void TestXls::sheetsForRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("names");
    const QString name = QStringLiteral("Sheet 1");
    const QString second = QStringLiteral("Sheet 1 (2)");
    // Row counts at the sheet boundaries. 65535 data rows plus the caption fill one sheet, 65536
    // spill one row onto a second, and 2 * 65535 + 1 = 131071 needs a third.
    QTest::newRow("caption only") << 0 << QStringList{name};
    QTest::newRow("first sheet full") << 65535 << QStringList{name};
    QTest::newRow("one row over") << 65536 << QStringList{name, second};
    QTest::newRow("third sheet") << 2 * 65535 + 1 << QStringList{name, second, QStringLiteral("Sheet 1 (3)")};
}

void TestXls::sheetsForRowCount()
{
    QFETCH(int, rows);
    QFETCH(QStringList, names);
    XlsWriter writer(QStringLiteral("Sheet 1"), {{QStringLiteral("a"), 64}});
    for (int i = 0; i < rows; ++i)
        writer.addRow({i});
    // sheetNames is asked before any save, so the split follows from the row count alone.
    QCOMPARE(writer.sheetNames(), names);
}

void TestXls::sheetNames_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("valid");
    QTest::newRow("plain") << "Sheet 1" << "Sheet 1";
    QTest::newRow("persian") << "فاکتورها" << "فاکتورها";
    QTest::newRow("forbidden characters") << "a/b\\c:d*e?f[g]" << "a_b_c_d_e_f_g_";
    // Names are cut to 31 characters.
    QTest::newRow("too long") << QString(40, QLatin1Char('x')) << QString(31, QLatin1Char('x'));
    // An empty or all-blank name falls back to Sheet1, without a space.
    QTest::newRow("empty") << "" << "Sheet1";
    QTest::newRow("blanks") << "   " << "Sheet1";
    // An apostrophe at the first or last place becomes an underscore.
    QTest::newRow("apostrophes at the ends") << "'quoted'" << "_quoted_";
}

void TestXls::sheetNames()
{
    QFETCH(QString, given);
    QFETCH(QString, valid);
    QCOMPARE(XlsWriter::validSheetName(given), valid);
}

void TestXls::badShape_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("values");
    QTest::addColumn<bool>("fails");
    QTest::newRow("no columns") << 0 << 0 << true;
    // The limit is 256 columns. 257 captions, or a 257-value row in a one-column sheet, fail,
    // while 256 of each is accepted.
    QTest::newRow("257 columns") << 257 << 1 << true;
    QTest::newRow("row of 257 values") << 1 << 257 << true;
    QTest::newRow("256 columns and values") << 256 << 256 << false;
}

void TestXls::badShape()
{
    QFETCH(int, columns);
    QFETCH(int, values);
    QFETCH(bool, fails);
    // Construction, addRow and save all run inside the lambda, so it is not pinned which of them
    // throws the DbError.
    const auto run = [&] {
        XlsWriter writer(QStringLiteral("Sheet 1"), QList<XlsColumn>(columns, {QStringLiteral("c"), 64}));
        writer.addRow(QVariantList(values, 1));
        writer.save(mDir.filePath(QStringLiteral("wide.xls")));
    };
    if (fails)
        QVERIFY_THROWS_EXCEPTION(DbError, run());
    else
        run();
}

void TestXls::unwritableTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("folderInTheWay");
    QTest::newRow("missing folder") << "missing/ksxlsReport.xls" << false;
    QTest::newRow("folder in place of the file") << "ksxlsReport.xls" << true;
    QTest::newRow("no file name") << "" << false;
}

void TestXls::unwritableTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, folderInTheWay);
    QTemporaryDir folder;
    // An empty target is passed on as an empty path, not as the folder itself.
    const QString path = target.isEmpty() ? QString() : folder.filePath(target);
    if (folderInTheWay)
        QVERIFY(QDir().mkdir(path));
    // A snapshot of the folder, so any file the failed save creates and leaves behind is caught.
    const QStringList before = entries(folder.path());

    XlsWriter writer(QStringLiteral("Sheet 1"), registerColumns);
    writer.addRow({1, QStringLiteral("1402/01/01")});
    try {
        writer.save(path);
        QFAIL("saving succeeded");
    } catch (const DbError &error) {
        QVERIFY(!error.message().isEmpty());
    }
    QCOMPARE(entries(folder.path()), before);
    QVERIFY(!QFileInfo(path).isFile());
    // The folder standing in the target's place must stay empty, so nothing was written inside it
    // either.
    if (folderInTheWay)
        QVERIFY(entries(path).isEmpty());
}

void TestXls::failedSaveKeepsEarlierFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ksxlsReport.xls"));
    {
        // Junk content goes in first, to show that the first save replaces an existing file
        // whatever it holds.
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a spreadsheet");
    }
    // An export writes the file anew over whatever was there.
    XlsWriter first(QStringLiteral("Sheet 1"), registerColumns);
    first.addRow({1, QStringLiteral("1402/01/01"), QStringLiteral("مشتری اول")});
    first.save(path);
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray earlierBytes = earlier.readAll();
    earlier.close();
    // The saved bytes start with the compound-file signature, so the junk was replaced rather than
    // kept.
    QVERIFY(earlierBytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));

    // A save abandoned half way (its progress callback throws) leaves that file untouched.
    XlsWriter second(QStringLiteral("Sheet 1"), registerColumns);
    // Enough rows for save to reach its progress callback before it finishes.
    for (int n = 0; n < 20000; ++n)
        second.addRow({n, distinctName(n)});
    // The std::runtime_error from the callback must reach the caller as it is, not wrapped in a
    // DbError.
    const auto stop = [](qint64, qint64) { throw std::runtime_error("stopped"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, second.save(path, stop));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), earlierBytes);
    // Only the earlier file remains: the abandoned save left no partial or temporary file beside
    // it.
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("ksxlsReport.xls")});

    // The kept file is still a readable workbook holding the first writer's row.
    const QJsonObject book = readBack(path);
    QCOMPARE(cellValue(sheet(book, 0), 1, 2), QJsonValue(QStringLiteral("مشتری اول")));
}

QTEST_GUILESS_MAIN(TestXls)
#include "tst_xls.moc"
