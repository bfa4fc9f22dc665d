// Two programs on one database file: locks, change detection, numbers, lists and restore.
// "Another program" is a second connection to the file (in this process or in a child
// process running the writer beside these tests).

#include "appstate.h"
#include "databasebackup.h"
#include "documentregister.h"
#include "documentrepository.h"
#include "framehost.h"
#include "frameregistry.h"
#include "guitest.h"
#include "invoiceeditor.h"
#include "ksbutton.h"
#include "loginwindow.h"
#include "grid.h"
#include "mainwindow.h"
#include "messagebox.h"
#include "pagedquery.h"
#include "querygridmodel.h"
#include "registerquery.h"
#include "settingsframe.h"
#include "uitexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace sarvek;
using namespace sarvek::test;
using namespace sarvek::ui;

namespace {

Database &live()
{
    return AppState::instance().database;
}

Document document(double number, const QString &mode, const QString &comment)
{
    Document d;
    d.number = number;
    d.mode = mode;
    d.date = QStringLiteral("1405/02/01");
    d.taxPercent = 9;
    d.sellMode = QStringLiteral("0");
    d.customerCode = 7;
    d.comment = comment;
    d.lines = {{"1", "10", "", "2", "", "1000", "0"}};
    return d;
}

QString storedComment(const Database &db, double number, const QString &mode)
{
    const std::optional<Document> d = DocumentRepository(const_cast<Database &>(db)).load(number, mode);
    return d ? d->comment : QStringLiteral("(none)");
}

// This program's database in a fresh home, and another program's connection to the same file.
struct TwoPrograms
{
    TwoPrograms()
    {
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        other.open(live().path());
        live().exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (7, 'شرکت آلفا')"));
        live().exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Price) VALUES (10, 'کالا', 1000)"));
        host.resize(1356, 560);
        host.show();
    }

    TestHome home;
    // This program's content area, where its frames open.
    FrameHost host;
    Database other;
    DocumentRepository mine{live()};
    DocumentRepository theirs{other};
};

// The editor of one kind opened in a frame host, as the main window opens it.
InvoiceEditor *openEditor(FrameHost &host, int mode, const QString &number, const QString &kind = InvoiceModeCode)
{
    AppState::instance().invoiceEditorMode = mode;
    AppState::instance().selectedInvoiceIndex = number;
    return qobject_cast<InvoiceEditor *>(
        host.showFrame(kind == InvoiceModeCode ? QStringLiteral("frmInvoice") : QStringLiteral("frmPreInvoice")));
}

// A file as an earlier version left it when two programs took the same numbers: invoice 1
// stored twice alike, invoice 2 twice with different data and the lines of both, invoice 3
// three times (the first and last alike), beside pre-invoice 2 and invoice 5.
void writeFileWithTwins(const QString &path)
{
    Database old;
    old.open(path);
    old.exec(QStringLiteral("DROP INDEX uxInvoiceListIndexMode"));
    old.exec(QStringLiteral("PRAGMA user_version = 3"));
    auto header = [&](int number, const char *mode, const char *comment) {
        old.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_Mode, ILST_Comment, ILST_CUST_Code) "
                                "VALUES (?, '1404/01/01', ?, ?, 7)"),
                 {number, QLatin1StringView(mode), QString::fromUtf8(comment)});
    };
    header(1, "1", "a");
    header(1, "1", "a");
    header(2, "1", "old");
    header(2, "1", "new");
    header(2, "0", "pre");
    header(5, "1", "five");
    header(3, "1", "c");
    header(3, "1", "c2");
    header(3, "1", "c");
    for (int row : {1, 2})
        old.exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_QTY, Inv_Fee, Inv_Discount, Inv_ILST_Mode) "
                                "VALUES (2, ?, 1, 100, 0, '1')"),
                 {row});
}

// Headers as a page reader lists them: date, number and kind of each, joined by spaces.
QString pagedRows(const Database &db, PagedQuery query, int pageSize)
{
    QStringList rows;
    while (!query.atEnd())
        query.fetch(db, pageSize, [&](const QSqlQuery &q) {
            rows << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
        });
    return rows.join(u' ');
}

void addHeader(const Database &db, const QVariant &number, const QVariant &date, const QString &mode, int customer)
{
    db.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?, ?)"),
            {number, date, mode, customer});
}

// Another program on the same file: the document writer in a child process (see
// tools/documentwriter.cpp), writing through the core's save or the editor's.
class WriterProcess
{
public:
    WriterProcess(const QString &path, const QString &kind, int id, int seconds, int pauseMs)
    {
        mProcess.start(QStringLiteral(SARVEK_DOCUMENT_WRITER),
                       {path, kind, QString::number(id), QString::number(seconds), QString::number(pauseMs)});
    }
    ~WriterProcess()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished();
        }
    }

    bool running() const { return mProcess.state() != QProcess::NotRunning; }
    // Waits until it has reported something.
    bool started() { return mProcess.waitForReadyRead(20000); }
    // Waits for its end; true when it ended well.
    bool finish()
    {
        if (running() && !mProcess.waitForFinished(60000))
            return false;
        mLines = QString::fromUtf8(mProcess.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return mProcess.exitStatus() == QProcess::NormalExit && mProcess.exitCode() == 0;
    }
    // Its reports whose first word is `event`, without that word.
    QStringList reports(const QString &event) const
    {
        QStringList found;
        for (const QString &line : mLines)
            if (line.section(u' ', 0, 0) == event)
                found << line.section(u' ', 1);
        return found;
    }
    QString errors() const { return reports(QStringLiteral("error")).join(u'\n') + mProcess.errorString(); }

private:
    QProcess mProcess;
    QStringList mLines;
};

// What the writers expect to find: customer 7, product 10 and an invoice 1 they add lines to.
void seedForWriters(const Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (7, 'شرکت آلفا')"));
    db.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Price) VALUES (10, 'کالا', 1000)"));
    QVERIFY(DocumentRepository(const_cast<Database &>(db)).save(document(1, InvoiceModeCode, QStringLiteral("shared"))).saved());
}

// Every invoice a writer reported saved is stored with its own comment and line.
void checkNewInvoices(const Database &db, const QStringList &reports, QSet<double> &numbers)
{
    DocumentRepository docs(const_cast<Database &>(db));
    for (const QString &report : reports) {
        const double number = report.section(u' ', 0, 0).toDouble();
        const QString comment = report.section(u' ', 1);
        QVERIFY2(!numbers.contains(number), qPrintable(QStringLiteral("number %1 reported twice").arg(number)));
        numbers.insert(number);
        const std::optional<Document> doc = docs.load(number, InvoiceModeCode);
        QVERIFY2(doc, qPrintable(QStringLiteral("invoice %1 (%2) is gone").arg(number).arg(comment)));
        QCOMPARE(doc->comment, comment);
        QCOMPARE(doc->lines.size(), 1);
        const int id = comment.section(u':', 0, 0).toInt();
        const int seq = comment.section(u':', 1).toInt();
        QCOMPARE(doc->lines[0].quantity, QString::number(id * 1000000 + seq));
    }
}

// Answers each message box as it comes (no when it asks, else its one button), keeping its
// text and, when SARVEK_SHOTS names a folder, its picture as <name>-<n>.png.
class ShotAnswerer : public QObject
{
public:
    explicit ShotAnswerer(const QString &name)
        : mName(name)
    {
        connect(&mTimer, &QTimer::timeout, this, &ShotAnswerer::poll);
        mTimer.start(20);
    }

    QStringList texts;

private:
    void poll()
    {
        auto *form = qobject_cast<MessageForm *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible() || form == mAnswered)
            return;
        mAnswered = form;
        texts << form->text();
        saveShot(form, QStringLiteral("%1-%2").arg(mName).arg(texts.size()));
        click(form->abortButton()->isVisible() ? form->abortButton() : form->okButton());
    }

    QString mName;
    QTimer mTimer;
    QPointer<MessageForm> mAnswered;
};

} // namespace

class TestSharedFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFrames(); }

    // A writer waits for another program's write lock and, when it is not given up in time,
    // fails as busy; reading goes on meanwhile, and writing works once the lock is free.
    void aWriterWaitsForTheLockThenFailsAsBusy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.db"));
        Database first;
        first.open(path);
        Database second;
        second.setBusyTimeout(300);
        second.open(path);
        first.transaction([&] {
            first.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (1)"));
            QCOMPARE(second.scalar(QStringLiteral("SELECT count(*) FROM Articles")).toInt(), 0);
            QElapsedTimer waited;
            waited.start();
            try {
                second.transaction([&] { second.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (2)")); });
                QFAIL("the second writer did not wait for the first");
            } catch (const DbError &e) {
                QVERIFY2(e.isBusy(), qPrintable(e.message()));
            }
            QVERIFY2(waited.elapsed() >= 250, qPrintable(QString::number(waited.elapsed())));
        });
        second.transaction([&] { second.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code) VALUES (2)")); });
        QCOMPARE(first.scalar(QStringLiteral("SELECT group_concat(ARTC_Code) FROM Articles")).toString(),
                 QStringLiteral("1.0,2.0"));
    }

    void dataVersionMovesOnlyForOtherProgramsChanges()
    {
        TwoPrograms p;
        const qint64 start = live().dataVersion();
        p.mine.save(document(1, InvoiceModeCode, QStringLiteral("mine")));
        QCOMPARE(live().dataVersion(), start);
        p.theirs.save(document(2, InvoiceModeCode, QStringLiteral("theirs")));
        const qint64 afterTheirs = live().dataVersion();
        QVERIFY(afterTheirs != start);
        QCOMPARE(live().dataVersion(), afterTheirs);
    }

    // A file written before numbers were unique: exact copies go, every other twin keeps its
    // data under the next free number with a copy of the lines, and the database refuses
    // twins from then on.
    void twinsStoredEarlierAreSeparated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.db"));
        writeFileWithTwins(path);
        Database db;
        db.open(path);
        QCOMPARE(db.schemaVersion(), Database::latestSchemaVersion());
        const QVector<RenumberedDocument> moved = db.renumberedDocuments();
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved[0].mode, InvoiceModeCode);
        QCOMPARE(moved[0].oldNumber, 2.0);
        QCOMPARE(moved[0].newNumber, 6.0);
        QCOMPARE(moved[1].oldNumber, 3.0);
        QCOMPARE(moved[1].newNumber, 7.0);

        QStringList stored;
        QSqlQuery q = db.exec(QStringLiteral("SELECT ILST_Index, ILST_Mode, ILST_Comment, "
                                             "(SELECT count(*) FROM Invoice WHERE Inv_ILST_Index = ILST_Index AND Inv_ILST_Mode = ILST_Mode) "
                                             "FROM InvoiceList ORDER BY ILST_Mode, ILST_Index"));
        while (q.next())
            stored << QStringLiteral("%1/%2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString()).arg(q.value(3).toInt());
        QCOMPARE(stored, (QStringList{"2/0 pre 0", "1/1 a 0", "2/1 new 2", "3/1 c 0", "5/1 five 0", "6/1 old 2", "7/1 c2 0"}));

        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Mode) VALUES (2, '1')")));
        db.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Mode) VALUES (2, '2')"));
        db.close();
        db.open(path);
        QVERIFY(db.renumberedDocuments().isEmpty());
    }

    void theUserIsToldWhichDocumentsGotNewNumbers()
    {
        TestHome home;
        writeFileWithTwins(AppState::instance().folders.dataBaseDir + DatabaseBaseName + QStringLiteral(".db"));
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        ShotAnswerer answers(QStringLiteral("renumbered"));
        MainWindow window;
        window.show();
        QTRY_COMPARE(answers.texts.size(), 1);
        const QString text = answers.texts[0];
        QVERIFY2(text.contains(QStringLiteral("فاکتور شماره 2: اکنون شماره 6")) && text.contains(QStringLiteral("شماره 3: اکنون شماره 7")),
                 qPrintable(text));
        QVERIFY(live().renumberedDocuments().isEmpty());
    }

    void saveRefusesWhatAnotherProgramStored()
    {
        TwoPrograms p;
        // A new document whose number another program took.
        QVERIFY(p.theirs.save(document(1, InvoiceModeCode, QStringLiteral("theirs"))).saved());
        SaveResult r = p.mine.save(document(1, InvoiceModeCode, QStringLiteral("mine")));
        QCOMPARE(r.outcome, SaveOutcome::NumberTaken);
        QCOMPARE(r.freeNumber, 2.0);
        QCOMPARE(storedComment(live(), 1, InvoiceModeCode), QStringLiteral("theirs"));

        // An edit of a document another program changed since it was read.
        Document mine = *p.mine.load(1, InvoiceModeCode);
        Document theirs = *p.theirs.load(1, InvoiceModeCode);
        theirs.comment = QStringLiteral("theirs, changed");
        const SaveResult theirSave = p.theirs.save(theirs);
        QVERIFY(theirSave.saved());
        mine.comment = QStringLiteral("mine, changed");
        r = p.mine.save(mine);
        QCOMPARE(r.outcome, SaveOutcome::ChangedMeanwhile);
        QCOMPARE(r.revision, theirSave.revision);
        QCOMPARE(storedComment(live(), 1, InvoiceModeCode), QStringLiteral("theirs, changed"));
        mine.revision = r.revision; // the user chose to save over it
        r = p.mine.save(mine);
        QVERIFY(r.saved());
        QCOMPARE(storedComment(p.other, 1, InvoiceModeCode), QStringLiteral("mine, changed"));
        QCOMPARE(r.revision, p.theirs.load(1, InvoiceModeCode)->revision);

        // Saving the same document again needs nothing new; one deleted meanwhile does.
        mine.revision = r.revision;
        QVERIFY(p.mine.save(mine).saved());
        p.theirs.remove(1, InvoiceModeCode);
        r = p.mine.save(mine);
        QCOMPARE(r.outcome, SaveOutcome::DeletedMeanwhile);
        QVERIFY(!p.theirs.exists(1, InvoiceModeCode));
        mine.revision.clear();
        QVERIFY(p.mine.save(mine).saved());
        QCOMPARE(storedComment(p.other, 1, InvoiceModeCode), QStringLiteral("mine, changed"));
    }

    void conversionRemovesOnlyThePreInvoiceItWasReadFrom()
    {
        TwoPrograms p;
        QVERIFY(p.theirs.save(document(4, PreInvoiceModeCode, QStringLiteral("theirs"))).saved());
        // A pre-invoice never stored, bearing the number of theirs.
        SaveResult r = p.mine.convertToInvoice(document(4, PreInvoiceModeCode, QStringLiteral("mine")), QStringLiteral("1405/03/01"));
        QCOMPARE(r.outcome, SaveOutcome::NumberTaken);
        QVERIFY(p.mine.exists(4, PreInvoiceModeCode));
        QCOMPARE(p.mine.count(), 1);

        Document mine = *p.mine.load(4, PreInvoiceModeCode);
        Document theirs = *p.theirs.load(4, PreInvoiceModeCode);
        theirs.comment = QStringLiteral("changed");
        QVERIFY(p.theirs.save(theirs).saved());
        r = p.mine.convertToInvoice(mine, QStringLiteral("1405/03/01"));
        QCOMPARE(r.outcome, SaveOutcome::ChangedMeanwhile);
        QCOMPARE(p.mine.count(), 1);

        // Another program converted it first.
        mine.revision = r.revision;
        QVERIFY(p.theirs.convertToInvoice(*p.theirs.load(4, PreInvoiceModeCode), QStringLiteral("1405/03/01")).saved());
        r = p.mine.convertToInvoice(mine, QStringLiteral("1405/03/01"));
        QCOMPARE(r.outcome, SaveOutcome::DeletedMeanwhile);
        QVERIFY(p.mine.exists(1, InvoiceModeCode));
        QVERIFY(!p.mine.exists(2, InvoiceModeCode));
    }

    // Every page size lists exactly the same rows in the same order, newest first; rows tied
    // on date and number (other kinds, a customer code stored twice) are told apart, and rows
    // without date or number come last.
    void everyPageSizeListsTheSameRows_data()
    {
        QTest::addColumn<int>("pageSize");
        for (int size : {1, 2, 3, 7, 100})
            QTest::addRow("pages of %d", size) << size;
    }

    void everyPageSizeListsTheSameRows()
    {
        QFETCH(int, pageSize);
        TestHome home;
        home.openDatabase();
        Database &db = live();
        for (int id : {1, 2, 2})
            db.exec(QStringLiteral("INSERT INTO Customers (CUST_ID, CUST_Name) VALUES (?, 'c')"), {id});
        addHeader(db, 1, QStringLiteral("1403/01/01"), InvoiceModeCode, 1);
        addHeader(db, 2, QStringLiteral("1403/01/01"), InvoiceModeCode, 2);
        addHeader(db, 2, QStringLiteral("1403/01/01"), ExtraModeCode, 1);
        addHeader(db, 3, QStringLiteral("1402/12/29"), InvoiceModeCode, 1);
        addHeader(db, 4, QVariant(QMetaType(QMetaType::QString)), InvoiceModeCode, 1);
        addHeader(db, QVariant(QMetaType(QMetaType::Double)), QStringLiteral("1403/02/02"), InvoiceModeCode, 1);
        addHeader(db, 5, QStringLiteral("1404/01/01"), PreInvoiceModeCode, 1);
        addHeader(db, 6, QStringLiteral("1403/06/01"), InvoiceModeCode, 3); // no such customer

        // Ties go newest row first: the extra kind's number 2 was stored after the invoice.
        const QString expected = QStringLiteral("1403/01/01/2/2 1403/01/01/2/1 1403/01/01/2/1 1403/01/01/1/1 "
                                                "1402/12/29/3/1 1403/02/02//1 /4/1");
        const PagedQuery register_ = newestDocumentsFirst(
            QStringLiteral("ILST_Date, ILST_Index, ILST_Mode"), RegisterQuery::all(InvoiceModeCode).pages().parts().where,
            RegisterQuery::all(InvoiceModeCode).values());
        QCOMPARE(pagedRows(db, register_, pageSize), expected);
        const PagedQuery search = newestDocumentsFirst(QStringLiteral("ILST_Date, ILST_Index, ILST_Mode"), {}, {});
        QCOMPARE(pagedRows(db, search, pageSize).split(u' ').size(),
                 db.scalar(QStringLiteral("SELECT count(*) FROM InvoiceList JOIN Customers ON ILST_CUST_Code = CUST_ID")).toInt());
    }

    // Between two pages another program saves, and then this one saves too: nothing of the
    // list holds the file. A document added meanwhile after the rows read shows up once.
    void aListBeingReadLetsEveryoneWrite()
    {
        TwoPrograms p;
        for (int n = 1; n <= 10; ++n)
            QVERIFY(p.mine.save(document(n, InvoiceModeCode, QString::number(n))).saved());
        PagedQuery pages = RegisterQuery::all(InvoiceModeCode).pages();
        QStringList numbers;
        const auto read = [&](const QSqlQuery &q) { numbers << q.value(0).toString(); };
        QCOMPARE(pages.fetch(live(), 4, read), 4);

        Document older = document(0.5, InvoiceModeCode, QStringLiteral("older"));
        older.date = QStringLiteral("1400/01/01");
        QVERIFY(p.theirs.save(older).saved());
        QVERIFY(p.mine.save(document(11, InvoiceModeCode, QStringLiteral("mine"))).saved());

        while (!pages.atEnd())
            pages.fetch(live(), 4, read);
        QCOMPARE(numbers.join(u' '), QStringLiteral("10 9 8 7 6 5 4 3 2 1 0.5"));
    }

    // A register brought to the front (or its window activated) after another program saved
    // lists the new document and keeps the current one; one with no change reads nothing.
    void aRegisterShowsWhatAnotherProgramSaved()
    {
        TwoPrograms p;
        for (int n = 1; n <= 5; ++n)
            QVERIFY(p.mine.save(document(n, InvoiceModeCode, QString::number(n))).saved());
        auto *reg = qobject_cast<DocumentRegister *>(p.host.showFrame(QStringLiteral("frmInvoices")));
        auto *model = static_cast<QueryGridModel *>(reg->grid()->model());
        reg->grid()->setCurrentRow(2);
        QCOMPARE(reg->grid()->currentCell(DocumentRegister::ColNumber), QStringLiteral("3"));

        QVERIFY(p.theirs.save(document(6, InvoiceModeCode, QStringLiteral("theirs"))).saved());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&p.host, &activate);
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(reg->grid()->cell(0, DocumentRegister::ColNumber), QStringLiteral("6"));
        QCOMPARE(reg->grid()->currentCell(DocumentRegister::ColNumber), QStringLiteral("3"));

        p.theirs.remove(3, InvoiceModeCode);
        p.host.showFrame(QStringLiteral("frmPreInvoices"));
        p.host.showFrame(QStringLiteral("frmInvoices"));
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(reg->grid()->currentRow(), 3);

        // The first document of the extra kind, which the register lists beside its own.
        QVERIFY(p.theirs.save(document(50, ExtraModeCode, QStringLiteral("extra"))).saved());
        QApplication::sendEvent(&p.host, &activate);
        QCOMPARE(model->rowCount(), 6);
        QStringList numbers;
        for (int r = 0; r < model->rowCount(); ++r)
            numbers << reg->grid()->cell(r, DocumentRegister::ColNumber);
        QVERIFY2(numbers.contains(QStringLiteral("50")), qPrintable(numbers.join(u',')));
    }

    // A restore waits until no other program has the database open; then a program that
    // opens it reads the restored data.
    void restoreRefusesWhileAnotherProgramHasTheFile()
    {
        TwoPrograms p;
        QVERIFY(p.mine.save(document(1, InvoiceModeCode, QStringLiteral("backed up"))).saved());
        DatabaseBackup::backup(live(), p.home.path());
        QVERIFY(p.theirs.save(document(2, InvoiceModeCode, QStringLiteral("theirs"))).saved());
        try {
            DatabaseBackup::restore(live(), p.home.path());
            QFAIL("the restore replaced a file another program has open");
        } catch (const DbError &e) {
            QVERIFY2(e.kind() == DbError::OpenElsewhere, qPrintable(e.message()));
        }
        QVERIFY(live().isOpen());
        QVERIFY(p.mine.exists(2, InvoiceModeCode));
        QVERIFY(p.theirs.save(document(3, InvoiceModeCode, QStringLiteral("theirs"))).saved());
        QVERIFY(p.mine.save(document(4, InvoiceModeCode, QStringLiteral("mine"))).saved());
        QCOMPARE(p.theirs.count(), 4);

        p.other.close();
        DatabaseBackup::restore(live(), p.home.path());
        QCOMPARE(p.mine.count(), 1);
        p.other.open(live().path());
        QCOMPARE(p.theirs.count(), 1);
        QCOMPARE(storedComment(p.other, 1, InvoiceModeCode), QStringLiteral("backed up"));
    }

    // Two programs write for a few seconds, one through the core's save and one through the
    // editor's, both taking the next number as they start a document and adding lines to
    // one shared invoice: every save reported done is stored as it was saved, no number is
    // used twice, and no line added to the shared invoice is lost.
    void twoWritersLoseNothing()
    {
        TestHome home;
        home.openDatabase();
        seedForWriters(live());
        const QString path = live().path();
        live().close();
        WriterProcess core(path, QStringLiteral("core"), 1, 3, 5);
        WriterProcess editor(path, QStringLiteral("editor"), 2, 3, 5);
        QVERIFY2(core.finish(), qPrintable(core.errors()));
        QVERIFY2(editor.finish(), qPrintable(editor.errors()));
        QCOMPARE(core.reports(QStringLiteral("error")), QStringList());
        QCOMPARE(editor.reports(QStringLiteral("error")), QStringList());

        home.openDatabase();
        QSet<double> numbers{1};
        checkNewInvoices(live(), core.reports(QStringLiteral("new")), numbers);
        checkNewInvoices(live(), editor.reports(QStringLiteral("new")), numbers);
        QVERIFY(!core.reports(QStringLiteral("new")).isEmpty() && !editor.reports(QStringLiteral("new")).isEmpty());
        QCOMPARE(DocumentRepository(live()).count(), numbers.size());
        QVERIFY2(core.reports(QStringLiteral("taken")).size() + editor.reports(QStringLiteral("taken")).size() > 0,
                 "the writers never met on a number");

        QStringList added = core.reports(QStringLiteral("line")) + editor.reports(QStringLiteral("line"));
        QStringList stored;
        const std::optional<Document> shared = DocumentRepository(live()).load(1, InvoiceModeCode);
        for (const DocumentLine &line : shared->lines)
            stored << line.quantity;
        stored.removeOne(QStringLiteral("2")); // the line it started with
        added.sort();
        stored.sort();
        QCOMPARE(stored, added);
    }

    // A register reads part of a long list while another program saves: this program keeps
    // saving, the register keeps scrolling, and it shows everything once it comes to the front.
    void aRegisterStaysOpenWhileAnotherProgramSaves()
    {
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        seedForWriters(live());
        DocumentRepository mine(live());
        live().transaction([&] {
            for (int n = 2; n <= 1200; ++n)
                mine.save(document(n, InvoiceModeCode, QStringLiteral("old")));
        });
        FrameHost host;
        host.resize(1356, 560);
        host.show();
        auto *reg = qobject_cast<DocumentRegister *>(host.showFrame(QStringLiteral("frmInvoices")));
        auto *model = static_cast<QueryGridModel *>(reg->grid()->model());
        QVERIFY(model->canFetchMore({}));

        WriterProcess other(live().path(), QStringLiteral("core"), 1, 2, 2);
        QVERIFY(other.started());
        ModalAnswerer answers;
        int saved = 0;
        while (other.running()) {
            Document doc = document(mine.nextNumber(InvoiceModeCode), InvoiceModeCode, QStringLiteral("mine"));
            SaveResult r = mine.save(doc);
            while (r.outcome == SaveOutcome::NumberTaken) {
                doc.number = r.freeNumber;
                r = mine.save(doc);
            }
            QVERIFY(r.saved());
            ++saved;
            if (model->canFetchMore({}))
                model->fetchMore({});
            QTest::qWait(20);
        }
        QVERIFY2(other.finish(), qPrintable(other.errors()));
        QCOMPARE(other.reports(QStringLiteral("error")), QStringList());
        QVERIFY(saved > 10);
        QCOMPARE(answers.seen.size(), 0);

        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&host, &activate);
        model->fetchAll();
        QCOMPARE(model->rowCount(), mine.count());
        QCOMPARE(mine.count(), 1200 + saved + other.reports(QStringLiteral("new")).size());
    }

    // Restore is refused while another program writes; nothing it saved vanishes, and once it
    // has ended the restore goes through.
    void restoreWaitsForTheOtherProgram()
    {
        TestHome home;
        home.openDatabase();
        home.signInAs(QStringLiteral("admin"), 0);
        seedForWriters(live());
        DatabaseBackup::backup(live(), home.path());
        FrameHost host;
        host.resize(1356, 560);
        host.show();
        auto *settings = qobject_cast<SettingsFrame *>(host.showFrame(QStringLiteral("frmSetting")));
        settings->setFolderChooser([](QWidget *) { return qEnvironmentVariable("SARVEK_HOME"); });

        WriterProcess other(live().path(), QStringLiteral("core"), 1, 2, 5);
        QVERIFY(other.started());
        ModalAnswerer answers;
        answers.answerOk();
        click(settings->findChild<KsButton *>(QStringLiteral("AdvSmoothToggleButton1")));
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, texts::databaseOpenElsewhere);
        QVERIFY(other.running());
        QVERIFY2(other.finish(), qPrintable(other.errors()));
        QCOMPARE(other.reports(QStringLiteral("error")), QStringList());
        QSet<double> numbers{1};
        checkNewInvoices(live(), other.reports(QStringLiteral("new")), numbers);

        answers.answerOk();
        click(settings->findChild<KsButton *>(QStringLiteral("AdvSmoothToggleButton1")));
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].caption, QStringLiteral("پیام"));
        QCOMPARE(DocumentRepository(live()).count(), 1);
    }

    // Starting while another program holds the file alone (a restore under way): the sign-in
    // window says what to do, not the engine's words.
    void startingWhileTheFileIsHeldSaysWhatToDo()
    {
        TestHome home;
        home.openDatabase();
        const QString path = live().path();
        live().close();
        Database holder;
        holder.open(path);
        holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        QCOMPARE(holder.scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString(), QStringLiteral("delete"));
        live().setBusyTimeout(300);
        ModalAnswerer answers;
        answers.answerOk();
        LoginWindow w;
        w.show();
        QTRY_COMPARE(answers.seen.size(), 1);
        QVERIFY2(answers.seen[0].text.endsWith(texts::databaseBusy), qPrintable(answers.seen[0].text));
        live().setBusyTimeout(Database::defaultBusyTimeoutMs);
    }

    // The editor's save: a number taken meanwhile is offered the next free one.
    void theEditorOffersTheNextFreeNumber()
    {
        TwoPrograms p;
        InvoiceEditor *e = openEditor(p.host, EditorNew, {});
        QCOMPARE(e->numberField()->text(), QStringLiteral("1"));
        e->customerCodeField()->setText(QStringLiteral("7"));
        e->commentField()->setPlainText(QStringLiteral("mine"));
        QVERIFY(p.theirs.save(document(1, InvoiceModeCode, QStringLiteral("theirs"))).saved());

        ModalAnswerer answers;
        answers.answerOk();
        click(e->saveButton());
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY2(answers.seen[0].hadAbort && answers.seen[0].text.contains(QStringLiteral("2")), qPrintable(answers.describe()));
        QCOMPARE(e->numberField()->text(), QStringLiteral("2"));
        QCOMPARE(storedComment(p.other, 1, InvoiceModeCode), QStringLiteral("theirs"));
        QCOMPARE(storedComment(p.other, 2, InvoiceModeCode), QStringLiteral("mine"));
        QVERIFY(e->isReleased());
    }

    // The boxes of two programs on one file, as the user sees them.
    void screenshots()
    {
        TwoPrograms p;
        InvoiceEditor *e = openEditor(p.host, EditorNew, {});
        e->fillCustomer(QStringLiteral("7"));
        QVERIFY(p.theirs.save(document(1, InvoiceModeCode, QStringLiteral("theirs"))).saved());
        QVERIFY(p.mine.save(document(2, InvoiceModeCode, QStringLiteral("mine"))).saved());
        ShotAnswerer answers(QStringLiteral("shared-file"));
        click(e->saveButton()); // its number was taken meanwhile
        e->releaseFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        e = openEditor(p.host, EditorEdit, QStringLiteral("2"));
        Document theirs = *p.theirs.load(2, InvoiceModeCode);
        theirs.comment = QStringLiteral("theirs");
        QVERIFY(p.theirs.save(theirs).saved());
        click(e->saveButton()); // changed meanwhile
        MessageBox box;
        box.reportFailure(DbError(QStringLiteral("database is locked"), DbError::Busy), &p.host);
        box.reportFailure(DbError(QStringLiteral("in use"), DbError::OpenElsewhere), &p.host);
        QCOMPARE(answers.texts.size(), 4);
        QVERIFY(!answers.texts.join(u' ').contains(QStringLiteral("locked")));
    }

    // An edit of a document another program changed or deleted meanwhile asks first.
    void theEditorAsksBeforeSavingOverAnotherProgram_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("changed") << false;
        QTest::newRow("deleted") << true;
    }

    void theEditorAsksBeforeSavingOverAnotherProgram()
    {
        QFETCH(bool, deleted);
        TwoPrograms p;
        QVERIFY(p.mine.save(document(3, InvoiceModeCode, QStringLiteral("first"))).saved());
        InvoiceEditor *e = openEditor(p.host, EditorEdit, QStringLiteral("3"));
        e->commentField()->setPlainText(QStringLiteral("mine"));
        if (deleted) {
            p.theirs.remove(3, InvoiceModeCode);
        } else {
            Document theirs = *p.theirs.load(3, InvoiceModeCode);
            theirs.comment = QStringLiteral("theirs");
            QVERIFY(p.theirs.save(theirs).saved());
        }
        const QString before = storedComment(p.other, 3, InvoiceModeCode);

        ModalAnswerer answers;
        answers.answerAbort();
        click(e->saveButton());
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].hadAbort);
        QVERIFY(!e->isReleased());
        QCOMPARE(storedComment(p.other, 3, InvoiceModeCode), before);

        answers.answerOk();
        click(e->saveButton());
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[1].text, answers.seen[0].text);
        QVERIFY(e->isReleased());
        QCOMPARE(storedComment(p.other, 3, InvoiceModeCode), QStringLiteral("mine"));
        QCOMPARE(answers.unexpectedCount(), 0);
    }
};

QTEST_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
