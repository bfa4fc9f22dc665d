#include "documentrepository.h"

#include "appstate.h"
#include "database.h"
#include "invoicemath.h"
#include "numberformat.h"

#include <cmath>

namespace sarvek {

namespace {

QVariant numberOrNull(const QString &text)
{
    double v = 0;
    return parseNumber(text, &v) ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
}

QString text(const QVariant &v)
{
    return valueText(v).trimmed();
}

std::optional<LineAmounts> amounts(const DocumentLine &line, double taxPercent)
{
    return computeLine(line.quantity, line.unitPrice, line.discount, taxPercent);
}

bool kept(const DocumentLine &line, double taxPercent)
{
    const std::optional<LineAmounts> a = amounts(line, taxPercent);
    return a && a->total > 0;
}

} // namespace

double DocumentRepository::nextNumber(const QString &mode) const
{
    const QVariant top = mDb.scalar(QStringLiteral("SELECT max(ILST_Index) FROM InvoiceList WHERE ILST_Mode = ?"), {mode});
    return top.isNull() ? 1 : std::floor(top.toDouble()) + 1;
}

double DocumentRepository::defaultTax(const QString &mode) const
{
    const QVariant top = mDb.scalar(QStringLiteral("SELECT max(ILST_TaxPrecent) FROM InvoiceList WHERE ILST_Mode = ?"), {mode});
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
    QSqlQuery h = mDb.exec(QStringLiteral("SELECT ILST_Date, ILST_TaxPrecent, ILST_SellMode, ILST_Credit, ILST_Comment, "
                                          "ILST_TotalPrice, ILST_CUST_Code FROM InvoiceList "
                                          "WHERE ILST_Index = ? AND ILST_Mode = ? ORDER BY rowid DESC LIMIT 1"),
                           {number, mode});
    if (!h.next())
        return std::nullopt;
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

    QSqlQuery l = mDb.exec(QStringLiteral("SELECT Inv_Row, Inv_ArticleCode, ARTC_Name, Inv_QTY, ARTC_Scale, Inv_Fee, "
                                          "Inv_Discount FROM Invoice LEFT JOIN Articles "
                                          "ON Articles.rowid = (SELECT rowid FROM Articles WHERE ARTC_Code = Invoice.Inv_ArticleCode LIMIT 1) "
                                          "WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ? ORDER BY Inv_Row, Invoice.rowid"),
                           {number, mode});
    while (l.next())
        doc.lines << DocumentLine{text(l.value(0)), text(l.value(1)), text(l.value(2)), text(l.value(3)),
                                  text(l.value(4)), text(l.value(5)), text(l.value(6))};
    return doc;
}

double DocumentRepository::payableTotal(const Document &doc)
{
    double total = 0;
    for (const DocumentLine &line : doc.lines)
        if (const std::optional<LineAmounts> a = amounts(line, doc.taxPercent); a && a->total > 0)
            total += a->total;
    return std::round(total);
}

void DocumentRepository::write(const Document &doc, double number, const QString &mode, const QString &date)
{
    mDb.exec(QStringLiteral("INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, ILST_Credit, "
                            "ILST_Comment, ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {number, date, doc.taxPercent, doc.sellMode,
              doc.credit.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(doc.credit), doc.comment.trimmed(),
              payableTotal(doc), mode,
              doc.customerCode ? QVariant(*doc.customerCode) : QVariant(QMetaType(QMetaType::Double))});
    for (const DocumentLine &line : doc.lines) {
        if (!kept(line, doc.taxPercent))
            continue;
        mDb.exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, "
                                "Inv_Discount, Inv_ILST_Mode) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {number, numberOrNull(line.row), numberOrNull(line.articleCode), numberOrNull(line.quantity),
                  numberOrNull(line.unitPrice), line.discount.trimmed().isEmpty() ? QVariant(0.0) : numberOrNull(line.discount),
                  mode});
    }
}

void DocumentRepository::remove(double number, const QString &mode)
{
    mDb.transaction([&] {
        mDb.exec(QStringLiteral("DELETE FROM InvoiceList WHERE ILST_Index = ? AND ILST_Mode = ?"), {number, mode});
        mDb.exec(QStringLiteral("DELETE FROM Invoice WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ?"), {number, mode});
    });
}

double DocumentRepository::save(const Document &doc)
{
    mDb.transaction([&] {
        remove(doc.number, doc.mode);
        write(doc, doc.number, doc.mode, doc.date);
    });
    return payableTotal(doc);
}

double DocumentRepository::convertToInvoice(const Document &preInvoice, const QString &today, bool ownsNumber)
{
    double number = 0;
    mDb.transaction([&] {
        if (!ownsNumber && exists(preInvoice.number, PreInvoiceModeCode))
            throw NumberInUse(preInvoice.number, PreInvoiceModeCode);
        number = nextNumber(InvoiceModeCode);
        Document invoice = preInvoice;
        invoice.comment.clear();
        invoice.credit.clear();
        write(invoice, number, InvoiceModeCode, today);
        remove(preInvoice.number, PreInvoiceModeCode);
    });
    return number;
}

} // namespace sarvek
