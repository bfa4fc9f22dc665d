/*
 * Reads and writes the Articles table for ArticleRepository. Every read shares one column list,
 * which fromRow unpacks by position. add, replace and remove run their checks and writes inside
 * one Database transaction. Because the lambda returns nothing, they report a refusal through a
 * captured variable. insert checks text lengths against the schema before it writes.
 */
#include "articlerepository.h"

#include "database.h"
#include "numberformat.h"
#include "schema.h"


namespace sarvek {

namespace {

// fromRow reads these columns by position 0 to 5, so keep both in the same order.
const QString selectAll = QStringLiteral(
    "SELECT ARTC_Code, ARTC_Name, ARTC_Consumable, ARTC_Specifications, ARTC_Scale, ARTC_Price FROM Articles");

Article fromRow(const QSqlQuery &q)
{
    Article a;
    a.code = q.value(0).toDouble();
    a.name = q.value(1).toString();
    a.consumable = q.value(2).toString();
    a.specifications = q.value(3).toString();
    a.scale = q.value(4).toString();
    a.hasPrice = !q.value(5).isNull();
    // A NULL price gives hasPrice false and price 0; insert writes a NULL in that case, so the
    // pair round-trips.
    a.price = a.hasPrice ? q.value(5).toDouble() : 0;
    return a;
}

void checkLength(const char *column, const QString &text)
{
    const int limit = schema::maxLength(QLatin1StringView(column));
    // A limit of 0 or less means the column's length is not checked.
    if (limit > 0 && text.size() > limit)
        throw DbError(QStringLiteral("%1 is longer than %2 characters").arg(QLatin1StringView(column)).arg(limit));
}

} // namespace

QString Article::codeText() const
{
    return plainText(code);
}

QString Article::priceText() const
{
    return hasPrice ? plainText(price) : QString();
}

QVector<Article> ArticleRepository::all() const
{
    QSqlQuery q = mDb.exec(selectAll + QStringLiteral(" ORDER BY ARTC_Code"));
    QVector<Article> list;
    while (q.next())
        list << fromRow(q);
    return list;
}

std::optional<Article> ArticleRepository::find(double code) const
{
    // When several rows share the code, the one with the lowest rowid is returned.
    QSqlQuery q = mDb.exec(selectAll + QStringLiteral(" WHERE ARTC_Code = ? ORDER BY rowid LIMIT 1"), {code});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

bool ArticleRepository::exists(double code) const
{
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Articles WHERE ARTC_Code = ?)"), {code}).toBool();
}

bool ArticleRepository::isInUse(double code) const
{
    // No kind filter: lines of invoices and of pre-invoices count alike.
    return mDb.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Invoice WHERE Inv_ArticleCode = ?)"), {code})
        .toBool();
}

void ArticleRepository::insert(const Article &article)
{
    checkLength("ARTC_Name", article.name);
    checkLength("ARTC_Scale", article.scale);
    mDb.exec(QStringLiteral("INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Consumable, ARTC_Specifications, "
                            "ARTC_Scale, ARTC_Price) VALUES (?, ?, ?, ?, ?, ?)"),
             {article.code, article.name, article.consumable, article.specifications, article.scale,
              article.hasPrice ? QVariant(article.price) : QVariant(QMetaType::fromType<double>())});
}

ArticleRepository::Outcome ArticleRepository::add(const Article &article)
{
    Outcome outcome = Outcome::Stored;
    mDb.transaction([&] {
        if (exists(article.code)) {
            outcome = Outcome::DuplicateCode;
            return;
        }
        insert(article);
    });
    return outcome;
}

ArticleRepository::Outcome ArticleRepository::replace(double oldCode, const Article &article)
{
    Outcome outcome = Outcome::Stored;
    mDb.transaction([&] {
        // An unchanged code skips both checks; otherwise DuplicateCode is tested before CodeInUse.
        // Example: moving 5 to 7 while 7 exists gives DuplicateCode, even when lines name 5.
        if (article.code != oldCode) {
            if (exists(article.code)) {
                outcome = Outcome::DuplicateCode;
                return;
            }
            if (isInUse(oldCode)) {
                outcome = Outcome::CodeInUse;
                return;
            }
        }
        // Deletes every row under oldCode before inserting, so an unchanged code does not collide
        // with itself; insert's length checks run after this delete.
        mDb.exec(QStringLiteral("DELETE FROM Articles WHERE ARTC_Code = ?"), {oldCode});
        insert(article);
    });
    return outcome;
}

bool ArticleRepository::remove(double code)
{
    bool removed = false;
    mDb.transaction([&] {
        if (isInUse(code))
            return;
        mDb.exec(QStringLiteral("DELETE FROM Articles WHERE ARTC_Code = ?"), {code});
        // Set even when no row had the code.
        removed = true;
    });
    return removed;
}

} // namespace sarvek
