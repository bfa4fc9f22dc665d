#pragma once

#include <QString>
#include <QVector>

#include <optional>
#include <stdexcept>

namespace sarvek {

class Database;

// One line of a document as the editor shows it: texts, the product's name and unit read
// from the products by the code (empty when the product is gone).
struct DocumentLine
{
    QString row;
    QString articleCode;
    QString articleName;
    QString quantity;
    QString scale;
    QString unitPrice;
    QString discount;
};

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
};

// A document would take a number that another stored document of its kind already has;
// nothing was written.
class NumberInUse : public std::runtime_error
{
public:
    NumberInUse(double number, const QString &mode)
        : std::runtime_error("document number in use")
        , mNumber(number)
        , mMode(mode)
    {}

    double number() const { return mNumber; }
    const QString &mode() const { return mMode; }

private:
    double mNumber;
    QString mMode;
};

// Invoices and pre-invoices: numbering, loading, saving, converting and deleting, every
// change of several statements in one transaction.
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

    // The document with every stored line, in line order; lines whose product is gone keep
    // their code and show no name.
    std::optional<Document> load(double number, const QString &mode) const;

    // Replaces the stored document of the same number and kind with `doc`; only lines whose
    // total (with tax) is above zero are kept. The document's total is computed from them.
    // Returns that total.
    double save(const Document &doc);

    // Turns `preInvoice` (as shown, saved or not) into the next sales invoice dated `today`,
    // and removes the stored pre-invoice of its number. `ownsNumber` says that the number is
    // the one the pre-invoice was opened or saved under; a pre-invoice that never was stored
    // under it throws NumberInUse when another stored pre-invoice has that number, and that
    // one stays. Returns the new invoice's number.
    double convertToInvoice(const Document &preInvoice, const QString &today, bool ownsNumber);

    // Deletes the header and the lines of one document.
    void remove(double number, const QString &mode);

    // The total with tax of the lines that a save keeps, rounded to whole rials.
    static double payableTotal(const Document &doc);

private:
    void write(const Document &doc, double number, const QString &mode, const QString &date);

    Database &mDb;
};

} // namespace sarvek
