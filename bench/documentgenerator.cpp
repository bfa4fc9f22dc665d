/*
 * Builds SQLite files of generated customers, articles and invoices for the benchmarks, once for
 * each volume. generatedDatabase names the file after the four counts of a DocumentVolume and
 * returns it at once when it exists; otherwise generate writes a ".building" file and renames it
 * into place. generate creates the file through Database::createFile, turns off journaling and
 * syncing, drops the file's indexes, has a Generator insert customers, then articles, then
 * documents in one transaction through prepared Insert statements, and rebuilds the indexes.
 * Articles must come before documents, because each line's price is read from the prices the
 * articles step records.
 */
#include "documentgenerator.h"

#include "appstate.h"
#include "database.h"

#include <QCalendar>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QVector>

#include <sqlite3.h>

#include <cmath>
#include <utility>

namespace sarvek::bench {

namespace {

// A function-local static: the calendar is built on first use and shared by every later call.
const QCalendar &jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

// Zero-padded year/month/day: year 1403, month 3, day 7 gives "1403/03/07", so for four-digit
// years the text sorts in date order.
QString jalaliText(const QDate &date)
{
    const QCalendar::YearMonthDay d = jalali().partsFromDate(date);
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month, 2, 10, QLatin1Char('0')).arg(d.day, 2, 10, QLatin1Char('0'));
}

// qFatal ends the program, so callers need no error path; the message adds the engine's latest
// error text.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    qFatal("generating the benchmark database: %s: %s", what, sqlite3_errmsg(db));
}

// No callback is passed, so any rows a statement returns are dropped; a failure is fatal and names
// the SQL.
void run(sqlite3 *db, const QString &sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, qPrintable(sql));
}

// One insert statement of the engine's own interface, prepared once: the generator writes
// millions of rows and goes through no layer it does not need.
class Insert
{
public:
    // Prepared once here and reused for every row through done().
    Insert(sqlite3 *db, const char *sql)
        : mDb(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &mStatement, nullptr) != SQLITE_OK)
            fail(db, sql);
    }
    ~Insert() { sqlite3_finalize(mStatement); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    // Each bind advances mColumn, starting at 1 as the engine numbers placeholders, so calls must
    // come in the statement's placeholder order.
    Insert &number(double value)
    {
        sqlite3_bind_double(mStatement, ++mColumn, value);
        return *this;
    }
    // A null QString binds SQL NULL, while an empty but non-null one binds ''. SQLITE_TRANSIENT
    // makes the engine copy the bytes, since utf8 is freed at the end of the block.
    Insert &text(const QString &value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(mStatement, ++mColumn);
        } else {
            const QByteArray utf8 = value.toUtf8();
            sqlite3_bind_text(mStatement, ++mColumn, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    // A failed step is fatal; reset and mColumn = 0 ready the statement for the next row, whose
    // binds replace every column.
    void done()
    {
        if (sqlite3_step(mStatement) != SQLITE_DONE)
            fail(mDb, "insert");
        sqlite3_reset(mStatement);
        mColumn = 0;
    }

private:
    sqlite3 *mDb;
    sqlite3_stmt *mStatement = nullptr;
    int mColumn = 0;
};

class Generator
{
public:
    Generator(sqlite3 *db, const DocumentVolume &volume)
        : mDb(db)
        , mVolume(volume)
    {}

    void run()
    {
        customers();
        articles();
        documents();
    }

private:
    // Every word has an equal chance.
    QString pick(const QStringList &words) { return words.at(mRandom.bounded(int(words.size()))); }
    // Random decimal digits kept as text, so a leading zero survives.
    QString digits(int count)
    {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + mRandom.bounded(10));
        return s;
    }

    void customers()
    {
        const QStringList kinds = {QStringLiteral("شرکت"),    QStringLiteral("فروشگاه"), QStringLiteral("بازرگانی"),
                                   QStringLiteral("صنایع"),   QStringLiteral("گروه"),    QStringLiteral("تعاونی"),
                                   QStringLiteral("کارگاه"),  QStringLiteral("پخش")};
        const QStringList names = {QStringLiteral("آلفا"),   QStringLiteral("سپهر"),  QStringLiteral("نگین"),
                                   QStringLiteral("آفتاب"),  QStringLiteral("البرز"), QStringLiteral("کوثر"),
                                   QStringLiteral("مهر"),    QStringLiteral("ستاره"), QStringLiteral("آریا"),
                                   QStringLiteral("دماوند"), QStringLiteral("زاگرس"), QStringLiteral("نوین"),
                                   QStringLiteral("پویا"),   QStringLiteral("رویال"), QStringLiteral("سامان"),
                                   QStringLiteral("کیان"),   QStringLiteral("ایده"),  QStringLiteral("پارس"),
                                   QStringLiteral("امید"),   QStringLiteral("فجر")};
        const QStringList cities = {QStringLiteral("تهران"), QStringLiteral("اصفهان"), QStringLiteral("شیراز"),
                                    QStringLiteral("تبریز"), QStringLiteral("مشهد"),   QStringLiteral("کرج"),
                                    QStringLiteral("رشت"),   QStringLiteral("یزد")};
        Insert q(mDb, "INSERT INTO Customers (CUST_ID, CUST_Name, CUST_Reg_Code, CUST_ECO_Code, CUST_MeliCode, "
                      "CUST_Phone1, CUST_Phone2, CUST_FAX, CUST_State, CUST_City, CUST_ZIP, CUST_Address, CUST_Author) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Ids 1 to customers. The name is a kind, a name, a second name one time in three, and the
        // city; the second phone (half the time) and the fax (one time in three) are otherwise
        // NULL, and the city is also written as the state.
        for (int id = 1; id <= mVolume.customers; ++id) {
            const QString city = pick(cities);
            QString name = pick(kinds) + u' ' + pick(names);
            if (mRandom.bounded(3) == 0)
                name += u' ' + pick(names);
            name += u' ' + city;
            const bool second = mRandom.bounded(2) == 0;
            const bool fax = mRandom.bounded(3) == 0;
            q.number(id).text(name).text(digits(6)).text(digits(12)).text(digits(11));
            q.text(QStringLiteral("021-") + digits(8));
            q.text(second ? QStringLiteral("0912") + digits(7) : QString());
            q.text(fax ? QStringLiteral("021-") + digits(8) : QString());
            q.text(city).text(city).text(digits(10));
            q.text(QStringLiteral("خیابان %1، پلاک %2").arg(pick(names)).arg(mRandom.bounded(1, 300)));
            q.text(QStringLiteral("admin")).done();
        }
    }

    void articles()
    {
        Insert q(mDb, "INSERT INTO Articles (ARTC_Code, ARTC_Name, ARTC_Scale, ARTC_Price) VALUES (?, ?, ?, ?)");
        const QStringList scales = {QStringLiteral("عدد"), QStringLiteral("کیلو"), QStringLiteral("متر"),
                                    QStringLiteral("بسته")};
        for (int code = 1; code <= mVolume.articles; ++code) {
            // Prices run 5,000 to 9,995,000 in steps of 5,000; mPrices holds code n at index n -
            // 1, which documents() relies on.
            mPrices << double(mRandom.bounded(1, 2000) * 5000);
            q.number(code).text(QStringLiteral("کالای شماره %1").arg(code)).text(pick(scales)).number(mPrices.back()).done();
        }
    }

    void documents()
    {
        Insert header(mDb, "INSERT INTO InvoiceList (ILST_Index, ILST_Date, ILST_TaxPrecent, ILST_SellMode, ILST_Credit, "
                           "ILST_Comment, ILST_TotalPrice, ILST_Mode, ILST_CUST_Code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Insert line(mDb, "INSERT INTO Invoice (Inv_ILST_Index, Inv_Row, Inv_ArticleCode, Inv_QTY, Inv_Fee, Inv_Discount, "
                         "Inv_ILST_Mode) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The dates cover five Jalali years ending today: were today 1405/09/21, the first date
        // would be 1400/09/22, and days counts both ends.
        const QCalendar::YearMonthDay end = jalali().partsFromDate(today);
        const QDate first = jalali().dateFromParts(end.year - 5, end.month, end.day).addDays(1);
        const qint64 days = first.daysTo(today) + 1;
        QStringList dates;
        for (qint64 d = 0; d < days; ++d)
            dates << jalaliText(first.addDays(d));
        const qint64 documents = mVolume.documents;
        const int popular = qMin(200, mVolume.customers);
        double numbers[2] = {0, 0};
        qint64 linesLeft = mVolume.lines;
        // Document d falls on day index d * days / documents, which never falls as d grows and
        // stays below days; with a million documents over 1,826 days, about 548 share each date.
        for (qint64 d = 0; d < documents; ++d) {
            // Evenly over the days, so numbers grow with dates as a firm's do.
            const QString &date = dates.at(d * days / documents);
            // Seven in ten are invoices; each mode has its own counter, so invoice and pre-invoice
            // numbers both run from 1 without gaps.
            const bool invoice = mRandom.bounded(10) < 7;
            const QString &mode = invoice ? InvoiceModeCode : PreInvoiceModeCode;
            const double number = ++numbers[invoice ? 1 : 0];
            const qint64 left = documents - d - 1;
            // The last document takes all remaining lines; the others take 1 to 19, at most
            // linesLeft - left so every later document keeps one. With 3 lines left and 2
            // documents after this one, the limit is 1. Lines average about 10 per document, the
            // ratio DocumentVolume::of sets.
            const qint64 count = left == 0 ? linesLeft : qBound(qint64(1), qint64(1 + mRandom.bounded(19)), linesLeft - left);
            linesLeft -= count;
            double total = 0;
            for (qint64 row = 1; row <= count; ++row) {
                const int article = mRandom.bounded(1, mVolume.articles + 1);
                const double qty = mRandom.bounded(1, 50);
                const double fee = mPrices.at(article - 1);
                // One line in four gets a discount of 10,000 to 90,000.
                const double discount = mRandom.bounded(4) == 0 ? double(mRandom.bounded(1, 10) * 10000) : 0.0;
                // The 1.09 matches the 9 percent tax written in the header: 2 at 5,000 with no
                // discount adds 10,900.
                total += (qty * fee - discount) * 1.09;
                line.number(number).number(double(row)).number(article).number(qty).number(fee).number(discount);
                line.text(mode).done();
            }
            // Binds follow the header's column order; the sell mode is '1' or '0' with equal
            // chance.
            header.number(number).text(date).number(9).text(mRandom.bounded(2) ? QStringLiteral("1") : QStringLiteral("0"));
            // The credit is NULL for invoices and a fixed text for pre-invoices; the comment is an
            // empty string rather than NULL, and the total is rounded to a whole number.
            header.text(invoice ? QString() : QStringLiteral("یک هفته")).text(QStringLiteral("")).number(std::round(total));
            header.text(mode);
            // One customer in ten is among a few who buy far more often than the others.
            header.number(mRandom.bounded(10) == 0 ? mRandom.bounded(1, popular + 1) : mRandom.bounded(1, mVolume.customers + 1));
            header.done();
        }
    }

    sqlite3 *mDb;
    DocumentVolume mVolume;
    // A fixed seed makes the same volume give the same rows, for the same today.
    QRandomGenerator mRandom{1405};
    QVector<double> mPrices;
};

void generate(const DocumentVolume &volume, const QString &path)
{
    QString error;
    if (!Database::createFile(path, &error))
        qFatal("cannot create %s: %s", qPrintable(path), qPrintable(error));
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        fail(db, "open");
    // Nothing to recover if the generation stops: the unfinished file is thrown away.
    run(db, QStringLiteral("PRAGMA journal_mode = OFF"));
    // Writes are not flushed to disk; as with the journal, a stopped run leaves only a file that
    // is thrown away.
    run(db, QStringLiteral("PRAGMA synchronous = OFF"));
    // A negative cache size is in kibibytes: 262,144 KiB is a 256 MiB page cache.
    run(db, QStringLiteral("PRAGMA cache_size = -262144"));
    // The indexes are built once at the end, from the rows in place, as the schema has them.
    QVector<std::pair<QString, QString>> indexes;
    {
        sqlite3_stmt *q = nullptr;
        // sql IS NOT NULL skips the indexes the engine makes itself for keys and UNIQUE columns,
        // which cannot be dropped.
        sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW)
            indexes.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0))),
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 1)))});
        sqlite3_finalize(q);
    }
    // Without indexes the rows are inserted unindexed, and each index is built once afterwards.
    for (const auto &[name, sql] : indexes)
        run(db, QStringLiteral("DROP INDEX ") + name);
    run(db, QStringLiteral("BEGIN"));
    Generator(db, volume).run();
    run(db, QStringLiteral("COMMIT"));
    // Each index is rebuilt from its stored CREATE statement, as the schema defines it.
    for (const auto &[name, sql] : indexes)
        run(db, sql);
    sqlite3_close(db);
}

} // namespace

// A million documents give 10,000,000 lines, 20,000 customers and 50,000 articles; 10,000
// documents give 100,000 lines and the floors of 2,000 customers and 800 articles.
DocumentVolume DocumentVolume::of(qint64 documents)
{
    DocumentVolume v;
    v.documents = documents;
    v.lines = documents * 10;
    v.customers = int(qMax<qint64>(2000, documents / 50));
    v.articles = int(qMax<qint64>(800, documents / 20));
    return v;
}

QString generatedDatabase(const DocumentVolume &volume, const QString &folder)
{
    // For 10,000 documents the name is documents-10000-100000-2000-800.db, so each volume has its
    // own file.
    const QString path = QDir(folder).filePath(QStringLiteral("documents-%1-%2-%3-%4.db")
                                                   .arg(volume.documents)
                                                   .arg(volume.lines)
                                                   .arg(volume.customers)
                                                   .arg(volume.articles));
    // An existing file is reused as it stands, so generation happens once per volume and folder.
    if (QFileInfo::exists(path))
        return path;
    // The real name appears only through the rename after a complete generation; a leftover
    // ".building" file from a stopped run is removed first.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    QElapsedTimer timer;
    timer.start();
    generate(volume, building);
    if (!QFile::rename(building, path))
        qFatal("cannot move %s into place", qPrintable(building));
    // The generation time goes to standard error, apart from the benchmark's own output.
    fprintf(stderr, "generated %s in %.1f s\n", qPrintable(path), timer.elapsed() / 1000.0);
    return path;
}

} // namespace sarvek::bench
