/*
 * Drives the print preview window and the printDocument entry point against a test database.
 * insertInvoice stores a document, prepared turns it into a PreparedReport through InvoicePrint,
 * and each test either opens a ReportPreview on it or calls printDocument. It then checks pages,
 * direction, toolbar, exports and the message boxes shown on refusal. Modal windows are handled by
 * polling: PreviewCloser shuts the preview that printDocument opens, and test::ModalAnswerer
 * records and answers message boxes. Every test first opens its own home and database through
 * test::TestHome, since all helpers write through AppState's shared database.
 */
#include "appstate.h"
#include "defaulttemplate.h"
#include "guitest.h"
#include "invoiceprint.h"
#include "printdocument.h"
#include "reportpreview.h"
#include "theme.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

using namespace sarvek;

namespace {

Database &db()
{
    return AppState::instance().database;
}

// A stored invoice of `lines` lines of 2 × 1,500,000 rials less 100,000 at 9 % tax.
void insertInvoice(int number, int lines)
{
    // Settings, a customer and an article go in first so the printed header and lines have names
    // to show.
    db().exec(QStringLiteral("INSERT INTO Settings (COMP_Name) VALUES (?)"), {QStringLiteral("شرکت نمونه")});
    db().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (1, ?)"), {QStringLiteral("خریدار")});
    db().exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale) VALUES (1, ?, ?)"),
              {QStringLiteral("کارتخوان"), QStringLiteral("دستگاه")});
    // The header is stored under InvoiceModeCode, the kind every test here prints, with 9 % tax
    // and customer 1 from above.
    db().exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, "
                             "ILST_Mode, ILST_CUST_Code) VALUES (?, '1403/01/15', 9, '0', ?, 1)"),
              {number, InvoiceModeCode});
    db().transaction([&] {
        for (int row = 1; row <= lines; ++row)
            db().exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, "
                                     "Inv_Fee, Inv_Discount, Inv_ILST_Mode) VALUES (?, ?, 1, 2, 1500000, 100000, ?)"),
                      {number, row, InvoiceModeCode});
    });
}

// Aborts the whole run with the failure's place rather than returning, since no caller can go on
// without a report; the template comes from the application folder.
report::PreparedReport prepared(const QString &number)
{
    report::InvoicePrint print(db(), AppState::instance().folders.appDir);
    std::optional<report::PreparedReport> r = print.prepare(number, InvoiceModeCode);
    if (!r)
        qFatal("the print failed: %s", qPrintable(print.failure().place.toString()));
    return *r;
}

// Runs poppler's pdfinfo and returns the value of its Pages line, skipping the six characters of
// "Pages:"; it waits at most 30 s, and an empty string means no such line was read.
QString pdfInfoPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed();
    return {};
}

// Watches for the preview that printDocument opens, notes what it shows and closes it.
class PreviewCloser : public QObject
{
public:
    // A 20 ms timer polls for the active modal widget, because printDocument shows the preview
    // modally and does not return until it closes, while the timer keeps firing inside that modal
    // loop. Each ReportPreview found has its title, page count and PDF export action noted before
    // it is rejected, so previewsSeen counts the previews opened.
    PreviewCloser()
    {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            auto *preview = qobject_cast<ui::ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            ++previewsSeen;
            title = preview->windowTitle();
            pages = preview->report().pageCount();
            suggestedPdf = preview->findChild<QAction *>(QStringLiteral("actExportPdf")) != nullptr;
            preview->reject();
        });
        mTimer.start(20);
    }

    // Read after printDocument returns; zero previews means a refusal came before any preview
    // opened.
    int previewsSeen = 0;
    int pages = 0;
    QString title;
    bool suggestedPdf = false;

private:
    QTimer mTimer;
};

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    // Registers the interface font once, before any window is built.
    void initTestCase()
    {
        ui::interfaceFont(13);
    }

    void previewShowsEveryPageRightToLeft()
    {
        test::TestHome home;
        home.openDatabase();
        insertInvoice(4, 60);
        // 60 lines need three pages, at 26 lines under the headers of a page.
        ui::ReportPreview preview(prepared(QStringLiteral("4")));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // QPrintPreviewWidget builds its pages on update, so updatePreview runs before pageCount
        // is read.
        preview.previewWidget()->updatePreview();
        QCOMPARE(preview.previewWidget()->pageCount(), 3);
        QCOMPARE(preview.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(preview.windowTitle(), QStringLiteral("چاپ فاکتور فروش"));
        QCOMPARE(preview.printer()->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(preview.printer()->pageLayout().pageSize().id(), QPageSize::A4);
        const QList<QAction *> tools = preview.findChild<QToolBar *>()->actions();
        QVERIFY(tools.contains(preview.pdfAction()));
        QVERIFY(tools.contains(preview.jpegAction()));
        // The window fits the screen it opens on, however small (the test screen is smaller
        // than the preview would like).
        const QRect room = preview.screen()->availableGeometry();
        // Guards the next check: on a screen big enough for the preferred size, fitting inside it
        // would prove nothing about shrinking to fit.
        QVERIFY2(room.width() < 1180 || room.height() < 820, "the screen leaves nothing to fit");
        QVERIFY(room.contains(preview.frameGeometry()));
        // Qt's own tools speak Persian too ("Fit width", "Page setup", ...).
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
        for (const QAction *tool : tools) {
            const QString text = tool->text() + u' ' + tool->toolTip();
            // PDF and JPEG are removed before looking for two or more Latin letters, since those
            // names stay as written; separators carry no text.
            QVERIFY2(tool->isSeparator() || !latin.match(QString(text).remove(QStringLiteral("PDF")).remove(QStringLiteral("JPEG"))).hasMatch(),
                     qPrintable(text));
        }
        test::saveShot(&preview, QStringLiteral("report-preview"));
    }

    // Prints through the preview's own QPrinter set to PDF output, so the real print path runs
    // without a physical printer; 30 lines make two pages.
    void printingGoesThroughThePrinter()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is needed to read the printed file");
        test::TestHome home;
        home.openDatabase();
        insertInvoice(4, 30);
        ui::ReportPreview preview(prepared(QStringLiteral("4")));
        const QString path = home.path() + QStringLiteral("/printed.pdf");
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(path);
        preview.previewWidget()->print();
        QCOMPARE(pdfInfoPages(path), QStringLiteral("2"));
    }

    // After the two good exports, exporting into a folder that does not exist fails and shows
    // exactly one message box under the application title; answerOk dismisses it so the call can
    // return.
    void exportsFromThePreview()
    {
        test::TestHome home;
        home.openDatabase();
        insertInvoice(4, 1);
        ui::ReportPreview preview(prepared(QStringLiteral("4")));
        QVERIFY(preview.exportPdf(home.path() + QStringLiteral("/a.pdf")));
        QVERIFY(QFile::exists(home.path() + QStringLiteral("/a.pdf")));
        QVERIFY(preview.exportJpeg(home.path() + QStringLiteral("/a.jpg")));
        QVERIFY(!QImage(home.path() + QStringLiteral("/a.jpg")).isNull());

        test::ModalAnswerer answerer;
        answerer.answerOk();
        QVERIFY(!preview.exportPdf(home.path() + QStringLiteral("/missing/folder/b.pdf")));
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.first().caption, applicationTitle());
        QVERIFY(answerer.seen.first().text.startsWith(QStringLiteral("فایل خروجی ساخته نشد.")));
    }

    // 140 lines make six pages, so the JPEG export runs long enough for its progress dialog. The
    // zero-interval timer only fires while the export lets events through, and it counts the times
    // the dialog is visible. The dialog must be gone afterwards, and long.jpg must yield six
    // long_*.jpg files, one per page.
    void longExportShowsItsProgress()
    {
        test::TestHome home;
        home.openDatabase();
        insertInvoice(4, 140);
        ui::ReportPreview preview(prepared(QStringLiteral("4")));
        QCOMPARE(preview.report().pageCount(), 6);
        int progressSeen = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (auto *p = preview.findChild<QProgressDialog *>(); p && p->isVisible())
                ++progressSeen;
        });
        watch.start(0);
        QVERIFY(preview.exportJpeg(home.path() + QStringLiteral("/long.jpg")));
        QVERIFY(progressSeen > 0);
        QVERIFY(!preview.findChild<QProgressDialog *>()); // gone when the export ends
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("long_*.jpg")}).size(), 6);
    }

    // Forty lines, two pages; no message box may appear, and the template file must exist in the
    // application folder once printing has run.
    void printDocumentOpensThePreview()
    {
        test::TestHome home;
        home.openDatabase();
        insertInvoice(12, 40);
        PreviewCloser closer;
        test::ModalAnswerer answerer;
        ui::printDocument(nullptr, QStringLiteral("12"), InvoiceModeCode);
        QCOMPARE(closer.previewsSeen, 1);
        QCOMPARE(closer.pages, 2);
        QCOMPARE(closer.title, QStringLiteral("چاپ فاکتور فروش"));
        QVERIFY(closer.suggestedPdf);
        QCOMPARE(answerer.seen.size(), 0);
        QVERIFY(QFile::exists(AppState::instance().folders.appDir + report::InvoiceTemplateFileName));
    }

    // The not-a-number message wraps the number in the Unicode isolate marks U+2068 and U+2069 so
    // it stays whole inside right-to-left text. A broken template is reported under the
    // application title with the line and column of the fault.
    void printDocumentRefusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("breakTemplate");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("not a number") << QStringLiteral("12a") << false << QStringLiteral("هشدار")
                                      << QStringLiteral("شماره سند «\u206812a\u2069» عدد نیست و چاپ نمی شود.");
        QTest::newRow("not stored") << QStringLiteral("77") << false << QStringLiteral("هشدار")
                                    << QStringLiteral("سندی با شماره 77 برای چاپ پیدا نشد.");
        QTest::newRow("broken template") << QStringLiteral("12") << true << applicationTitle()
                                         << QStringLiteral("سطر 3، ستون");
    }

    void printDocumentRefusals()
    {
        QFETCH(QString, number);
        QFETCH(bool, breakTemplate);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        test::TestHome home;
        home.openDatabase();
        insertInvoice(12, 1);
        if (breakTemplate) {
            QFile file(AppState::instance().folders.appDir + report::InvoiceTemplateFileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<report dataSet=\"frxDBDataset1\">\n<band type=\"pageHeader\" height=\"60\">\n</report>\n");
        }
        PreviewCloser closer;
        test::ModalAnswerer answerer;
        answerer.answerOk();
        // A refusal must come as one box, and no preview may open.
        ui::printDocument(nullptr, number, InvoiceModeCode);
        QCOMPARE(closer.previewsSeen, 0);
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen.first().caption, caption);
        QVERIFY2(answerer.seen.first().text.contains(text), qPrintable(answerer.describe()));
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
