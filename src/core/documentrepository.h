#pragma once

#include "invoicemath.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace sarvek {

class Database;

// A document header (InvoiceList) with its lines (Invoice). A document is identified by
// its number and its kind code.
struct Document
{
    double number = 0;
    QString mode;          // InvoiceModeCode or PreInvoiceModeCode
    QString date;          // "YYYY/MM/DD", Jalali
    double taxPercent = 0;
    QString sellMode;      // "0" cash, "1" non-cash
    QString credit;        // the pre-invoice's validity text
    QString comment;
    double totalPrice = 0; // the payable total in whole rials
    std::optional<double> customerCode;
    QVector<DocumentLine> lines;
    // The stored state this document was read from or last saved as; empty for a document
    // that is not stored yet. A save goes through only while the stored state is still this.
    QByteArray revision;
};

// What became of a save or a conversion.
enum class SaveOutcome {
    Saved,
    NumberTaken,      // a document that is not stored yet names a number another document of its kind has
    ChangedMeanwhile, // the stored document is no longer the one this one was read from
    DeletedMeanwhile, // the document this one was read from is no longer stored
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Saved;
    double number = 0;     // Saved: the number stored (a conversion's new invoice)
    double total = 0;      // Saved: the payable total stored
    QByteArray revision;   // Saved: the state stored; ChangedMeanwhile: the state found instead
    double freeNumber = 0; // NumberTaken: the next free number of the kind

    bool saved() const { return outcome == SaveOutcome::Saved; }
};

// Invoices and pre-invoices: numbering, loading, saving, converting and deleting, every
// change of several statements in one write transaction. Several programs may share the
// file: a save checks inside its transaction that it replaces only the document it was read
// from (or, for a new document, that its number is free), so nothing another program stored
// is ever written over unasked; the caller asks the user and saves again with what the
// result tells.
class DocumentRepository
{
public:
    explicit DocumentRepository(Database &db)
        : mDb(db)
    {}

    static constexpr double defaultTaxPercent = 9;

    // The highest stored number of the kind plus one, or 1.
    double nextNumber(const QString &mode) const;
    // The highest tax percentage stored on a document of the kind, or 9.
    double defaultTax(const QString &mode) const;
    bool exists(double number, const QString &mode) const;
    // How many documents of every kind are stored.
    int count() const;

    // The document with every stored line, in line order, and its revision; lines whose
    // product is gone keep their code and show no name.
    std::optional<Document> load(double number, const QString &mode) const;

    // Stores `doc` under its number and kind: a document with a revision replaces the stored
    // one while that is still in the same state; one without takes a free number. Only the
    // lines that count (computeDocument) are kept, numbered 1 to n in their order; the
    // document's total is computed from them. Anything else is refused with the outcome
    // saying why, and nothing is written.
    SaveResult save(const Document &doc);

    // Turns `preInvoice` (as shown, saved or not) into the next sales invoice dated `today`,
    // and removes the stored pre-invoice it was read from. The pre-invoice's number and
    // revision are checked as a save checks them: a pre-invoice that is not stored may not
    // name the number of a stored one, since that one would be removed.
    SaveResult convertToInvoice(const Document &preInvoice, const QString &today);

    // Deletes the header and the lines of one document.
    void remove(double number, const QString &mode);

    // The payable total of the lines that a save keeps, rounded to whole rials.
    static double payableTotal(const Document &doc);

private:
    // Whether a document read at `revision` (empty: not stored) may be stored as (number, mode).
    SaveResult check(double number, const QString &mode, const QByteArray &revision) const;
    // The revision load() gives the stored document, or empty when it is not stored.
    QByteArray storedRevision(double number, const QString &mode) const;
    void write(const Document &doc, double number, const QString &mode, const QString &date);
    void removeRows(double number, const QString &mode);

    Database &mDb;
};

} // namespace sarvek
