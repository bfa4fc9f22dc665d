/*
 * Maps the Customers table to Customer values through one table of column names and member
 * pointers, so the column list, the row reader and the insert all follow the same order. Changes
 * run inside Database::transaction, where the duplicate and in-use checks and the write see the
 * same rows. replace() is a delete followed by insert(), so a text refused as too long rolls back
 * the delete as well.
 */
#include "customerrepository.h"

#include "database.h"
#include "numberformat.h"
#include "schema.h"
#include "textfold.h"

#include <QStringList>

namespace sarvek {

namespace {

// Pairs a stored column name with the Customer member that holds it. fromRow and insert reach the
// members through `member`, taking them by their position in textFields.
struct TextField
{
    const char *column;
    QString Customer::*member;
};

// The text columns in stored order; CUST_ID comes before them.
constexpr TextField textFields[] = {
    {"CUST_Name", &Customer::name},       {"CUST_Reg_Code", &Customer::regCode},
    {"CUST_ECO_Code", &Customer::ecoCode}, {"CUST_MeliCode", &Customer::meliCode},
    {"CUST_Phone1", &Customer::phone1},   {"CUST_Phone2", &Customer::phone2},
    {"CUST_FAX", &Customer::fax},         {"CUST_Mail", &Customer::mail},
    {"CUST_State", &Customer::state},     {"CUST_City", &Customer::city},
    {"CUST_ZIP", &Customer::zip},         {"CUST_Address", &Customer::address},
    {"CUST_URL", &Customer::url},         {"CUST_Comment", &Customer::comment},
    {"CUST_Author", &Customer::author},
};

QString columnList()
{
    QStringList names{QStringLiteral("CUST_ID")};
    for (const TextField &f : textFields)
        names << QLatin1StringView(f.column);
    return names.join(QStringLiteral(", "));
}

QString selectAll()
{
    return QStringLiteral("SELECT %1 FROM Customers").arg(columnList());
}

Customer fromRow(const QSqlQuery &q)
{
    Customer c;
    c.id = q.value(0).toDouble();
    // Column 0 is CUST_ID, so the text columns start at index 1, in textFields order.
    int i = 1;
    for (const TextField &f : textFields)
        c.*f.member = q.value(i++).toString();
    return c;
}

} // namespace

QString Customer::idText() const
{
    return plainText(id);
}

QVector<Customer> CustomerRepository::all() const
{
    QSqlQuery q = mDb.exec(selectAll() + QStringLiteral(" ORDER BY CUST_ID"));
    QVector<Customer> list;
    while (q.next())
        list << fromRow(q);
    return list;
}

std::optional<Customer> CustomerRepository::find(double id) const
{
    // Several rows may share a code; the earliest stored one is returned.
    QSqlQuery q = mDb.exec(selectAll() + QStringLiteral(" WHERE CUST_ID = ? ORDER BY rowid LIMIT 1"), {id});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

bool CustomerRepository::exists(double id) const
{
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Customers WHERE CUST_ID = ?)"), {id}).toBool();
}

bool CustomerRepository::isInUse(double id) const
{
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM InvoiceList WHERE ILST_CUST_Code = ?)"), {id})
        .toBool();
}

void CustomerRepository::insert(const Customer &customer)
{
    QVariantList values{customer.id};
    for (const TextField &f : textFields) {
        const QString &text = customer.*f.member;
        const int limit = schema::maxLength(QLatin1StringView(f.column));
        // Only a positive limit is checked. The refusal throws before anything is executed, and
        // inside a transaction the throw rolls that transaction back.
        if (limit > 0 && text.size() > limit)
            throw DbError(QStringLiteral("%1 is longer than %2 characters").arg(QLatin1StringView(f.column)).arg(limit));
        values << text;
    }
    // The name key is a NULL of text type when the name is null, matching fillMissingNameKeys,
    // which leaves nameless rows without a key.
    values << (customer.name.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(foldForSearch(customer.name)));
    // One mark per value: CUST_ID, the fifteen texts and the key, 17 in all.
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    mDb.exec(QStringLiteral("INSERT INTO Customers (%1, %2) VALUES (%3)")
                 .arg(columnList(), QLatin1StringView(NameKeyColumn), marks.join(u',')),
             values);
}

int CustomerRepository::fillMissingNameKeys(Database &db)
{
    // A customer without a name has no key either: no search finds it.
    const QString missing = QStringLiteral("FROM Customers WHERE CUST_NameKey IS NULL AND CUST_Name IS NOT NULL");
    // Checked first, so a file whose keys are all present opens no write transaction.
    if (!db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 %1)").arg(missing)).toBool())
        return 0;
    int filled = 0;
    db.transaction([&] {
        // All rows are read before the first update, so the select is not stepping over rows that
        // are being changed.
        QVector<std::pair<qint64, QString>> rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT rowid, CUST_Name ") + missing);
        while (q.next())
            rows.append({q.value(0).toLongLong(), foldForSearch(q.value(1).toString())});
        for (const auto &[rowid, key] : rows)
            db.exec(QStringLiteral("UPDATE Customers SET CUST_NameKey = ? WHERE rowid = ? AND CUST_NameKey IS NULL"),
                    {key, rowid});
        // Counts every row found, including any that the update's IS NULL guard left as it was.
        filled = int(rows.size());
    });
    return filled;
}

CustomerRepository::Outcome CustomerRepository::add(const Customer &customer)
{
    Outcome outcome = Outcome::Stored;
    mDb.transaction([&] {
        if (exists(customer.id)) {
            outcome = Outcome::DuplicateCode;
            return;
        }
        insert(customer);
    });
    return outcome;
}

CustomerRepository::Outcome CustomerRepository::replace(double oldId, const Customer &customer)
{
    Outcome outcome = Outcome::Stored;
    mDb.transaction([&] {
        // With the code unchanged, the rows replaced are the customer's own, so neither check
        // applies. Moving 12 to 12.5 is refused as CodeInUse when a document names 12.
        if (customer.id != oldId) {
            if (exists(customer.id)) {
                outcome = Outcome::DuplicateCode;
                return;
            }
            if (isInUse(oldId)) {
                outcome = Outcome::CodeInUse;
                return;
            }
        }
        // Deletes every row with the old code, not just one.
        mDb.exec(QStringLiteral("DELETE FROM Customers WHERE CUST_ID = ?"), {oldId});
        insert(customer);
    });
    return outcome;
}

bool CustomerRepository::remove(double id)
{
    bool removed = false;
    mDb.transaction([&] {
        if (isInUse(id))
            return;
        mDb.exec(QStringLiteral("DELETE FROM Customers WHERE CUST_ID = ?"), {id});
        removed = true;
    });
    return removed;
}

} // namespace sarvek
