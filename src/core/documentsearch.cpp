#include "documentsearch.h"

#include "database.h"
#include "registerquery.h"

namespace sarvek {

QString DocumentSearch::containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString DocumentSearch::statement()
{
    return QStringLiteral(
        "SELECT InvoiceList.*, Customers.* FROM InvoiceList "
        "INNER JOIN Customers ON InvoiceList.ILST_CUST_Code = Customers.CUST_ID "
        "WHERE Customers.CUST_Name LIKE ? ESCAPE '\\' "
        "ORDER BY InvoiceList.ILST_Date DESC, InvoiceList.ILST_Index DESC");
}

PagedQuery DocumentSearch::pages(const QString &text)
{
    return newestDocumentsFirst(QStringLiteral("InvoiceList.*, Customers.*"),
                                QStringLiteral("Customers.CUST_Name LIKE ? ESCAPE '\\'"), values(text));
}

QVariantList DocumentSearch::values(const QString &text)
{
    return {containsPattern(text)};
}

bool DocumentSearch::anyMatch(const QString &text) const
{
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM InvoiceList "
                                     "INNER JOIN Customers ON InvoiceList.ILST_CUST_Code = Customers.CUST_ID "
                                     "WHERE Customers.CUST_Name LIKE ? ESCAPE '\\')"),
                      values(text))
        .toBool();
}

} // namespace sarvek
