// Makes (or finds) the benchmarks' database of a given size:
//   generate_documents [DOCUMENTS [FOLDER]]
// DOCUMENTS defaults to 1,000,000 (with 10,000,000 lines, 20,000 customers and 50,000
// products); FOLDER to the build's bench folder, where the benchmarks look for it.
// Prints the file's path.

#include "documentgenerator.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const qint64 documents = args.size() > 1 ? args.at(1).toLongLong(&ok) : 1000000;
    if (!ok || documents < 1) {
        fprintf(stderr, "usage: generate_documents [DOCUMENTS [FOLDER]]\n");
        return 2;
    }
    const QString folder = args.size() > 2 ? args.at(2) : QStringLiteral(SARVEK_BENCH_CACHE);
    printf("%s\n", qPrintable(sarvek::bench::generatedDatabase(sarvek::bench::DocumentVolume::of(documents), folder)));
    return 0;
}
