/*
 * Searches documents by their customer's folded name. The typed text is folded, escaped into a
 * LIKE pattern and bound twice: once for the joined customer row and once for the customer-code
 * subquery. pages first counts matches, up to one past SortedDocumentsLimit, to choose how the
 * engine walks them.
 */
#include "documentsearch.h"

#include "customerrepository.h"
#include "database.h"
#include "registerquery.h"
#include "textfold.h"

namespace sarvek {

namespace {

// The customers whose folded name contains the pattern; the joined customer row must match
// too, so a code shared by two customers lists only the documents of the one found.
const QString matchingCustomers = QStringLiteral("Customers.CUST_NameKey LIKE ? ESCAPE '\\' AND %1"
                                                 "InvoiceList.ILST_CUST_Code IN "
                                                 "(SELECT CUST_ID FROM Customers WHERE CUST_NameKey LIKE ? ESCAPE '\\')");

} // namespace

QString DocumentSearch::containsPattern(const QString &text)
{
    QString escaped = text;
    // Backslashes are doubled before '%' and '_' are escaped, so the added escapes are not doubled
    // again: 50%_a becomes %50\%\_a%.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString DocumentSearch::statement()
{
    return QStringLiteral("SELECT InvoiceList.*, Customers.* FROM InvoiceList "
                          "INNER JOIN Customers ON InvoiceList.ILST_CUST_Code = Customers.CUST_ID WHERE ")
        + matchingCustomers.arg(QString())
        + QStringLiteral(" ORDER BY InvoiceList.ILST_Date DESC, InvoiceList.ILST_Index DESC");
}

QVariantList DocumentSearch::values(const QString &text)
{
    const QString pattern = containsPattern(foldForSearch(text));
    return {pattern, pattern};
}

PagedQuery DocumentSearch::pages(const QString &text)
{
    CustomerRepository::fillMissingNameKeys(mDb);
    const QVariantList bound = values(text);
    // The LIMIT stops counting at 5001, so a common name costs no full count; the test below only
    // asks whether the limit was passed.
    const qint64 documents =
        mDb.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM InvoiceList WHERE ILST_CUST_Code IN "
                                  "(SELECT CUST_ID FROM Customers WHERE CUST_NameKey LIKE ? ESCAPE '\\') LIMIT ?)"),
                   {bound.value(0), SortedDocumentsLimit + 1})
            .toLongLong();
    // '+' keeps the engine off the customer index, so it walks the date order instead.
    const QString where = matchingCustomers.arg(documents > SortedDocumentsLimit ? QStringLiteral("+") : QString());
    return newestDocumentsFirst(QStringLiteral("InvoiceList.*, Customers.*"), where, bound);
}

bool DocumentSearch::anyMatch(const QString &text)
{
    // This runs before matching, since the match reads CUST_NameKey.
    CustomerRepository::fillMissingNameKeys(mDb);
    // The trailing ')' closes the EXISTS opened at the start of the statement.
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM InvoiceList "
                                     "INNER JOIN Customers ON InvoiceList.ILST_CUST_Code = Customers.CUST_ID WHERE ")
                          + matchingCustomers.arg(QString()) + u')',
                      values(text))
        .toBool();
}

} // namespace sarvek
