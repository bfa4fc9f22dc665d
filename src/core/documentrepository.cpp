/*
 * Reads and writes invoice headers in InvoiceList and their lines in Invoice, keyed by number and
 * kind code. load and storedRevision hash the same header columns and the same line columns in the
 * same order through Revision. That lets check compare a document read earlier with what is stored
 * now. save and convertToInvoice run check, write and removeRows inside one mDb.transaction call,
 * then read the new revision back.
 */
#include "documentrepository.h"

#include "appstate.h"
#include "database.h"
#include "numberformat.h"

#include <QCryptographicHash>

#include <cmath>
#include <cstring>

namespace sarvek {

namespace {

// Text that parseNumber rejects is bound as a typed null double, not zero, so an unreadable value
// stays empty in its column.
QVariant numberOrNull(const QString &text)
{
    double v = 0;
    return parseNumber(text, &v) ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
}

QString text(const QVariant &v)
{
    return valueText(v).trimmed();
}

// A fingerprint of stored values, exact to the last bit of every number.
class Revision
{
public:
    // Each value gets a tag (N null, D number, T text) and a unit separator after it. So a null,
    // the number 5 and the text "5" hash differently, and ("ab","c") cannot collide with
    // ("a","bc"). Values of any other type, integers included, are hashed as their text.
    void add(const QVariant &value)
    {
        if (value.isNull())
            mHash.addData("N");
        else if (value.typeId() == QMetaType::Double)
            addNumber(value.toDouble());
        else
            mHash.addData("T" + value.toString().toUtf8());
        mHash.addData("\x1f");
    }
    void addNumber(double d)
    {
        // The double's raw bytes follow the tag, so 0.1 + 0.2 and 0.3, which differ in their last
        // bit, give different revisions.
        char bytes[1 + sizeof d] = {'D'};
        std::memcpy(bytes + 1, &d, sizeof d);
        mHash.addData(QByteArrayView(bytes, sizeof bytes));
    }
    void endRow() { mHash.addData("\x1e"); }
    QByteArray result() const { return mHash.result(); }

    // A header as HeaderStatement reads it.
    void addHeader(const QSqlQuery &q)
    {
        for (int c = 0; c < 7; ++c)
            add(q.value(c));
        endRow();
    }
    // A line: its row, product code, quantity, unit price and discount, at these columns.
    void addLine(const QSqlQuery &q, std::initializer_list<int> columns)
    {
        for (int c : columns)
            add(q.value(c));
        endRow();
    }

private:
    QCryptographicHash mHash{QCryptographicHash::Sha256};
};

// Revision::addHeader hashes these seven columns by position, and load reads them the same way;
// both must change together.
const QString HeaderStatement = QStringLiteral(
    "SELECT ILST_Date, ILST_TaxPrecent, ILST_SellMode, ILST_Credit, ILST_Comment, ILST_TotalPrice, ILST_CUST_Code "
    "FROM InvoiceList WHERE ILST_Index = ? AND ILST_Mode = ?");

} // namespace

double DocumentRepository::nextNumber(const QString &mode) const
{
    const QVariant top = mDb.scalar(QStringLiteral("SELECT max(ILST_Index) FROM InvoiceList WHERE ILST_Mode = ?"), {mode});
    // A largest number of 12.5 gives 13; a kind with no document makes max() null and so gives 1.
    return top.isNull() ? 1 : std::floor(top.toDouble()) + 1;
}

double DocumentRepository::defaultTax(const QString &mode) const
{
    const QVariant top = mDb.scalar(QStringLiteral("SELECT max(ILST_TaxPrecent) FROM InvoiceList WHERE ILST_Mode = ?"), {mode});
    // This is the largest percentage stored for the kind, not the latest one; only a kind with no
    // document falls back to defaultTaxPercent.
    return top.isNull() ? defaultTaxPercent : top.toDouble();
}

bool DocumentRepository::exists(double number, const QString &mode) const
{
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM InvoiceList WHERE ILST_Index = ? AND ILST_Mode = ?)"),
                      {number, mode})
        .toBool();
}

int DocumentRepository::count() const
{
    return mDb.scalar(QStringLiteral("SELECT count(*) FROM InvoiceList")).toInt();
}

std::optional<Document> DocumentRepository::load(double number, const QString &mode) const
{
    QSqlQuery h = mDb.exec(HeaderStatement, {number, mode});
    if (!h.next())
        return std::nullopt;
    Revision revision;
    revision.addHeader(h);
    Document doc;
    doc.number = number;
    doc.mode = mode;
    doc.date = text(h.value(0));
    doc.taxPercent = h.value(1).toDouble();
    doc.sellMode = text(h.value(2));
    doc.credit = text(h.value(3));
    doc.comment = h.value(4).toString();
    doc.totalPrice = h.value(5).toDouble();
    if (!h.value(6).isNull())
        doc.customerCode = h.value(6).toDouble();

    // The subquery picks one product row per code, so a code shared by two products still yields
    // each line once. The LEFT JOIN keeps lines whose product is gone, with a null name. Ordering
    // by rowid after Inv_Row fixes the order of equal row numbers, as storedRevision reads them.
    QSqlQuery l = mDb.exec(QStringLiteral("SELECT Inv_Row, Inv_ArticleCode, ARTC_Name, Inv_QTY, ARTC_Scale, Inv_Fee, "
                                          "Inv_Discount FROM Invoice LEFT JOIN Articles "
                                          "ON Articles.rowid = (SELECT rowid FROM Articles WHERE ARTC_Code = Invoice.Inv_ArticleCode LIMIT 1) "
                                          "WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ? ORDER BY Inv_Row, Invoice.rowid"),
                           {number, mode});
    while (l.next()) {
        doc.lines << DocumentLine{text(l.value(0)), text(l.value(1)), text(l.value(2)), text(l.value(3)),
                                  text(l.value(4)), text(l.value(5)), text(l.value(6))};
        // Name and scale are left out of the hash, so renaming a product keeps the revision and
        // storedRevision can skip the join.
        revision.addLine(l, {0, 1, 3, 5, 6});
    }
    doc.revision = revision.result();
    return doc;
}

QByteArray DocumentRepository::storedRevision(double number, const QString &mode) const
{
    // What load() hashes, read without the product names.
    QSqlQuery h = mDb.exec(HeaderStatement, {number, mode});
    if (!h.next())
        return {};
    Revision revision;
    revision.addHeader(h);
    QSqlQuery l = mDb.exec(QStringLiteral("SELECT Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount FROM Invoice "
                                          "WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ? ORDER BY Inv_Row, Invoice.rowid"),
                           {number, mode});
    while (l.next())
        revision.addLine(l, {0, 1, 2, 3, 4});
    return revision.result();
}

double DocumentRepository::payableTotal(const Document &doc)
{
    return computeDocument(doc.lines, doc.taxPercent).payable();
}

void DocumentRepository::write(const Document &doc, double number, const QString &mode, const QString &date)
{
    const DocumentSums sums = computeDocument(doc.lines, doc.taxPercent);
    // The stored total is the computed payable sum, not doc.totalPrice; an empty credit and a
    // missing customer code are bound as typed nulls.
    mDb.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, ILST_Credit, "
                            "ILST_Comment, ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {number, date, doc.taxPercent, doc.sellMode,
              doc.credit.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(doc.credit), doc.comment.trimmed(),
              sums.payable(), mode,
              doc.customerCode ? QVariant(*doc.customerCode) : QVariant(QMetaType(QMetaType::Double))});
    PreparedStatement insertLine = mDb.prepare(QStringLiteral(
        "INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount, Inv_ILST_Mode) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // Rows are renumbered over the kept lines only: with four lines where the second does not
    // count, the rest are stored as rows 1, 2 and 3.
    int row = 0;
    for (int i = 0; i < doc.lines.size(); ++i) {
        if (!sums.lines.at(i).counted())
            continue;
        const DocumentLine &line = doc.lines.at(i);
        // A blank discount is stored as 0, but other text parseNumber rejects is stored as null.
        insertLine.exec({number, double(++row), numberOrNull(line.articleCode), numberOrNull(line.quantity),
                         numberOrNull(line.unitPrice),
                         line.discount.trimmed().isEmpty() ? QVariant(0.0) : numberOrNull(line.discount), mode});
    }
}

void DocumentRepository::removeRows(double number, const QString &mode)
{
    mDb.exec(QStringLiteral("DELETE FROM InvoiceList WHERE ILST_Index = ? AND ILST_Mode = ?"), {number, mode});
    mDb.exec(QStringLiteral("DELETE FROM Invoice WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ?"), {number, mode});
}

void DocumentRepository::remove(double number, const QString &mode)
{
    mDb.transaction([&] { removeRows(number, mode); });
}

SaveResult DocumentRepository::check(double number, const QString &mode, const QByteArray &revision) const
{
    SaveResult result;
    // An empty revision marks a document not stored yet. It may take only a number its kind does
    // not use, and the caller is handed the next free one.
    if (revision.isEmpty()) {
        if (exists(number, mode)) {
            result.outcome = SaveOutcome::NumberTaken;
            result.freeNumber = nextNumber(mode);
        }
        return result;
    }
    const QByteArray stored = storedRevision(number, mode);
    if (stored.isEmpty()) {
        result.outcome = SaveOutcome::DeletedMeanwhile;
    } else if (stored != revision) {
        result.outcome = SaveOutcome::ChangedMeanwhile;
        result.revision = stored;
    }
    return result;
}

SaveResult DocumentRepository::save(const Document &doc)
{
    SaveResult result;
    mDb.transaction([&] {
        // The check runs inside the same transaction call as the writes that follow it.
        result = check(doc.number, doc.mode, doc.revision);
        if (!result.saved())
            return;
        removeRows(doc.number, doc.mode);
        write(doc, doc.number, doc.mode, doc.date);
        result.number = doc.number;
        result.total = payableTotal(doc);
        // The revision is read back rather than reused, since write drops uncounted lines and
        // renumbers rows.
        result.revision = storedRevision(doc.number, doc.mode);
    });
    return result;
}

SaveResult DocumentRepository::convertToInvoice(const Document &preInvoice, const QString &today)
{
    SaveResult result;
    mDb.transaction([&] {
        result = check(preInvoice.number, PreInvoiceModeCode, preInvoice.revision);
        if (!result.saved())
            return;
        const double number = nextNumber(InvoiceModeCode);
        Document invoice = preInvoice;
        // The invoice drops the pre-invoice's comment and validity text; lines and every other
        // field carry over.
        invoice.comment.clear();
        invoice.credit.clear();
        write(invoice, number, InvoiceModeCode, today);
        // For an unsaved pre-invoice, check has already shown its number unused, so this removes
        // nothing.
        removeRows(preInvoice.number, PreInvoiceModeCode);
        result.number = number;
        result.total = payableTotal(invoice);
        result.revision = storedRevision(number, InvoiceModeCode);
    });
    return result;
}

} // namespace sarvek
