#pragma once

#include "pagedquery.h"
#include "xls/xlswriter.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class QSqlQuery;

namespace sarvek {

class Database;

// What a register lists: every document of its kind, those of a period of the current Jalali
// year, those between two dates, or those of one customer.
enum class RegisterFilter {
    All, ThisYear, FirstSeason, SecondSeason, ThirdSeason, ForthSeason, SelectedDate, CustomerSelected
};

// The filter's key as the registers name it ("All", "ThisYear", ... "CustomerSelected").
QString filterKey(RegisterFilter filter);
std::optional<RegisterFilter> filterFromKey(const QString &key);

// The statement of one register list: the document headers of one kind joined with their
// customers, newest first. Besides its own kind, the invoice register admits rows of
// ExtraModeCode under every filter, the pre-invoice register under every filter but All;
// such rows are listed whatever their date or customer. Dates are compared as "YYYY/MM/DD"
// texts, bounds included. Every value is bound.
class RegisterQuery
{
public:
    static RegisterQuery all(const QString &ownMode);
    // ThisYear or one of the four quarters of `jalaliYear`; any other filter is All.
    static RegisterQuery period(const QString &ownMode, RegisterFilter filter, int jalaliYear);
    static RegisterQuery dates(const QString &ownMode, const QString &from, const QString &to);
    static RegisterQuery customer(const QString &ownMode, double customerCode);

    // The first and last day ("YYYY/MM/DD") of a period of `jalaliYear`; the last day is the
    // longest the period's last month can have, so that every day of the period lies inside.
    static std::pair<QString, QString> periodBounds(RegisterFilter filter, int jalaliYear);

    RegisterFilter filter() const { return mFilter; }
    const QString &statement() const { return mStatement; }
    const QVariantList &values() const { return mValues; }
    // The same rows a page at a time, for a list that reads them as it scrolls.
    PagedQuery pages() const;
    // The same, for `db` as it is now: while it holds no document of the extra kind, the
    // statement names the register's own kind alone, so the engine walks the kind's date
    // index in the list's order and stops after a page (with the extra kind too, it first
    // gathers and sorts every row of the filter).
    PagedQuery pages(const Database &db) const;
    // The number of rows the statement lists.
    qint64 count(const Database &db) const;

private:
    RegisterQuery(RegisterFilter filter, const QString &where, QVariantList values);
    // Rows of `ownMode` that meet `condition` (none: every row of the kind), and every row of
    // the extra kind.
    static RegisterQuery admitting(RegisterFilter filter, const QString &ownMode, const QString &condition,
                                   QVariantList values);

    RegisterFilter mFilter = RegisterFilter::All;
    QString mWhere;
    // The condition and values of the own kind's rows alone, when the extra kind is admitted.
    QString mOwnWhere;
    QVariantList mOwnValues;
    QString mStatement;
    QVariantList mValues;
};

// Document headers joined with their customers, newest first (by date, then number), a page
// at a time: `columns` of the rows that meet `where`.
PagedQuery newestDocumentsFirst(const QString &columns, const QString &where, const QVariantList &values);

// "phone1 - phone2 - fax": each number trimmed and only when it is not empty, every phone
// followed by " - ".
QString contactText(const QString &phone1, const QString &phone2, const QString &fax);

// One row of a register or of the search results: a document header with its customer.
struct RegisterRow
{
    QString number;
    QString date;
    QString customerName;
    QString ecoCode;
    QString meliCode;
    QString contact;
    QVariant total; // the stored number, NULL when none is stored
    QString customerCode;
    QString mode;

    // The total as a grid cell holds it: the plain number, empty for none.
    QString totalText() const;
};

// Reads RegisterRows from the records of a register or search statement; the columns are
// found by name once, from the first record's layout.
class RegisterRowReader
{
public:
    RegisterRow read(const QSqlQuery &query);

private:
    struct Columns
    {
        int number, date, name, eco, meli, phone1, phone2, fax, total, customer, mode;
    };
    std::optional<Columns> mColumns;
};

// Reads the documents of a register query and hands each to `addRow` as the values of its
// exported row: number, date, customer name, economic code, national identifier, contact
// text (texts) and total (a number). `progress` hears the rows read so far and the number
// to read. Throws DbError when the query fails.
void readRegisterRows(const Database &db, const RegisterQuery &query,
                      const std::function<void(const QVariantList &row)> &addRow,
                      const std::function<void(qint64 done, qint64 total)> &progress = {});

// The rows of a register query as a workbook of one sheet, ready to be saved: the captions
// of `columns`, then the rows of readRegisterRows. `Book` is XlsWriter (.xls) or XlsxWriter
// (.xlsx). Throws DbError when the query fails.
template <typename Book = XlsWriter>
Book registerWorkbook(const Database &db, const RegisterQuery &query, const QList<XlsColumn> &columns,
                      const std::function<void(qint64 done, qint64 total)> &progress = {})
{
    Book book(QStringLiteral("Sheet 1"), columns);
    readRegisterRows(db, query, [&book](const QVariantList &row) { book.addRow(row); }, progress);
    return book;
}

} // namespace sarvek
