/*
 * Drives the invoice and pre-invoice registers through their export button and format menu. It
 * reads the written spreadsheet back with Python scripts through readWithPython and compares
 * captions, widths, cell values, cell kinds and styles with the grid. Each test builds a Scene: it
 * pins the current date, opens a fresh database signed in as admin, optionally seeds three
 * invoices and one pre-invoice, and shows a FrameHost. The program's file opener is replaced by
 * fakeOpener, whose list of opened paths and chosen result are shared by all tests and reset by
 * each Scene. A ModalAnswerer records the message boxes that explain a file that could not be
 * written or opened.
 */
#include "appstate.h"
#include "clock.h"
#include "documentregister.h"
#include "framehost.h"
#include "frameregistry.h"
#include "grid.h"
#include "gridmodel.h"
#include "gridview.h"
#include "guitest.h"
#include "pythonreader.h"
#include "ksbutton.h"
#include "registerquery.h"
#include "xls/xlswriter.h"

#include <QCalendar>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <unistd.h>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

// Every path the register asks to open, in order, so a test can count exports and see which file
// each one produced.
QStringList opened;
// When false, fakeOpener reports failure, as if no program could open the file.
bool openerSucceeds = true;

bool fakeOpener(const QString &path)
{
    opened << path;
    return openerSucceeds;
}

Database &db()
{
    return AppState::instance().database;
}

// Inserts a register row directly, with 9 percent tax and sell mode '0', and without lines.
void addDocument(int number, const QString &date, const QString &mode, int customer, double total)
{
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                             "ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, 9, '0', ?, ?, ?)"),
              {number, date, total, mode, customer});
}

// Customer 2 lacks the economic and national codes and two of the phones, which gives the blank
// cells and the short phone text checked later.
void seed()
{
    db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_Phone1, "
                             "CUST_Phone2, CUST_FAX) VALUES (1, 'شرکت آلفا', '411', '1010', '021-1', '021-2', '021-3'), "
                             "(2, 'فروشگاه بتا', NULL, NULL, '021-5', NULL, NULL)"));
    addDocument(1, QStringLiteral("1403/01/01"), InvoiceModeCode, 1, 1090000);
    addDocument(2, QStringLiteral("1403/03/31"), InvoiceModeCode, 2, 2500000);
    addDocument(3, QStringLiteral("1403/04/01"), InvoiceModeCode, 1, 125000000);
    addDocument(1, QStringLiteral("1403/02/02"), PreInvoiceModeCode, 2, 3270000);
}

struct Scene
{
    // Pinning the date fixes what the register filters treat as now, so the season filter always
    // picks the same documents. The destructor unpins it.
    explicit Scene(bool withData = true)
    {
        pinCurrentDate(QCalendar(QCalendar::System::Jalali).dateFromParts(1403, 5, 10));
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        if (withData)
            seed();
        // The host's size sets the grid's column widths, which the export writes as sheet widths.
        host.resize(1356, 560);
        host.show();
        // The opener's globals are reset here because they outlive each test.
        opened.clear();
        openerSucceeds = true;
    }
    ~Scene() { pinCurrentDate(std::nullopt); }

    DocumentRegister *open(const QString &mode)
    {
        return qobject_cast<DocumentRegister *>(
            host.showFrame(mode == InvoiceModeCode ? QStringLiteral("frmInvoices") : QStringLiteral("frmPreInvoices")));
    }

    TestHome home;
    FrameHost host;
};

// The file as the independent reader (tests/xlsread.py, with xlrd) sees it.
QJsonObject readBack(const QString &path)
{
    // The trailing "2" is passed to the reader along with the path.
    return readWithPython(QFINDTESTDATA("xlsread.py"), {path, QStringLiteral("2")});
}

// The .xlsx file as openpyxl (tests/xlsxread.py) sees it.
QJsonObject readBackXlsx(const QString &path)
{
    return readWithPython(QFINDTESTDATA("xlsxread.py"), {path, QStringLiteral("2")});
}

// Every cell as text, a blank as "", a number as its shortest form: the readers of the two
// formats agree on this much.
QList<QStringList> cellTexts(const QJsonObject &sheet)
{
    QList<QStringList> rows;
    for (const QJsonValue &row : sheet.value(QStringLiteral("values")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << (cell.isDouble() ? QString::number(cell.toDouble(), 'g', 17) : cell.toString());
        rows << cells;
    }
    return rows;
}

QJsonObject onlySheet(const QJsonObject &book)
{
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    // An empty object is returned unless there is exactly one sheet, so the checks on it then
    // fail.
    return sheets.size() == 1 ? sheets.at(0).toObject() : QJsonObject();
}

QJsonArray row(const QJsonObject &sheet, int r)
{
    return sheet.value(QStringLiteral("values")).toArray().at(r).toArray();
}

QString types(const QJsonObject &sheet, int r)
{
    return sheet.value(QStringLiteral("types")).toArray().at(r).toString();
}

// The first cell of every data row.
QStringList numbers(const QJsonObject &sheet)
{
    QStringList list;
    const QJsonArray values = sheet.value(QStringLiteral("values")).toArray();
    // The loop starts at row 1 to skip the caption row.
    for (int r = 1; r < values.size(); ++r)
        list << values.at(r).toArray().at(0).toString();
    return list;
}

// Clicks the export button and takes the format offered first (.xls) with Enter, or the
// other with the arrow key first.
void exportFrom(DocumentRegister *reg, DocumentRegister::ExportFormat format = DocumentRegister::ExportFormat::Xls)
{
    // The menu must open with the .xls action active, so a bare Return chooses .xls and Down then
    // Return chooses .xlsx.
    click(reg->button(QStringLiteral("btnExportExcel")));
    QMenu *menu = reg->exportMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->activeAction(), menu->findChild<QAction *>(QStringLiteral("actExportXls")));
    if (format == DocumentRegister::ExportFormat::Xlsx)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
}

// The register with the format menu open, as a person sees it.
void saveMenuShot(DocumentRegister *reg)
{
    // The shot is taken only when SARVEK_SHOTS names a folder.
    const QString folder = qEnvironmentVariable("SARVEK_SHOTS");
    if (folder.isEmpty())
        return;
    QWidget *window = reg->window();
    QPixmap shot = window->grab();
    QPainter p(&shot);
    // The menu is a separate popup that the window grab leaves out, so it is painted in at its
    // position mapped into the window.
    p.drawPixmap(window->mapFromGlobal(reg->exportMenu()->pos()), reg->exportMenu()->grab());
    p.end();
    shot.save(QDir(folder).filePath(QStringLiteral("export-format.png")));
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The frames must be registered before showFrame can build a register. The real file
        // opener is replaced for every test.
        registerFrames();
        DocumentRegister::setFileOpener(&fakeOpener);
    }

    void theSheetHoldsTheListedRows()
    {
        Scene scene;
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        // Among the seeded invoices, the season filter keeps numbers 1 and 2 and leaves out number
        // 3, which is dated one day past the season. The sheet therefore has a caption row and two
        // data rows, with the highest number first.
        reg->loadRegister(RegisterFilter::FirstSeason);
        ModalAnswerer answers;
        exportFrom(reg);
        // A successful export shows no message, and it opens the file exactly once.
        QCOMPARE(answers.seen.size(), 0);
        const QString path = AppState::instance().folders.appDir + QStringLiteral("ksxlsReport.xls");
        QCOMPARE(DocumentRegister::exportPath(), path);
        QCOMPARE(opened, QStringList{path});

        const QJsonObject book = readBack(path);
        // The reader reports no problems in the container, the streams or its warnings.
        QVERIFY(book.value(QStringLiteral("container")).toObject().value(QStringLiteral("problems")).toArray().isEmpty());
        QVERIFY(book.value(QStringLiteral("streamProblems")).toArray().isEmpty());
        QVERIFY(book.value(QStringLiteral("warnings")).toArray().isEmpty());
        const QJsonObject sheet = onlySheet(book);
        QCOMPARE(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("Sheet 1"));
        QVERIFY(sheet.value(QStringLiteral("rightToLeft")).toBool());
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 3);

        // The visible columns of the grid, with its captions and widths.
        const QJsonArray captions = row(sheet, 0);
        const QJsonArray widths = sheet.value(QStringLiteral("widths")).toArray();
        QCOMPARE(captions.size(), 7);
        const GridView *view = reg->grid()->view();
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(captions.at(c).toString(),
                     reg->grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            // Pixel widths of the grid columns become sheet widths through XlsWriter::widthUnits.
            QCOMPARE(widths.at(c).toInt(), int(XlsWriter::widthUnits(view->columnWidth(c))));
        }
        const QJsonObject captionStyle =
            sheet.value(QStringLiteral("styles")).toArray().at(0).toArray().at(0).toObject();
        QVERIFY(captionStyle.value(QStringLiteral("bold")).toBool());

        // Texts stay texts (Persian included); the total is a number.
        QCOMPARE(row(sheet, 1), (QJsonArray{"2", "1403/03/31", "فروشگاه بتا", "", "", "021-5 - ", 2500000}));
        // Going by the cells, "s" marks text, "_" a blank and "n" a number. Customer 2's missing
        // codes are blanks, and its lone phone is still followed by the " - " separator.
        QCOMPARE(types(sheet, 1), QStringLiteral("sss__sn"));
        QCOMPARE(row(sheet, 2), (QJsonArray{"1", "1403/01/01", "شرکت آلفا", "411", "1010", "021-1 - 021-2 - 021-3", 1090000}));
        QCOMPARE(types(sheet, 2), QStringLiteral("ssssssn"));
    }

    // One file for both registers, written anew each time from the list now shown.
    void eachExportReplacesTheFile()
    {
        Scene scene;
        const QString path = DocumentRegister::exportPath();
        exportFrom(scene.open(PreInvoiceModeCode));
        QCOMPARE(numbers(onlySheet(readBack(path))), QStringList{QStringLiteral("1")});

        DocumentRegister *invoices = scene.open(InvoiceModeCode);
        exportFrom(invoices);
        // A freshly opened invoice register lists all three invoices, highest number first.
        // Filtering on customer 1 leaves 3 and 1, and each of the three exports opened the file
        // once.
        QCOMPARE(numbers(onlySheet(readBack(path))), (QStringList{"3", "2", "1"}));
        invoices->loadRegister(RegisterFilter::CustomerSelected, QStringLiteral("1"));
        exportFrom(invoices);
        QCOMPARE(numbers(onlySheet(readBack(path))), (QStringList{"3", "1"}));
        QCOMPARE(opened.size(), 3);
    }

    void anEmptyRegisterGivesTheCaptionsAlone()
    {
        Scene scene(false);
        exportFrom(scene.open(InvoiceModeCode));
        const QJsonObject sheet = onlySheet(readBack(DocumentRegister::exportPath()));
        QCOMPARE(sheet.value(QStringLiteral("nrows")).toInt(), 1);
        // With no documents, the sheet holds only the caption row.
        QCOMPARE(row(sheet, 0).at(0).toString(), QStringLiteral("شماره فاکتور"));
    }

    void aFileThatCannotBeWrittenIsExplained_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("a read-only folder") << "read-only";
    }

    void aFileThatCannotBeWrittenIsExplained()
    {
        QFETCH(QString, obstacle);
        Scene scene;
        const QString path = DocumentRegister::exportPath();
        const QString folder = AppState::instance().folders.appDir;
        if (obstacle == u"folder") {
            // A folder created at the file's own path makes writing the file fail.
            QVERIFY(QDir().mkpath(path));
        } else {
            // The superuser can write in a folder without write permission, so that case cannot
            // fail.
            if (geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        ModalAnswerer answers;
        answers.answerOk();
        exportFrom(reg);
        // Write permission comes back before the checks, so a failed comparison does not leave the
        // folder read-only.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].caption, QStringLiteral("هشدار"));
        QVERIFY2(answers.seen[0].text.startsWith(QStringLiteral("فایل اکسل «%1» نوشته نشد.").arg(QDir::toNativeSeparators(path))),
                 qPrintable(answers.seen[0].text));
        QVERIFY(opened.isEmpty());
        // The failed export leaves the grid's three rows in place.
        QCOMPARE(reg->grid()->model()->rowCount(), 3);
    }

    void noProgramForTheFileIsExplained()
    {
        Scene scene;
        openerSucceeds = false;
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        ModalAnswerer answers;
        answers.answerOk();
        exportFrom(reg);
        QCOMPARE(answers.seen.size(), 1);
        // The file was still written, even though nothing could open it.
        QCOMPARE(answers.seen[0].text, QStringLiteral("فایل اکسل «%1» ساخته شد، ولی برنامه ای برای باز کردن آن پیدا نشد.")
                                           .arg(QDir::toNativeSeparators(DocumentRegister::exportPath())));
        QVERIFY(QFile::exists(DocumentRegister::exportPath()));
    }

    // The other format holds the same sheet: captions, cells and their kinds, right to left.
    void xlsxIsChosenAtExport()
    {
        Scene scene;
        DocumentRegister *reg = scene.open(InvoiceModeCode);
        ModalAnswerer answers;
        // The first export writes .xls. Reopening the menu and pressing Down then Return writes
        // .xlsx, and each export opens its own file.
        exportFrom(reg);
        click(reg->button(QStringLiteral("btnExportExcel")));
        QTRY_VERIFY(reg->exportMenu()->isVisible());
        saveMenuShot(reg);
        QTest::keyClick(reg->exportMenu(), Qt::Key_Down);
        QTest::keyClick(reg->exportMenu(), Qt::Key_Return);
        QCOMPARE(answers.seen.size(), 0);
        const QString xls = DocumentRegister::exportPath();
        const QString xlsx = DocumentRegister::exportPath(DocumentRegister::ExportFormat::Xlsx);
        QCOMPARE(xlsx, AppState::instance().folders.appDir + QStringLiteral("ksxlsReport.xlsx"));
        QCOMPARE(opened, (QStringList{xls, xlsx}));

        const QJsonObject old = onlySheet(readBack(xls));
        const QJsonObject book = readBackXlsx(xlsx);
        const QJsonObject sheet = book.value(QStringLiteral("sheets")).toArray().at(0).toObject();
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray().size(), 1);
        QCOMPARE(sheet.value(QStringLiteral("name")).toString(), QStringLiteral("Sheet 1"));
        QVERIFY(sheet.value(QStringLiteral("rightToLeft")).toBool());
        QCOMPARE(cellTexts(sheet), cellTexts(old));
        // One caption row plus the three seeded invoices.
        QCOMPARE(cellTexts(sheet).size(), 4);
        for (int r = 1; r < 4; ++r)
            QCOMPARE(sheet.value(QStringLiteral("types")).toArray().at(r).toString(), types(old, r));
        // Row 1, column 6 is the first total cell, and it carries a grouped-thousands number
        // format.
        const QJsonObject total = sheet.value(QStringLiteral("styles")).toArray().at(1).toArray().at(6).toObject();
        QCOMPARE(total.value(QStringLiteral("format")).toString(), QStringLiteral("#,###,##0"));
    }

    // A long export tells how far it has come, row by row, up to the last.
    void progressIsReported()
    {
        Scene scene(false);
        db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (1, 'شرکت آلفا')"));
        // All 2500 inserts run inside one database transaction.
        db().transaction([] {
            for (int n = 1; n <= 2500; ++n)
                addDocument(n, QStringLiteral("1403/02/02"), InvoiceModeCode, 1, n * 1000.0);
        });
        QList<std::pair<qint64, qint64>> steps;
        // The workbook is built directly from the query, with a single caption of width 100, and
        // each progress report is recorded.
        const XlsWriter book = registerWorkbook(db(), RegisterQuery::all(InvoiceModeCode), {{QStringLiteral("شماره"), 100}},
                                                [&](qint64 done, qint64 total) { steps.append({done, total}); });
        QCOMPARE(book.rowCount(), 2500);
        // There are at least three reports, each with more rows done than the one before. The
        // total is 2500 from the first report, and the last report is 2500 of 2500.
        QVERIFY(steps.size() >= 3);
        for (int i = 1; i < steps.size(); ++i)
            QVERIFY(steps[i].first > steps[i - 1].first);
        QCOMPARE(steps.back(), (std::pair<qint64, qint64>(2500, 2500)));
        QCOMPARE(steps.front().second, 2500);
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
