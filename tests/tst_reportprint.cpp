/*
 * Checks the whole invoice print from stored rows to paper. Helpers fill the test database with
 * settings, customers, articles, document headers and lines; InvoicePrint prepares a
 * PreparedReport from a stored number and kind, using the template file in the application folder.
 * The tests inspect placed items, renderer pictures, golden files, PDF text read through poppler
 * tools, and JPEG exports. One worked example recurs: a single line of 2 × 1,500,000 less 100,000
 * at 9 % tax gives 3,000,000, 2,900,000, 261,000 and 3,161,000. Every test opens its own home and
 * database first, since all helpers write through AppState's shared database.
 */
#include "appstate.h"
#include "defaulttemplate.h"
#include "guitest.h"
#include "pdftext.h"
#include "invoiceprint.h"
#include "reportexport.h"
#include "reportrenderer.h"
#include "theme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;
using namespace sarvek::report;
using sarvek::test::havePoppler;
using sarvek::test::pdfInfo;
using sarvek::test::pdfText;

namespace {

// ILST_SellMode codes: "0" is a cash sale and ticks CheckBox1, "1" is non-cash and ticks
// CheckBox2.
const QString cash = QStringLiteral("0");
const QString nonCash = QStringLiteral("1");

Database &db()
{
    return AppState::instance().database;
}

// A 120 × 120 picture of a filled disc and a bar, returned as PNG bytes and stored as the company
// logo, so the header has an image to place.
QByteArray logoPng()
{
    QImage logo(120, 120, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xE2, 0x00, 0x1A));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 100, 100));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(35, 52, 50, 16));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

void insertSettings()
{
    // Fills every company field, logo included, so each header text has a value.
    db().exec(QStringLiteral("INSERT INTO Settings (COMP_Name, COMP_EcoNo, COMP_MeliCode, COMP_State, COMP_City, "
                             "COMP_Post, COMP_TEL, COMP_FAX, COMP_Address, COMP_Description, COMP_Logo) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("شرکت سروک صنعت پارس"), QStringLiteral("411111111111"), QStringLiteral("10101234567"),
               QStringLiteral("تهران"), QStringLiteral("تهران"), QStringLiteral("1591634311"),
               QStringLiteral("021-88776655"), QStringLiteral("021-88776656"),
               QStringLiteral("خیابان ولیعصر، کوچه نسترن، پلاک ۱۲، طبقه دوم"),
               QStringLiteral("نشانی اینترنتی: www.sarveksoft.ir - پست الکترونیک: info@sarveksoft.ir"), logoPng()});
}

void insertCustomer(int id, const QString &name)
{
    // Every contact field is set; the print joins phone 1, the fax and phone 2 into one text in
    // that order, as the worked example checks.
    db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_MeliCode, CUST_Phone1, "
                             "CUST_Phone2, CUST_FAX, CUST_State, CUST_City, CUST_ZIP, CUST_Address) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, name, QStringLiteral("411222333444"), QStringLiteral("0012345678"), QStringLiteral("09121234567"),
               QStringLiteral("031-32221100"), QStringLiteral("031-32221101"), QStringLiteral("اصفهان"),
               QStringLiteral("اصفهان"), QStringLiteral("8173812345"), QStringLiteral("خیابان چهارباغ بالا، مجتمع پارک")});
}

void insertArticle(int code, const QString &name, const QString &scale)
{
    // The stored price is 0; the lines carry their own Fee.
    db().exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) VALUES (?, ?, ?, 0)"),
              {code, name, scale});
}

void insertHeader(int number, const QString &mode, const QString &sellMode, double tax, int customer,
                  const QString &comment = QString(), const QString &credit = QString())
{
    // ILST_TotalPrice is stored as 0, yet the worked totals print right, so the printed totals are
    // computed from the lines.
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                             "ILST_Credit, ILST_Comment, ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) "
                             "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
              {number, QStringLiteral("1403/05/12"), tax, sellMode, credit, comment, mode, customer});
}

void insertLine(int number, const QString &mode, int row, int article, double qty, double fee, double discount)
{
    db().exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, "
                             "Inv_Discount, Inv_ILST_Mode) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {number, row, article, qty, fee, discount, mode});
}

// The worked example: one line of 2 × 1,500,000 rials less 100,000, at 9 % tax.
void insertWorkedExample(const QString &mode, const QString &sellMode)
{
    insertSettings();
    insertCustomer(7, QStringLiteral("بازرگانی نوین اصفهان"));
    insertArticle(101, QStringLiteral("دستگاه کارتخوان رومیزی"), QStringLiteral("دستگاه"));
    // Only the pre-invoice gets a validity period, which prints beside its credit label.
    insertHeader(12, mode, sellMode, 9, 7, QStringLiteral("تحویل در محل خریدار، حداکثر ده روز پس از پرداخت."),
                 mode == PreInvoiceModeCode ? QStringLiteral("پانزده روز") : QString());
    insertLine(12, mode, 1, 101, 2, 1500000, 100000);
}

// Aborts the run with the failure's kind and place when prepare returns nothing, since no caller
// can go on without a report.
PreparedReport prepareOrFail(const QString &number, const QString &mode)
{
    InvoicePrint print(db(), AppState::instance().folders.appDir);
    std::optional<PreparedReport> report = print.prepare(number, mode);
    if (!report)
        qFatal("print failed: %d %s", int(print.failure().kind), qPrintable(print.failure().place.toString()));
    return *report;
}

QString itemText(const PreparedReport &r, int page, const QString &name)
{
    const QList<PlacedItem> items = r.itemsNamed(page, name);
    // The marker <missing> makes a failed comparison show that no item of that name was placed,
    // rather than an empty text.
    return items.isEmpty() ? QStringLiteral("<missing>") : items.first().text;
}

bool itemChecked(const PreparedReport &r, int page, const QString &name)
{
    // value(0) gives a default-constructed item when none is placed, instead of failing on an
    // empty list.
    return r.itemsNamed(page, name).value(0).checked;
}

// Where the texts equal to `text` stand on a page (tops in millimetres).
QList<QRectF> placesOf(const PreparedReport &r, int page, const QString &text)
{
    QList<QRectF> out;
    // Only text objects count, so no other kind of object is returned for a matching text.
    for (const PlacedItem &item : r.pages[page].items)
        if (item.object->kind == ObjectKind::Text && item.text == text)
            out << item.rect;
    return out;
}

// Keeps pictures of the printouts for looking at them when SARVEK_SHOTS is set.
void keepShot(const PreparedReport &r, const QString &name)
{
    const QString folder = qEnvironmentVariable("SARVEK_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    exportPdf(r, folder + u'/' + name + QStringLiteral(".pdf"));
    // Only the first page is pictured, at 150 dots per inch, while the PDF holds every page.
    ReportRenderer(r).pageImage(0, 150).save(folder + u'/' + name + QStringLiteral(".png"));
}


// Dark pixels of a page picture inside a rectangle given in millimetres.
int inkIn(const QImage &page, const QRectF &mm)
{
    // Assumes an A4 landscape page 297 mm wide: at 150 dots per inch the picture is 1754 dots
    // wide, about 5.9 dots a millimetre, so a 6 mm box spans about 35 dots. A pixel counts as ink
    // when its gray level is below 128 of 255.
    const double dotsPerMm = page.width() / 297.0;
    // toAlignedRect rounds outward, so partly covered edge pixels count too.
    const QRect r = QRectF(mm.topLeft() * dotsPerMm, mm.size() * dotsPerMm).toAlignedRect();
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

// A document of `lines` lines, 1 to `lines`, each of one product at 1,000 rials, no tax.
void insertLongDocument(int number, int lines)
{
    insertSettings();
    insertCustomer(3, QStringLiteral("فروشگاه زنجیره ای آفتاب"));
    insertArticle(500, QStringLiteral("کاغذ تحریر A4 هشتاد گرمی"), QStringLiteral("بسته"));
    insertHeader(number, InvoiceModeCode, nonCash, 0, 3);
    AppState::instance().database.transaction([&] {
        for (int row = 1; row <= lines; ++row)
            insertLine(number, InvoiceModeCode, row, 500, 1, 1000, 0);
    });
}

QString templatePath()
{
    return AppState::instance().folders.appDir + InvoiceTemplateFileName;
}

void writeTemplate(const QByteArray &xml)
{
    // On failure QVERIFY returns only from this helper; the calling test goes on and fails later
    // when the template is read.
    QFile file(templatePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

// Every item of a page, one a line: object, place in hundredths of a millimetre, text or state.
QString pageItems(const PreparedReport &r, int page)
{
    QString out;
    for (const PlacedItem &item : r.pages[page].items) {
        // Whole hundredths of a millimetre keep floating-point noise out of the golden file while
        // still showing shifts of about 0.01 mm or more.
        const QRect at = QRectF(item.rect.topLeft() * 100, item.rect.size() * 100).toRect();
        // Each line reads name, kind as a number, x,y,width,height, then "[x] " for a ticked box
        // and the text; an item 12.34 mm from the left shows x as 1234.
        out += QStringLiteral("%1 %2 %3,%4,%5,%6 %7%8\n")
                   .arg(item.object->name)
                   .arg(int(item.object->kind))
                   .arg(at.x())
                   .arg(at.y())
                   .arg(at.width())
                   .arg(at.height())
                   .arg(item.checked ? QStringLiteral("[x] ") : QString(), item.text);
    }
    return out;
}

// Compares `actual` with the golden file `name` in tests/golden; SARVEK_WRITE_GOLDEN=1 writes
// it instead (only ever from a build whose printout is known to be right).
QByteArray golden(const QString &name, const QByteArray &actual)
{
    // SARVEK_TEST_SOURCE_DIR is a macro holding a string literal, pasted onto the path so golden
    // files come from the source tree.
    const QString path = QStringLiteral(SARVEK_TEST_SOURCE_DIR "/golden/") + name;
    if (qEnvironmentVariableIntValue("SARVEK_WRITE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(actual);
        // Returning what was written makes the caller's comparison pass on a writing run.
        return actual;
    }
    QFile in(path);
    // A missing golden file yields a marker text holding its path, which matches no real output
    // and so fails the comparison with the path in view.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<no golden file " + path.toUtf8() + ">");
}

} // namespace

class TestReportPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ui::interfaceFont(13); // registers the interface font, as the program does at start
    }

    // Each kind prints its own title; only the pre-invoice shows a credit label, and only the cash
    // sale ticks the first box.
    void workedExample_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sellMode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("creditLabel");
        QTest::addColumn<bool>("cashCrossed");
        QTest::newRow("cash invoice") << InvoiceModeCode << cash << QStringLiteral("فـاکتــور فــروش") << QString()
                                      << true;
        QTest::newRow("non-cash pre-invoice") << PreInvoiceModeCode << nonCash
                                              << QStringLiteral("پیــش فـاکتــور فــروش")
                                              << QStringLiteral("مدت اعتبار پیش فاکتور :") << false;
    }

    void workedExample()
    {
        QFETCH(QString, mode);
        QFETCH(QString, sellMode);
        QFETCH(QString, title);
        QFETCH(QString, creditLabel);
        QFETCH(bool, cashCrossed);
        test::TestHome home;
        home.openDatabase();
        insertWorkedExample(mode, sellMode);
        const PreparedReport r = prepareOrFail(QStringLiteral("12"), mode);
        keepShot(r, mode == InvoiceModeCode ? QStringLiteral("invoice") : QStringLiteral("pre-invoice"));

        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(r.title(), QStringLiteral("چاپ فاکتور فروش"));
        const QStringList texts = r.texts(0);
        // 2 × 1,500,000 = 3,000,000, less 100,000 is 2,900,000, 9 % of that is 261,000, and the
        // total is 3,161,000.
        for (const char *figure : {"3,000,000", "100,000", "2,900,000", "261,000", "3,161,000"})
            QCOMPARE(texts.count(QString::fromLatin1(figure)), 2); // the line and the totals row
        // The unit fee prints with three decimals.
        QVERIFY(texts.contains(QStringLiteral("1,500,000.000")));
        QVERIFY(texts.contains(QStringLiteral("دستگاه کارتخوان رومیزی")));
        QVERIFY(texts.contains(QStringLiteral("021-88776655 - 021-88776656")));
        QVERIFY(texts.contains(QStringLiteral("09121234567 - 031-32221101 - 031-32221100")));
        QCOMPARE(itemText(r, 0, QStringLiteral("PriceText")), QStringLiteral("سه ميليون و يکصد و شصت و يک هزار ریال"));
        QCOMPARE(itemText(r, 0, QStringLiteral("InvoiceName")), title);
        QCOMPARE(itemText(r, 0, QStringLiteral("txtCredit")), creditLabel);
        QCOMPARE(texts.contains(QStringLiteral("پانزده روز")), mode == PreInvoiceModeCode);
        QCOMPARE(itemChecked(r, 0, QStringLiteral("CheckBox1")), cashCrossed);
        QCOMPARE(itemChecked(r, 0, QStringLiteral("CheckBox2")), !cashCrossed);

        // The cross is painted in the chosen box only; both boxes have the same circle.
        const QImage page = ReportRenderer(r).pageImage(0, 150);
        // Both rectangles come from the placed boxes, so the same kind of area is measured twice,
        // and the chosen box must carry more than 50 dark pixels beyond the other.
        const int cashInk = inkIn(page, r.itemsNamed(0, QStringLiteral("CheckBox1")).first().rect);
        const int nonCashInk = inkIn(page, r.itemsNamed(0, QStringLiteral("CheckBox2")).first().rect);
        QVERIFY2((cashCrossed ? cashInk - nonCashInk : nonCashInk - cashInk) > 50,
                 qPrintable(QStringLiteral("%1 / %2").arg(cashInk).arg(nonCashInk)));
    }

    // The worked example prints exactly as it always has: every item in its place with its
    // text, and the same picture of the page.
    void workedExamplePrintsAsBefore()
    {
        test::TestHome home;
        home.openDatabase();
        insertWorkedExample(InvoiceModeCode, cash);
        const PreparedReport r = prepareOrFail(QStringLiteral("12"), InvoiceModeCode);
        const QByteArray items = pageItems(r, 0).toUtf8();
        QCOMPARE(items, golden(QStringLiteral("worked-example-items.txt"), items));

        // The PNG is saved only so golden can write it on a writing run; the comparison decodes
        // the stored file and renders the page afresh.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ReportRenderer(r).pageImage(0, 100).save(&buffer, "PNG");
        const QImage expected = QImage::fromData(golden(QStringLiteral("worked-example.png"), png));
        const QImage page = ReportRenderer(r).pageImage(0, 100).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(page.size(), expected.size());
        const QImage want = expected.convertToFormat(QImage::Format_RGB32);
        // A pixel differs when gray levels differ by more than 32 of 255, so small shading changes
        // pass but moved or missing ink fails; no pixel may differ.
        int differing = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                differing += qAbs(qGray(page.pixel(x, y)) - qGray(want.pixel(x, y))) > 32 ? 1 : 0;
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
    }

    // Long names, codes, addresses and amounts print whole: set smaller down to a legible size,
    // then on further lines in a taller row, with nothing below them overlapped.
    void longTextsPrintWhole()
    {
        if (!havePoppler())
            QSKIP("pdftotext (poppler-utils) is needed to read the PDF");
        test::TestHome home;
        home.openDatabase();
        const QString firm = QStringLiteral("شرکت بازرگانی و خدمات فنی مهندسی سروک صنعت پارسیانا (سهامی خاص)");
        const QString buyer = QStringLiteral("شرکت تولیدی صنعتی و بازرگانی نوین پلاستیک سپاهانی");
        const QString address = QStringLiteral("استان اصفهان، شهرستان برخوار، شهرک صنعتی دولت آباد، خیابان دهم، "
                                               "نبش کوچه هفتم، پلاک ۱۲۴ واحد سوم");
        const QString ecoCode = QStringLiteral("4111-2222-3333-4444-5555");
        QCOMPARE(firm.size(), 63);
        QCOMPARE(buyer.size(), 49);
        db().exec(QStringLiteral("INSERT INTO Settings (COMP_Name, COMP_EcoNo, COMP_City, COMP_Address) VALUES (?, ?, ?, ?)"),
                  {firm, ecoCode, QStringLiteral("تهران"), address});
        db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name, CUST_ECO_Code, CUST_City, CUST_Address) "
                                 "VALUES (5, ?, ?, ?, ?)"),
                  {buyer, ecoCode, QStringLiteral("اصفهان"), address});
        insertArticle(9, QStringLiteral("دستگاه تزریق پلاستیک تمام اتوماتیک دو صفحه ای با نیروی بستن هزار تن، "
                                        "همراه با ربات برداشت قطعه و سامانه خنک کاری"),
                      QStringLiteral("دستگاه"));
        insertHeader(4, InvoiceModeCode, cash, 9, 5);
        // A fee of 900,000,000,000,000 gives 81,000,000,000,000 of tax and a total of
        // 981,000,000,000,000, both checked below.
        insertLine(4, InvoiceModeCode, 1, 9, 1, 900000000000000, 0);
        const PreparedReport r = prepareOrFail(QStringLiteral("4"), InvoiceModeCode);
        keepShot(r, QStringLiteral("long-names"));
        QCOMPARE(r.pageCount(), 1);

        // No text stands over another.
        const QList<PlacedItem> &items = r.pages[0].items;
        // Every pair of non-empty texts is compared; an overlap thinner than 0.01 mm either way is
        // allowed, since touching boxes share an edge.
        for (int i = 0; i < items.size(); ++i)
            for (int j = i + 1; j < items.size(); ++j)
                if (items[i].object->kind == ObjectKind::Text && items[j].object->kind == ObjectKind::Text
                    && !items[i].text.isEmpty() && !items[j].text.isEmpty()) {
                    const QRectF common = items[i].rect.intersected(items[j].rect);
                    QVERIFY2(common.width() < 0.01 || common.height() < 0.01,
                             qPrintable(items[i].text + QStringLiteral(" / ") + items[j].text));
                }
        QVERIFY(placesOf(r, 0, buyer).first().height() > 5.5); // its row grew

        // Each prints whole inside its own box (pdftotext reads the box; blanks between the
        // letters of a Persian word are its own).
        const QString path = home.path() + QStringLiteral("/long.pdf");
        QVERIFY(exportPdf(r, path).ok);
        // Blanks are dropped on both sides, so only the letters and their order must match.
        auto whole = [](const QString &s) { return test::foldedLetters(s).remove(u' '); };
        const QStringList texts{firm, buyer, address, ecoCode, QStringLiteral("981,000,000,000,000"),
                                QStringLiteral("900,000,000,000,000.000"), itemText(r, 0, QStringLiteral("PriceText"))};
        for (const QString &t : texts) {
            const QList<QRectF> boxes = placesOf(r, 0, t);
            QVERIFY2(!boxes.isEmpty(), qPrintable(t));
            for (const QRectF &box : boxes) {
                // Each place the text was put must read back whole from its own box of the
                // exported PDF.
                QCOMPARE(test::pdfTextIn(path, box).remove(u' '), whole(t));
            }
        }
        // An amount too wide even at the smallest size goes on in the next line after a
        // thousands separator, never inside a group of digits.
        const QString unitPrice = test::pdfTextIn(path, placesOf(r, 0, texts[5]).first());
        // Digits and commas, then a comma followed by a blank where the line breaks, then the
        // rest: the break falls right after a thousands separator.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9,]+, [0-9,.]+$")).match(unitPrice).hasMatch(),
                 qPrintable(unitPrice));
    }

    // Amounts round to whole rials, halves up: 999.5 becomes 1,000 and 1,234.49 becomes 1,234.
    // When the last group of three digits is not zero, two blanks stand before the currency word
    // instead of one.
    void amountInWords_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << 0.0 << QStringLiteral("صفر ریال");
        QTest::newRow("last group zero: one blank") << 3161000.0 << QStringLiteral("سه ميليون و يکصد و شصت و يک هزار ریال");
        QTest::newRow("last group not zero: two blanks") << 1001.0 << QStringLiteral("يک هزار و يک  ریال");
        QTest::newRow("half a rial rounds up") << 999.5 << QStringLiteral("يک هزار ریال");
        QTest::newRow("below half rounds down") << 1234.49 << QStringLiteral("يک هزار و دويست و سي و چهار  ریال");
    }

    void amountInWords()
    {
        QFETCH(double, total);
        QFETCH(QString, words);
        QCOMPARE(InvoicePrint::amountInWords(total), words);
    }

    // Number 5 is stored once as an invoice and once as a pre-invoice, and each print must take
    // only lines of its own kind. The pre-invoice total is 3 × 2,000 + 500 = 6,500, and its number
    // is given with blanks round it, which the print accepts.
    void invoiceAndPreInvoiceOfOneNumberPrintOwnLines()
    {
        test::TestHome home;
        home.openDatabase();
        insertSettings();
        insertCustomer(1, QStringLiteral("مشتری نمونه"));
        insertArticle(1, QStringLiteral("کالای فاکتور"), QStringLiteral("عدد"));
        insertArticle(2, QStringLiteral("کالای پیش فاکتور"), QStringLiteral("عدد"));
        insertHeader(5, InvoiceModeCode, cash, 0, 1);
        insertLine(5, InvoiceModeCode, 1, 1, 1, 1000, 0);
        insertHeader(5, PreInvoiceModeCode, cash, 0, 1);
        insertLine(5, PreInvoiceModeCode, 1, 2, 3, 2000, 0);
        insertLine(5, PreInvoiceModeCode, 2, 2, 1, 500, 0);

        const PreparedReport invoice = prepareOrFail(QStringLiteral("5"), InvoiceModeCode);
        QVERIFY(invoice.texts(0).contains(QStringLiteral("کالای فاکتور")));
        QVERIFY(!invoice.texts(0).contains(QStringLiteral("کالای پیش فاکتور")));
        QCOMPARE(itemText(invoice, 0, QStringLiteral("PriceText")), QStringLiteral("يک هزار ریال"));

        const PreparedReport preInvoice = prepareOrFail(QStringLiteral(" 5 "), PreInvoiceModeCode);
        QCOMPARE(preInvoice.texts(0).count(QStringLiteral("کالای پیش فاکتور")), 2);
        QVERIFY(!preInvoice.texts(0).contains(QStringLiteral("کالای فاکتور")));
        QCOMPARE(itemText(preInvoice, 0, QStringLiteral("PriceText")), QStringLiteral("شش هزار و پانصد  ریال"));
    }

    // 120 lines at 26 a page need five pages; headers repeat on each page, while the amount in
    // words and the signature line come on the last page only.
    void manyLinesFlowOverPagesWithHeadersOnEachAndFooterOnce()
    {
        test::TestHome home;
        home.openDatabase();
        insertLongDocument(12, 120);
        const PreparedReport r = prepareOrFail(QStringLiteral("12"), InvoiceModeCode);
        QCOMPARE(r.pageCount(), 5); // 26 lines fit under the headers of an A4 landscape page

        QStringList rows;
        for (int page = 0; page < r.pageCount(); ++page) {
            const QStringList texts = r.texts(page);
            QCOMPARE(texts.count(QStringLiteral("شماره سریال :")), 1);
            QCOMPARE(texts.count(QStringLiteral("ردیف")), 1);
            QCOMPARE(texts.count(QStringLiteral("شرکت سروک صنعت پارس")), 2);
            const bool last = page == r.pageCount() - 1;
            QCOMPARE(texts.count(QStringLiteral("مبلغ قابل پرداخت بحروف :")), last ? 1 : 0);
            QCOMPARE(texts.count(QStringLiteral("مهر و امضای فروشنده :")), last ? 1 : 0);
            for (const PlacedItem &item : r.pages[page].items) {
                // 205 mm is the 210 mm page height less the 5 mm bottom margin.
                QVERIFY2(item.rect.bottom() <= 205.001, qPrintable(item.text)); // inside the bottom margin
                // Rows are found by the template text of the row-number object, so their printed
                // values are read in order across all pages.
                if (item.object->text == QStringLiteral("[frxDBDataset1.\"Inv_Row\"]"))
                    rows << item.text;
            }
        }
        QStringList expected;
        for (int row = 1; row <= 120; ++row)
            expected << QString::number(row);
        QCOMPARE(rows, expected);

        const int last = r.pageCount() - 1;
        const double lastRowBottom = placesOf(r, last, QStringLiteral("120")).first().bottom();
        // The totals row starts at or below the bottom of row 120, so it never overlaps the last
        // line.
        QVERIFY(placesOf(r, last, QStringLiteral("جـــمــــع کــــــــل")).first().top() >= lastRowBottom - 0.001);
        // 120 × 1,000 = 120,000, and with no tax or discount all three sums are equal.
        QCOMPARE(placesOf(r, last, QStringLiteral("120,000")).size(), 3); // amount, after discount, total
        QCOMPARE(itemText(r, last, QStringLiteral("PriceText")), QStringLiteral("يکصد و بيست هزار ریال"));
    }

    // A line whose product is gone still prints, and a missing customer or settings does not stop
    // the print. The lines sum to 1,000 + 2 × 500 = 2,000, and 10 % tax makes 2,200 in words.
    void everyStoredLinePrintsWithoutProductCustomerOrSettings()
    {
        test::TestHome home;
        home.openDatabase();
        insertArticle(1, QStringLiteral("کالای موجود"), QStringLiteral("عدد"));
        insertHeader(3, InvoiceModeCode, cash, 10, 77); // customer 77 does not exist, nor the settings
        insertLine(3, InvoiceModeCode, 1, 1, 1, 1000, 0);
        insertLine(3, InvoiceModeCode, 2, 999, 2, 500, 0); // product 999 was deleted
        const PreparedReport r = prepareOrFail(QStringLiteral("3"), InvoiceModeCode);
        QStringList rows;
        for (const PlacedItem &item : r.pages[0].items)
            if (item.object->text == QStringLiteral("[frxDBDataset1.\"Inv_ArticleCode\"]"))
                rows << item.text;
        QCOMPARE(rows, QStringList({QStringLiteral("1"), QStringLiteral("999")}));
        QCOMPARE(placesOf(r, 0, QStringLiteral("2,000")).size(), 2); // the totals row counts both lines
        QCOMPARE(itemText(r, 0, QStringLiteral("PriceText")), QStringLiteral("دو هزار و دويست  ریال"));
        QVERIFY(r.texts(0).contains(QStringLiteral("3"))); // the header still shows the number
    }

    // A header without lines still makes one page showing its number and customer; being non-cash,
    // it ticks CheckBox2.
    void documentWithoutLinesPrintsItsHeaderAndZero()
    {
        test::TestHome home;
        home.openDatabase();
        insertSettings();
        insertCustomer(4, QStringLiteral("مشتری بی سطر"));
        insertHeader(8, PreInvoiceModeCode, nonCash, 9, 4);
        const PreparedReport r = prepareOrFail(QStringLiteral("8"), PreInvoiceModeCode);
        QCOMPARE(r.pageCount(), 1);
        const QStringList texts = r.texts(0);
        QVERIFY(texts.contains(QStringLiteral("8")));
        QVERIFY(texts.contains(QStringLiteral("مشتری بی سطر")));
        QCOMPARE(texts.count(QStringLiteral("0")), 5); // the five sums of the totals row
        QCOMPARE(itemText(r, 0, QStringLiteral("PriceText")), QStringLiteral("صفر ریال"));
        QVERIFY(itemChecked(r, 0, QStringLiteral("CheckBox2")));
    }

    // 2.5 prints as 2.500 with three decimals; 2.5 × 1,000 = 2,500 shows in the line's amount,
    // after-discount and total columns and in their three sums.
    void fractionalQuantityIsNotRounded()
    {
        test::TestHome home;
        home.openDatabase();
        insertArticle(1, QStringLiteral("پارچه"), QStringLiteral("متر"));
        insertHeader(1, InvoiceModeCode, cash, 0, 1);
        insertLine(1, InvoiceModeCode, 1, 1, 2.5, 1000, 0);
        const QStringList texts = prepareOrFail(QStringLiteral("1"), InvoiceModeCode).texts(0);
        QVERIFY(texts.contains(QStringLiteral("2.500")));
        QCOMPARE(texts.count(QStringLiteral("2,500")), 6); // amount, after discount, total, and their sums
    }

    // Each row gives a number, a kind and the PrintFailure kind expected. An empty number, or one
    // holding anything but digits, is refused as BadNumber; document 12 exists only as an invoice,
    // so asking for it as a pre-invoice gives DocumentMissing.
    void refusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("kind");
        QTest::newRow("not a number") << QStringLiteral("12a") << InvoiceModeCode << int(PrintFailure::BadNumber);
        QTest::newRow("quote in number") << QStringLiteral("1' OR '1'='1") << InvoiceModeCode
                                         << int(PrintFailure::BadNumber);
        QTest::newRow("empty number") << QString() << InvoiceModeCode << int(PrintFailure::BadNumber);
        QTest::newRow("unknown kind") << QStringLiteral("12") << ExtraModeCode << int(PrintFailure::BadKind);
        QTest::newRow("not stored") << QStringLiteral("13") << InvoiceModeCode << int(PrintFailure::DocumentMissing);
        QTest::newRow("stored as the other kind") << QStringLiteral("12") << PreInvoiceModeCode
                                                  << int(PrintFailure::DocumentMissing);
    }

    void refusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, mode);
        QFETCH(int, kind);
        test::TestHome home;
        home.openDatabase();
        insertWorkedExample(InvoiceModeCode, cash);
        InvoicePrint print(db(), AppState::instance().folders.appDir);
        QVERIFY(!print.prepare(number, mode));
        QCOMPARE(int(print.failure().kind), kind);
    }

    // The template starts absent; the first prepare writes the built-in form to the application
    // folder byte for byte, and later prepares read that file, as the edited heading shows.
    void missingTemplateIsWrittenThenReadEachTime()
    {
        test::TestHome home;
        home.openDatabase();
        insertWorkedExample(InvoiceModeCode, cash);
        QVERIFY(!QFile::exists(templatePath()));
        prepareOrFail(QStringLiteral("12"), InvoiceModeCode);
        QFile written(templatePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), defaultTemplateXml());
        written.close();

        // The file in the program folder is what prints, not the built-in form.
        QByteArray edited = defaultTemplateXml();
        edited.replace(QStringLiteral("مشخصات خریدار").toUtf8(), QStringLiteral("مشخصات مشتری").toUtf8());
        writeTemplate(edited);
        const QStringList texts = prepareOrFail(QStringLiteral("12"), InvoiceModeCode).texts(0);
        QVERIFY(texts.contains(QStringLiteral("مشخصات مشتری")));
        QVERIFY(!texts.contains(QStringLiteral("مشخصات خریدار")));
    }

    // A line of 0 means the line is not compared, though any place reported must still be above
    // zero. The unclosed-element case drops the </band> of the page header, so the XML no longer
    // matches. Removing the name attribute leaves the form readable but without PriceText, which
    // the print needs.
    void faultyTemplateIsReportedWithItsPlace_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        // Line 8 of the shipped form holds the serial number field, line 116 PriceText.
        QTest::newRow("unclosed element") << QByteArray("</band>\n\n  <band type=\"columnHeader\"")
                                          << QByteArray("\n\n  <band type=\"columnHeader\"") << int(PrintFailure::TemplateUnreadable)
                                          << 0 << QStringLiteral("");
        QTest::newRow("expression syntax") << QByteArray("[frxDBDataset1.\"ILST_Index\"]")
                                           << QByteArray("[frxDBDataset1.\"ILST_Index\" * ]")
                                           << int(PrintFailure::TemplateUnreadable) << 8 << QStringLiteral("expression");
        QTest::newRow("unknown column") << QByteArray("[frxDBDataset1.\"ILST_Index\"]")
                                        << QByteArray("[frxDBDataset1.\"ILST_Number\"]")
                                        << int(PrintFailure::TemplateUnreadable) << 8 << QStringLiteral("ILST_Number");
        QTest::newRow("named object missing") << QByteArray("name=\"PriceText\" ") << QByteArray()
                                              << int(PrintFailure::ObjectMissing) << 0 << QStringLiteral("PriceText");
    }

    void faultyTemplateIsReportedWithItsPlace()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QString, detail);
        test::TestHome home;
        home.openDatabase();
        insertWorkedExample(InvoiceModeCode, cash);
        QByteArray xml = defaultTemplateXml();
        QVERIFY(xml.contains(from));
        // QByteArray::replace edits xml in place and returns it, so the edited bytes are what gets
        // written.
        writeTemplate(xml.replace(from, to));
        InvoicePrint print(db(), AppState::instance().folders.appDir);
        QVERIFY(!print.prepare(QStringLiteral("12"), InvoiceModeCode));
        const PrintFailure &f = print.failure();
        QCOMPARE(int(f.kind), kind);
        QCOMPARE(f.place.file, templatePath());
        // A missing object has no place in the text, so only the file and the object's name are
        // compared.
        if (kind == PrintFailure::ObjectMissing) {
            QCOMPARE(f.objectName, detail);
            return;
        }
        QVERIFY2(f.place.line > 0 && f.place.column > 0, qPrintable(f.place.toString()));
        if (line > 0)
            QCOMPARE(f.place.line, line);
        QVERIFY2(f.place.message.contains(detail), qPrintable(f.place.toString()));
    }

    void pdfHoldsTheFiguresWordsAndTitle()
    {
        if (!havePoppler())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the PDF");
        test::TestHome home;
        home.openDatabase();
        insertWorkedExample(PreInvoiceModeCode, cash);
        const PreparedReport r = prepareOrFail(QStringLiteral("12"), PreInvoiceModeCode);
        const QString path = home.path() + QStringLiteral("/invoice.pdf");
        const ExportResult result = exportPdf(r, path);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(pdfInfo(path, QStringLiteral("Title")), QStringLiteral("چاپ فاکتور فروش"));
        QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("1"));
        // 842 × 595 points is A4 on its side.
        QCOMPARE(pdfInfo(path, QStringLiteral("Page size")), QStringLiteral("842 x 595 pts (A4)")); // landscape
        const QString text = pdfText(path);
        for (const char *figure : {"3,000,000", "100,000", "2,900,000", "261,000", "3,161,000"})
            QCOMPARE(text.count(QString::fromLatin1(figure)), 2);
        QVERIFY(text.contains(QStringLiteral("سه میلیون و یکصد و شصت و یک هزار ریال")));
        QVERIFY(text.contains(QStringLiteral("پیــش فـاکتــور فــروش")));
        QVERIFY(text.contains(QStringLiteral("جـــمــــع کــــــــل")));
    }

    void pdfOfManyPagesAndStoppedExport()
    {
        if (!havePoppler())
            QSKIP("pdfinfo (poppler-utils) is needed to read the PDF");
        test::TestHome home;
        home.openDatabase();
        insertLongDocument(1, 120);
        const PreparedReport r = prepareOrFail(QStringLiteral("1"), InvoiceModeCode);
        const QString path = home.path() + QStringLiteral("/long.pdf");
        QList<int> steps;
        // The callback gets pages done and the total and returns whether to go on; total == 5
        // holds on each call here, and it is called once per page, 1 to 5.
        QVERIFY(exportPdf(r, path, [&](int done, int total) {
                    steps << done;
                    return total == 5;
                }).ok);
        QCOMPARE(steps, QList<int>({1, 2, 3, 4, 5}));
        QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QStringLiteral("5"));

        // Stopping keeps the file that was there.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // Returning false at the second page stops the export; it reports cancelled and leaves the
        // earlier file unchanged.
        const ExportResult stopped = exportPdf(r, path, [](int done, int) { return done < 2; });
        QVERIFY(!stopped.ok);
        QVERIFY(stopped.cancelled);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void jpegHasOnePicturePerPage()
    {
        test::TestHome home;
        home.openDatabase();
        insertLongDocument(1, 60);
        const PreparedReport r = prepareOrFail(QStringLiteral("1"), InvoiceModeCode);
        QCOMPARE(r.pageCount(), 3);
        const QString path = home.path() + QStringLiteral("/invoice.jpg");
        // Each page goes to its own file, named after the given one with _1, _2, _3 added.
        const ExportResult result = exportJpeg(r, path);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.files, QStringList({home.path() + QStringLiteral("/invoice_1.jpg"),
                                            home.path() + QStringLiteral("/invoice_2.jpg"),
                                            home.path() + QStringLiteral("/invoice_3.jpg")}));
        for (const QString &file : result.files) {
            const QImage page(file);
            // 297 × 210 mm at 150 dots per inch is 1754 × 1240 dots.
            QCOMPARE(page.size(), QSize(1754, 1240)); // A4 landscape at 150 dots per inch
            QVERIFY(inkIn(page, QRectF(250, 5, 20, 6)) > 100); // the serial number label on each page
        }

        // A stopped JPEG export leaves no files behind, not even the pages already done.
        const ExportResult stopped = exportJpeg(r, home.path() + QStringLiteral("/stopped.jpg"), 150, 90,
                                                [](int done, int) { return done < 2; });
        QVERIFY(stopped.cancelled);
        QVERIFY(QDir(home.path()).entryList({QStringLiteral("stopped*")}).isEmpty());

        // A missing folder is a failure, not a cancellation, and it carries a message.
        const ExportResult failed = exportJpeg(r, home.path() + QStringLiteral("/no/such/folder/x.jpg"));
        QVERIFY(!failed.ok && !failed.cancelled);
        QVERIFY(!failed.error.isEmpty());
    }
};

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
