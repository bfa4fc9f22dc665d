/*
 * Checks the report library in three layers without a window: text templates with bracketed
 * expressions are parsed and then evaluated against a small DataSet, TemplateReader turns form XML
 * into a ReportTemplate or a TemplateError with line and column, and ReportEngine lays a template
 * and a DataSet out over pages into a PreparedReport. The helpers build the data sets, and a
 * compact template whose band heights make page breaks easy to count by hand. Each data-driven
 * slot pairs a *_data table with a runner that fetches its columns and checks one case per row.
 */
#include "dataset.h"
#include "defaulttemplate.h"
#include "expression.h"
#include "reportengine.h"
#include "templatereader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sarvek::report;

namespace {

// Two records and a fallback record for the expression cases.
DataSet sampleData()
{
    // Seven columns whose values give round results in the expression cases; row 0 gives 2 ×
    // 1,500,000 = 3,000,000 as its amount.
    DataSet data(QStringLiteral("ds"), {QStringLiteral("Qty"), QStringLiteral("Fee"), QStringLiteral("Disc"),
                                        QStringLiteral("Tax"), QStringLiteral("Name"), QStringLiteral("Code"),
                                        QStringLiteral("Empty")});
    data.addRow({2.0, 1500000.0, 100000.0, 9.0, QStringLiteral("A"), QStringLiteral("12"), QVariant()});
    // Code holds twelve written in Persian digits, so row 1 checks that such text still counts as
    // 12 in arithmetic; Disc is 0 here, so sums over Disc come from row 0 alone.
    data.addRow({1.0, 1000.0, 0.0, 9.0, QStringLiteral("B"), QStringLiteral("۱۲"), QVariant()});
    // Read when evaluate is given row -1, as for a text printed before any record; only Name has a
    // value.
    data.setFallbackRecord({QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("header"), QVariant(),
                            QVariant()});
    return data;
}

// A small portrait form: page header 20 mm, column header 10 mm, detail 10 mm, footer 30 mm,
// on 277 mm of usable height.
QByteArray smallTemplate(double detailHeight = 10)
{
    // Usable height is 297 − 10 − 10 = 277 mm, and 247 mm remain under the 30 mm of headers: room
    // for 24 detail rows of 10 mm with 7 mm over. So the 30 mm footer fits under 21 rows (210 + 30
    // = 240) but not under 22 (250). %1 takes the detail height so one test can make the band
    // taller than a page.
    return QStringLiteral(R"(<report name="test" dataSet="ds">
  <page paper="A4" orientation="portrait" marginLeft="10" marginRight="10" marginTop="10" marginBottom="10"/>
  <band type="pageHeader" height="20"><text left="0" top="0" width="50" height="5">first [ds."Row"]</text></band>
  <band type="columnHeader" height="10"><text left="0" top="0" width="50" height="5">heading</text></band>
  <band type="detailData" name="Detail" height="%1"><text left="0" top="0" width="50" height="5">row [ds."Row"]</text></band>
  <band type="detailFooter" height="30"><text left="0" top="0" width="50" height="5">footer [ds."Row"] [SUM(&lt;ds."Row"&gt;)]</text></band>
</report>)")
        .arg(detailHeight)
        .toUtf8();
}

// One column, Row, holding 1 to count, so each printed text tells which record landed on which
// page and a sum over all of them is count × (count + 1) / 2.
DataSet rows(int count)
{
    DataSet data(QStringLiteral("ds"), {QStringLiteral("Row")});
    for (int r = 1; r <= count; ++r)
        data.addRow({double(r)});
    return data;
}

// Texts of a page that start with `prefix`.
QStringList textsStarting(const PreparedReport &r, int page, const QString &prefix)
{
    QStringList out;
    // Keeps the page's order, so callers can compare detail rows in sequence.
    for (const QString &t : r.texts(page))
        if (t.startsWith(prefix))
            out << t;
    return out;
}

} // namespace

// Data-driven QtTest cases over expression parsing and evaluation, template reading and page
// layout; none opens a window, so the GUI-less main suffices.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a template text, the record it is evaluated on (-1 picks the fallback
    // record), a format and the expected output. The tax case works out ((2 × 1,500,000) −
    // 100,000) × 9 / 100 = 261,000; Sum over both records gives 3,000,000 + 1,000 = 3,001,000.
    void evaluate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field") << R"([ds."Qty"])" << 0 << "" << "2";
        QTest::newRow("column names ignore case") << R"([DS."qty"])" << 0 << "" << "2";
        QTest::newRow("three decimals") << R"([ds."Fee"])" << 0 << "%2.3n" << "1,500,000.000";
        QTest::newRow("amount") << R"([(<ds."Fee">*<ds."Qty">)])" << 0 << "%2.0n" << "3,000,000";
        QTest::newRow("tax of a line")
            << R"([(((<ds."Qty">*<ds."Fee">)-<ds."Disc">)*<ds."Tax">/100)])" << 0 << "%2.0n" << "261,000";
        QTest::newRow("sum over the records") << R"([(Sum((<ds."Fee">*<ds."Qty">)))])" << 0 << "%2.0n"
                                              << "3,001,000";
        QTest::newRow("sum naming its band") << R"([SUM(<ds."Disc">,Detail)])" << 1 << "%2.0n" << "100,000";
        QTest::newRow("several fields in a text") << R"(a [ds."Name"] - [ds."Name"])" << 1 << "" << "a B - B";
        QTest::newRow("text keeps its letters") << R"([ds."Name"])" << 0 << "%2.0n" << "A";
        QTest::newRow("numeric text takes the format") << R"([ds."Code"])" << 0 << "%2.3f" << "12.000";
        QTest::newRow("Persian digits count in arithmetic") << R"([<ds."Code">*2])" << 1 << "" << "24";
        QTest::newRow("empty shows nothing") << R"([ds."Empty"])" << 0 << "%2.0n" << "";
        QTest::newRow("empty counts as zero") << R"([<ds."Empty">+1])" << 0 << "" << "1";
        // Multiplication and division bind tighter than addition: −2 + (3 × 4 / 2) = −2 + 6 = 4.
        QTest::newRow("precedence and minus") << "[-2+3*4/2]" << 0 << "" << "4";
        QTest::newRow("halves away from zero") << "[0-2.5]" << 0 << "%2.0n" << "-3";
        QTest::newRow("fraction without format") << "[1/4]" << 0 << "" << "0.25";
        QTest::newRow("division by zero shows nothing") << "[1/0]" << 0 << "%2.0n" << "";
        // A ']' outside an expression stays text, and so does one right after a closed expression.
        QTest::newRow("lone closing bracket is text") << "plain ] text" << 0 << "" << "plain ] text";
        QTest::newRow("bracket inside a column name") << R"([ds."Name"]])" << 0 << "" << "A]";
        QTest::newRow("fallback record") << R"([ds."Name"])" << -1 << "" << "header";
    }

    // A refused parse fails with the parser's own message, so a parse error is not reported as a
    // wrong value; each row evaluates against a freshly built sampleData.
    void evaluate()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        ExpressionError error;
        const std::optional<TextTemplate> t = TextTemplate::parse(text, &error);
        QVERIFY2(t, qPrintable(error.message));
        QCOMPARE(t->evaluate(sampleData(), row, format), expected);
    }

    // Offsets count characters of the whole text, brackets included: in [ds."Qty" *] offset 11 is
    // the closing bracket where an operand was wanted, and in [(1+2] offset 5 is the ']' met
    // before any ')'.
    void parseErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed bracket") << R"(x [ds."Qty")" << 2 << "closing ']'";
        QTest::newRow("missing operand") << R"([ds."Qty" *])" << 11 << "missing at the end";
        QTest::newRow("unknown function") << "[Avg(1)]" << 1 << "unknown function 'Avg'";
        QTest::newRow("unbalanced parenthesis") << "[(1+2]" << 5 << "expected ')'";
        QTest::newRow("unquoted column") << "[ds.Qty]" << 4 << "expected '\"'";
        QTest::newRow("two values") << "[1 2]" << 3 << "unexpected '2'";
        QTest::newRow("name alone") << "[Qty]" << 4 << "neither a field nor a function";
        // Bounded so that reading, evaluating and freeing never run out of stack.
        QTest::newRow("deep parentheses") << u'[' + QString(100000, u'(') + u'1' + QString(100000, u')') + u']' << 101
                                          << "nests too deeply";
        // Same offset and message as the deep parentheses, so a chain of unary signs is bounded
        // like nesting.
        QTest::newRow("long chain of signs") << u'[' + QString(100000, u'-') + QStringLiteral("1]") << 101
                                             << "nests too deeply";
        // Odd offsets hold a '1' and even ones a '+', so 2004 lands on a plus sign far short of
        // the end: reading stops at the length bound long before all 100,000 terms.
        QTest::newRow("long sum") << u'[' + QStringList(100000, QStringLiteral("1")).join(u'+') + u']' << 2004
                                  << "too long";
    }

    // The offset must match exactly, while only a fragment of the message must appear in it.
    void parseErrors()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(QString, message);
        ExpressionError error;
        QVERIFY(!TextTemplate::parse(text, &error));
        QCOMPARE(error.offset, offset);
        QVERIFY2(error.message.contains(message), qPrintable(error.message));
    }

    // Pins the built-in form's name, data set, A4 landscape paper (297 × 210 mm), margins, and the
    // order and heights of its bands. The last loop holds every object within 277 mm (297 less the
    // 10 mm side margins) and inside its band's height, with 0.001 mm for rounding; a failure
    // names the object's source line.
    void shippedFormReads()
    {
        TemplateReader reader;
        const std::optional<ReportTemplate> t = reader.read(defaultTemplateXml());
        QVERIFY2(t, qPrintable(reader.error().toString()));
        QCOMPARE(t->name, QStringLiteral("چاپ فاکتور فروش"));
        QCOMPARE(t->dataSetName, QStringLiteral("frxDBDataset1"));
        QCOMPARE(t->page.paper, QSizeF(297, 210));
        QCOMPARE(t->page.margins, QMarginsF(10, 5, 10, 5));
        QList<BandKind> kinds;
        QList<double> heights;
        for (const ReportBand &b : t->bands) {
            kinds << b.kind;
            heights << b.height;
        }
        QCOMPARE(kinds, QList<BandKind>({BandKind::PageHeader, BandKind::ColumnHeader, BandKind::MasterData,
                                         BandKind::DetailData, BandKind::DetailFooter}));
        QCOMPARE(heights, QList<double>({60, 10, 0, 5, 41}));
        QCOMPARE(t->object(QStringLiteral("PriceText"))->kind, ObjectKind::Text);
        QCOMPARE(t->object(QStringLiteral("txtCredit"))->kind, ObjectKind::Text);
        QCOMPARE(t->object(QStringLiteral("InvoiceName"))->text, QStringLiteral("فاکتور فروش"));
        QCOMPARE(t->object(QStringLiteral("InvoiceName"))->style.family, QStringLiteral("B Traffic"));
        QCOMPARE(t->object(QStringLiteral("CheckBox1"))->kind, ObjectKind::CheckBox);
        QCOMPARE(t->object(QStringLiteral("CheckBox2"))->kind, ObjectKind::CheckBox);
        for (const ReportBand &b : t->bands)
            for (const ReportObject &o : b.objects)
                QVERIFY2(o.rect.right() <= 277.001 && o.rect.bottom() <= b.height + 0.001,
                         qPrintable(QStringLiteral("line %1").arg(o.line)));
    }

    // Each row gives a template body, the line the error must point at and a fragment of its
    // message, matched regardless of case.
    void readerFaults_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // The body stands from line 2 of a template whose first line opens <report>.
        QTest::newRow("not well formed") << "<band type=\"detailData\" height=\"5\">\n</report>" << 3 << "mismatch";
        QTest::newRow("unknown attribute")
            << "<band type=\"detailData\" height=\"5\">\n<text left=\"0\" top=\"0\" width=\"5\" height=\"5\" "
               "colour=\"red\">x</text></band>"
            << 3 << "no attribute 'colour'";
        QTest::newRow("bad number") << "<band type=\"detailData\" height=\"5O\"/>" << 2 << "not '5O'";
        QTest::newRow("missing size")
            << "<band type=\"detailData\" height=\"5\"><line left=\"0\" top=\"0\" width=\"5\"/></band>" << 2
            << "'height'";
        QTest::newRow("bands out of order")
            << "<band type=\"detailData\" height=\"5\"/>\n<band type=\"pageHeader\" height=\"5\"/>" << 3
            << "must come before";
        QTest::newRow("unknown band") << "<band type=\"summary\" height=\"5\"/>" << 2 << "not a value of 'type'";
        QTest::newRow("unknown side")
            << "<band type=\"detailData\" height=\"5\"><text left=\"0\" top=\"0\" width=\"5\" height=\"5\" "
               "frame=\"left middle\"/></band>"
            << 2 << "'middle'";
        QTest::newRow("unknown object") << "<band type=\"detailData\" height=\"5\"><barcode/></band>" << 2
                                        << "<barcode>";
        QTest::newRow("two objects of one name")
            << "<band type=\"detailData\" height=\"5\">\n<checkbox name=\"A\" left=\"0\" top=\"0\" width=\"5\" "
               "height=\"5\"/>\n<checkbox name=\"A\" left=\"0\" top=\"0\" width=\"5\" height=\"5\"/></band>"
            << 4 << "second object named 'A'";
        QTest::newRow("expression on a later line of its text")
            << "<band type=\"detailData\" height=\"5\"><text left=\"0\" top=\"0\" width=\"5\" height=\"5\">a\n"
               "b [ds.\"X\" +]</text></band>"
            << 3 << "in the expression";
        QTest::newRow("field of another data set")
            << "<band type=\"detailData\" height=\"5\"><text left=\"0\" top=\"0\" width=\"5\" "
               "height=\"5\">[other.\"X\"]</text></band>"
            << 2 << "names the data set 'other'";
        // SUM may name only the detail band, here D; naming Footer is refused on the line holding
        // the footer's text.
        QTest::newRow("sum over a band that is not the detail")
            << "<band type=\"detailData\" name=\"D\" height=\"5\"/>\n<band type=\"detailFooter\" height=\"5\">"
               "<text left=\"0\" top=\"0\" width=\"5\" height=\"5\">[SUM(&lt;ds.\"X\"&gt;, Footer)]</text></band>"
            << 3 << "not the detail band";
    }

    void readerFaults()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(QString, message);
        // Closes the report only when the body does not, so the not-well-formed case keeps its own
        // mismatched closing tag.
        const QString xml = QStringLiteral("<report dataSet=\"ds\">\n") + body
                            + (body.contains(QStringLiteral("</report>")) ? QString() : QStringLiteral("\n</report>"));
        TemplateReader reader;
        // The second argument is the name errors carry in their file field.
        QVERIFY(!reader.read(xml.toUtf8(), QStringLiteral("form.fr3")));
        const TemplateError &e = reader.error();
        QCOMPARE(e.file, QStringLiteral("form.fr3"));
        QCOMPARE(e.line, qint64(line));
        QVERIFY(e.column > 0);
        QVERIFY2(e.message.contains(message, Qt::CaseInsensitive), qPrintable(e.toString()));
    }

    void fileThatCannotBeOpened()
    {
        QTemporaryDir dir;
        TemplateReader reader;
        QVERIFY(!reader.readFile(dir.filePath(QStringLiteral("none.fr3"))));
        QCOMPARE(reader.error().line, qint64(0));
        QVERIFY(!reader.error().message.isEmpty());
    }

    // rowsPerPage gives each page's count of detail rows, and its size is the page count. A
    // trailing 0 marks a page holding only the headers and the footer.
    void layoutOverPages_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::newRow("no records: headers and footer") << 0 << QList<int>({0});
        QTest::newRow("footer fits under the last record") << 21 << QList<int>({21});
        QTest::newRow("footer moves to a page of its own") << 22 << QList<int>({22, 0});
        QTest::newRow("page full of records") << 24 << QList<int>({24, 0});
        QTest::newRow("records flow over") << 25 << QList<int>({24, 1});
        QTest::newRow("two full pages") << 48 << QList<int>({24, 24, 0});
    }

    void layoutOverPages()
    {
        QFETCH(int, records);
        QFETCH(QList<int>, rowsPerPage);
        TemplateReader reader;
        const std::optional<ReportTemplate> t = reader.read(smallTemplate());
        QVERIFY2(t, qPrintable(reader.error().toString()));
        ReportEngine engine;
        const std::optional<PreparedReport> r = engine.prepare(*t, rows(records));
        QVERIFY(r);
        QCOMPARE(r->pageCount(), int(rowsPerPage.size()));
        int next = 1;
        for (int page = 0; page < r->pageCount(); ++page) {
            const QStringList detail = textsStarting(*r, page, QStringLiteral("row "));
            QCOMPARE(int(detail.size()), rowsPerPage[page]);
            for (const QString &text : detail)
                QCOMPARE(text, QStringLiteral("row %1").arg(next++));
            // The page header reads the record that the page starts with.
            const int first = rowsPerPage[page] > 0 ? next - rowsPerPage[page] : qMax(records, 1);
            QCOMPARE(textsStarting(*r, page, QStringLiteral("first")),
                     QStringList(records ? QStringLiteral("first %1").arg(first) : QStringLiteral("first ")));
            QCOMPARE(textsStarting(*r, page, QStringLiteral("heading")).size(), 1);
            const bool last = page == r->pageCount() - 1;
            QCOMPARE(textsStarting(*r, page, QStringLiteral("footer")).size(), last ? 1 : 0);
        }
        // The footer's SUM runs over every record, e.g. 21 records give 21 × 22 / 2 = 231; with
        // none, Row prints empty and SUM prints 0, hence the two blanks.
        QCOMPARE(textsStarting(*r, r->pageCount() - 1, QStringLiteral("footer")).first(),
                 records ? QStringLiteral("footer %1 %2").arg(records).arg(records * (records + 1) / 2)
                         : QStringLiteral("footer  0"));
        // Records stand one under the other below the headers.
        const QList<PlacedItem> items = r->pages.first().items;
        // Row 2 stands at 10 mm top margin + 30 mm of headers + 10 mm for row 1 = 50 mm.
        for (const PlacedItem &item : items)
            if (item.text == u"row 2")
                QCOMPARE(item.rect.top(), 10.0 + 30 + 10);
    }

    // A 300 mm detail band cannot fit the 277 mm usable height at all, yet prepare must still
    // return a finished report.
    void bandTallerThanAPageStillEnds()
    {
        TemplateReader reader;
        const std::optional<ReportTemplate> t = reader.read(smallTemplate(300));
        QVERIFY(t);
        const std::optional<PreparedReport> r = ReportEngine().prepare(*t, rows(2));
        QVERIFY(r);
        QCOMPARE(r->pageCount(), 3); // one record a page, then the footer
    }

    // The template reads Row but the data set only has Line, so prepare fails and its error points
    // at the template line of the first object reading the absent column.
    void unknownColumnNamesItsObject()
    {
        TemplateReader reader;
        const std::optional<ReportTemplate> t = reader.read(smallTemplate());
        QVERIFY(t);
        DataSet other(QStringLiteral("ds"), {QStringLiteral("Line")});
        ReportEngine engine;
        QVERIFY(!engine.prepare(*t, other));
        QCOMPARE(engine.error().line, qint64(3)); // the page header's text, the first to read "Row"
        QVERIFY(engine.error().message.contains(QStringLiteral("'Row'")));
    }
};

QTEST_GUILESS_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
