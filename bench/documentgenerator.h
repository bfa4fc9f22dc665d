#pragma once

#include <QDate>
#include <QString>

// A trading firm's database of any size for the benchmarks, in the program's own schema:
// documents spread evenly over the five years up to `today`, 70% invoices, 1 to 19 lines each
// (ten on average), customers named from a kind of business, one or two names and a city, one
// customer in ten of the first two hundred buying far more often than the others. The same
// size always gives the same data. A generated file is kept and used again by later runs.
namespace sarvek::bench {

struct DocumentVolume
{
    qint64 documents = 1000000;
    qint64 lines = 10000000;
    int customers = 20000;
    int articles = 50000;

    // Ten lines a document, a customer for every fifty documents and a product for every
    // twenty, never fewer than 2,000 customers and 800 products.
    static DocumentVolume of(qint64 documents);
};

// "Today" of every benchmark: 1405/09/21.
inline const QDate today(2026, 12, 12);
// A customer of every generated database, a frequent part of its names, and the whole name of
// another customer.
constexpr double SampleCustomer = 1234;
inline const QString FrequentSearch = QStringLiteral("پارس");
constexpr double RareSearchCustomer = 1500;

// The generated database of `volume` in `folder`, made first when it is not there yet (a file
// is put in place only once it is whole). Reports on stderr how long the generation took.
QString generatedDatabase(const DocumentVolume &volume, const QString &folder);

} // namespace sarvek::bench
