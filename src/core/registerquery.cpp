/*
 * Builds the statements of the document registers and reads their rows for export. Each factory
 * composes a WHERE text and its bound values, mostly through admitting(), which ORs in rows of
 * ExtraModeCode and keeps a narrower own-kind condition; the constructor wraps the WHERE in the
 * joined, newest-first statement. pages(db) pages that narrower condition while the database holds
 * no extra-kind row. RegisterRowReader maps records to RegisterRow by column name, and
 * readRegisterRows streams them as export rows with progress reports.
 */
#include "registerquery.h"

#include "appstate.h"
#include "database.h"
#include "numberformat.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace sarvek {

namespace {

struct FilterName
{
    RegisterFilter filter;
    const char *key;
};

// One table serves both directions: filterKey gives an empty text for a filter it lacks,
// filterFromKey nullopt for an unknown key.
constexpr FilterName filterNames[] = {
    {RegisterFilter::All, "All"},
    {RegisterFilter::ThisYear, "ThisYear"},
    {RegisterFilter::FirstSeason, "FirstSeason"},
    {RegisterFilter::SecondSeason, "SecondSeason"},
    {RegisterFilter::ThirdSeason, "ThirdSeason"},
    {RegisterFilter::ForthSeason, "ForthSeason"},
    {RegisterFilter::SelectedDate, "SelectedDate"},
    {RegisterFilter::CustomerSelected, "CustomerSelected"},
};

const QString columns = QStringLiteral(
    "InvoiceList.ILST_Index, InvoiceList.ILST_Date, Customers.CUST_Name, Customers.CUST_ECO_Code, "
    "Customers.CUST_MeliCode, Customers.CUST_Phone1, Customers.CUST_Phone2, Customers.CUST_FAX, "
    "InvoiceList.ILST_TotalPrice, InvoiceList.ILST_CUST_Code, InvoiceList.ILST_Mode");
const QString documentsWithCustomers =
    QStringLiteral("InvoiceList INNER JOIN Customers ON InvoiceList.ILST_CUST_Code = Customers.CUST_ID");
const QString newestFirst = QStringLiteral(" ORDER BY InvoiceList.ILST_Date DESC, InvoiceList.ILST_Index DESC");

QString text(const QSqlQuery &query, int column)
{
    return valueText(query.value(column)).trimmed();
}

// A stored total that is a whole number below 9e15 in size is exported as an integer, anything
// else as a double: 1250.0 gives 1250, 1250.5 stays 1250.5, NULL stays NULL.
QVariant exportedTotal(const QVariant &total)
{
    if (total.isNull())
        return {};
    const double value = total.toDouble();
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return qlonglong(value);
    return value;
}

} // namespace

QString filterKey(RegisterFilter filter)
{
    for (const FilterName &f : filterNames)
        if (f.filter == filter)
            return QLatin1StringView(f.key);
    return {};
}

std::optional<RegisterFilter> filterFromKey(const QString &key)
{
    for (const FilterName &f : filterNames)
        if (key == QLatin1StringView(f.key))
            return f.filter;
    return std::nullopt;
}

// The values must follow the order of the placeholders in `where`; the full statement is built
// once here.
RegisterQuery::RegisterQuery(RegisterFilter filter, const QString &where, QVariantList values)
    : mFilter(filter)
    , mWhere(where)
    , mStatement(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + documentsWithCustomers
                 + QStringLiteral(" WHERE ") + where + newestFirst)
    , mValues(std::move(values))
{}

PagedQuery RegisterQuery::pages() const
{
    return newestDocumentsFirst(columns, mWhere, mValues);
}

PagedQuery RegisterQuery::pages(const Database &db) const
{
    // The narrower own-kind condition is used only when admitting() set one and EXISTS finds no
    // row of ExtraModeCode; otherwise the condition with both kinds is paged.
    if (mOwnWhere.isEmpty()
        || db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM InvoiceList WHERE ILST_Mode = ?)"), {ExtraModeCode}).toBool())
        return pages();
    return newestDocumentsFirst(columns, mOwnWhere, mOwnValues);
}

PagedQuery newestDocumentsFirst(const QString &columns, const QString &where, const QVariantList &values)
{
    return PagedQuery({columns, documentsWithCustomers, where, values,
                       {QStringLiteral("InvoiceList.ILST_Date"), QStringLiteral("InvoiceList.ILST_Index")},
                       {QStringLiteral("InvoiceList"), QStringLiteral("Customers")}});
}

RegisterQuery RegisterQuery::admitting(RegisterFilter filter, const QString &ownMode, const QString &condition,
                                       QVariantList values)
{
    const QString kind = QStringLiteral("InvoiceList.ILST_Mode = ?");
    // Without a condition nearly every row qualifies: the kinds are then tested along the
    // date index ('+' keeps the engine off the kind index), so the newest rows come first at
    // once instead of after sorting the whole kind.
    const QString unindexedKind = u'+' + kind;
    // Without a condition: "+kind OR +kind" bound to [ownMode, ExtraModeCode]; with one:
    // "(condition AND kind) OR kind" bound to [condition's values, ownMode, ExtraModeCode].
    const QString where = condition.isEmpty() ? unindexedKind + QStringLiteral(" OR ") + unindexedKind
                                              : u'(' + condition + QStringLiteral(" AND ") + kind
                                                    + QStringLiteral(") OR ") + kind;
    // The own values are copied before ExtraModeCode is added, so they bind only the own
    // condition's placeholders.
    QVariantList ownValues = values;
    ownValues << ownMode;
    values << ownMode << ExtraModeCode;
    RegisterQuery q(filter, where, std::move(values));
    // No '+' here, so the engine may use the kind's index.
    q.mOwnWhere = condition.isEmpty() ? kind : u'(' + condition + QStringLiteral(") AND ") + kind;
    q.mOwnValues = std::move(ownValues);
    return q;
}

RegisterQuery RegisterQuery::all(const QString &ownMode)
{
    // Only the invoice register admits the extra kind under All; any other kind gets a plain kind
    // condition and no own condition, so pages(db) falls back to pages().
    if (ownMode == InvoiceModeCode)
        return admitting(RegisterFilter::All, ownMode, {}, {});
    return RegisterQuery(RegisterFilter::All, QStringLiteral("InvoiceList.ILST_Mode = ?"), {ownMode});
}

std::pair<QString, QString> RegisterQuery::periodBounds(RegisterFilter filter, int jalaliYear)
{
    const QString y = QString::number(jalaliYear);
    switch (filter) {
    case RegisterFilter::FirstSeason:
        return {y + QStringLiteral("/01/01"), y + QStringLiteral("/03/31")};
    case RegisterFilter::SecondSeason:
        // Example: ThirdSeason of year Y gives "Y/07/01" to "Y/09/30"; ThisYear ends at "Y/12/30".
        return {y + QStringLiteral("/04/01"), y + QStringLiteral("/06/31")};
    case RegisterFilter::ThirdSeason:
        return {y + QStringLiteral("/07/01"), y + QStringLiteral("/09/30")};
    case RegisterFilter::ForthSeason:
        return {y + QStringLiteral("/10/01"), y + QStringLiteral("/12/30")};
    default:
        return {y + QStringLiteral("/01/01"), y + QStringLiteral("/12/30")};
    }
}

RegisterQuery RegisterQuery::period(const QString &ownMode, RegisterFilter filter, int jalaliYear)
{
    switch (filter) {
    case RegisterFilter::ThisYear:
    case RegisterFilter::FirstSeason:
    case RegisterFilter::SecondSeason:
    case RegisterFilter::ThirdSeason:
    case RegisterFilter::ForthSeason: {
        const auto [from, to] = periodBounds(filter, jalaliYear);
        RegisterQuery q = dates(ownMode, from, to);
        // dates() marks the query SelectedDate; the period's own filter replaces it.
        q.mFilter = filter;
        return q;
    }
    default:
        return all(ownMode);
    }
}

RegisterQuery RegisterQuery::dates(const QString &ownMode, const QString &from, const QString &to)
{
    return admitting(RegisterFilter::SelectedDate, ownMode,
                     QStringLiteral("InvoiceList.ILST_Date >= ? AND InvoiceList.ILST_Date <= ?"), {from, to});
}

// The own values from admitting() are [customerCode, ownMode], which still match the replacement
// own condition's placeholders in order.
RegisterQuery RegisterQuery::customer(const QString &ownMode, double customerCode)
{
    // The join makes the document's customer code the customer's code.
    RegisterQuery q = admitting(RegisterFilter::CustomerSelected, ownMode, QStringLiteral("InvoiceList.ILST_CUST_Code = ?"),
                                {customerCode});
    // One customer's documents are few among many: they are found by the customer index and
    // sorted ('+' keeps the engine off the kind's date index, along which it would look for
    // them through the documents of every customer).
    q.mOwnWhere = QStringLiteral("InvoiceList.ILST_CUST_Code = ? AND +InvoiceList.ILST_Mode = ?");
    return q;
}

qint64 RegisterQuery::count(const Database &db) const
{
    // Counting over the full statement as a subquery counts the same rows it lists, extra kind
    // included.
    return db.scalar(QStringLiteral("SELECT count(*) FROM (") + mStatement + u')', mValues).toLongLong();
}

QString contactText(const QString &phone1, const QString &phone2, const QString &fax)
{
    const QString separator = QStringLiteral(" - ");
    QString contact;
    // Example: phone1 "a", phone2 "b" and no fax give "a - b - "; the separator after the last
    // phone stays.
    if (!phone1.trimmed().isEmpty())
        contact = phone1.trimmed() + separator;
    if (!phone2.trimmed().isEmpty())
        contact += phone2.trimmed() + separator;
    if (!fax.trimmed().isEmpty())
        contact += fax.trimmed();
    return contact;
}

QString RegisterRow::totalText() const
{
    return valueText(total).trimmed();
}

RegisterRow RegisterRowReader::read(const QSqlQuery &query)
{
    // Columns are looked up once, on the first record; later records are read with that same
    // layout.
    if (!mColumns) {
        const QSqlRecord r = query.record();
        mColumns = Columns{r.indexOf(QStringLiteral("ILST_Index")),     r.indexOf(QStringLiteral("ILST_Date")),
                           r.indexOf(QStringLiteral("CUST_Name")),      r.indexOf(QStringLiteral("CUST_ECO_Code")),
                           r.indexOf(QStringLiteral("CUST_MeliCode")),  r.indexOf(QStringLiteral("CUST_Phone1")),
                           r.indexOf(QStringLiteral("CUST_Phone2")),    r.indexOf(QStringLiteral("CUST_FAX")),
                           r.indexOf(QStringLiteral("ILST_TotalPrice")), r.indexOf(QStringLiteral("ILST_CUST_Code")),
                           r.indexOf(QStringLiteral("ILST_Mode"))};
    }
    const Columns &c = *mColumns;
    RegisterRow row;
    row.number = text(query, c.number);
    row.date = text(query, c.date);
    row.customerName = text(query, c.name);
    row.ecoCode = text(query, c.eco);
    row.meliCode = text(query, c.meli);
    row.contact = contactText(text(query, c.phone1), text(query, c.phone2), text(query, c.fax));
    row.total = query.value(c.total);
    row.customerCode = text(query, c.customer);
    row.mode = text(query, c.mode);
    return row;
}

void readRegisterRows(const Database &db, const RegisterQuery &query,
                      const std::function<void(const QVariantList &row)> &addRow,
                      const std::function<void(qint64 done, qint64 total)> &progress)
{
    // The count costs a second query, so it runs only when progress is wanted.
    const qint64 total = progress ? query.count(db) : 0;
    QSqlQuery q = db.exec(query.statement(), query.values());
    RegisterRowReader reader;
    qint64 done = 0;
    while (q.next()) {
        const RegisterRow row = reader.read(q);
        addRow({row.number, row.date, row.customerName, row.ecoCode, row.meliCode, row.contact, exportedTotal(row.total)});
        // Reports every thousand rows.
        if (progress && ++done % 1000 == 0)
            progress(done, total);
    }
    if (q.lastError().isValid())
        throw DbError(engineMessage(q.lastError()));
    // The last report never has done above total, even when more rows are read than were counted.
    if (progress)
        progress(done, std::max(done, total));
}

} // namespace sarvek
