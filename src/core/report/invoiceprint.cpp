/*
 * Builds a printable invoice or pre-invoice. prepare checks the number and the mode, loads the
 * template, loads one document's header and lines into a DataSet, fills the template's named
 * objects and hands both to ReportEngine. A failing stage returns nothing and leaves its reason in
 * mFailure, which prepare clears first. Lines become data rows only if the invoice arithmetic
 * counts them, and the header becomes the fallback record, so the amount in words matches the
 * printed rows.
 */
#include "invoiceprint.h"

#include "amountwords.h"
#include "appstate.h"
#include "database.h"
#include "defaulttemplate.h"
#include "invoicemath.h"
#include "numberformat.h"
#include "reportengine.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace sarvek::report {

namespace {

const QString invoiceTitle = QStringLiteral("فـاکتــور فــروش");
const QString preInvoiceTitle = QStringLiteral("پیــش فـاکتــور فــروش");
const QString preInvoiceCreditLabel = QStringLiteral("مدت اعتبار پیش فاکتور :");
const QString rial = QStringLiteral("ریال");
// Compared with the trimmed ILST_SellMode text; any other value marks the document as not cash.
const QString cashSellMode = QStringLiteral("0");

// One header per document even if a number was stored twice; one customer and one product
// per line even if a code was; the first settings row, or empty firm fields without one.
const QString headerOfLine = QStringLiteral(
    "InvoiceList.rowid = (SELECT h.rowid FROM InvoiceList AS h WHERE h.ILST_Index = Invoice.Inv_ILST_Index "
    "AND h.ILST_Mode = Invoice.Inv_ILST_Mode ORDER BY h.rowid LIMIT 1)");
const QString customerOfHeader = QStringLiteral(
    " LEFT JOIN Customers ON Customers.rowid = (SELECT c.rowid FROM Customers AS c "
    "WHERE c.CUST_ID = InvoiceList.ILST_CUST_Code ORDER BY c.rowid LIMIT 1)");
// Joined ON 1, so the single settings row is attached to every row; LEFT, so rows still come back
// when there are no settings.
const QString settingsRow = QStringLiteral(" LEFT JOIN (SELECT * FROM Settings ORDER BY rowid LIMIT 1) AS Settings ON 1");

const QString linesQuery =
    QStringLiteral("SELECT Invoice.*, InvoiceList.*, Customers.*, Articles.*, Settings.* FROM Invoice"
                   " JOIN InvoiceList ON ")
    + headerOfLine + customerOfHeader
    + QStringLiteral(" LEFT JOIN Articles ON Articles.rowid = (SELECT a.rowid FROM Articles AS a "
                     "WHERE a.ARTC_Code = Invoice.Inv_ArticleCode ORDER BY a.rowid LIMIT 1)")
    + settingsRow
    + QStringLiteral(" WHERE Invoice.Inv_ILST_Index = ? AND Invoice.Inv_ILST_Mode = ? ORDER BY Invoice.Inv_Row, "
                     "Invoice.rowid");

// Same header joins without Invoice or Articles, so it finds a document that has no lines at all.
const QString headerQuery =
    QStringLiteral("SELECT InvoiceList.*, Customers.*, Settings.* FROM InvoiceList") + customerOfHeader + settingsRow
    + QStringLiteral(" WHERE InvoiceList.ILST_Index = ? AND InvoiceList.ILST_Mode = ? ORDER BY InvoiceList.rowid LIMIT 1");

QStringList columnsOf(const QSqlRecord &record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QVariantList valuesOf(const QSqlQuery &query, int count)
{
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << query.value(i);
    return values;
}

// The header's values put in the places of the line records' columns.
QVariantList fallbackRecord(const QStringList &columns, const QSqlQuery &header)
{
    const QSqlRecord record = header.record();
    QVariantList values;
    for (const QString &column : columns) {
        // Line-query columns absent from the header, such as Inv_QTY, become null; a header column
        // such as ILST_Index takes the header's value.
        const int i = record.indexOf(column);
        values << (i >= 0 ? header.value(i) : QVariant());
    }
    return values;
}

QString textOf(const QSqlQuery &query, const QSqlRecord &record, const char *column)
{
    return valueText(query.value(record.indexOf(QLatin1StringView(column))));
}

// The line of a print record as the invoice arithmetic reads it.
DocumentLine lineOf(const QSqlQuery &lines, const QSqlRecord &record)
{
    DocumentLine line;
    line.articleCode = textOf(lines, record, "Inv_ArticleCode");
    line.quantity = textOf(lines, record, "Inv_QTY");
    line.unitPrice = textOf(lines, record, "Inv_Fee");
    line.discount = textOf(lines, record, "Inv_Discount");
    return line;
}

// Reads the same four columns as the query overload, but from a stored row, so documentTotal sees
// what loadData filtered on.
DocumentLine lineOf(const DataSet &data, int row)
{
    auto text = [&](const char *column) { return valueText(data.value(row, data.columnIndex(QLatin1StringView(column)))); };
    DocumentLine line;
    line.articleCode = text("Inv_ArticleCode");
    line.quantity = text("Inv_QTY");
    line.unitPrice = text("Inv_Fee");
    line.discount = text("Inv_Discount");
    return line;
}

} // namespace

InvoicePrint::InvoicePrint(const Database &database, const QString &appDir)
    : mDatabase(database)
    , mAppDir(appDir)
{}

std::optional<PreparedReport> InvoicePrint::prepare(const QString &numberText, const QString &modeCode)
{
    mFailure = {};
    double documentNumber = 0;
    // The number is checked before anything is loaded, then the mode, then the template, so the
    // first fault found is the one reported.
    if (!parseNumber(numberText.trimmed(), &documentNumber))
        return fail(PrintFailure::BadNumber);
    if (modeCode != InvoiceModeCode && modeCode != PreInvoiceModeCode)
        return fail(PrintFailure::BadKind);
    std::optional<ReportTemplate> layout = loadInvoiceTemplate(mAppDir, &mFailure.place);
    if (!layout)
        return fail(PrintFailure::TemplateUnreadable);
    const std::optional<DataSet> data = loadData(documentNumber, modeCode);
    if (!data)
        return fail(PrintFailure::DocumentMissing);
    if (!fillNamedObjects(*layout, *data, modeCode))
        return fail(PrintFailure::ObjectMissing);
    ReportEngine engine;
    std::optional<PreparedReport> report = engine.prepare(*layout, *data);
    if (!report) {
        // The engine's fault position is kept, but the file is pointed at the template in the
        // program folder.
        mFailure.place = engine.error();
        mFailure.place.file = QDir(mAppDir).filePath(InvoiceTemplateFileName);
        return fail(PrintFailure::TemplateUnreadable);
    }
    return report;
}

std::optional<PreparedReport> InvoicePrint::fail(PrintFailure::Kind kind)
{
    mFailure.kind = kind;
    return std::nullopt;
}

std::optional<DataSet> InvoicePrint::loadData(double documentNumber, const QString &modeCode) const
{
    QSqlQuery header = mDatabase.exec(headerQuery, {documentNumber, modeCode});
    // A document needs a header row; lines without one give nothing.
    if (!header.next())
        return std::nullopt;
    const double taxPercent = header.value(header.record().indexOf(QStringLiteral("ILST_TaxPrecent"))).toDouble();
    QSqlQuery lines = mDatabase.exec(linesQuery, {documentNumber, modeCode});
    // The record is read before iterating, so the column list exists even when there are no lines.
    const QSqlRecord record = lines.record();
    const QStringList columns = columnsOf(record);
    DataSet data(InvoiceDataSetName, columns);
    // The lines that count, as the editor counts them; a stored line that does not (written
    // by an older version) prints as little as it is summed.
    while (lines.next())
        if (computeLine(lineOf(lines, record), taxPercent).counted())
            data.addRow(valuesOf(lines, int(columns.size())));
    data.setFallbackRecord(fallbackRecord(columns, header));
    return data;
}

bool InvoicePrint::fillNamedObjects(ReportTemplate &layout, const DataSet &data, const QString &modeCode)
{
    // With no counted lines the sell mode is read from the fallback record, which holds the
    // header.
    const int headerRow = data.rowCount() > 0 ? 0 : -1;
    const bool cash = data.value(headerRow, data.columnIndex(QStringLiteral("ILST_SellMode"))).toString().trimmed()
                      == cashSellMode;
    const struct
    {
        const char *name;
        ObjectKind kind;
    } required[] = {{"PriceText", ObjectKind::Text},    {"txtCredit", ObjectKind::Text},
                    {"InvoiceName", ObjectKind::Text},  {"CheckBox1", ObjectKind::CheckBox},
                    {"CheckBox2", ObjectKind::CheckBox}};
    // All objects are checked before any is changed, so a template missing, say, CheckBox2 is
    // reported by that name and left unmodified.
    for (const auto &r : required) {
        const ReportObject *o = layout.object(QLatin1StringView(r.name));
        if (!o || o->kind != r.kind) {
            mFailure.objectName = QLatin1StringView(r.name);
            mFailure.place.file = QDir(mAppDir).filePath(InvoiceTemplateFileName);
            return false;
        }
    }
    layout.object(QStringLiteral("PriceText"))->text = amountInWords(documentTotal(data));
    layout.object(QStringLiteral("txtCredit"))->text = creditLabelFor(modeCode);
    layout.object(QStringLiteral("InvoiceName"))->text = titleFor(modeCode);
    // Exactly one of the two boxes is checked: CheckBox1 for cash, CheckBox2 otherwise.
    layout.object(QStringLiteral("CheckBox1"))->checked = cash;
    layout.object(QStringLiteral("CheckBox2"))->checked = !cash;
    return true;
}

double InvoicePrint::documentTotal(const DataSet &data)
{
    QVector<DocumentLine> lines;
    for (int r = 0; r < data.rowCount(); ++r)
        lines << lineOf(data, r);
    // The tax percent comes from the fallback record, which holds the header values whether or not
    // there are rows.
    const double taxPercent = data.value(-1, data.columnIndex(QStringLiteral("ILST_TaxPrecent"))).toDouble();
    // Only rows kept by loadData are summed, so the total matches the printed lines.
    return computeDocument(lines, taxPercent).sum.total;
}

QString InvoicePrint::amountInWords(double total)
{
    // The total goes through fixedText(total, 0) before amountToWords, and the currency word is
    // appended after a space.
    return amountToWords(fixedText(total, 0)) + u' ' + rial;
}

QString InvoicePrint::titleFor(const QString &modeCode)
{
    // Any mode other than the pre-invoice code gets the invoice title.
    return modeCode == PreInvoiceModeCode ? preInvoiceTitle : invoiceTitle;
}

QString InvoicePrint::creditLabelFor(const QString &modeCode)
{
    // Invoices get an empty credit label, so txtCredit prints nothing.
    return modeCode == PreInvoiceModeCode ? preInvoiceCreditLabel : QString();
}

} // namespace sarvek::report
