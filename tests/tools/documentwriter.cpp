// Another program writing documents into a database file, for the tests and benchmarks of
// several programs on one file. For a given time it keeps adding invoices, each under the
// number proposed when it was started (as an editor proposes it), and now and then adds a
// line to the shared invoice 1; it writes through the core's save routine ("core") or through
// the invoice editor's save ("editor", offscreen, answering the editor's questions as a
// person would: a taken number is given up for the free one offered, another program's
// change is not saved over).
//
// Usage: documentwriter <database> <core|editor> <writer id> <seconds> [pause ms]
//
// Each event is one line on standard output:
//   new <number> <comment>   a new invoice reported saved
//   line <quantity>          a line reported added to invoice 1
//   taken                    a proposed number was taken meanwhile; the free one was used
//   conflict                 invoice 1 changed meanwhile; nothing was saved over it
//   error <text>             anything else, which should never happen

#include "appstate.h"
#include "documentrepository.h"
#include "framehost.h"
#include "frameregistry.h"
#include "gridmodel.h"
#include "grid.h"
#include "invoiceeditor.h"
#include "ksbutton.h"
#include "messagebox.h"
#include "numberformat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace sarvek;
using namespace sarvek::ui;

namespace {

constexpr double SharedNumber = 1;
constexpr int CustomerCode = 7;
constexpr int ArticleCode = 10;

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

class Writer
{
public:
    Writer(int id, int pauseMs)
        : mId(id)
        , mPauseMs(pauseMs)
        , mRandom(quint32(id))
    {}
    virtual ~Writer() = default;

    void run(int seconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000) {
            ++mSeq;
            if (mSeq % 4 == 0)
                addSharedLine(quantity());
            else
                addInvoice(QStringLiteral("%1:%2").arg(mId).arg(mSeq));
        }
    }

protected:
    virtual void addInvoice(const QString &comment) = 0;
    virtual void addSharedLine(int quantity) = 0;

    // The time a person takes between opening a document and saving it.
    void pause()
    {
        if (mPauseMs > 0)
            QThread::msleep(mRandom.bounded(mPauseMs + 1));
    }
    int quantity() const { return mId * 1000000 + mSeq; }
    DocumentLine line(int quantity) const
    {
        return {QString(), QString::number(ArticleCode), QString(), QString::number(quantity), QString(),
                QStringLiteral("1000"), QStringLiteral("0")};
    }

    int mId;
    int mSeq = 0;

private:
    int mPauseMs;
    QRandomGenerator mRandom;
};

class CoreWriter : public Writer
{
public:
    CoreWriter(Database &db, int id, int pauseMs)
        : Writer(id, pauseMs)
        , mDocs(db)
    {}

private:
    void addInvoice(const QString &comment) override
    {
        Document doc;
        doc.number = mDocs.nextNumber(InvoiceModeCode);
        doc.mode = InvoiceModeCode;
        doc.date = QStringLiteral("1405/01/01");
        doc.taxPercent = 9;
        doc.sellMode = QStringLiteral("0");
        doc.customerCode = CustomerCode;
        doc.comment = comment;
        doc.lines = {line(quantity())};
        doc.lines[0].row = QStringLiteral("1");
        pause();
        for (;;) {
            const SaveResult r = mDocs.save(doc);
            if (r.saved()) {
                say(QStringLiteral("new %1 %2").arg(plainText(r.number), comment));
                return;
            }
            if (r.outcome != SaveOutcome::NumberTaken) {
                say(QStringLiteral("error outcome %1").arg(int(r.outcome)));
                return;
            }
            say(QStringLiteral("taken"));
            doc.number = r.freeNumber;
        }
    }

    void addSharedLine(int quantity) override
    {
        std::optional<Document> doc = mDocs.load(SharedNumber, InvoiceModeCode);
        if (!doc) {
            say(QStringLiteral("error invoice 1 is gone"));
            return;
        }
        doc->lines << line(quantity);
        doc->lines.back().row = QString::number(doc->lines.size());
        pause();
        const SaveResult r = mDocs.save(*doc);
        if (r.saved())
            say(QStringLiteral("line %1").arg(quantity));
        else if (r.outcome == SaveOutcome::ChangedMeanwhile)
            say(QStringLiteral("conflict"));
        else
            say(QStringLiteral("error outcome %1").arg(int(r.outcome)));
    }

    DocumentRepository mDocs;
};

// Answers the editor's questions: yes to the free number offered, no to saving over another
// program's change; anything else is an error.
class Answerer : public QObject
{
public:
    Answerer()
    {
        connect(&mTimer, &QTimer::timeout, this, &Answerer::poll);
        mTimer.start(1);
    }

    QString numberTaken;
    QString changedMeanwhile;
    int taken = 0;
    int conflicts = 0;
    QStringList unexpected;

private:
    void poll()
    {
        auto *form = qobject_cast<MessageForm *>(QApplication::activeModalWidget());
        if (!form || form == mLast || !form->isVisible())
            return;
        mLast = form;
        const QString text = form->text();
        if (text.contains(numberTaken)) {
            ++taken;
            form->okButton()->click();
        } else if (text.contains(changedMeanwhile)) {
            ++conflicts;
            form->abortButton()->click();
        } else {
            unexpected << text;
            form->okButton()->click();
        }
    }

    QTimer mTimer;
    QPointer<QWidget> mLast;
};

class EditorWriter : public Writer
{
public:
    EditorWriter(int id, int pauseMs)
        : Writer(id, pauseMs)
    {
        registerFrames();
        mHost.resize(1356, 560);
        mHost.show();
        mAnswers.numberTaken = QStringLiteral("آزاد است");
        mAnswers.changedMeanwhile = QStringLiteral("در برنامه دیگری تغییر کرده است");
    }

private:
    InvoiceEditor *open(int mode, const QString &number)
    {
        AppState::instance().invoiceEditorMode = mode;
        AppState::instance().selectedInvoiceIndex = number;
        return qobject_cast<InvoiceEditor *>(mHost.showFrame(QStringLiteral("frmInvoice")));
    }

    void addLine(InvoiceEditor *e, int quantity)
    {
        GridModel *m = e->lines()->model();
        int row = m->rowCount() - 1;
        if (row < 0 || !m->cell(row, InvoiceEditor::ColArticleCode).isEmpty()) {
            m->appendRow({QString::number(m->rowCount() + 1)});
            row = m->rowCount() - 1;
        }
        const DocumentLine l = line(quantity);
        m->setCell(row, InvoiceEditor::ColArticleCode, l.articleCode);
        m->setCell(row, InvoiceEditor::ColQuantity, l.quantity);
        m->setCell(row, InvoiceEditor::ColUnitPrice, l.unitPrice);
        m->setCell(row, InvoiceEditor::ColDiscount, l.discount);
        e->recalcAllRows();
    }

    // Saves and closes the editor; true when the save was done, with the number it was
    // saved under.
    bool save(InvoiceEditor *e, QString *number = nullptr)
    {
        const int unexpected = int(mAnswers.unexpected.size());
        const bool saved = e->saveInvoice();
        if (number)
            *number = e->numberField()->text();
        for (qsizetype i = unexpected; i < mAnswers.unexpected.size(); ++i)
            say(QStringLiteral("error message: ") + mAnswers.unexpected[i].simplified());
        e->releaseFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return saved;
    }

    void addInvoice(const QString &comment) override
    {
        InvoiceEditor *e = open(EditorNew, {});
        e->fillCustomer(QString::number(CustomerCode));
        e->commentField()->setPlainText(comment);
        addLine(e, quantity());
        pause();
        const int takenBefore = mAnswers.taken;
        QString number;
        const bool saved = save(e, &number);
        for (int i = takenBefore; i < mAnswers.taken; ++i)
            say(QStringLiteral("taken"));
        if (saved)
            say(QStringLiteral("new %1 %2").arg(number, comment));
        else
            say(QStringLiteral("error new invoice not saved"));
    }

    void addSharedLine(int quantity) override
    {
        InvoiceEditor *e = open(EditorEdit, plainText(SharedNumber));
        addLine(e, quantity);
        pause();
        const int conflictsBefore = mAnswers.conflicts;
        if (save(e))
            say(QStringLiteral("line %1").arg(quantity));
        else if (mAnswers.conflicts > conflictsBefore)
            say(QStringLiteral("conflict"));
        else
            say(QStringLiteral("error line not saved"));
    }

    FrameHost mHost;
    Answerer mAnswers;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        say(QStringLiteral("error usage: documentwriter <database> <core|editor> <writer id> <seconds> [pause ms]"));
        return 2;
    }
    const int id = args[3].toInt();
    const int seconds = args[4].toInt();
    const int pauseMs = args.value(5).toInt();
    AppState &state = AppState::instance();
    state.currentUserId = QStringLiteral("writer%1").arg(id);
    state.currentUserRole = int(Role::Manager);
    int status = 0;
    try {
        state.database.open(args[1]);
        if (args[2] == u"editor") {
            EditorWriter(id, pauseMs).run(seconds);
        } else {
            CoreWriter(state.database, id, pauseMs).run(seconds);
        }
    } catch (const DbError &e) {
        say(QStringLiteral("error ") + e.message());
        status = 1;
    }
    state.database.close();
    return status;
}
