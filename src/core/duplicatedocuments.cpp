/*
 * Separates headers that share a number and kind with a newer header. An older header is deleted
 * when a newer one holds the same values in all nine header columns. Otherwise it moves to the
 * next free number of its kind, with a copy of its lines. Twins are read once, oldest first,
 * before any change, and rows are addressed through the dialect's row key; the moved documents are
 * returned.
 */
#include "duplicatedocuments.h"

#include "database.h"
#include "sqldialect.h"

#include <cmath>

namespace sarvek {

namespace {

struct Twin
{
    QVariant key;
    double number;
    QString mode;
};

// Every header that shares its number and kind with a newer one, oldest first.
QVector<Twin> olderTwins(const Database &db)
{
    const QString older = db.dialect().rowKey(QStringLiteral("older"));
    const QString newer = db.dialect().rowKey(QStringLiteral("newer"));
    // Headers with a null number or kind are skipped, since = never matches null; of three copies,
    // the two older ones are both listed.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, older.ILST_Index, older.ILST_Mode FROM InvoiceList AS older "
                                         "WHERE older.ILST_Index IS NOT NULL AND older.ILST_Mode IS NOT NULL "
                                         "AND EXISTS (SELECT 1 FROM InvoiceList AS newer WHERE newer.ILST_Index = older.ILST_Index "
                                         "AND newer.ILST_Mode = older.ILST_Mode AND %2 > %1) ORDER BY %1")
                              .arg(older, newer));
    QVector<Twin> twins;
    while (q.next())
        twins << Twin{q.value(0), q.value(1).toDouble(), q.value(2).toString()};
    return twins;
}

bool hasNewerCopy(const Database &db, const Twin &twin)
{
    const QString older = db.dialect().rowKey(QStringLiteral("older"));
    const QString newer = db.dialect().rowKey(QStringLiteral("newer"));
    QString same;
    for (const char *column : {"ILST_Index", "ILST_Date", "ILST_TaxPrecent", "ILST_SellMode", "ILST_Credit", "ILST_Comment",
                               "ILST_TotalPrice", "ILST_Mode", "ILST_CUST_Code"})
        same += QStringLiteral(" AND newer.%1 IS older.%1").arg(QLatin1StringView(column));
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM InvoiceList AS older, InvoiceList AS newer "
                                    "WHERE %1 = ? AND %2 > %1") .arg(older, newer) + same + u')',
                     {twin.key})
        .toBool();
}

double moveToNextNumber(const Database &db, const Twin &twin, bool withLines)
{
    // The free number is read anew on each move, so moves follow one another: with a largest
    // number of 40, two moved headers get 41 and 42.
    const double number = std::floor(db.scalar(QStringLiteral("SELECT max(ILST_Index) FROM InvoiceList WHERE ILST_Mode = ?"),
                                               {twin.mode})
                                         .toDouble())
                          + 1;
    db.exec(QStringLiteral("UPDATE InvoiceList SET ILST_Index = ? WHERE %1 = ?").arg(db.dialect().rowKey(QStringLiteral("InvoiceList"))),
            {number, twin.key});
    if (!withLines)
        return number;
    // Lines are copied, not moved, because the newer header keeps the old number and its lines;
    // they are read under twin.number, the number before the update.
    db.exec(QStringLiteral("INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount, "
                           "Inv_ILST_Mode) SELECT ?, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount, Inv_ILST_Mode "
                           "FROM Invoice WHERE Inv_ILST_Index = ? AND Inv_ILST_Mode = ? ORDER BY Inv_Row, %1")
                .arg(db.dialect().rowKey(QStringLiteral("Invoice"))),
            {number, twin.number, twin.mode});
    return number;
}

} // namespace

QVector<RenumberedDocument> separateDuplicateDocuments(const Database &db)
{
    QVector<RenumberedDocument> moved;
    if (!db.tableExists(QStringLiteral("InvoiceList")))
        return moved;
    // Without an Invoice table only headers are renumbered.
    const bool withLines = db.tableExists(QStringLiteral("Invoice"));
    for (const Twin &twin : olderTwins(db)) {
        if (hasNewerCopy(db, twin))
            db.exec(QStringLiteral("DELETE FROM InvoiceList WHERE %1 = ?").arg(db.dialect().rowKey(QStringLiteral("InvoiceList"))),
                    {twin.key});
        else
            moved << RenumberedDocument{twin.mode, twin.number, moveToNextNumber(db, twin, withLines)};
    }
    return moved;
}

} // namespace sarvek
