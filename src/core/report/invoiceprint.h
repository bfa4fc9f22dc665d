#pragma once

#include "dataset.h"
#include "preparedreport.h"
#include "templatereader.h"

#include <QString>

#include <optional>

namespace sarvek {
class Database;
}

namespace sarvek::report {

// The data set name that the invoice template's fields read.
inline const QString InvoiceDataSetName = QStringLiteral("frxDBDataset1");

// Why a document could not be laid out for printing.
struct PrintFailure
{
    enum Kind {
        None,
        BadNumber,          // the document number is not a number
        BadKind,            // the kind code is neither the invoice's nor the pre-invoice's
        DocumentMissing,    // no stored document of that number and kind
        TemplateUnreadable, // the template file has a fault; `place` says where
        ObjectMissing,      // the template lacks one of the objects the print sets
    };

    Kind kind = None;
    TemplateError place;
    QString objectName;
};

// The printout of one stored invoice or pre-invoice: the invoice template from the program
// folder, filled with every stored line of the document (also lines whose product is gone),
// its header and customer and the firm's settings, the title and validity label of its kind,
// the terms of sale as check boxes and the payable amount in words. Nothing is written to
// the database. Faults of the database throw DbError; everything else is a PrintFailure.
class InvoicePrint
{
public:
    InvoicePrint(const Database &database, const QString &appDir);

    std::optional<PreparedReport> prepare(const QString &number, const QString &modeCode);
    const PrintFailure &failure() const { return mFailure; }

    // The records of the print, ordered by line number, with the document's header,
    // customer and settings as the fallback record. Empty without a stored header.
    std::optional<DataSet> loadData(double number, const QString &modeCode) const;

    // The payable total of the records: the sum of the lines' net amounts and their tax.
    static double documentTotal(const DataSet &data);
    // "<words> ریال" for a total rounded to whole rials.
    static QString amountInWords(double total);
    static QString titleFor(const QString &modeCode);
    static QString creditLabelFor(const QString &modeCode);

private:
    std::optional<PreparedReport> fail(PrintFailure::Kind kind);
    bool fillNamedObjects(ReportTemplate &layout, const DataSet &data, const QString &modeCode);

    const Database &mDatabase;
    QString mAppDir;
    PrintFailure mFailure;
};

} // namespace sarvek::report
